#pragma once

namespace duet {

// The icon badge on the desktop's launcher, where the desktop listens for it: the
// LauncherEntry signal on the session bus (docks and panels of several desktops read it).
// Without a session bus nothing is sent and nothing fails.
class LauncherBadge {
public:
    // Sends the count (hidden at 0) for the launcher entry "duet.desktop".
    static bool show(int count);
};

} // namespace duet
