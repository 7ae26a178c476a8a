#pragma once

namespace duet {

// The print sheet, told which colour profile row was chosen.
// Adopted by screens only, which hold their delegates as optional references.
class ColorProfilePassed {
public:
    virtual ~ColorProfilePassed() = default;
    virtual void passColorProfile(int row) = 0;
};

} // namespace duet
