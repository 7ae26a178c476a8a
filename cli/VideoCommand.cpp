#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/VideoJob.h"

#include <map>

namespace duet::cli {

// The colour-look subcommands, declared here so that they stay beside their table entries.
int runVideoLook(const std::vector<std::string>& words);
int runVideoCrop(const std::vector<std::string>& words);

// `duet-cli video SUBCOMMAND ...`: the movie side of the product, one subcommand a file.
int runVideo(const std::vector<std::string>& words) {
    static const std::map<std::string, int (*)(const std::vector<std::string>&)> subcommands = {
        {"blend", runVideoBlend}, {"merge", runVideoMerge}, {"convert", runVideoConvert},
        {"frame", runVideoFrame}, {"still", runVideoStill}, {"info", runVideoInfo},
        {"look", runVideoLook},   {"crop", runVideoCrop},
    };
    if (words.empty())
        throw UsageError(
            "missing subcommand (blend, merge, convert, frame, still, info, look, crop)");
    auto found = subcommands.find(words[0]);
    if (found == subcommands.end()) throw UsageError("unknown video subcommand " + words[0]);
    return found->second(std::vector<std::string>(words.begin() + 1, words.end()));
}

} // namespace duet::cli
