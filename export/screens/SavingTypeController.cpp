#include "export/screens/SavingTypeController.h"

#include "export/SavingtypeMethod.h"
#include "export/screens/SavingTypeCell.h"
#include "export/screens/SheetLooks.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewLayer.h"

namespace duet {

namespace {

// Zero-based rows that get the suggestion badge, this one for photos and the next for videos;
// reordering the format tables has to move them too.
constexpr int kPNGRow = 1;
constexpr int kMP4Row = 5;

// A string_view need not end in a null character, so the length goes along with the pointer.
QString text(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

} // namespace

SavingTypeController::SavingTypeController() : ViewController("SavingTypeController") {}

void SavingTypeController::viewDidLoad() {
    auto* top = outlet<QWidget>("topview");
    ViewLayer::of(top).setBackgroundColor(Qt::transparent);
    auto* handle = outlet<QWidget>("bottomDownView");
    ViewLayer::of(handle).setCornerRadius(3);
    ViewLayer::of(handle).setClipsToBounds(true);
    auto* container = outlet<QWidget>("containerView");
    SheetLooks::roundTopCorners(container, 40);
    SheetLooks::keepWhole(container);
    ViewLayer::of(view()).setBackgroundColor(SheetLooks::dimColor());

    new TapGestureRecognizer(top, [this](GestureRecognizer&) { handleTopTapWithSender(); });
    new PanGestureRecognizer(container, [this](GestureRecognizer& g) {
        handlePanGesture(static_cast<PanGestureRecognizer&>(g));
    });
    auto* rows = outlet<CollectionView>("savingTypeCollectionView");
    configureRows(*rows);
    // The rows are all the chooser offers: the keyboard starts on them, so the arrows and
    // Enter work without a Tab first.
    view()->setFocusProxy(rows);
}

void SavingTypeController::configureRows(CollectionView& rows) {
    rows.registerCell<SavingTypeCell>(SavingTypeCell::reuseIdentifier);
    rows.dataSource().numberOfItems = [](int) { return int(formatTitles.size()); };
    rows.dataSource().cellForItem = [this](CollectionView& view, IndexPath path) {
        auto* cell = static_cast<SavingTypeCell*>(
            view.dequeueReusableCell(SavingTypeCell::reuseIdentifier, path));
        const auto i = size_t(path.item);
        // One index reads the icon, title and info tables, so all three must keep the same order.
        cell->savingImageName->setImage(Image::named(std::string(formatIconNames[i])));
        cell->saveformatnameLbl->setText(text(formatTitles[i]));
        cell->infolbl->setText(text(formatInfoTexts[i]));
        ViewLayer::of(cell->suggestedLbl).setCornerRadius(cell->suggestedLbl->height() / 2.0);
        ViewLayer::of(cell->suggestedLbl).setClipsToBounds(true);
        ViewLayer::of(cell).setBackgroundColor(Qt::transparent);
        // Cells are reused, so the check mark and badge are set both ways for every row; the
        // default selectedIndex of 8 matches none of the seven.
        cell->selectbtn->setVisible(path.item == selectedIndex);
        const int suggested = isimage ? kPNGRow : kMP4Row;
        cell->suggestedLbl->setVisible(path.item == suggested);
        return cell;
    };
    rows.delegate().sizeForItem = [this](IndexPath) { return QSizeF(view()->width(), rowHeight); };
    // Rows touch: each is exactly rowHeight high, one above the other.
    rows.delegate().minimumLineSpacing = [](int) { return 0.0; };
    rows.delegate().didSelect = [this](IndexPath path) { didSelectItem(path.item); };
}

void SavingTypeController::closeWithoutTelling() {
    // The veil goes first so that it does not slide down with the sheet.
    ViewLayer::of(view()).setBackgroundColor(Qt::transparent);
    dismiss(true);
}

void SavingTypeController::handleTopTapWithSender() {
    closeWithoutTelling();
}

void SavingTypeController::escapePressed() {
    closeWithoutTelling();
}

void SavingTypeController::handlePanGesture(PanGestureRecognizer& pan) {
    if (SheetLooks::followDrag(pan, outlet<QWidget>("containerView"), view()))
        closeWithoutTelling();
}

void SavingTypeController::didSelectItem(int item) {
    // Until the chooser has come in its dismissal would be refused: the choice waits for a
    // tap on the settled chooser.
    if (isBeingPresented()) return;
    // Stored before the reload because the rows take their check mark from it.
    selectedIndex = item;
    outlet<CollectionView>("savingTypeCollectionView")->reloadData();
    ViewLayer::of(view()).setBackgroundColor(Qt::transparent);
    // The owner hears of the choice once the chooser has gone, so it can present the next
    // screen from a settled state.
    dismiss(true, whileAlive<SavingTypeController>([item](SavingTypeController& chooser) {
                // The owner is held weakly: if it has gone by the time the chooser has left, the
                // choice is dropped.
                if (auto owner = chooser.delegate.lock())
                    owner->passSavingMethod(savingMethodAt(item));
            }));
}

} // namespace duet
