#pragma once

#include "platform/imaging/FilterValue.h"

#include <map>
#include <string>

namespace duet {

// The values of one filter's parameters by key, as its kernel reads them. A getter for a
// key that is missing or holds another kind of value gives the kind's empty value, so a
// kernel never has to guard against a wrong type: the filter checked types when they were set.
class FilterParameters {
public:
    void set(const std::string& key, FilterValue value) { values_[key] = std::move(value); }
    const FilterValue* find(const std::string& key) const;

    double number(const std::string& key) const;
    FilterVector vector(const std::string& key) const;
    // The vector's first two entries as a point.
    Point point(const std::string& key) const;
    ImagePtr image(const std::string& key) const;
    FilterData data(const std::string& key) const;
    ColorSpace colorSpace(const std::string& key) const;

private:
    std::map<std::string, FilterValue> values_;
};

} // namespace duet
