#pragma once

#include "platform/base/Error.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace duet {

class ProcessLauncher;
class ViewController;

enum class MailComposeResult { Cancelled, Sent, Failed };

// A mail handed to the desktop's mail program through xdg-email. The mail program shows it
// for the person to send; "Sent" means it was handed over, which is as far as the desktop
// lets us see. An HTML body is saved as "MailBody.html" in the app's temporary folder and
// attached, and its text (tags removed) becomes the body, because xdg-email only carries
// plain text. Errors use the domain "MailComposer".
class MailComposer {
public:
    enum Code : int { kCannotSend = 1, kBadRecipient = 2, kCannotWriteBody = 3, kMailerFailed = 4 };
    using Finished = std::function<void(MailComposeResult, std::optional<Error>)>;

    // Through the real launcher.
    MailComposer();
    explicit MailComposer(std::shared_ptr<ProcessLauncher> launcher);

    // xdg-email is installed and the desktop has a program for mailto links.
    bool canSendMail() const;

    void setSubject(std::string subject) { subject_ = std::move(subject); }
    void setToRecipients(std::vector<std::string> recipients) { to_ = std::move(recipients); }
    void setMessageBody(std::string body, bool isHTML) {
        body_ = std::move(body);
        isHTML_ = isHTML;
    }
    // A file the mail carries (the share sheet's picture or movie).
    void addAttachment(std::filesystem::path file) { attachments_.push_back(std::move(file)); }

    // Hands the mail over; `finished` runs once on the main queue. `from` is where a screen
    // would show the composer; the desktop's mail program opens its own window.
    void compose(ViewController* from, Finished finished);

    // The words passed to the launcher for this mail, with the HTML body written to
    // `bodyFile` first when there is one.
    Result<std::vector<std::string>> commandLine(const std::filesystem::path& bodyFile) const;
    // The text a person reads in an HTML body: tags removed, line breaks kept, the five
    // common entities decoded.
    static std::string plainText(const std::string& html);

private:
    static Status checkRecipient(const std::string& address);

    std::shared_ptr<ProcessLauncher> launcher_;
    std::string subject_;
    std::vector<std::string> to_;
    std::string body_;
    bool isHTML_ = false;
    std::vector<std::filesystem::path> attachments_;
};

} // namespace duet
