#include "export/screens/SaveRoad.h"

#include "export/screens/OptionSheetController.h"
#include "export/screens/SavingTypeController.h"
#include "platform/base/Console.h"
#include "platform/ui/Storyboard.h"

#include <array>

namespace duet {

namespace {

Storyboard& mainStoryboard() {
    return Storyboard::named("Main");
}

void presentOver(ViewController& editor, std::shared_ptr<ViewController> screen) {
    screen->modalPresentationStyle = ModalPresentationStyle::OverCurrentContext;
    editor.present(std::move(screen), true);
}

} // namespace

std::shared_ptr<SavingTypeController>
SaveRoad::openChooser(ViewController& editor, std::weak_ptr<savingMethodPass> owner, bool isimage) {
    auto chooser = mainStoryboard().instantiate<SavingTypeController>("SavingTypeController");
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
    auto sheet = mainStoryboard().instantiate<OptionSheetController>(identifier);
    if (!sheet) {
        console().line("No option sheet named " + identifier);
        return nullptr;
    }
    sheet->delegate = std::move(owner);
    sheet->savingDelegate = std::move(shareOwner);
    if (content.videoUrl)
        sheet->videoUrl = std::move(content.videoUrl);
    else
        sheet->shareImage = std::move(content.image);
    presentOver(editor, sheet);
    return sheet;
}

std::string SaveRoad::sheetIdentifier(SavingtypeMethod method) {
    static const std::array<const char*, kSavingtypeMethodCount> names = {
        "JPGController", "PNGController",      "PDFStandardController", "PDFPrintController",
        "SVGController", "MP4VideoController", "TiffController"};
    return names[static_cast<size_t>(indexOf(method))];
}

void SaveRoad::registerScenes(Storyboard& storyboard) {
    storyboard.registerScene("SavingTypeController",
                             [] { return std::make_shared<SavingTypeController>(); });
}

} // namespace duet
