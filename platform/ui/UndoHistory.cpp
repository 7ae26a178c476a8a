#include "platform/ui/UndoHistory.h"

#include "platform/base/Console.h"
#include "platform/ui/GestureRecognizer.h"

#include <QAbstractButton>
#include <QKeySequence>
#include <QShortcut>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWidget>

namespace duet {

// Qt's command around one of our steps. Qt runs a command's redo when it is pushed; ours
// arrive already made, so that first redo does nothing.
class UndoHistory::Command : public QUndoCommand {
public:
    explicit Command(std::unique_ptr<UndoStep> step) : step_(std::move(step)) {}

    void undo() override { step_->undo(); }
    void redo() override {
        if (pushed_) step_->redo();
        pushed_ = true;
    }
    // Every merging step shares one id; whether two fold together is the keys' business.
    int id() const override { return step_->mergeKey() != 0 ? 1 : -1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* later = static_cast<const Command*>(other);
        if (!step_->absorb(*later->step_)) return false;
        setObsolete(step_->changesNothing());
        return true;
    }

private:
    std::unique_ptr<UndoStep> step_;
    bool pushed_ = false;
};

UndoHistory::UndoHistory(QObject* parent) : QObject(parent), stack_(new QUndoStack(this)) {
    connect(stack_, &QUndoStack::indexChanged, this, [this] {
        updateButtons();
        emit changed();
    });
}

UndoHistory::~UndoHistory() = default;

void UndoHistory::registerStep(std::unique_ptr<UndoStep> step) {
    // A change made while a step is being undone or redone is that step's own doing.
    if (running_ || !step) return;
    // A new change makes the requests that waited for an older state meaningless.
    waiting_.clear();
    stack_->push(new Command(std::move(step)));
    updateButtons();
}

bool UndoHistory::canUndo() const {
    return stack_->canUndo();
}

bool UndoHistory::canRedo() const {
    return stack_->canRedo();
}

int UndoHistory::count() const {
    return stack_->count();
}

int UndoHistory::index() const {
    return stack_->index();
}

void UndoHistory::removeAllSteps() {
    waiting_.clear();
    stack_->clear();
    updateButtons();
}

void UndoHistory::undo() {
    request(true);
}

void UndoHistory::redo() {
    request(false);
}

void UndoHistory::request(bool isUndo) {
    const Readiness now = readiness_ ? readiness_() : Readiness::Ready;
    if (now == Readiness::Refuse) {
        console().line(std::string(isUndo ? "Undo" : "Redo") +
                       " is ignored while the screen is covered or moving");
        return;
    }
    if (now == Readiness::Wait || !waiting_.empty() || running_) {
        waiting_.push_back(isUndo);
        return;
    }
    run(isUndo);
}

void UndoHistory::run(bool isUndo) {
    if (isUndo ? !stack_->canUndo() : !stack_->canRedo()) return;
    running_ = true;
    if (isUndo)
        stack_->undo();
    else
        stack_->redo();
    running_ = false;
}

void UndoHistory::resume() {
    // A screen that reports it is ready from inside an undo gets its turn after it.
    if (running_) return;
    while (!waiting_.empty()) {
        if (readiness_ && readiness_() != Readiness::Ready) return;
        const bool isUndo = waiting_.front();
        waiting_.pop_front();
        run(isUndo);
    }
}

UndoStep::MergeKey UndoHistory::keyForGesture(const GestureRecognizer& gesture) {
    using State = GestureRecognizer::State;
    if (gesture.state() == State::Began || activeGesture_ != &gesture) {
        gestureKey_ = newMergeKey();
        activeGesture_ = &gesture;
    }
    const UndoStep::MergeKey key = gestureKey_;
    if (gesture.state() != State::Began && gesture.state() != State::Changed)
        activeGesture_ = nullptr;
    return key;
}

void UndoHistory::attach(QWidget* screen, QAbstractButton* undoButton,
                         QAbstractButton* redoButton) {
    if (screen) {
        auto* undoKeys = new QShortcut(screen);
        undoKeys->setKeys({QKeySequence(Qt::CTRL | Qt::Key_Z)});
        undoKeys->setContext(Qt::WidgetWithChildrenShortcut);
        connect(undoKeys, &QShortcut::activated, this, &UndoHistory::undo);
        auto* redoKeys = new QShortcut(screen);
        redoKeys->setKeys(
            {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
        redoKeys->setContext(Qt::WidgetWithChildrenShortcut);
        connect(redoKeys, &QShortcut::activated, this, &UndoHistory::redo);
    }
    undoButton_ = undoButton;
    redoButton_ = redoButton;
    if (undoButton) connect(undoButton, &QAbstractButton::clicked, this, &UndoHistory::undo);
    if (redoButton) connect(redoButton, &QAbstractButton::clicked, this, &UndoHistory::redo);
    updateButtons();
}

void UndoHistory::updateButtons() {
    if (undoButton_) undoButton_->setEnabled(stack_->canUndo());
    if (redoButton_) redoButton_->setEnabled(stack_->canRedo());
}

} // namespace duet
