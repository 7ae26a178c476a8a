#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/PictureFiles.h"
#include "video/LUTsHelper.h"
#include "video/LutNames.h"

#include <cstdio>
#include <filesystem>

namespace duet::cli {

namespace {

// The strip's thumbnails, made here one after another rather than through the main
// queue: the command waits for each anyway.
void writeThumbnails(const std::filesystem::path& folder) {
    if (!std::filesystem::is_directory(folder)) throw Failure("no such folder: " + folder.string());
    for (size_t i = 0; i < lutNames().size(); ++i) {
        ImagePtr thumbnail = LUTsHelper::makeThumbnail(int(i));
        if (!thumbnail) throw Failure("no thumbnail for " + lutNames()[i]);
        std::filesystem::path out = folder / lutNames()[i];
        savePicture(*thumbnail, out, 0.92);
        std::printf("%s\n", out.string().c_str());
    }
}

} // namespace

int runLooks(const std::vector<std::string>& words) {
    Arguments args(words, std::set<std::string>{"thumbnails"});
    args.expectPositionals(0, "nothing");
    if (auto folder = args.value("thumbnails")) {
        writeThumbnails(*folder);
        return 0;
    }
    for (const auto& name : lutNames())
        std::printf("%s\n", name.c_str());
    return 0;
}

} // namespace duet::cli
