#include "platform/imaging/FilterRegistry.h"

#include <algorithm>

namespace duet {

const FilterRegistry& FilterRegistry::shared() {
    // Never destroyed: filters are made and rendered on the pool up to the process's end.
    static const FilterRegistry& registry = *new FilterRegistry;
    return registry;
}

FilterRegistry::FilterRegistry() {
    for (auto family : {colorFilterDefinitions, convolutionFilterDefinitions,
                        stylizeFilterDefinitions, colorCubeFilterDefinitions}) {
        auto defs = family();
        std::move(defs.begin(), defs.end(), std::back_inserter(definitions_));
    }
}

const FilterDefinition* FilterRegistry::definition(const std::string& name) const {
    // The first match wins, so a duplicate name would resolve to the earlier family's filter.
    auto it = std::find_if(definitions_.begin(), definitions_.end(),
                           [&](const FilterDefinition& d) { return d.name == name; });
    return it == definitions_.end() ? nullptr : &*it;
}

std::vector<std::string> FilterRegistry::names() const {
    std::vector<std::string> all;
    for (const auto& d : definitions_)
        all.push_back(d.name);
    return all;
}

} // namespace duet
