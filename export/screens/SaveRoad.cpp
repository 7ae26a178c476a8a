/*
 * Opens the format chooser and the option sheets over an editor, and registers the factories that
 * make them. A sheet is found by the name sheetIdentifier() gives its format, and registration
 * uses the same function, so the two cannot drift apart. Each opened screen gets its delegates and
 * content before it is presented, because loading depends on them.
 */
#include "export/screens/SaveRoad.h"

#include "export/screens/ColorProfileController.h"
#include "export/screens/JPGController.h"
#include "export/screens/MP4VideoController.h"
#include "export/screens/OptionSheetController.h"
#include "export/screens/PDFPrintController.h"
#include "export/screens/PDFStandardController.h"
#include "export/screens/PNGController.h"
#include "export/screens/SVGController.h"
#include "export/screens/SavingTypeController.h"
#include "export/screens/TiffController.h"
#include "platform/base/Console.h"
#include "platform/ui/Storyboard.h"

#include <array>

namespace duet {

namespace {

Storyboard& mainStoryboard() {
    return Storyboard::named("Main");
}

void presentOver(ViewController& editor, std::shared_ptr<ViewController> screen) {
    // The style is set before presenting, so the editor stays visible behind the screen.
    screen->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    editor.present(std::move(screen), true);
}

} // namespace

std::shared_ptr<SavingTypeController>
SaveRoad::openChooser(ViewController& editor, std::weak_ptr<savingMethodPass> owner, bool isimage) {
    auto chooser = mainStoryboard().instantiate<SavingTypeController>("SavingTypeController");
    // Null tells the caller that nothing was presented.
    if (!chooser) return nullptr;
    chooser->delegate = std::move(owner);
    chooser->isimage = isimage;
    presentOver(editor, chooser);
    return chooser;
}

std::shared_ptr<OptionSheetController>
SaveRoad::openSheet(ViewController& editor, SavingtypeMethod method, SheetContent content,
                    std::weak_ptr<NewSavingMethod> owner,
                    std::weak_ptr<DataPassingToShareController> shareOwner) {
    const std::string identifier = sheetIdentifier(method);
    // Asked for by the base type, so a scene registered under a format's name has to derive from
    // OptionSheetController.
    auto sheet = mainStoryboard().instantiate<OptionSheetController>(identifier);
    if (!sheet) {
        console().line("No option sheet named " + identifier);
        return nullptr;
    }
    // Everything below must be in place before presentOver(), since loadFrame() chooses between
    // photo and video by these fields. If the content carries both, the video wins and the picture
    // is dropped.
    sheet->delegate = std::move(owner);
    sheet->savingDelegate = std::move(shareOwner);
    // Both are set: a sheet made from the storyboard may hold a sample picture.
    sheet->shareImage = content.videoUrl ? nullptr : std::move(content.image);
    sheet->videoUrl = std::move(content.videoUrl);
    presentOver(editor, sheet);
    return sheet;
}

std::string SaveRoad::sheetIdentifier(SavingtypeMethod method) {
    // The order must match indexOf(): the method with index 0 opens "JPGController". A new format
    // needs its name here too; a missing entry would be a null pointer, which cannot become a
    // std::string.
    static const std::array<const char*, kSavingtypeMethodCount> names = {
        "JPGController", "PNGController",      "PDFStandardController", "PDFPrintController",
        "SVGController", "MP4VideoController", "TiffController"};
    return names[static_cast<size_t>(indexOf(method))];
}

namespace {

template <class Screen> void registerScreen(Storyboard& storyboard, const std::string& identifier) {
    // The factory makes a new screen on each call, so choices from an earlier opening do not carry
    // over.
    storyboard.registerScene(identifier, [] { return std::make_shared<Screen>(); });
}

// A picture's sheet: until the editor hands over its picture, it shows a sample photo.
template <class Sheet> void registerPictureSheet(Storyboard& storyboard, SavingtypeMethod method) {
    storyboard.registerScene(SaveRoad::sheetIdentifier(method), [] {
        auto sheet = std::make_shared<Sheet>();
        // openSheet() overwrites this in every case, with null for a video, so the sample never
        // mixes with an editor's content.
        sheet->shareImage = Image::named("stock_alpine_lake");
        return sheet;
    });
}

} // namespace

void SaveRoad::registerScenes(Storyboard& storyboard) {
    registerScreen<SavingTypeController>(storyboard, "SavingTypeController");
    registerPictureSheet<JPGController>(storyboard, SavingtypeMethod::JPG);
    registerPictureSheet<PNGController>(storyboard, SavingtypeMethod::PNG);
    registerPictureSheet<PDFStandardController>(storyboard, SavingtypeMethod::PDFStandard);
    registerPictureSheet<PDFPrintController>(storyboard, SavingtypeMethod::PDFPrint);
    registerPictureSheet<SVGController>(storyboard, SavingtypeMethod::SVG);
    // Registered without a sample picture, because `shareImage` would make this sheet treat its
    // content as a photo.
    registerScreen<MP4VideoController>(storyboard, sheetIdentifier(SavingtypeMethod::MP4Video));
    registerPictureSheet<TiffController>(storyboard, SavingtypeMethod::TIFF);
    registerScreen<ColorProfileController>(storyboard, "ColorProfileController");
}

} // namespace duet
