#include "export/screens/SavingTypeController.h"

namespace duet {

// Built in code until its layout file lands.
SavingTypeController::SavingTypeController() : ViewController() {}

} // namespace duet
