#pragma once

#include <filesystem>
#include <string>

namespace duet {

// Whether the machine has a way out: an IPv4 default route whose interface is up. This is
// the Linux reading of the phone's check on the any-address (reachable, and no connection
// still to be brought up). A routing table that cannot be read counts as unreachable.
//
// Also keeps the process-wide flag that start-up and the share screen write and read.
class Reachability {
public:
    // The system's tables; other paths are for tests.
    explicit Reachability(std::filesystem::path routeTable = "/proc/net/route",
                          std::filesystem::path interfaces = "/sys/class/net");

    bool isReachable() const;

    // The flag: false until someone stores a result.
    static bool networkReachable();
    static void setNetworkReachable(bool reachable);
    // Runs the system's check, stores the result in the flag and returns it.
    static bool updateNetworkReachable();

private:
    bool isDefaultRouteUp(const std::string& line) const;
    bool interfaceIsUp(const std::string& name) const;

    std::filesystem::path routeTable_;
    std::filesystem::path interfaces_;
};

} // namespace duet
