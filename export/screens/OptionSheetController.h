#pragma once

#include "export/DataPassingToShareController.h"
#include "export/NewSavingMethod.h"
#include "export/SavingtypeMethod.h"
#include "export/savingMethodPass.h"
#include "platform/graphics/Image.h"
#include "platform/ui/ViewController.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace duet {

// What every format's option sheet shares: the content it saves, the editor it reports to
// and the format it stands for. An editor sets exactly one of `shareImage` and `videoUrl`,
// and both delegates, before presenting the sheet.
class OptionSheetController : public ViewController, public savingMethodPass {
    Q_OBJECT
public:
    OptionSheetController(std::string interfaceName, SavingtypeMethod format);

    SavingtypeMethod format() const { return format_; }

    ImagePtr shareImage;                           // a composed photo
    std::optional<std::filesystem::path> videoUrl; // a composed video
    ImagePtr tobeSavedimage;                       // what the writer works on, fixed at load
    std::weak_ptr<NewSavingMethod> delegate;
    std::weak_ptr<DataPassingToShareController> savingDelegate;

    void passSavingMethod(SavingtypeMethod method) override;

private:
    SavingtypeMethod format_;
};

} // namespace duet
