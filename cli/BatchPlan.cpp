#include "cli/BatchPlan.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace duet::cli {

namespace {

struct RowError {
    std::string description;
};

std::string commandList() {
    std::string names;
    for (const auto& command : jobCommands())
        names += (names.empty() ? "" : ", ") + command.name;
    return names;
}

std::string fingerprint(const std::string& text) {
    // FNV-1a: the same row gives the same stamp in every build and on every machine.
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : text)
        hash = (hash ^ c) * 1099511628211ull;
    std::ostringstream hex;
    hex << std::hex << hash;
    return hex.str();
}

fs::path checkedInput(const std::string& written, const BatchSettings& settings) {
    fs::path path =
        fs::path(written).is_absolute() ? fs::path(written) : settings.inputFolder / written;
    std::error_code ec;
    auto status = fs::status(path, ec);
    if (!fs::exists(status)) throw RowError{"input " + written + " does not exist"};
    if (fs::is_directory(status)) throw RowError{"input " + written + " is a folder"};
    if (!fs::is_regular_file(status))
        throw RowError{"input " + written + " is not a regular file (a device or a pipe)"};
    if (::access(path.c_str(), R_OK) != 0) throw RowError{"input " + written + " cannot be read"};
    return fs::absolute(path).lexically_normal();
}

bool inside(const fs::path& path, const fs::path& folder) {
    auto relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != ".." && relative != ".";
}

// The output's real place: its folder with links resolved as far as it exists, so that a
// link inside the output folder cannot lead a row outside it.
fs::path resolvedOutput(const fs::path& path) {
    std::error_code ec;
    fs::path folder = fs::weakly_canonical(path.parent_path(), ec);
    return (ec ? path.parent_path() : folder) / path.filename();
}

fs::path checkedOutput(const std::string& written, const BatchSettings& settings) {
    if (written.empty()) throw RowError{"it names no output"};
    fs::path given(written);
    bool climbs = false;
    for (const auto& part : given)
        climbs |= part == "..";
    if (!settings.allowOutside && climbs)
        throw RowError{"its output " + written + " climbs out with '..' (use --allow-outside)"};
    fs::path path = given.is_absolute() ? given : settings.outputFolder / given;
    path = fs::absolute(path).lexically_normal();
    if (path.filename().empty()) throw RowError{"its output " + written + " names a folder"};
    std::error_code ec;
    fs::path folder = fs::weakly_canonical(settings.outputFolder, ec);
    if (!settings.allowOutside && !inside(resolvedOutput(path), folder))
        throw RowError{"its output " + written + " lies outside the output folder " +
                       settings.outputFolder.string() + " (use --allow-outside)"};
    auto status = fs::status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw RowError{"its output " + written + " is a folder or a device"};
    return path;
}

// "true"/"false" and their usual spellings; a RowError for anything else.
bool flagValue(const std::string& name, const std::string& value) {
    for (const char* yes : {"true", "yes", "1", "on"})
        if (value == yes) return true;
    for (const char* no : {"false", "no", "0", "off"})
        if (value == no) return false;
    throw RowError{"--" + name + " is a flag: write true or false, not " + value};
}

void addOptions(const BatchRow& row, const JobCommand& command, std::vector<std::string>& words) {
    for (const auto& [name, value] : row.options) {
        if (command.flags.count(name)) {
            if (flagValue(name, value)) words.push_back("--" + name);
        } else if (command.repeated.count(name)) {
            std::istringstream parts(value);
            for (std::string part; std::getline(parts, part, ';');)
                if (!part.empty()) words.insert(words.end(), {"--" + name, part});
        } else if (command.values.count(name) && name != "output") {
            words.insert(words.end(), {"--" + name, value});
        } else {
            throw RowError{"unknown option --" + name + " for " + command.name};
        }
    }
}

void checkRequired(const BatchRow& row, const JobCommand& command) {
    for (const auto& name : command.required) {
        const bool given = std::any_of(row.options.begin(), row.options.end(),
                                       [&](const auto& option) { return option.first == name; });
        if (!given) throw RowError{"missing --" + name + " for " + command.name};
    }
}

fs::path partialBeside(const fs::path& output, size_t row) {
    std::string name = "." + output.stem().string() + ".partial-" + std::to_string(::getpid()) +
                       "-" + std::to_string(row) + output.extension().string();
    return output.parent_path() / name;
}

BatchJob jobFor(const BatchRow& row, const BatchSettings& settings) {
    if (row.problem) throw RowError{*row.problem};
    if (row.command.empty()) throw RowError{"it names no command"};
    const JobCommand* command = findJobCommand(row.command);
    if (!command)
        throw RowError{"unknown command " + row.command + " (a batch runs " + commandList() + ")"};
    if (row.inputs.size() < command->minInputs || row.inputs.size() > command->maxInputs)
        throw RowError{command->name + " takes " + std::to_string(command->minInputs) +
                       (command->maxInputs == command->minInputs ? "" : " or more") +
                       " input(s), the row gives " + std::to_string(row.inputs.size())};
    BatchJob job;
    job.row = row.number;
    job.line = row.line;
    job.command = command;
    job.arguments = command->words();
    for (const auto& input : row.inputs)
        job.inputs.push_back(checkedInput(input, settings));
    for (const auto& input : job.inputs)
        job.arguments.push_back(input.string());
    addOptions(row, *command, job.arguments);
    checkRequired(row, *command);
    job.output = checkedOutput(row.output, settings);
    job.partial = partialBeside(job.output, row.number);
    job.arguments.insert(job.arguments.end(), {"-o", job.partial.string()});
    job.stamp = fingerprint(row.canonicalText());
    return job;
}

// Every row's output as a path, selected or not: a row that another worker takes still
// writes the same file.
std::map<fs::path, std::vector<size_t>> writersOfOutputs(const std::vector<BatchRow>& rows,
                                                         const BatchSettings& settings) {
    std::map<fs::path, std::vector<size_t>> writers;
    for (const auto& row : rows) {
        if (row.output.empty()) continue;
        fs::path given(row.output);
        fs::path path = given.is_absolute() ? given : settings.outputFolder / given;
        writers[fs::absolute(path).lexically_normal()].push_back(row.number);
    }
    return writers;
}

void checkSoleWriter(const BatchJob& job, const BatchRow& row,
                     const std::map<fs::path, std::vector<size_t>>& writers) {
    auto found = writers.find(job.output);
    if (found == writers.end()) return;
    for (size_t other : found->second)
        if (other != row.number)
            throw RowError{"it writes " + row.output + ", as row " + std::to_string(other) +
                           " does"};
}

} // namespace

BatchPlan BatchPlan::make(const std::vector<BatchRow>& rows, const BatchSettings& settings) {
    BatchPlan plan;
    auto writers = writersOfOutputs(rows, settings);
    for (const auto& row : rows) {
        if (!settings.rows.contains(row.number)) continue;
        ++plan.selected;
        try {
            BatchJob job = jobFor(row, settings);
            checkSoleWriter(job, row, writers);
            plan.jobs.push_back(std::move(job));
        } catch (const RowError& error) {
            plan.problems.push_back(
                {row.number, row.line, error.description, row.output, row.command});
        }
    }
    return plan;
}

} // namespace duet::cli
