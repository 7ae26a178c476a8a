/*
 * Builds the one kind of event that can carry an Error.
 */
#include "promo/EventHandler.h"

namespace duet {

EventHandler EventHandler::error(std::optional<Error> error) {
    return EventHandler(Case::error, std::move(error));
}

} // namespace duet
