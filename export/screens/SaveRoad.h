#pragma once

#include "export/DataPassingToShareController.h"
#include "export/NewSavingMethod.h"
#include "export/SavingtypeMethod.h"
#include "export/savingMethodPass.h"
#include "platform/graphics/Image.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace duet {

class OptionSheetController;
class SavingTypeController;
class Storyboard;
class ViewController;

// The editors' half of the save road: opening the format chooser, and opening the option
// sheet of the format picked there with the editor's content. Both editors go through here
// so the chooser and the seven sheets are opened one way.
class SaveRoad {
public:
    // What an editor hands a sheet: a composed photo or the location of a composed video.
    struct SheetContent {
        ImagePtr image;
        std::optional<std::filesystem::path> videoUrl;
    };

    // The chooser over `editor`'s context, animated, with no check mark; `isimage` is false
    // for a video. Nothing when the storyboard has no chooser (a console line).
    static std::shared_ptr<SavingTypeController>
    openChooser(ViewController& editor, std::weak_ptr<savingMethodPass> owner, bool isimage);

    // The sheet of `method` over `editor`'s context, animated, holding `content` and
    // reporting to `owner`. Nothing when the sheet cannot be made (a console line).
    static std::shared_ptr<OptionSheetController>
    openSheet(ViewController& editor, SavingtypeMethod method, SheetContent content,
              std::weak_ptr<NewSavingMethod> owner,
              std::weak_ptr<DataPassingToShareController> shareOwner);

    // The name a format's sheet is made by: its class name.
    static std::string sheetIdentifier(SavingtypeMethod method);

    // Registers the chooser, the seven sheets and the profile chooser in `storyboard`.
    static void registerScenes(Storyboard& storyboard);
};

} // namespace duet
