#pragma once

#include "export/ColorProfilePassed.h"
#include "platform/ui/ViewController.h"

#include <array>
#include <memory>
#include <string_view>

namespace duet {

// The print sheet's colour profiles, by row.
inline constexpr std::array<std::string_view, 2> colorProfileNames = {
    "RGB (best for digital use)", "CMYK (best for professional printing)"};

// The small sheet over the print sheet that picks RGB or CMYK. Choosing a row tells the
// delegate, which closes the chooser; a tap above it closes it without telling anyone.
class ColorProfileController : public ViewController {
    Q_OBJECT
public:
    static constexpr double rowHeight = 60;

    ColorProfileController();

    std::weak_ptr<ColorProfilePassed> delegate;
    int selecIndex = 0; // the row with the check mark

    void viewDidLoad() override;
    void escapePressed() override;
    void handleTopTapWithSender();
    void didSelectItem(int item);
};

} // namespace duet
