#pragma once

#include <cstddef>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace duet::cli {

// A command that turns input files into one output file: the ones a batch can run. Each
// command reads its own words with these option sets, so a batch checks a row against
// exactly what the command will accept.
struct JobCommand {
    std::string name;     // as typed: "composite", "video blend"
    size_t minInputs = 1; // positional input files
    size_t maxInputs = 1;
    std::set<std::string> values;   // options that take a value ("output" is -o)
    std::set<std::string> flags;    // options without one
    std::set<std::string> repeated; // value options that may be given more than once
    // How many cores one run keeps busy: a movie's decoders and encoder are threads of
    // their own, a picture is mostly one core.
    int cores = 1;
    // Value options the command cannot run without: a batch names a row that lacks one
    // before anything runs, rather than failing it halfway through the batch.
    std::set<std::string> required = {};

    static constexpr size_t anyNumber = std::numeric_limits<size_t>::max();
    // The words of name after "duet-cli": {"video", "blend"}.
    std::vector<std::string> words() const;
};

const std::vector<JobCommand>& jobCommands();
// The command named name, or nothing.
const JobCommand* findJobCommand(const std::string& name);
// The command named name, which the caller knows exists.
const JobCommand& jobCommand(const std::string& name);

} // namespace duet::cli
