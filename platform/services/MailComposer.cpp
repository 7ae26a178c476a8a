/*
 * Builds an xdg-email command line from the mail's fields and runs it through the process
 * launcher, turning the outcome into a result for the caller. Data flows from the setters into
 * commandLine, which checks recipients, saves an HTML body and derives its plain text, and then
 * from compose to the launcher. Anything that fails before the launch is reported through the main
 * queue; after it, the exit status decides between Sent and Failed. The fields are not cleared by
 * composing.
 */
#include "platform/services/MailComposer.h"

#include "platform/base/Files.h"
#include "platform/base/MainQueue.h"
#include "platform/services/SpawnLauncher.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace duet {
namespace {

Error mailError(int code, std::string description) {
    return Error{"MailComposer", code, std::move(description)};
}

std::string lowerCase(std::string text) {
    // The character is taken as unsigned because tolower is undefined for negative values, which
    // bytes above 127 can be where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Block tags start or end a line in what the reader sees.
bool breaksLine(const std::string& tag) {
    static const std::array<const char*, 6> blocks = {"br", "p", "div", "tr", "li", "h"};
    // The search starts at position 1 so that the slash of a closing tag is not taken for the end
    // of the name. For example, "/P>" is cut to "/P", lowered to "/p" and becomes "p" once the
    // slash is erased, while "br/>" is cut to "br".
    std::string name = lowerCase(tag.substr(0, tag.find_first_of(" /\t>", 1)));
    if (name.starts_with('/')) name.erase(0, 1);
    // h1 to h6 are one kind of block.
    if (name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6') name = "h";
    return std::any_of(blocks.begin(), blocks.end(), [&](const char* b) { return name == b; });
}

// Works in one pass from left to right and never looks at its own output again, so nothing is
// decoded twice: an escaped ampersand followed by "lt;" comes out as the four characters of the
// less-than entity, not as the sign itself. An ampersand that starts none of the five is copied as
// it is.
std::string decodeEntities(const std::string& text) {
    static const std::array<std::pair<const char*, char>, 5> entities = {
        {{"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&amp;", '&'}}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        auto match = std::find_if(entities.begin(), entities.end(), [&](const auto& e) {
            return text.compare(i, std::char_traits<char>::length(e.first), e.first) == 0;
        });
        if (match == entities.end()) {
            out += text[i++];
            continue;
        }
        out += match->second;
        i += std::char_traits<char>::length(match->first);
    }
    return out;
}

} // namespace

MailComposer::MailComposer() : MailComposer(SpawnLauncher::shared()) {}

MailComposer::MailComposer(std::shared_ptr<ProcessLauncher> launcher)
    : launcher_(std::move(launcher)) {}

bool MailComposer::canSendMail() const {
    // Both programs are needed here, as the handler is looked up with xdg-mime. This asks for more
    // than compose does, which needs only xdg-email.
    if (!launcher_->hasProgram("xdg-email") || !launcher_->hasProgram("xdg-mime")) return false;
    auto handler = launcher_->output({"xdg-mime", "query", "default", "x-scheme-handler/mailto"});
    // Output of nothing but white space means no program handles mailto links.
    return handler.ok() && handler->find_first_not_of(" \t\r\n") != std::string::npos;
}

// xdg-email reads any word starting with "-" as an option, and one word holds one address,
// so an address must be one plain word before it reaches the command line.
Status MailComposer::checkRecipient(const std::string& address) {
    bool plain = !address.empty() && address.front() != '-' &&
                 address.find('@') != std::string::npos &&
                 std::none_of(address.begin(), address.end(), [](unsigned char c) {
                     // In a mailto link a comma separates addresses and a question mark starts the
                     // header fields, so either one would make the word more than a single
                     // address.
                     return std::isspace(c) || std::iscntrl(c) || c == ',' || c == '?';
                 });
    if (plain) return success();
    return mailError(kBadRecipient, "Not a mail address: \"" + address + "\"");
}

// Two paragraphs holding "Hi" and "You" give "Hi", a line break, "You" and a line break: the first
// opening tag is skipped because the text is still empty, and the second because the text already
// ends in a break.
std::string MailComposer::plainText(const std::string& html) {
    std::string text;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] != '<') {
            text += html[i++];
            continue;
        }
        std::size_t end = html.find('>', i);
        if (end == std::string::npos) break; // an unfinished tag shows nothing
        // One break however many tags meet, and none before the first words.
        if (breaksLine(html.substr(i + 1, end - i)) && !text.empty() && text.back() != '\n')
            text += '\n';
        i = end + 1;
    }
    // Entities are decoded only after the tags are gone; done earlier, an escaped less-than sign
    // would be taken for the start of a tag and its words would vanish.
    return decodeEntities(text);
}

Result<std::vector<std::string>>
MailComposer::commandLine(const std::filesystem::path& bodyFile) const {
    // All recipients are checked before anything is written, so a bad address leaves no body file
    // behind. The first bad one decides the error.
    for (const auto& address : to_)
        if (Status checked = checkRecipient(address); !checked) return checked.error();
    std::vector<std::string> words = {"xdg-email", "--utf8"};
    if (!subject_.empty()) words.insert(words.end(), {"--subject", subject_});
    if (isHTML_) {
        // The file has to exist before the launcher runs, since the command line only carries its
        // path.
        Status written = writeFileAtomically(bodyFile, body_);
        if (!written)
            return mailError(kCannotWriteBody,
                             "Could not save the mail's body: " + written.error().description);
        words.insert(words.end(), {"--body", plainText(body_), "--attach", bodyFile.string()});
    } else if (!body_.empty()) {
        words.insert(words.end(), {"--body", body_});
    }
    for (const auto& file : attachments_)
        words.insert(words.end(), {"--attach", file.string()});
    // Recipients go last, as bare words after all the options.
    words.insert(words.end(), to_.begin(), to_.end());
    return words;
}

void MailComposer::compose(ViewController*, Finished finished) {
    // The callback is moved out on use, so each call to fail must be followed at once by a return;
    // the launch below needs the callback intact.
    auto fail = [&finished](Error error) {
        mainQueue().async([finished = std::move(finished), error = std::move(error)] {
            if (finished) finished(MailComposeResult::Failed, error);
        });
    };
    if (!launcher_->hasProgram("xdg-email"))
        return fail(mailError(kCannotSend, "No mail program: xdg-email is not installed"));
    auto words = commandLine(Files::temp() / "MailBody.html");
    if (!words) return fail(words.error());
    launcher_->launch(std::move(*words), [finished = std::move(finished)](Result<int> status) {
        if (!finished) return;
        // An error here means there is no exit status to read, so it is passed on unchanged and
        // must be ruled out before the status is used.
        if (!status) return finished(MailComposeResult::Failed, status.error());
        if (*status != 0)
            return finished(MailComposeResult::Failed,
                            mailError(kMailerFailed, "The mail program could not take the mail "
                                                     "(xdg-email status " +
                                                         std::to_string(*status) + ")"));
        finished(MailComposeResult::Sent, std::nullopt);
    });
}

} // namespace duet
