#pragma once

#include "export/savingMethodPass.h"
#include "platform/ui/ViewController.h"

#include <memory>

namespace duet {

// The format chooser: a sheet of seven rows, one per output format. Picking a row closes
// the chooser and, once it has gone, tells its owner which format was picked.
class SavingTypeController : public ViewController {
    Q_OBJECT
public:
    // No row carries the check mark.
    static constexpr int noSelection = 8;

    SavingTypeController();

    // Set by the opener before presenting.
    std::weak_ptr<savingMethodPass> delegate;
    int selectedIndex = noSelection;
    bool isimage = true;
};

} // namespace duet
