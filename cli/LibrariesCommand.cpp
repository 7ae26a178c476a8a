#include "cli/Arguments.h"
#include "cli/Command.h"
#include "platform/base/SharedLibrary.h"

#include <cstdio>

namespace duet::cli {

// The system libraries the programs open on first use, each with whether it opens here: a
// check of an installation, and the list that packaging turns into dependencies.
int runLibraries(const std::vector<std::string>& words) {
    Arguments args(words, std::set<std::string>{}, {"names"});
    args.expectPositionals(0, "");
    int missing = 0;
    for (auto library : SharedLibrary::listed()) {
        SharedLibrary& opened = library();
        if (args.has("names")) {
            std::printf("%s\n", opened.soname().c_str());
            continue;
        }
        Status status = opened.open();
        missing += !status;
        std::printf("%-24s %s\n", opened.soname().c_str(),
                    status ? "ok" : status.error().description.c_str());
    }
    return missing ? 1 : 0;
}

} // namespace duet::cli
