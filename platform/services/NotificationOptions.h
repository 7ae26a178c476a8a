#pragma once

namespace duet {

// What a notification may do, as a bit set: for an authorisation request the kinds asked
// for, for a notification in the foreground how it is shown. The raw values are the
// platform's (badge, sound and alert together make 7).
struct NotificationOptions {
    unsigned rawValue = 0;

    static constexpr unsigned kBadge = 1;
    static constexpr unsigned kSound = 2;
    static constexpr unsigned kAlert = 4;

    static constexpr NotificationOptions badge() { return {kBadge}; }
    static constexpr NotificationOptions sound() { return {kSound}; }
    static constexpr NotificationOptions alert() { return {kAlert}; }

    constexpr NotificationOptions operator|(NotificationOptions other) const {
        return {rawValue | other.rawValue};
    }
    constexpr bool contains(NotificationOptions other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr bool operator==(const NotificationOptions&) const = default;
};

} // namespace duet
