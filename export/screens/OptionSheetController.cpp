#include "export/screens/OptionSheetController.h"

namespace duet {

OptionSheetController::OptionSheetController(std::string interfaceName, SavingtypeMethod format)
    : ViewController(std::move(interfaceName)), format_(format) {}

void OptionSheetController::passSavingMethod(SavingtypeMethod method) {
    if (method == format_) return;
    dismiss(true, whileAlive<OptionSheetController>([method](OptionSheetController& sheet) {
                if (auto editor = sheet.delegate.lock()) editor->openSavingMethod(method);
            }));
}

} // namespace duet
