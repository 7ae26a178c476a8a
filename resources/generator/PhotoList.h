#pragma once

#include <string>
#include <vector>

namespace duet::resgen {

// Photo.plist: the stock photos the app offers, as an XML property list whose root is an
// array of {"Photo": "<resource name>"} dictionaries.
class PhotoList {
public:
    explicit PhotoList(std::vector<std::string> names);

    std::string xml() const;

private:
    std::vector<std::string> names_;
};

} // namespace duet::resgen
