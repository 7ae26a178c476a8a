#pragma once

#include "platform/imaging/FilterDefinition.h"

#include <string>
#include <vector>

namespace duet {

// Every filter the imaging layer knows, by name; built once and shared.
class FilterRegistry {
public:
    static const FilterRegistry& shared();

    // Nothing for a name the registry does not know.
    const FilterDefinition* definition(const std::string& name) const;
    std::vector<std::string> names() const;

private:
    FilterRegistry();
    std::vector<FilterDefinition> definitions_;
};

} // namespace duet
