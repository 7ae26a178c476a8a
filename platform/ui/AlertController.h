#pragma once

#include "platform/ui/ViewController.h"

#include <QRectF>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPushButton;
class QVBoxLayout;

namespace duet {

// An alert (a box in the middle) or an action sheet (a list at the bottom; on a tablet a
// popover beside the rectangle it was opened from). Choosing an action closes it and then
// runs the action's handler. Esc chooses the cancel action, Enter the preferred one: the
// action shown in bold, so what Enter does is what the alert shows.
class AlertController : public ViewController {
    Q_OBJECT
public:
    enum class Style { Alert, ActionSheet };
    struct Action {
        enum class Style { Default, Cancel, Destructive };
        std::string title;
        Style style = Style::Default;
        std::function<void()> handler;
    };

    AlertController(std::string title, std::string message, Style style);

    void addAction(Action action);
    const std::vector<Action>& actions() const { return actions_; }
    const std::string& title() const { return title_; }
    const std::string& message() const { return message_; }
    Style preferredStyle() const { return style_; }
    // The action shown in bold and chosen by Enter; by default the cancel action, if one.
    void setPreferredAction(std::size_t index) { preferred_ = index; }
    std::optional<std::size_t> preferredAction() const;

    // Where a tablet's action sheet points, in window coordinates.
    void setPopoverSourceRect(QRectF rect) { popoverSource_ = rect; }

    // Chooses the action at `index` as a tap on it would.
    void choose(std::size_t index);

    void escapePressed() override;
    void returnPressed() override;

protected:
    QWidget* loadView() override;
    void viewDidLayoutSubviews() override;

private:
    QWidget* buildBox(QWidget* root);
    QPushButton* makeButton(std::size_t index, QWidget* parent);
    bool isPopover() const;
    bool titlesFitSideBySide() const;

    std::string title_;
    std::string message_;
    Style style_;
    std::vector<Action> actions_;
    std::optional<std::size_t> preferred_;
    std::optional<QRectF> popoverSource_;
    QWidget* box_ = nullptr;
    bool chosen_ = false;
};

} // namespace duet
