#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/VideoJob.h"

#include <map>

namespace duet::cli {

// `duet-cli video SUBCOMMAND ...`: the movie side of the product, one subcommand a file.
int runVideo(const std::vector<std::string>& words) {
    static const std::map<std::string, int (*)(const std::vector<std::string>&)> subcommands = {
        {"blend", runVideoBlend}, {"merge", runVideoMerge}, {"convert", runVideoConvert},
        {"frame", runVideoFrame}, {"still", runVideoStill}, {"info", runVideoInfo},
    };
    if (words.empty())
        throw UsageError("missing subcommand (blend, merge, convert, frame, still, info)");
    auto found = subcommands.find(words[0]);
    if (found == subcommands.end()) throw UsageError("unknown video subcommand " + words[0]);
    return found->second(std::vector<std::string>(words.begin() + 1, words.end()));
}

} // namespace duet::cli
