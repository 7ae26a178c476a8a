#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class QAbstractButton;
class QUndoStack;
class QWidget;

namespace duet {

class GestureRecognizer;

// One change a person made on a screen, as the screen's history keeps it: how to take it
// back and how to make it again. A step made of a continuous change (one slider drag, one
// gesture) carries a merge key; a step with the same key as the step on top folds into it.
class UndoStep {
public:
    using MergeKey = std::uint64_t; // 0: the step stands alone

    virtual ~UndoStep() = default;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual MergeKey mergeKey() const { return 0; }
    // Takes in `later`, the next step of the same continuous change; true when done.
    virtual bool absorb(const UndoStep& /*later*/) { return false; }
    // True when the step, after absorbing others, changes nothing and can go.
    virtual bool changesNothing() const { return false; }
};

// A screen's undo history over Qt's undo stack: steps are recorded after the change was
// made, undone and redone in order, and a step recorded after an undo drops the steps that
// were undone. The screen's view takes Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y while the focus is
// in it (a screen presented over it has the focus, so a covered screen does not take
// them), and two buttons follow whether there is anything to undo or redo.
class UndoHistory : public QObject {
    Q_OBJECT
public:
    // Whether a request may run now: at once, once the screen calls resume() (a render
    // still running), or not at all (a sheet over the screen, an animation, a drag).
    enum class Readiness { Ready, Wait, Refuse };

    explicit UndoHistory(QObject* parent = nullptr);
    ~UndoHistory() override;

    // A change that has just been made.
    void registerStep(std::unique_ptr<UndoStep> step);
    bool canUndo() const;
    bool canRedo() const;
    // Undo and redo as a person asks for them: subject to the screen's readiness.
    void undo();
    void redo();
    // The steps kept, and how many of them are done (not undone).
    int count() const;
    int index() const;
    void removeAllSteps();
    // A fresh key for the steps of one continuous change.
    UndoStep::MergeKey newMergeKey() { return ++lastKey_; }
    // The key of a gesture's steps, fresh when it begins, so each gesture is one step.
    UndoStep::MergeKey keyForGesture(const GestureRecognizer& gesture);
    // Between a gesture's beginning and its end.
    bool isGestureActive() const { return activeGesture_ != nullptr; }

    // The keys on `screen` and its children, and the buttons (either may be null).
    void attach(QWidget* screen, QAbstractButton* undoButton, QAbstractButton* redoButton);
    void setReadiness(std::function<Readiness()> readiness) { readiness_ = std::move(readiness); }
    // The screen is ready again: runs the requests that waited, in order.
    void resume();
    // Requests waiting for resume().
    std::size_t waiting() const { return waiting_.size(); }

signals:
    void changed();

private:
    class Command;
    void request(bool isUndo);
    void run(bool isUndo);
    void updateButtons();

    QUndoStack* stack_;
    std::function<Readiness()> readiness_;
    std::deque<bool> waiting_; // true: undo, false: redo
    QPointer<QAbstractButton> undoButton_, redoButton_;
    UndoStep::MergeKey lastKey_ = 0, gestureKey_ = 0;
    const GestureRecognizer* activeGesture_ = nullptr;
    bool running_ = false;
};

// A step between two states of a screen, which the screen's own function brings on screen.
// The states hold parameters (rows, values, transforms), never pictures.
template <class State> class StateStep : public UndoStep {
public:
    using Apply = std::shared_ptr<const std::function<void(const State&)>>;

    StateStep(Apply apply, State before, State after, MergeKey key = 0)
        : apply_(std::move(apply)), before_(std::move(before)), after_(std::move(after)),
          key_(key) {}

    void undo() override { (*apply_)(before_); }
    void redo() override { (*apply_)(after_); }
    MergeKey mergeKey() const override { return key_; }
    bool absorb(const UndoStep& later) override {
        const auto* next = dynamic_cast<const StateStep*>(&later);
        if (!next || next->key_ != key_ || key_ == 0) return false;
        after_ = next->after_;
        return true;
    }
    bool changesNothing() const override { return before_ == after_; }
    const State& before() const { return before_; }
    const State& after() const { return after_; }

private:
    Apply apply_;
    State before_, after_;
    MergeKey key_;
};

// Records a screen's changes as steps between two of its states, which `show` brings back.
template <class State> class StateRecorder {
public:
    StateRecorder(UndoHistory& history, std::function<void(const State&)> show)
        : history_(history),
          show_(std::make_shared<const std::function<void(const State&)>>(std::move(show))) {}

    // The change from `before` to `after`, unless it changed nothing.
    void record(const State& before, State after, UndoStep::MergeKey key = 0) {
        if (after == before) return;
        history_.registerStep(
            std::make_unique<StateStep<State>>(show_, before, std::move(after), key));
    }

private:
    UndoHistory& history_;
    typename StateStep<State>::Apply show_;
};

} // namespace duet
