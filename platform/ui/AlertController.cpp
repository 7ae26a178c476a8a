#include "platform/ui/AlertController.h"

#include "platform/ui/AccessibleView.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/ViewLayer.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace duet {

namespace {
constexpr int alertWidth = 270;
constexpr int sheetMargin = 8;
constexpr int popoverWidth = 320;
// A bottom sheet's readable width in a wide window, as the option sheets keep it.
constexpr int sheetMaxWidth = 820;
constexpr int buttonFontSize = 17;
constexpr int buttonPadding = 11;

QString buttonStyle(AlertController::Action::Style style, bool bold) {
    const char* colour =
        style == AlertController::Action::Style::Destructive ? "#ff3b30" : "#0062cc";
    return QStringLiteral("QPushButton { border: none; border-top: 1px solid #d0d0d5;"
                          " background: transparent; color: %1; font-size: %3px; %2"
                          " padding: %4px; } QPushButton:pressed { background: #e5e5ea; }"
                          " QPushButton:focus { background: #ececf0; }")
        .arg(colour, bold ? "font-weight: 600;" : "")
        .arg(buttonFontSize)
        .arg(buttonPadding);
}
} // namespace

AlertController::AlertController(std::string title, std::string message, Style style)
    : title_(std::move(title)), message_(std::move(message)), style_(style) {
    modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    modalTransitionStyle = style == Style::Alert ? ModalTransitionStyle::CrossDissolve
                                                 : ModalTransitionStyle::CoverVertical;
}

void AlertController::addAction(Action action) {
    actions_.push_back(std::move(action));
}

// Two buttons share a row only when each title fits its half, as the phone decides.
bool AlertController::titlesFitSideBySide() const {
    QFont font;
    font.setPixelSize(buttonFontSize);
    // Cancel titles are drawn at this weight, so measuring every title with it leaves room for the
    // bolder of the two styles.
    font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    // Half the alert less the padding on both sides: 270 / 2 - 2 * 11 = 113 pixels for a title.
    const int room = alertWidth / 2 - 2 * buttonPadding;
    return std::all_of(actions_.begin(), actions_.end(), [&](const Action& a) {
        return metrics.horizontalAdvance(QString::fromStdString(a.title)) <= room;
    });
}

// Building and layout both ask this, and they have to get the same answer: a popover keeps its
// cancel button in the main box, a bottom sheet puts it in a separate one. The source rectangle
// must therefore be set before the view is loaded.
bool AlertController::isPopover() const {
    const AppWindow* window = AppWindow::current();
    return style_ == Style::ActionSheet && popoverSource_ && window &&
           window->profile().name == "tablet";
}

QPushButton* AlertController::makeButton(std::size_t index, QWidget* parent) {
    const Action& action = actions_[index];
    auto* button = new QPushButton(QString::fromStdString(action.title), parent);
    button->setObjectName(QStringLiteral("action%1").arg(index));
    button->setAccessibleName(QString::fromStdString(action.title));
    button->setAccessibleDescription(button->objectName());
    button->setStyleSheet(buttonStyle(action.style, preferredAction() == index));
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this, [this, index] { choose(index); });
    return button;
}

QWidget* AlertController::buildBox(QWidget* root) {
    auto* box = new QWidget(root);
    box->setObjectName("alertBox");
    ViewLayer::of(box).setBackgroundColor(QColor(248, 248, 250, 245));
    ViewLayer::of(box).setCornerRadius(14);
    ViewLayer::of(box).setClipsToBounds(true);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto addText = [&](const std::string& text, const char* name, bool bold) {
        // An empty title or message gets no label, so its padding leaves no gap in the box.
        if (text.empty()) return;
        auto* label = new QLabel(QString::fromStdString(text), box);
        label->setObjectName(name);
        label->setAccessibleName(label->text());
        label->setAccessibleDescription(name);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setStyleSheet(bold
                                 ? "font-size: 17px; font-weight: 600; padding: 16px 16px 2px 16px;"
                                 : "font-size: 13px; padding: 2px 16px 16px 16px;");
        column->addWidget(label);
    };
    addText(title_, "titleLabel", true);
    addText(message_, "messageLabel", false);
    // Exactly two actions can share a row; with one, or with three or more, each button takes a
    // full line in the column.
    const bool sideBySide = style_ == Style::Alert && actions_.size() == 2 && titlesFitSideBySide();
    auto* row = sideBySide ? new QHBoxLayout : nullptr;
    if (row) {
        row->setSpacing(0);
        column->addLayout(row);
    }
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // An action sheet's cancel action stands apart, in a box of its own.
        if (style_ == Style::ActionSheet && !isPopover() &&
            actions_[i].style == Action::Style::Cancel)
            continue;
        auto* button = makeButton(i, box);
        if (row)
            row->addWidget(button);
        else
            column->addWidget(button);
    }
    return box;
}

QWidget* AlertController::loadView() {
    auto* root = new QWidget;
    root->setObjectName("view");
    // Heard as an alert by its title (or its message when it has none).
    root->setProperty(roleProperty, int(style_ == Style::Alert ? QAccessible::AlertMessage
                                                               : QAccessible::Dialog));
    root->setAccessibleName(QString::fromStdString(title_.empty() ? message_ : title_));
    ViewLayer::of(root).setBackgroundColor(QColor(0, 0, 0, isPopover() ? 0 : 100));
    box_ = buildBox(root);
    if (style_ == Style::ActionSheet && !isPopover()) {
        for (std::size_t i = 0; i < actions_.size(); ++i) {
            if (actions_[i].style != Action::Style::Cancel) continue;
            auto* cancelBox = new QWidget(root);
            cancelBox->setObjectName("cancelBox");
            ViewLayer::of(cancelBox).setBackgroundColor(Qt::white);
            ViewLayer::of(cancelBox).setCornerRadius(14);
            ViewLayer::of(cancelBox).setClipsToBounds(true);
            auto* layout = new QVBoxLayout(cancelBox);
            layout->setContentsMargins(0, 0, 0, 0);
            layout->addWidget(makeButton(i, cancelBox));
        }
    }
    return root;
}

void AlertController::viewDidLayoutSubviews() {
    QWidget* root = view();
    const QMarginsF safe = safeAreaInsets();
    auto* cancelBox = root->findChild<QWidget*>("cancelBox");
    if (style_ == Style::Alert) {
        const QSize size(alertWidth, box_->heightForWidth(alertWidth) > 0
                                         ? box_->heightForWidth(alertWidth)
                                         : box_->sizeHint().height());
        box_->setGeometry(
            QRect(QPoint((root->width() - size.width()) / 2, (root->height() - size.height()) / 2),
                  size));
    } else if (isPopover()) {
        const QRectF source = *popoverSource_;
        const int height = box_->sizeHint().height();
        const int x = std::clamp(int(source.center().x()) - popoverWidth / 2, sheetMargin,
                                 root->width() - popoverWidth - sheetMargin);
        const int below = int(source.bottom()) + sheetMargin;
        const int y =
            below + height <= root->height() ? below : int(source.top()) - sheetMargin - height;
        box_->setGeometry(x, std::max(sheetMargin, y), popoverWidth, height);
    } else {
        const int band = std::min(root->width(), sheetMaxWidth);
        const int left = (root->width() - band) / 2 + sheetMargin;
        const int width = band - 2 * sheetMargin;
        int bottom = root->height() - int(safe.bottom()) - sheetMargin;
        if (cancelBox) {
            const int h = cancelBox->sizeHint().height();
            cancelBox->setGeometry(left, bottom - h, width, h);
            bottom -= h + sheetMargin;
        }
        const int h = box_->heightForWidth(width) > 0 ? box_->heightForWidth(width)
                                                      : box_->sizeHint().height();
        box_->setGeometry(left, bottom - h, width, h);
    }
}

void AlertController::choose(std::size_t index) {
    // Until the alert has come in it takes no answer, as on a phone: the dismissal would be
    // refused, and the alert would stay up answering nothing more.
    if (chosen_ || index >= actions_.size() || isBeingPresented()) return;
    // Set before the dismissal starts, so a second click or key press while the dialog is going
    // away is ignored.
    chosen_ = true;
    auto handler = actions_[index].handler;
    // The callback holds a shared pointer to the controller, which keeps it alive until the
    // dismissal has finished. The handler runs after that, so it does not find this dialog still
    // up.
    auto self = shared_from_this();
    dismiss(true, [self, handler] {
        if (handler) handler();
    });
}

// The first cancel action wins, even when other actions stand before it.
void AlertController::escapePressed() {
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].style == Action::Style::Cancel) return choose(i);
    // Without a cancel action Esc closes only what offers a single way out.
    if (actions_.size() == 1) choose(0);
}

std::optional<std::size_t> AlertController::preferredAction() const {
    if (preferred_ && *preferred_ < actions_.size()) return preferred_;
    for (std::size_t i = 0; i < actions_.size(); ++i)
        if (actions_[i].style == Action::Style::Cancel) return i;
    return std::nullopt;
}

// Enter answers as the bold action says: a privacy prompt that stresses "Don't Allow" is
// not answered "Allow" by a key pressed without looking. With nothing in bold, only an
// alert with a single way out takes Enter; among several, Enter would be a guess.
void AlertController::returnPressed() {
    if (const auto preferred = preferredAction()) return choose(*preferred);
    if (actions_.size() == 1) choose(0);
}

} // namespace duet
