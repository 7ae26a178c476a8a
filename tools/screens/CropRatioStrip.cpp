#include "tools/screens/CropRatioStrip.h"

#include "platform/base/UserDefaults.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ImageView.h"
#include "tools/CropRatio.h"
#include "tools/screens/CropCollectionCell.h"

namespace duet {
namespace {

// The screen's device: the window's, which a tablet window may set apart from the setting.
bool onTablet() {
    const AppWindow* window = AppWindow::current();
    const DeviceProfile device = window ? window->profile() : DeviceProfile::current();
    return device.name == DeviceProfile::tablet().name;
}

} // namespace

int CropRatioStrip::storedRow() {
    return CropRatio::rowOrFirst(UserDefaults::standard().integerForKey(CropRatio::defaultsKey));
}

void CropRatioStrip::connect(CollectionView& strip, QWidget* screenView,
                             std::function<void()> configured,
                             std::function<void(int row)> selected) {
    strip.flowLayout()->setScrollDirection(ScrollDirection::Horizontal);
    strip.registerCell<CropCollectionCell>(CropCollectionCell::reuseIdentifier);
    auto& source = strip.dataSource();
    source.numberOfItems = [](int) { return CropRatio::count; };
    source.cellForItem = [configured = std::move(configured)](CollectionView& view,
                                                              IndexPath indexPath) {
        auto* cell = static_cast<CropCollectionCell*>(
            view.dequeueReusableCell(CropCollectionCell::reuseIdentifier, indexPath));
        const bool chosen = indexPath.item == storedRow();
        cell->cropImageView()->setImage(Image::named(CropRatio::iconName(indexPath.item, chosen)));
        cell->cropImageView()->setAccessibleName(
            QString::fromStdString(CropRatio::spokenName(indexPath.item)));
        cell->setChosen(chosen);
        if (configured) configured();
        return cell;
    };
    auto& delegate = strip.delegate();
    const bool tablet = onTablet();
    delegate.sizeForItem = [tablet](IndexPath) {
        return tablet ? QSizeF(150, 150) : QSizeF(70, 70);
    };
    auto spacing = [screenView](int) { return (screenView->width() - 350) / 7.0; };
    delegate.minimumLineSpacing = spacing;
    delegate.minimumInteritemSpacing = spacing;
    delegate.didSelect = [selected = std::move(selected)](IndexPath indexPath) {
        selected(indexPath.item);
    };
    strip.reloadData();
}

void CropRatioStrip::press(CollectionView& strip, int row) {
    if (auto* cell = static_cast<CropCollectionCell*>(strip.cellForItem({0, row}))) {
        cell->cropImageView()->setImage(Image::named(CropRatio::iconName(row, true)));
        cell->setChosen(true);
    }
}

} // namespace duet
