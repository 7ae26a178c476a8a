#include "cli/Arguments.h"
#include "cli/Command.h"
#include "platform/base/Console.h"
#include "platform/services/NotificationChannel.h"
#include "platform/services/NotificationSender.h"

#include <limits>

namespace duet::cli {

namespace {

// The count is read, and refused when it is no count, before any JSON is made of it: an
// exception thrown from inside a braced JSON initialiser unwinds through temporaries the
// library has already taken apart.
nlohmann::json badgeUserInfo(const Arguments& args) {
    const int badge = args.integer("badge", 0, 0, std::numeric_limits<int>::max());
    nlohmann::json userInfo = nlohmann::json::object();
    userInfo["badge"] = badge;
    return userInfo;
}

} // namespace

// One notification to the running app over the local channel.
int runNotify(const std::vector<std::string>& words) {
    Arguments args(words, {"badge", "json", "socket"});
    args.expectPositionals(0, "");
    if (args.has("badge") == args.has("json"))
        throw UsageError("give either --badge N or --json TEXT");
    std::filesystem::path socket =
        args.value("socket").value_or(NotificationChannel::defaultSocketPath().string());

    Status sent = args.has("json") ? NotificationSender::sendText(socket, args.required("json"))
                                   : NotificationSender::send(socket, badgeUserInfo(args));
    if (!sent) throw Failure(sent.error().description);
    console().line("notification delivered");
    return 0;
}

} // namespace duet::cli
