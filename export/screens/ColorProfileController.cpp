#include "export/screens/ColorProfileController.h"

#include "export/screens/ColorProfileCell.h"
#include "export/screens/SheetLooks.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewLayer.h"

namespace duet {

ColorProfileController::ColorProfileController() : ViewController("ColorProfileController") {}

void ColorProfileController::viewDidLoad() {
    auto* rows = outlet<CollectionView>("profileCollectiomnView");
    rows->registerCell<ColorProfileCell>(ColorProfileCell::reuseIdentifier);
    ViewLayer::of(view()).setBackgroundColor(SheetLooks::dimColor());
    SheetLooks::roundTopCorners(outlet<QWidget>("containerView"), 30);
    SheetLooks::keepWhole(outlet<QWidget>("containerView"));
    new TapGestureRecognizer(outlet<QWidget>("topView"),
                             [this](GestureRecognizer&) { handleTopTapWithSender(); });

    rows->dataSource().numberOfItems = [](int) { return int(colorProfileNames.size()); };
    rows->dataSource().cellForItem = [this](CollectionView& view, IndexPath path) {
        auto* cell = static_cast<ColorProfileCell*>(
            view.dequeueReusableCell(ColorProfileCell::reuseIdentifier, path));
        const std::string_view name = colorProfileNames[size_t(path.item)];
        cell->profileLbl->setText(QString::fromUtf8(name.data(), qsizetype(name.size())));
        ViewLayer::of(cell).setBackgroundColor(Qt::transparent);
        cell->doneImgView->setVisible(path.item == selecIndex);
        cell->setChosen(path.item == selecIndex);
        return cell;
    };
    rows->delegate().sizeForItem = [this](IndexPath) { return QSizeF(view()->width(), rowHeight); };
    // Rows touch: each is exactly rowHeight high, one above the other.
    rows->delegate().minimumLineSpacing = [](int) { return 0.0; };
    rows->delegate().didSelect = [this](IndexPath path) { didSelectItem(path.item); };
}

void ColorProfileController::handleTopTapWithSender() {
    // The dim is cleared before the dismissal is requested, so the closing view no longer carries
    // it.
    ViewLayer::of(view()).setBackgroundColor(Qt::transparent);
    dismiss(true);
}

void ColorProfileController::escapePressed() {
    handleTopTapWithSender();
}

void ColorProfileController::didSelectItem(int item) {
    // The print sheet closes the chooser; the check mark stays where it was until then.
    if (auto owner = delegate.lock()) owner->passColorProfile(item);
}

} // namespace duet
