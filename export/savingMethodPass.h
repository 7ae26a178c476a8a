#pragma once

#include "export/SavingtypeMethod.h"

namespace duet {

// The chooser's owner, told which format was picked once the chooser has closed.
// Adopted by screens only, which hold their delegates as optional references.
class savingMethodPass {
public:
    virtual ~savingMethodPass() = default;
    virtual void passSavingMethod(SavingtypeMethod method) = 0;
};

} // namespace duet
