#pragma once

#include "platform/base/Error.h"

#include <functional>
#include <memory>
#include <string>

namespace duet {

class ProcessLauncher;

// Opens web links in the desktop's default browser (xdg-open). Only http and https links
// are opened: any other scheme could start a local program or open a local file, and no
// link the app shows needs one. Errors use the domain "UrlOpener".
class UrlOpener {
public:
    enum Code : int { kNotWebLink = 1, kOpenFailed = 2 };

    // Through the real launcher.
    static UrlOpener& shared();
    explicit UrlOpener(std::shared_ptr<ProcessLauncher> launcher);

    // The link itself when it may be opened, else why not.
    static Result<std::string> checkLink(const std::string& link);
    // Whether open() would try: a web link and xdg-open on PATH.
    bool canOpen(const std::string& link) const;
    // Calls `completion` on the main queue once the browser has the link, or with the reason
    // it could not be opened.
    void open(const std::string& link, std::function<void(Status)> completion = {});

private:
    std::shared_ptr<ProcessLauncher> launcher_;
};

} // namespace duet
