#pragma once

#include <optional>
#include <string_view>

namespace duet {

// Whether the app may read and add to the photo library, as the phone reports it.
enum class AuthorizationStatus { NotDetermined, Restricted, Denied, Authorized, Limited };

// "notDetermined", "restricted", "denied", "authorized", "limited": the words stored in the
// user defaults and accepted by the "PhotoLibraryAccess" setting.
std::string_view authorizationStatusName(AuthorizationStatus status);
std::optional<AuthorizationStatus> authorizationStatusNamed(std::string_view name);

} // namespace duet
