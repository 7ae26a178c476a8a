/*
 * Converts between statuses and their words by searching one shared table, so both directions
 * agree.
 */
#include "platform/photos/AuthorizationStatus.h"

#include <array>
#include <utility>

namespace duet {
namespace {

constexpr std::array<std::pair<AuthorizationStatus, std::string_view>, 5> kNames = {{
    {AuthorizationStatus::NotDetermined, "notDetermined"},
    {AuthorizationStatus::Restricted, "restricted"},
    {AuthorizationStatus::Denied, "denied"},
    {AuthorizationStatus::Authorized, "authorized"},
    {AuthorizationStatus::Limited, "limited"},
}};

} // namespace

// A value outside the table reads as "notDetermined", so the result is always a usable word.
std::string_view authorizationStatusName(AuthorizationStatus status) {
    for (const auto& [value, name] : kNames)
        if (value == status) return name;
    return "notDetermined";
}

// The match is exact, including case; an unknown word gives nothing rather than a default.
std::optional<AuthorizationStatus> authorizationStatusNamed(std::string_view name) {
    for (const auto& [value, text] : kNames)
        if (text == name) return value;
    return std::nullopt;
}

} // namespace duet
