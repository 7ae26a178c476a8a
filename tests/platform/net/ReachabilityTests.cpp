// The Linux reading of network reachability, over route tables and interface flags that the
// tests write themselves.
#include "TempDir.h"
#include "platform/base/Files.h"
#include "platform/net/Reachability.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

const std::string header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
// Destination and mask of zero make a default route. The flags are hexadecimal bits: 1 for up and
// 2 for gateway, together 3.
const std::string defaultRoute = "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
const std::string subnetRoute = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
// Flags 2: the gateway bit without the up bit.
const std::string defaultRouteDown = "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n";
const std::string defaultViaWlan = "wlan0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";
// Used as a folder name, this interface would lead out of the interface folder to its parent.
const std::string defaultViaEscape = "..\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n";

TEST(ReachabilityTest, NeedsAnUpDefaultRouteOverAnUpInterface) {
    struct Case {
        const char* what;
        std::optional<std::string> table; // nothing: no table file at all
        // Content of the interface's flags file. Bit 1 means up, so 0x1003 is up and 0x1002 is
        // down.
        std::string eth0Flags;
        bool reachable;
    } cases[] = {
        {"default route over an up link", header + subnetRoute + defaultRoute, "0x1003", true},
        {"link down", header + defaultRoute, "0x1002", false},
        {"only a local subnet", header + subnetRoute, "0x1003", false},
        {"route not up", header + defaultRouteDown, "0x1003", false},
        {"interface without flags", header + defaultViaWlan, "0x1003", false},
        {"interface name that climbs out", header + defaultViaEscape, "0x1003", false},
        {"garbage before a good line", header + "eth0 zz\n" + defaultRoute, "0x1003", true},
        {"column titles only", header, "0x1003", false},
        {"empty table", std::string(), "0x1003", false},
        {"no table", std::nullopt, "0x1003", false},
        {"unreadable flags", header + defaultRoute, "up", false},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so the case without a table cannot find one left by the case
        // before.
        test::TempDir dir;
        std::filesystem::create_directories(dir / "net" / "eth0");
        ASSERT_TRUE(writeFileAtomically(dir / "net" / "eth0" / "flags", c.eth0Flags + "\n"));
        ASSERT_TRUE(writeFileAtomically(dir / "flags", "0x1003\n")); // what ".." would find
        if (c.table) {
            ASSERT_TRUE(writeFileAtomically(dir / "route", *c.table));
        }
        EXPECT_EQ(Reachability(dir / "route", dir / "net").isReachable(), c.reachable) << c.what;
    }
}

TEST(ReachabilityTest, FlagStartsFalseAndKeepsTheLastCheck) {
    // The flag is static and shared by the whole process, so this holds only while nothing has set
    // it earlier. The last line puts it back to false.
    EXPECT_FALSE(Reachability::networkReachable());
    Reachability::setNetworkReachable(true);
    EXPECT_TRUE(Reachability::networkReachable());
    // Whether the machine running the tests is online is unknown, so the flag is compared with a
    // direct check. Having been set to true first, it must change on an offline machine.
    bool system = Reachability().isReachable();
    EXPECT_EQ(Reachability::updateNetworkReachable(), system);
    EXPECT_EQ(Reachability::networkReachable(), system);
    Reachability::setNetworkReachable(false);
}

} // namespace
} // namespace duet
