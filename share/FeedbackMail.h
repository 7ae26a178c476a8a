#pragma once

#include "share/FeedbackDiagnostics.h"

#include <string>

namespace duet {

// The feedback mail of the share screen: its subject and its HTML body with the
// diagnostics block our support answers from.
class FeedbackMail {
public:
    // "Duet 1.0.0 Build 1".
    static std::string subject(const FeedbackDiagnostics& diagnostics);
    static std::string htmlBody(const FeedbackDiagnostics& diagnostics);
};

} // namespace duet
