#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace duet::cli {

// A command that could not do its work: one line on stderr, exit status 1.
class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Command {
    std::string name;
    std::string usage; // the synopsis and option list shown by --help
    std::function<int(const std::vector<std::string>& words)> run;
};

const std::vector<Command>& commands();

// The commands, one file each.
int runComposite(const std::vector<std::string>& words);
int runBlendImage(const std::vector<std::string>& words);
int runPhoto(const std::vector<std::string>& words);
int runDemo(const std::vector<std::string>& words);
int runVideo(const std::vector<std::string>& words);
int runPromo(const std::vector<std::string>& words);
int runRating(const std::vector<std::string>& words);
int runFilter(const std::vector<std::string>& words);
int runLooks(const std::vector<std::string>& words);
int runLook(const std::vector<std::string>& words);
int runLibrary(const std::vector<std::string>& words);
int runExport(const std::vector<std::string>& words);
int runNotify(const std::vector<std::string>& words);
int runApp(const std::vector<std::string>& words);
int runBatch(const std::vector<std::string>& words);
int runLibraries(const std::vector<std::string>& words);

} // namespace duet::cli
