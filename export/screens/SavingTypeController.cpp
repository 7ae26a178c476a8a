#include "export/screens/SavingTypeController.h"

namespace duet {

SavingTypeController::SavingTypeController() : ViewController("SavingTypeController") {}

} // namespace duet
