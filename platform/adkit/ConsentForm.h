#pragma once

#include "platform/base/Error.h"

#include <functional>
#include <memory>
#include <optional>

namespace duet {

class ConsentInformation;
class ViewController;

// The consent form and the privacy-options form, shown through the prompt presenter. A
// loaded consent form is shown once; load another to ask again. Main thread only.
class ConsentForm {
public:
    using Completion = std::function<void(std::optional<Error>)>;

    // Loads a form for the consent information (the shared one unless given); fails when
    // the information has not been updated yet. The completion runs on the main queue.
    static void load(std::function<void(std::shared_ptr<ConsentForm>, std::optional<Error>)> done);
    static void load(ConsentInformation& information,
                     std::function<void(std::shared_ptr<ConsentForm>, std::optional<Error>)> done);

    // Asks the person and records the choice; the completion runs once it is made.
    void presentFromViewController(ViewController* from, Completion completion);

    // Loads and shows the form only while consent is required and not yet given.
    static void loadAndPresentIfRequired(ViewController* from, Completion completion);
    static void loadAndPresentIfRequired(ConsentInformation& information, ViewController* from,
                                         Completion completion);
    // Lets the person change the choice; fails unless privacy options are required.
    static void presentPrivacyOptionsForm(ViewController* from, Completion completion);
    static void presentPrivacyOptionsForm(ConsentInformation& information, ViewController* from,
                                          Completion completion);

private:
    explicit ConsentForm(ConsentInformation& information) : information_(information) {}

    ConsentInformation& information_;
    bool used_ = false;
};

} // namespace duet
