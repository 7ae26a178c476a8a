#include "photo/screens/ImageEffectViewController.h"

#include "ads/AdUnitIDs.h"
#include "ads/InterstitialLoader.h"
#include "export/screens/SaveRoad.h"
#include "photo/Adjust.h"
#include "photo/BlendFilter.h"
#include "photo/EditorCanvas.h"
#include "photo/Filter.h"
#include "photo/FullSizeComposite.h"
#include "photo/ToolNames.h"
#include "photo/ToolThumbnails.h"
#include "photo/ViewSizePhoto.h"
#include "photo/screens/AdjustCollectionViewCell.h"
#include "photo/screens/BlendCollectionViewCell.h"
#include "photo/screens/EditorCanvasView.h"
#include "photo/screens/FilterCollectionViewCell.h"
#include "photo/screens/ImageEffectCollectionViewCell.h"
#include "platform/adkit/AdRequest.h"
#include "platform/adkit/InterstitialAd.h"
#include "platform/base/Console.h"
#include "platform/base/GlobalQueue.h"
#include "platform/base/MainQueue.h"
#include "platform/graphics/DeviceProfile.h"
#include "platform/ui/AlertController.h"
#include "platform/ui/AnchorLayout.h"
#include "platform/ui/Animator.h"
#include "platform/ui/AppWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressOverlay.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewLayer.h"
#include "share/screens/RateShareController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <array>

namespace duet {

namespace {

constexpr double kSelectionBorder = 2.0;
constexpr int kCellCorner = 5;
// Opacity the foreground takes whenever a blend cell is configured.
constexpr double kBlendCellForegroundOpacity = 0.7;

// The outlet and picture names of one tool, so that the four can be handled in one loop. A row's
// place in kTools is the tool's number, which showTool compares with its argument, so the rows
// must not be reordered on their own.
struct ToolLook {
    const char* list;
    const char* label;
    const char* icon;
    const char* plainIcon;
    const char* selectedIcon;
    const char* button;
};
// Replace, blend, filter and adjust, by ButtonSelection.
constexpr std::array<ToolLook, 4> kTools = {{
    {"replaceCollectionView", "Replacetxt", "ReplaceImg", "ic_replace", "ic_replace1",
     "ReplaceOutlet"},
    {"BlendCollectionView", "BlendTxt", "BlendImg", "ic_blend", "ic_blend1", "blendOutlet"},
    {"filterCollectionView", "FilterTxt", "FilterImg", "ic_filters", "ic_filters1", "filterOutlet"},
    {"AdjustCollectionView", "AdjustTxt", "AdjustImg", "ic_adjust", "ic_adjust1", "AdjustOutlet"},
}};

// viewDidLoad appends this picture to images, which makes the add cell an ordinary row of the
// replace list.
const char* const kAddCellPicture = "ic_add";
// Stands in the replace list where a photo has been removed.
const char* const kRemovedPicture = "ic_addimage";

// The device the screen runs on: its window's, which a test may set apart from the setting.
DeviceProfile screenDevice() {
    const AppWindow* window = AppWindow::current();
    return window ? window->profile() : DeviceProfile::current();
}

// The canvas is composed for the device's own upright screen, whatever size the window has
// been given, so the saved picture is the same from any window; the window shows it scaled.
Size rootSize(QWidget* view) {
    if (const AppWindow* window = AppWindow::current()) return window->profile().rootViewSize;
    return {double(view->width()), double(view->height())};
}

// Width 0 with a transparent colour takes the mark off again, so one call serves both states.
void setBorder(Button* button, bool red) {
    ViewLayer::of(button).setBorder(red ? kSelectionBorder : 0.0,
                                    red ? QColor(Qt::red) : QColor(Qt::transparent));
}

// Leaves 10 free at the left and right ends of a list; the section number is not needed.
QMarginsF toolInsets(int) {
    return {10, 0, 10, 0};
}

} // namespace

QColor ImageEffectViewController::highlightColor() {
    return QColor(147, 85, 214);
}

ImageEffectViewController::ImageEffectViewController()
    : ViewController("ImageEffectViewController") {}

ImageEffectViewController::~ImageEffectViewController() = default;

// Works only once a shared_ptr owns the controller, as shared_from_this requires, so it cannot be
// used in the constructor.
std::shared_ptr<ImageEffectViewController> ImageEffectViewController::self() {
    return std::static_pointer_cast<ImageEffectViewController>(shared_from_this());
}

// Call this before the view loads: layOutCanvas reads the first two entries once, and a later list
// would not reach the canvas.
void ImageEffectViewController::setImages(std::vector<ImagePtr> list) {
    images = std::move(list);
}

// Held weakly, so the editor does not keep the delegate alive; replaceAndClose copes with one that
// has gone.
void ImageEffectViewController::setReplaceDelegate(
    std::weak_ptr<ImageEffectReplaceProtocol> delegate) {
    replaceDelegate = std::move(delegate);
}

// --- Loading ---

void ImageEffectViewController::viewDidLoad() {
    loadInterstitial();
    copyCatalogues();
    layOutCanvas();
    applySlider({0.0, 1.0, 0.5});
    outlet<ImageView>("thumbnailImg1")->setImage(session_->photo1());
    outlet<ImageView>("thumbnailImg2")->setImage(session_->photo0());
    outlet<ImageView>("CenterImgLayer1")->setImage(session_->photo0());
    outlet<ImageView>("CenterImageLayer2")->setImage(session_->photo1());
    connectActions();
    prepareWideLayout();
    connectReplaceList();
    connectBlendList();
    connectFilterList();
    connectAdjustList();
    showTool(blendTool);
    imagSelection = foregroundTarget;
    markLayer(outlet<Button>("thumbnailLayer2"));
    if (ImagePtr add = Image::named(kAddCellPicture)) images.push_back(add);
    // Hidden lists load their rows now too, as they would on their first layout.
    for (const ToolLook& tool : kTools)
        outlet<CollectionView>(tool.list)->reloadData();
    connectHistory();
}

void ImageEffectViewController::viewDidAppear(bool) {
    // The history's keys work while the focus is in this screen.
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !view()->isAncestorOf(focused)) view()->setFocus();
}

void ImageEffectViewController::loadInterstitial() {
    // Until the ad arrives, interstitial is empty and a save goes straight to the share screen.
    // The editor makes itself the ad's delegate because the share screen waits for the ad to be
    // dismissed or to fail.
    InterstitialLoader::load(whileAlive<ImageEffectViewController>(
        [](ImageEffectViewController& editor, std::shared_ptr<InterstitialAd> ad) {
            editor.interstitial = ad;
            ad->setFullScreenContentDelegate(
                std::static_pointer_cast<FullScreenContentDelegate>(editor.self()));
        }));
}

// Copies the lists out of short-lived catalogue objects so that the cell callbacks can index them
// by row. The lists report BlendFilter::count, Filter::count and Adjust::count rows, so the copied
// arrays must hold at least that many entries.
void ImageEffectViewController::copyCatalogues() {
    const BlendFilter blends;
    blendMethod = blends.blendMethod;
    blendName = blends.blendName;
    const Filter filters;
    filterMethod = filters.FilterMethod;
    filterName = filters.filterName;
    const Adjust adjustments;
    AdjustArray = adjustments.AdjustArray;
    adjustNotselectedArray = adjustments.adjustNotselectedArray;
    adjustSelectedArray = adjustments.adjustSelectedArray;
}

void ImageEffectViewController::layOutCanvas() {
    const ImagePtr source0 = images.size() > 0 ? images[0] : nullptr;
    const ImagePtr source1 = images.size() > 1 ? images[1] : nullptr;
    if (!hasPixels(source0))
        console().line("ImageEffectViewController: the first photo has no pixels");
    if (!hasPixels(source1))
        console().line("ImageEffectViewController: the second photo has no pixels");
    session_ =
        std::make_unique<EditorSession>(rootSize(view()), source0, source1, screenDevice().scale);
    canvasView_ = new EditorCanvasView(view());
    canvasView_->setObjectName("Backgroundview2images");
    canvasView_->setAccessibleName("Canvas");
    placeCanvas();
    canvasView_->setCanvas(session_->canvas());
    canvasView_->lower();
    canvasView_->show();
    session_->setLayersChanged([view = QPointer<EditorCanvasView>(canvasView_),
                                history = QPointer<UndoHistory>(history_)] {
        if (view) view->update();
        // An undo asked for while a render ran goes ahead once it has landed.
        if (history && history->waiting()) history->resume();
    });
    new PinchGestureRecognizer(canvasView_, [this](GestureRecognizer& g) {
        pinchWithSender(static_cast<PinchGestureRecognizer&>(g));
    });
    new PanGestureRecognizer(canvasView_, [this](GestureRecognizer& g) {
        panGestureAction(static_cast<PanGestureRecognizer&>(g));
    });
}

void ImageEffectViewController::connectActions() {
    auto* back = outlet<Button>("backButton");
    // The button is passed along because the discard sheet on a tablet is anchored to it.
    connect(back, &Button::clicked, this, [this, back] { backAction(back); });
    connect(outlet<Button>("saveButton"), &Button::clicked, this,
            &ImageEffectViewController::SaveButton);
    connect(outlet<Button>("ReplaceOutlet"), &Button::clicked, this,
            &ImageEffectViewController::replaceBtn);
    connect(outlet<Button>("blendOutlet"), &Button::clicked, this,
            &ImageEffectViewController::BlendBtn);
    connect(outlet<Button>("filterOutlet"), &Button::clicked, this,
            &ImageEffectViewController::FilterBtn);
    connect(outlet<Button>("AdjustOutlet"), &Button::clicked, this,
            &ImageEffectViewController::AdjustBtn);
    connect(outlet<Button>("thumbnailLayer1"), &Button::clicked, this,
            &ImageEffectViewController::FirstImageAction);
    connect(outlet<Button>("thumbnailLayer2"), &Button::clicked, this,
            &ImageEffectViewController::SecondImageAction);
    connect(outlet<Button>("centerthumbnail"), &Button::clicked, this,
            &ImageEffectViewController::centerImageAction);
    connect(outlet<Slider>("AdjustSlider"), &Slider::valueChangedByUser, this,
            &ImageEffectViewController::SliderChange);
    // Lets eventFilter see the Delete and Backspace keys pressed in the replace list.
    outlet<CollectionView>("replaceCollectionView")->installEventFilter(this);
    // Qt::WindowShortcut makes the platform's save key work whichever widget of the window has the
    // focus.
    auto* save = new QShortcut(QKeySequence::Save, view(), nullptr, nullptr, Qt::WindowShortcut);
    connect(save, &QShortcut::activated, this, [this] {
        // Only from the editor itself, not while a sheet or the chooser covers it.
        if (!presentedViewController()) SaveButton();
    });
}

// The composed canvas, scaled to the room the window leaves it and centred there.
// A wide, short window keeps the phone's column of tools at its right edge, whole, and
// gives the canvas the room to its left.
void ImageEffectViewController::prepareWideLayout() {
    const QString context = QStringLiteral("ImageEffectViewController (wide)");
    const auto column = [&](const char* name, const QString& anchors) {
        wideLayout_.add(outlet<QWidget>(name), anchors, context);
    };
    const QString thumbnails = "bottom=@BlendCollectionView.top-10; width=40; height=40";
    column("thumbnailImg2", "right=safe+334; " + thumbnails);
    column("thumbnailLayer1", "right=safe+334; " + thumbnails);
    column("thumbnailImg1", "right=safe+286; " + thumbnails);
    column("thumbnailLayer2", "right=safe+286; " + thumbnails);
    column("CenterImageView", "right=safe+238; " + thumbnails);
    column("AdjustSlider",
           "right=safe+16; width=206; bottom=@BlendCollectionView.top-14; height=32");
    for (const char* list : {"replaceCollectionView", "BlendCollectionView", "filterCollectionView",
                             "AdjustCollectionView"})
        column(list, "right=safe; width=390; bottom=@buttonsBackView.top-8; height=93");
    column("buttonsBackView", "right=safe+16; width=358; bottom=safe+8; height=56");
}

Rect ImageEffectViewController::canvasRoom() {
    const QSize size = view()->size();
    if (!wideLayout_.inUse())
        return EditorCanvas::boundingRect({double(size.width()), double(size.height())});
    constexpr double header = 44, margin = 8, toolColumn = 390;
    const QRectF safe = AnchorLayout::safeRect(view());
    return {safe.left() + margin, safe.top() + header,
            std::max(0.0, safe.width() - toolColumn - 2 * margin),
            std::max(0.0, safe.height() - header - margin)};
}

void ImageEffectViewController::placeCanvas() {
    if (!canvasView_ || !session_) return;
    const Rect frame = session_->canvasFrame();
    const Rect shown = aspectFitRect(frame.size, canvasRoom());
    // At the device's own size the canvas shows exactly as composed, to the point.
    const bool asComposed = std::abs(shown.width() - frame.width()) < 0.5 &&
                            std::abs(shown.height() - frame.height()) < 0.5;
    const Rect r = asComposed ? frame : shown;
    canvasView_->setGeometry(QRectF(r.x(), r.y(), r.width(), r.height()).toRect());
    canvasView_->setScale(asComposed || frame.width() <= 0 ? 1 : shown.width() / frame.width());
}

double ImageEffectViewController::canvasScale() const {
    return canvasView_ ? canvasView_->scale() : 1;
}

void ImageEffectViewController::viewDidLayoutSubviews() {
    wideLayout_.use(AlternativeAnchors::isWideAndShort(view()->size()));
    placeCanvas();
    auto* bar = outlet<QWidget>("buttonsBackView");
    ViewLayer::of(bar).setCornerRadius(bar->height() / 2.0);
    ViewLayer::of(bar).setBorder(1.0, Qt::lightGray);
    layOutToolBar();
}

// The four tools share the bar in equal parts: the icon above, the name below, and the
// button over both.
void ImageEffectViewController::layOutToolBar() {
    auto* bar = outlet<QWidget>("buttonsBackView");
    const double part = bar->width() / 4.0;
    constexpr int kIcon = 24, kLabel = 14, kGap = 2;
    // Centres icon, gap and label as one block: in a bar 60 high, top is (60 - 24 - 2 - 14) / 2 =
    // 10, the icon spans 10 to 34 and the label 36 to 50.
    const int top = (bar->height() - kIcon - kGap - kLabel) / 2;
    for (std::size_t i = 0; i < kTools.size(); ++i) {
        const int left = int(part * double(i));
        // The width runs to the next part's left edge, so cutting off fractions leaves neither
        // gaps nor overlaps. A bar 350 wide has parts of 87.5, left edges at 0, 87, 175 and 262,
        // and widths of 87, 88, 87 and 88.
        const int width = int(part * double(i + 1)) - left;
        outlet<ImageView>(kTools[i].icon)
            ->setGeometry(left + (width - kIcon) / 2, top, kIcon, kIcon);
        auto* label = outlet<Label>(kTools[i].label);
        label->setGeometry(left, top + kIcon + kGap, width, kLabel);
        label->setAlignment(Qt::AlignCenter);
        auto* button = outlet<Button>(kTools[i].button);
        button->setGeometry(left, 0, width, bar->height());
        // The button lies over the icon and the label, so a click on either of them lands on it.
        button->raise();
    }
}

// --- The lists ---

void ImageEffectViewController::connectReplaceList() {
    auto* list = outlet<CollectionView>("replaceCollectionView");
    list->flowLayout()->setScrollDirection(ScrollDirection::Horizontal);
    list->flowLayout()->setMinimumLineSpacing(5);
    list->registerCell<ImageEffectCollectionViewCell>(
        ImageEffectCollectionViewCell::reuseIdentifier);
    // The count includes the add picture, which is the last entry.
    list->dataSource().numberOfItems = [this](int) { return int(images.size()); };
    list->dataSource().cellForItem = [this](CollectionView& view, IndexPath path) {
        auto* cell = static_cast<ImageEffectCollectionViewCell*>(
            view.dequeueReusableCell(ImageEffectCollectionViewCell::reuseIdentifier, path));
        const int row = path.item;
        // A removed photo stays in images, so row numbers and the row count do not shift; only the
        // picture shown changes.
        cell->ShowImage->setImage(isRemoved(row) ? Image::named(kRemovedPicture) : images[row]);
        cell->ShowImage->setAccessibleName(row < 2 ? QString("Photo %1").arg(row + 1)
                                                   : QString("Add photos"));
        ViewLayer::of(cell->ShowImage).setCornerRadius(kCellCorner);
        ViewLayer::of(cell->ShowImage).setClipsToBounds(true);
        ViewLayer::of(cell->CloseOutlet).setCornerRadius(kCellCorner);
        ViewLayer::of(cell->CloseOutlet).setClipsToBounds(true);
        cell->CloseOutlet->setVisible(row < 2 && !isRemoved(row));
        // A reused cell still carries the connection made for its former row. Without the
        // disconnect, one click would act on the old row as well as the new one.
        disconnect(cell->CloseOutlet, nullptr, this, nullptr);
        // The close mark takes the same path as a tap on the cell, which removes a photo that is
        // still there.
        connect(cell->CloseOutlet, &Button::clicked, this, [this, row] { didSelectRow(row); });
        return cell;
    };
    list->delegate().sizeForItem = [](IndexPath) {
        return QSizeF(ImageEffectCollectionViewCell::side, ImageEffectCollectionViewCell::side);
    };
    list->delegate().insetForSection = [this, list](int) {
        const double n = double(images.size());
        const double side = (list->width() - (50 * n + 5 * (n - 1))) / 3;
        return QMarginsF(side, 0, side, 0);
    };
    list->delegate().didSelect = [this](IndexPath path) { didSelectRow(path.item); };
}

void ImageEffectViewController::connectBlendList() {
    auto* list = outlet<CollectionView>("BlendCollectionView");
    list->flowLayout()->setScrollDirection(ScrollDirection::Horizontal);
    list->registerCell<BlendCollectionViewCell>(BlendCollectionViewCell::reuseIdentifier);
    list->dataSource().numberOfItems = [](int) { return BlendFilter::count; };
    list->dataSource().cellForItem = [this](CollectionView& view, IndexPath path) {
        auto* cell = static_cast<BlendCollectionViewCell*>(
            view.dequeueReusableCell(BlendCollectionViewCell::reuseIdentifier, path));
        const int row = path.item;
        cell->blendNamesList->setText(QString::fromStdString(blendName[size_t(row)]));
        cell->blendNamesList->setAccessibleName(
            QString::fromStdString(ToolNames::spoken(blendName[size_t(row)])));
        ViewLayer::of(cell->ShowImage).setCornerRadius(kCellCorner);
        cell->setChosen(row == index);
        cell->ShowImage->setImage(ToolThumbnails::blendThumbnail(row, currentsliderValue));
        // A state being brought back has its own opacity.
        if (!showingState_) session_->setForegroundOpacity(kBlendCellForegroundOpacity);
        canvasView_->update();
        return cell;
    };
    list->delegate().sizeForItem = [](IndexPath) {
        return QSizeF(BlendCollectionViewCell::width, BlendCollectionViewCell::height);
    };
    list->delegate().insetForSection = toolInsets;
    list->delegate().didSelect = [this](IndexPath path) { didSelectRow(path.item); };
}

void ImageEffectViewController::connectFilterList() {
    auto* list = outlet<CollectionView>("filterCollectionView");
    list->flowLayout()->setScrollDirection(ScrollDirection::Horizontal);
    list->registerCell<FilterCollectionViewCell>(FilterCollectionViewCell::reuseIdentifier);
    list->dataSource().numberOfItems = [](int) { return Filter::count; };
    list->dataSource().cellForItem = [this](CollectionView& view, IndexPath path) {
        auto* cell = static_cast<FilterCollectionViewCell*>(
            view.dequeueReusableCell(FilterCollectionViewCell::reuseIdentifier, path));
        const int row = path.item;
        cell->blendNamesList->setText(QString::fromStdString(filterName[size_t(row)]));
        cell->blendNamesList->setAccessibleName(
            QString::fromStdString(ToolNames::spoken(filterName[size_t(row)])));
        ViewLayer::of(cell->ShowImage).setCornerRadius(kCellCorner);
        cell->setChosen(row == index);
        cell->ShowImage->setImage(ToolThumbnails::filterThumbnail(row, currentsliderValue));
        return cell;
    };
    list->delegate().sizeForItem = [](IndexPath) {
        return QSizeF(FilterCollectionViewCell::width, FilterCollectionViewCell::height);
    };
    list->delegate().insetForSection = toolInsets;
    list->delegate().didSelect = [this](IndexPath path) { didSelectRow(path.item); };
}

void ImageEffectViewController::connectAdjustList() {
    auto* list = outlet<CollectionView>("AdjustCollectionView");
    list->flowLayout()->setScrollDirection(ScrollDirection::Horizontal);
    list->registerCell<AdjustCollectionViewCell>(AdjustCollectionViewCell::reuseIdentifier);
    list->dataSource().numberOfItems = [](int) { return Adjust::count; };
    list->dataSource().cellForItem = [this](CollectionView& view, IndexPath path) {
        auto* cell = static_cast<AdjustCollectionViewCell*>(
            view.dequeueReusableCell(AdjustCollectionViewCell::reuseIdentifier, path));
        const size_t row = size_t(path.item);
        const bool chosen = path.item == index;
        cell->blendNamesList->setText(QString::fromStdString(AdjustArray[row]));
        cell->ShowImage->setImage(
            Image::named(chosen ? adjustSelectedArray[row] : adjustNotselectedArray[row]));
        cell->blendNamesList->setTextColor(chosen ? highlightColor() : QColor(Qt::black));
        cell->setChosen(chosen);
        return cell;
    };
    list->delegate().sizeForItem = [](IndexPath) {
        return QSizeF(AdjustCollectionViewCell::width, AdjustCollectionViewCell::height);
    };
    list->delegate().insetForSection = toolInsets;
    list->delegate().didSelect = [this](IndexPath path) { didSelectRow(path.item); };
}

// --- Tools and the layer picker ---

void ImageEffectViewController::showTool(int tool) {
    ButtonSelection = tool;
    for (std::size_t i = 0; i < kTools.size(); ++i) {
        const bool active = int(i) == tool;
        outlet<CollectionView>(kTools[i].list)->setVisible(active);
        outlet<Button>(kTools[i].button)->setSelected(active); // heard as the chosen tool
        outlet<Label>(kTools[i].label)->setTextColor(active ? highlightColor() : QColor(Qt::black));
        outlet<ImageView>(kTools[i].icon)
            ->setImage(Image::named(active ? kTools[i].selectedIcon : kTools[i].plainIcon));
    }
    setLayerPickerVisible(tool != replaceTool, tool == adjustTool);
    outlet<Slider>("AdjustSlider")->setVisible(tool != replaceTool);
}

void ImageEffectViewController::setLayerPickerVisible(bool visible, bool centerVisible) {
    for (const char* name : {"thumbnailLayer1", "thumbnailLayer2"})
        outlet<Button>(name)->setVisible(visible);
    for (const char* name : {"thumbnailImg1", "thumbnailImg2"})
        outlet<ImageView>(name)->setVisible(visible);
    outlet<QWidget>("CenterImageView")->setVisible(centerVisible);
}

void ImageEffectViewController::replaceBtn() {
    showTool(replaceTool);
    outlet<CollectionView>("replaceCollectionView")->reloadData();
}

void ImageEffectViewController::BlendBtn() {
    showTool(blendTool);
    // The reload configures the blend cells again, so coming back to this tool sets the foreground
    // to 0.7 opacity and renews the thumbnails for the current slider value.
    outlet<CollectionView>("BlendCollectionView")->reloadData();
}

// The list appears as it was last loaded; didSelectRow reloads it after a choice.
void ImageEffectViewController::FilterBtn() {
    showTool(filterTool);
}

void ImageEffectViewController::AdjustBtn() {
    showTool(adjustTool);
}

void ImageEffectViewController::markLayer(Button* chosen) {
    for (const char* name : {"thumbnailLayer1", "thumbnailLayer2", "centerthumbnail"}) {
        auto* button = outlet<Button>(name);
        setBorder(button, button == chosen);
        button->setSelected(button == chosen); // heard as the chosen layer
    }
}

Button* ImageEffectViewController::layerButton(int target) {
    switch (target) {
    case backgroundTarget:
        return outlet<Button>("thumbnailLayer1");
    case bothTargets:
        return outlet<Button>("centerthumbnail");
    default:
        return outlet<Button>("thumbnailLayer2");
    }
}

void ImageEffectViewController::FirstImageAction() {
    recordChange([this] {
        imagSelection = backgroundTarget;
        markLayer(layerButton(imagSelection));
    });
}

void ImageEffectViewController::SecondImageAction() {
    recordChange([this] {
        imagSelection = foregroundTarget;
        markLayer(layerButton(imagSelection));
    });
}

void ImageEffectViewController::centerImageAction() {
    recordChange([this] {
        imagSelection = bothTargets;
        markLayer(layerButton(imagSelection));
    });
}

void ImageEffectViewController::withToolState(const std::function<void(ToolState&)>& work) {
    // The values must follow the order in which ToolState declares its fields. Four of them are
    // ints, so a swapped pair would still compile.
    ToolState state{ButtonSelection, imagSelection, index, AdjustType, currentsliderValue};
    work(state);
    // Only these three come back. The tool and the target belong to the screen's buttons and are
    // not changed by a tool call.
    index = state.index;
    AdjustType = state.AdjustType;
    currentsliderValue = state.currentsliderValue;
}

void ImageEffectViewController::applySlider(const SliderSetting& setting) {
    auto* slider = outlet<Slider>("AdjustSlider");
    // The range is set first, so that the value is applied within the new limits and not the
    // former tool's.
    slider->setRange(float(setting.minimum), float(setting.maximum));
    slider->setValue(float(setting.value));
}

void ImageEffectViewController::didSelectRow(int row) {
    if (ButtonSelection == replaceTool) return selectReplaceRow(row);
    if (!session_) return;
    recordChange([&] {
        withToolState([&](ToolState& state) { session_->selectRow(state, row); });
        applySlider(session_->slider());
        outlet<CollectionView>(kTools[size_t(ButtonSelection)].list)->reloadData();
    });
}

void ImageEffectViewController::SliderChange(float value) {
    if (!session_) return;
    // A drag is one step from press to release; a key press on the slider is one of its own.
    const bool dragging = outlet<Slider>("AdjustSlider")->isSliderDown();
    recordChange(
        [&] { withToolState([&](ToolState& state) { session_->sliderChanged(state, value); }); },
        dragging ? sliderKey_ : 0);
}

void ImageEffectViewController::pinchWithSender(PinchGestureRecognizer& sender) {
    using State = GestureRecognizer::State;
    const State state = sender.state();
    const UndoStep::MergeKey key = history_->keyForGesture(sender);
    if (state != State::Began && state != State::Changed) return;
    recordChange([&] { sender.setScale(session_->pinch(state == State::Began, sender.scale())); },
                 key);
    canvasView_->update();
}

void ImageEffectViewController::panGestureAction(PanGestureRecognizer& sender) {
    // The finger moves over the shown canvas; the layers move in the composed one's points.
    const QPointF moved = sender.translationInView(view()) / canvasScale();
    recordChange([&] { session_->pan(moved.x(), moved.y()); }, history_->keyForGesture(sender));
    sender.setTranslation({0, 0}, view());
    canvasView_->update();
}

// --- History ---

void ImageEffectViewController::connectHistory() {
    history_->attach(view(), outlet<Button>("undoButton"), outlet<Button>("redoButton"));
    history_->setReadiness([this] { return historyReadiness(); });
    slider_ = outlet<Slider>("AdjustSlider");
    connect(slider_, &Slider::sliderPressed, this,
            [this] { sliderKey_ = history_->newMergeKey(); });
}

UndoHistory::Readiness ImageEffectViewController::historyReadiness() const {
    using Readiness = UndoHistory::Readiness;
    // Under a sheet, behind the overlay of a save's render, or while anything moves, what
    // the screen shows is not its own to undo.
    if (!session_ || presentedViewController() || isBeingPresented() ||
        ProgressOverlay::isVisible() || Animator::shared().isAnimating() ||
        history_->isGestureActive() || (slider_ && slider_->isSliderDown()))
        return Readiness::Refuse;
    return session_->idle() ? Readiness::Ready : Readiness::Wait;
}

void ImageEffectViewController::recordChange(const std::function<void()>& change,
                                             UndoStep::MergeKey key) {
    if (!session_) return change();
    const PhotoEditorState before = currentState();
    change();
    steps_.record(before, currentState(), key);
}

PhotoEditorState ImageEffectViewController::currentState() const {
    PhotoEditorState state;
    state.tools = {ButtonSelection, imagSelection, index, AdjustType, currentsliderValue};
    if (!session_) return state;
    state.slider = session_->slider();
    state.background = session_->layerState(backgroundTarget);
    state.foreground = session_->layerState(foregroundTarget);
    state.placement = session_->placement();
    state.removedRows = removedRows_;
    state.bothImgCount = bothImgCount;
    return state;
}

void ImageEffectViewController::showState(const PhotoEditorState& state) {
    if (!session_) return;
    const PhotoEditorState now = currentState();
    const ToolState& tools = state.tools;
    if (tools.ButtonSelection != now.tools.ButtonSelection) showTool(tools.ButtonSelection);
    if (tools.imagSelection != now.tools.imagSelection) markLayer(layerButton(tools.imagSelection));
    imagSelection = tools.imagSelection;
    index = tools.index;
    AdjustType = tools.AdjustType;
    currentsliderValue = tools.currentsliderValue;
    session_->setSlider(state.slider);
    applySlider(state.slider);
    // The layers first: a blend renders off the main thread while the lists reload.
    session_->restore(state.background, state.foreground, state.placement);
    showingState_ = true;
    if (state.removedRows != now.removedRows) showRemovals(state);
    // The lists show the chosen row, and the blend and filter cells the slider's value.
    if (tools.ButtonSelection != now.tools.ButtonSelection || tools.index != now.tools.index ||
        tools.currentsliderValue != now.tools.currentsliderValue)
        outlet<CollectionView>(kTools[size_t(ButtonSelection)].list)->reloadData();
    showingState_ = false;
    canvasView_->update();
}

void ImageEffectViewController::showRemovals(const PhotoEditorState& state) {
    removedRows_ = state.removedRows;
    bothImgCount = state.bothImgCount;
    setEditingToolsEnabled(bothImgCount == 0);
    outlet<Button>("ReplaceOutlet")->setEnabled(!removedRows_[1]);
    outlet<CollectionView>("replaceCollectionView")->reloadData();
}

// --- Replace ---

bool ImageEffectViewController::isRemoved(int row) const {
    // The row test comes first so that the add cell's row never indexes removedRows_.
    return (row == 0 || row == 1) && removedRows_[size_t(row)];
}

void ImageEffectViewController::selectReplaceRow(int row) {
    // bothImgCount is the number of photos removed so far. Once both are gone, any row asks for
    // slot 2. Before that, the first tap on a photo removes it, a second tap on its empty place
    // asks for a photo for that row, and the add cell closes the editor without a request.
    if (bothImgCount == 2) return replaceAndClose(2);
    if (row == 0 || row == 1) {
        if (isRemoved(row)) return replaceAndClose(row);
        return removePhoto(row);
    }
    replaceAndClose(std::nullopt);
}

void ImageEffectViewController::removePhoto(int row) {
    recordChange([&] { takeOut(row); });
}

void ImageEffectViewController::takeOut(int row) {
    removedRows_[size_t(row)] = true;
    ++bothImgCount;
    setEditingToolsEnabled(false);
    if (row == 1) outlet<Button>("ReplaceOutlet")->setEnabled(false);
    session_->clearLayer(row);
    canvasView_->update();
    auto* list = outlet<CollectionView>("replaceCollectionView");
    if (auto* cell = static_cast<ImageEffectCollectionViewCell*>(list->cellForItem({0, row}))) {
        cell->ShowImage->setImage(Image::named(kRemovedPicture));
        cell->CloseOutlet->hide();
    }
}

void ImageEffectViewController::setEditingToolsEnabled(bool enabled) {
    for (const char* name : {"blendOutlet", "filterOutlet", "AdjustOutlet"})
        outlet<Button>(name)->setEnabled(enabled);
}

void ImageEffectViewController::replaceAndClose(std::optional<int> slot) {
    // The home screen closes the editor itself when it takes the request; without one the
    // editor closes on its own.
    if (slot) {
        // Locking keeps the delegate alive for the length of the call. If it has gone already,
        // control falls through and the editor is simply dismissed.
        if (auto delegate = replaceDelegate.lock()) {
            delegate->replaceItem(*slot, true);
            return;
        }
    }
    dismiss(true);
}

bool ImageEffectViewController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && ButtonSelection == replaceTool) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace) {
            auto* list = outlet<CollectionView>("replaceCollectionView");
            // removePhoto changes the values tested here, so they are read again for each path.
            // With rows 0 and 1 both selected, bothImgCount goes from 0 to 1 to 2 and both photos
            // are removed.
            for (const IndexPath& path : list->indexPathsForSelectedItems())
                if (path.item < 2 && !isRemoved(path.item) && bothImgCount < 2)
                    removePhoto(path.item);
            // The key counts as handled even when nothing was removed, so it goes no further while
            // the replace tool is open.
            return true;
        }
    }
    return ViewController::eventFilter(watched, event);
}

// --- Leaving ---

void ImageEffectViewController::escapePressed() {
    backAction();
}

void ImageEffectViewController::backAction(QWidget* sender) {
    auto sheet = std::make_shared<AlertController>("", "", AlertController::Style::ActionSheet);
    // Nothing is discarded until this action is chosen; opening the sheet leaves the edits as they
    // are.
    sheet->addAction({"Discard Editing?", AlertController::Action::Style::Destructive,
                      whileAlive<ImageEffectViewController>(
                          [](ImageEffectViewController& editor) { editor.dismiss(true); })});
    // A tablet gets a rectangle to attach the sheet to, in window coordinates, in place of a
    // cancel action. When no button is given, as from the Escape key, the whole view serves as the
    // anchor.
    if (screenDevice().name == DeviceProfile::tablet().name) {
        QWidget* anchor = sender ? sender : view();
        sheet->setPopoverSourceRect(
            QRectF(anchor->mapTo(anchor->window(), QPoint(0, 0)), anchor->size()));
    } else {
        sheet->addAction({"cancel", AlertController::Action::Style::Cancel, {}});
    }
    present(sheet, true);
}

// --- Saving ---

void ImageEffectViewController::SaveButton() {
    // The editor passes itself as the chooser's delegate, and the chosen way of saving comes back
    // through passSavingMethod.
    SaveRoad::openChooser(*this, std::static_pointer_cast<savingMethodPass>(self()), true);
}

ImagePtr ImageEffectViewController::renderComposite() const {
    // There is no session before the view has loaded, and so no picture. Callers have to allow for
    // null.
    if (!session_) return nullptr;
    return session_->capture(screenDevice().scale);
}

Result<ImagePtr> ImageEffectViewController::renderFullSize() const {
    if (!session_) return Error{"ImageEffectViewController", 1, "no photos to render"};
    return session_->fullSize().render();
}

void ImageEffectViewController::passSavingMethod(SavingtypeMethod method) {
    openSavingMethod(method);
}

void ImageEffectViewController::openSavingMethod(SavingtypeMethod method) {
    // One render at a time: a second format chosen meanwhile would open a second sheet.
    if (!session_ || renderingForSave_) return;
    renderingForSave_ = true;
    // A camera-sized picture takes a while; the overlay holds the screen meanwhile and the
    // canvas may change under it, since the render works from its own copy of the layers.
    ProgressOverlay::show(QStringLiteral("Please Wait..."));
    auto composite = std::make_shared<FullSizeComposite>(session_->fullSize());
    auto arrive = whileAlive<ImageEffectViewController>(
        [method](ImageEffectViewController& editor, const Result<ImagePtr>& result) {
            editor.fullSizeArrived(method, result);
        });
    globalQueue(QualityOfService::UserInitiated).async([composite, arrive] {
        auto result = std::make_shared<Result<ImagePtr>>(composite->render());
        mainQueue().async([arrive, result] { arrive(*result); });
    });
}

void ImageEffectViewController::fullSizeArrived(SavingtypeMethod method,
                                                const Result<ImagePtr>& result) {
    renderingForSave_ = false;
    ProgressOverlay::dismiss();
    if (!result) {
        console().line("Could not render the picture: " + result.error().description);
        return;
    }
    auto editor = self();
    SaveRoad::openSheet(*this, method, SaveRoad::SheetContent{*result, std::nullopt},
                        std::static_pointer_cast<NewSavingMethod>(editor),
                        std::static_pointer_cast<DataPassingToShareController>(editor));
}

void ImageEffectViewController::passDataToShare(const SaveModelDetails& details) {
    // The work waits for a later turn of the main queue, so the caller can return before the sheet
    // over the editor is dismissed. The details are captured by value because the reference may
    // not last that long.
    mainQueue().async(
        whileAlive<ImageEffectViewController>([details](ImageEffectViewController& editor) {
            // Given to dismiss as its completion, so that an ad or the share screen is not
            // presented while the sheet is still closing.
            auto keep = editor.whileAlive<ImageEffectViewController>(
                [details](ImageEffectViewController& closed) { closed.keepSaved(details); });
            // With no sheet over the editor a dismissal would close the editor itself.
            if (editor.presentedViewController())
                editor.dismiss(true, keep);
            else
                keep();
        }));
}

void ImageEffectViewController::keepSaved(const SaveModelDetails& details) {
    // The result is kept in members because the share screen may open only later, from one of the
    // ad's callbacks, which do not carry it.
    finalsaveImage = details.shareimage;
    finalURL = details.sharedURL;
    enumType = details.saveType;
    if (!interstitial) return openShareScreen();
    // Each editor shows its advertisement once; the next save goes straight on.
    auto ad = std::move(interstitial);
    interstitial.reset();
    // From here the flow goes on only through the two delegate methods below, so both of them must
    // open the share screen.
    ad->present(this);
}

void ImageEffectViewController::adDidDismissFullScreenContent(InterstitialAd&) {
    openShareScreen();
}

// An ad that cannot be shown leads to the same place as one that was dismissed, so its failure
// does not keep the user from sharing.
void ImageEffectViewController::didFailToPresentFullScreenContentWithError(InterstitialAd&,
                                                                           const Error&) {
    openShareScreen();
}

void ImageEffectViewController::openShareScreen() {
    // A save that returned no picture leaves the user in the editor, with a line in the log.
    if (!finalsaveImage) {
        console().line("ImageEffectViewController: no saved picture to share");
        return;
    }
    RateShareController::presentOver(*this, {finalsaveImage, finalURL, enumType}, shareEnvironment);
}

} // namespace duet
