#pragma once

#include "export/SaveModelDetails.h"

namespace duet {

// An editor, given the result of a finished writer; it goes on to the share screen.
// Adopted by screens only, which hold their delegates as optional references.
class DataPassingToShareController {
public:
    virtual ~DataPassingToShareController() = default;
    virtual void passDataToShare(const SaveModelDetails& details) = 0;
};

} // namespace duet
