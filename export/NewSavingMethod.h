#pragma once

#include "export/SavingtypeMethod.h"

namespace duet {

// An editor, asked by a closing option sheet to open another format's sheet.
// Adopted by screens only, which hold their delegates as optional references.
class NewSavingMethod {
public:
    virtual ~NewSavingMethod() = default;
    virtual void openSavingMethod(SavingtypeMethod method) = 0;
};

} // namespace duet
