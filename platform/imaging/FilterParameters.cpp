/*
 * Each typed getter looks its key up through find and unwraps the stored variant with get, naming
 * the one alternative it accepts; point goes through vector.
 */
#include "platform/imaging/FilterParameters.h"

namespace duet {

namespace {

template <typename T> T get(const FilterValue* value) {
    if (value)
        if (auto p = std::get_if<T>(value)) return *p;
    // Reached both for a null pointer and for a variant holding another alternative; T{}
    // value-initialises, so a number reads as 0.0.
    return T{};
}

} // namespace

const FilterValue* FilterParameters::find(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

double FilterParameters::number(const std::string& key) const {
    return get<double>(find(key));
}

FilterVector FilterParameters::vector(const std::string& key) const {
    return get<FilterVector>(find(key));
}

Point FilterParameters::point(const std::string& key) const {
    // Entries past the second are ignored and absent ones read as 0: {3} gives (3, 0), a missing
    // key (0, 0).
    FilterVector v = vector(key);
    return {v.size() > 0 ? v[0] : 0.0, v.size() > 1 ? v[1] : 0.0};
}

ImagePtr FilterParameters::image(const std::string& key) const {
    return get<ImagePtr>(find(key));
}

FilterData FilterParameters::data(const std::string& key) const {
    return get<FilterData>(find(key));
}

ColorSpace FilterParameters::colorSpace(const std::string& key) const {
    return get<ColorSpace>(find(key));
}

} // namespace duet
