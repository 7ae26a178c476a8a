#pragma once

#include "platform/base/Error.h"

#include <optional>

namespace duet {

// What FetchProductViewModel tells its listener. `loading` exists but is never sent.
class EventHandler {
public:
    enum class Case { error, loading, stoploading, loaded };

    static EventHandler error(std::optional<Error> error);
    static EventHandler loading() { return EventHandler(Case::loading, std::nullopt); }
    static EventHandler stoploading() { return EventHandler(Case::stoploading, std::nullopt); }
    static EventHandler loaded() { return EventHandler(Case::loaded, std::nullopt); }

    Case kind() const { return case_; }
    // What an `error` event carries.
    const std::optional<Error>& carriedError() const { return error_; }

private:
    EventHandler(Case c, std::optional<Error> error) : case_(c), error_(std::move(error)) {}

    Case case_;
    std::optional<Error> error_;
};

} // namespace duet
