#include "cli/JobCommands.h"

#include "cli/ExportJob.h"

#include <sstream>
#include <stdexcept>

namespace duet::cli {

namespace {

std::set<std::string> with(std::set<std::string> base, const std::set<std::string>& more) {
    base.insert(more.begin(), more.end());
    return base;
}

// A movie job: the demuxers, decoders and x264's threads keep several cores busy.
constexpr int movieCores = 4;

std::vector<JobCommand> makeTable() {
    const auto& exportValues = ExportJob::valueOptions();
    const auto& exportFlags = ExportJob::flags();
    return {
        {"composite", 2, 2, {"mode", "alpha", "output", "quality"}, {}, {}, 1, {"mode"}},
        {"blend-image", 1, 1, {"row", "alpha", "scale", "output", "quality"}, {}, {}, 1, {"row"}},
        {"photo",
         2,
         2,
         with(exportValues,
              {"device", "bg-row", "bg-alpha", "fg-row", "fg-alpha", "bg-filter", "bg-value",
               "fg-filter", "fg-value", "adjust", "value", "on", "zoom", "move"}),
         with(exportFlags, {"scale"}),
         {},
         1},
        {"filter", 1, 1, {"name", "output", "quality", "param"}, {}, {"param"}, 1, {"name"}},
        {"export", 1, 1, with(exportValues, {"device"}), with(exportFlags, {"scale"}), {}, 1},
        {"look", 1, 1, {"look", "output", "quality"}, {}, {}, 1, {"look"}},
        {"video blend", 2, 2, {"output"}, {}, {}, movieCores},
        {"video merge", 2, JobCommand::anyNumber, {"output"}, {"no-fade"}, {}, movieCores},
        {"video convert", 1, 1, {"output", "quality"}, {}, {}, movieCores},
        {"video frame", 1, 1, {"output", "time", "quality"}, {}, {}, 1},
        {"video still", 1, 1, {"output", "quality"}, {}, {}, movieCores},
        {"video look", 1, 1, {"look", "output"}, {}, {}, movieCores, {"look"}},
        {"video crop", 1, 1, {"rect", "output"}, {}, {}, movieCores, {"rect"}},
    };
}

} // namespace

std::vector<std::string> JobCommand::words() const {
    std::vector<std::string> all;
    std::istringstream in(name);
    for (std::string word; in >> word;)
        all.push_back(word);
    return all;
}

const std::vector<JobCommand>& jobCommands() {
    static const std::vector<JobCommand> table = makeTable();
    return table;
}

const JobCommand* findJobCommand(const std::string& name) {
    for (const auto& command : jobCommands())
        if (command.name == name) return &command;
    return nullptr;
}

const JobCommand& jobCommand(const std::string& name) {
    if (const JobCommand* command = findJobCommand(name)) return *command;
    throw std::logic_error("no job command " + name);
}

} // namespace duet::cli
