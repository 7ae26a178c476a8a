#include "platform/net/Reachability.h"

#include <atomic>
#include <fstream>
#include <sstream>

namespace duet {

namespace {

// Flag bits as the kernel writes them (RTF_UP in the route table, IFF_UP for a link).
constexpr unsigned long routeUp = 0x1;
constexpr unsigned long interfaceUp = 0x1;

std::atomic<bool>& reachableFlag() {
    static std::atomic<bool> flag{false};
    return flag;
}

bool parseHex(const std::string& text, unsigned long& value) {
    try {
        size_t used = 0;
        value = std::stoul(text, &used, 16);
        return used == text.size();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

Reachability::Reachability(std::filesystem::path routeTable, std::filesystem::path interfaces)
    : routeTable_(std::move(routeTable)), interfaces_(std::move(interfaces)) {}

bool Reachability::isReachable() const {
    std::ifstream table(routeTable_);
    std::string line;
    if (!std::getline(table, line)) return false; // the column titles
    while (std::getline(table, line))
        if (isDefaultRouteUp(line)) return true;
    return false;
}

// A line reads: Iface Destination Gateway Flags RefCnt Use Metric Mask MTU Window IRTT,
// addresses and flags in hexadecimal.
bool Reachability::isDefaultRouteUp(const std::string& line) const {
    std::istringstream fields(line);
    std::string name, destination, gateway, flags, refCount, use, metric, mask;
    if (!(fields >> name >> destination >> gateway >> flags >> refCount >> use >> metric >> mask))
        return false;
    unsigned long destinationBits = 1, maskBits = 1, flagBits = 0;
    if (!parseHex(destination, destinationBits) || !parseHex(mask, maskBits) ||
        !parseHex(flags, flagBits))
        return false;
    return destinationBits == 0 && maskBits == 0 && (flagBits & routeUp) && interfaceIsUp(name);
}

bool Reachability::interfaceIsUp(const std::string& name) const {
    // The name comes from a kernel table, but it still becomes part of a path.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return false;
    std::ifstream file(interfaces_ / name / "flags");
    std::string text;
    unsigned long bits = 0;
    if (!(file >> text)) return false;
    if (text.starts_with("0x")) text = text.substr(2);
    return parseHex(text, bits) && (bits & interfaceUp);
}

bool Reachability::networkReachable() {
    return reachableFlag().load();
}

void Reachability::setNetworkReachable(bool reachable) {
    reachableFlag().store(reachable);
}

bool Reachability::updateNetworkReachable() {
    bool reachable = Reachability().isReachable();
    setNetworkReachable(reachable);
    return reachable;
}

} // namespace duet
