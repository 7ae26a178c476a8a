/*
 * Scans, lists, adds to and makes thumbnails from a photo library, either the shared one or one
 * opened for the --library folder. runLibrary checks the subcommand, builds a LibraryChoice and
 * passes it to one handler along with the parsed words. Access requests and changes answer through
 * callbacks, so the code drains the library before reading what they stored. Listing and
 * thumbnails insist on full access and then rescan; adding asks for access but leaves a refusal to
 * the change itself.
 */
#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/PictureFiles.h"
#include "platform/base/UserDefaults.h"
#include "platform/base/UtcDate.h"
#include "platform/photos/MediaFileReader.h"
#include "platform/photos/PhotoLibrary.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>

namespace duet::cli {
namespace {

namespace fs = std::filesystem;

// The library a command works on: the app's own, or one whose own folder is --library.
class LibraryChoice {
public:
    explicit LibraryChoice(const Arguments& args) {
        // The setting is stored before a library is opened or asked for access, so the later
        // request is answered from it.
        if (auto access = args.value("access")) setAccess(*access);
        auto folder = args.value("library");
        if (!folder) return;
        PhotoLibraryConfiguration configuration;
        configuration.ownFolder = *folder;
        auto opened = PhotoLibrary::open(configuration);
        if (!opened) throw Failure(opened.error().description);
        own_ = std::move(*opened);
    }

    // own_ is empty unless --library was given. A library held there lives only as long as this
    // object, so the reference must not outlive it.
    PhotoLibrary& library() { return own_ ? *own_ : PhotoLibrary::shared(); }

    AuthorizationStatus authorize() {
        // The callback writes to this local, so drain() has to come before the return. If no
        // answer arrives, NotDetermined stands.
        AuthorizationStatus answer = AuthorizationStatus::NotDetermined;
        library().requestAuthorization([&answer](AuthorizationStatus status) { answer = status; });
        library().drain();
        return answer;
    }

    void requireAccess() {
        AuthorizationStatus status = authorize();
        // Only full authorization passes; a limited status is refused like a denied one.
        if (status != AuthorizationStatus::Authorized)
            throw Failure("no access to the photo library (" +
                          std::string(authorizationStatusName(status)) + ")");
    }

private:
    // As if the user changed the app's access in the system settings: the next request
    // is answered afresh from the setting.
    static void setAccess(const std::string& access) {
        auto status = authorizationStatusNamed(access);
        // NotDetermined has a name too, but it means that no answer has been given, so it cannot
        // be chosen.
        if (!status || *status == AuthorizationStatus::NotDetermined)
            throw UsageError("--access must be authorized, denied, restricted or limited");
        UserDefaults& defaults = UserDefaults::standard();
        Status saved = defaults.set("PhotoLibraryAccess", access);
        // The remembered answer is removed only once the new setting is saved, so a failed save
        // leaves it in place.
        if (saved) saved = defaults.removeObject("PhotoLibraryAuthorizationStatus");
        if (!saved) throw Failure(saved.error().description);
    }

    std::unique_ptr<PhotoLibrary> own_;
};

std::string isoDate(double seconds) {
    return formatUtcDate(seconds, "%Y-%m-%dT%H:%M:%SZ");
}

PixelSize parseSize(const std::string& text) {
    int width = 0, height = 0;
    char tail = 0;
    // The final %c catches trailing text: "360x400" fills two fields and passes, while "360x400px"
    // fills three and fails. Each side must be from 1 to 20000.
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &tail) != 2 || width <= 0 ||
        height <= 0 || width > 20000 || height > 20000)
        throw UsageError("--size must be WIDTHxHEIGHT in pixels, e.g. 360x400");
    return {width, height};
}

ScanSummary scan(PhotoLibrary& library) {
    auto summary = library.rescan();
    if (!summary) throw Failure(summary.error().description);
    return *summary;
}

int runScan(LibraryChoice& choice, const Arguments& args) {
    // The subcommand is itself the first positional, so 1 means no further words; add and thumb
    // expect 2.
    args.expectPositionals(1, "nothing after scan");
    ScanSummary summary = scan(choice.library());
    size_t folders = choice.library().folders().size();
    std::printf("Scanned %zu folder%s: %s\n", folders, folders == 1 ? "" : "s",
                summary.toString().c_str());
    return 0;
}

int runList(LibraryChoice& choice, const Arguments& args) {
    args.expectPositionals(1, "nothing after list");
    choice.requireAccess();
    scan(choice.library());
    // One run lists one media type: images, unless --videos is given.
    auto type = args.has("videos") ? LibraryMediaType::Video : LibraryMediaType::Image;
    for (const auto& asset : choice.library().fetchAssets(type))
        std::printf("%s  %s  %s  %dx%d  %s\n", asset.localIdentifier.c_str(),
                    std::string(mediaTypeName(asset.mediaType)).c_str(),
                    isoDate(asset.creationDate).c_str(), asset.pixelWidth, asset.pixelHeight,
                    asset.filePath.c_str());
    return 0;
}

int runAdd(LibraryChoice& choice, const Arguments& args) {
    args.expectPositionals(2, "the FILE to add");
    fs::path file = args.positionals()[1];
    // The answer is not tested here. A change that the library refuses is reported through the
    // completion callback below.
    choice.authorize();
    bool video = MediaFileReader::mediaTypeForPath(file) == LibraryMediaType::Video;
    AssetPlaceholder placeholder;
    std::optional<Error> failure;
    // The first block fills placeholder and the second fills failure, both locals held by
    // reference, so neither may be read before drain() returns.
    choice.library().performChanges(
        [&](ChangeRequest& request) {
            placeholder = video ? request.createAssetFromVideoFile(file)
                                : request.createAssetFromImageFile(file);
        },
        [&](bool success, std::optional<Error> error) {
            // failure is the only sign of trouble tested below, so it must be set even when the
            // library gives no error with its refusal.
            if (!success) failure = error.value_or(Error{"PhotoLibrary", 0, "the change failed"});
        });
    choice.library().drain();
    if (failure) throw Failure(failure->description);
    std::printf("%s\n", placeholder.localIdentifier.c_str());
    return 0;
}

int runThumb(LibraryChoice& choice, const Arguments& args) {
    args.expectPositionals(2, "the asset ID");
    // Size and output are read before access is requested and the folders are scanned, so a usage
    // mistake is reported first.
    PixelSize size = parseSize(args.required("size"));
    fs::path output = args.required("output");
    choice.requireAccess();
    // The rescan comes before the lookup, so that the ID is sought among the files now in the
    // folders.
    scan(choice.library());
    auto asset = choice.library().asset(args.positionals()[1]);
    if (!asset) throw Failure("no asset " + args.positionals()[1] + " in the library");
    auto mode = args.has("fit") ? ImageContentMode::AspectFit : ImageContentMode::AspectFill;
    auto made = choice.library().imageNow(*asset, size, mode);
    if (!made)
        throw Failure("the picture of " + asset->localIdentifier +
                      " cannot be made: " + made.error().description);
    ImagePtr picture = *made;
    savePicture(*picture, output, kDefaultQuality);
    // These are the dimensions of the picture made, which can differ from the requested size, as
    // when --fit keeps the proportions.
    std::printf("%dx%d\n", picture->pixelWidth(), picture->pixelHeight());
    return 0;
}

} // namespace

// `duet-cli library ...`: the photo library the home screen browses and the exports add to.
int runLibrary(const std::vector<std::string>& words) {
    Arguments args(words, {"library", "access", "size", "output"}, {"videos", "fit"});
    if (args.positionals().empty()) throw UsageError("missing subcommand (scan, list, add, thumb)");
    const std::string& subcommand = args.positionals()[0];
    // The name is tested before LibraryChoice is built, because that constructor can change the
    // stored access setting and open a library. A misspelt subcommand thus changes nothing.
    if (subcommand != "scan" && subcommand != "list" && subcommand != "add" &&
        subcommand != "thumb")
        throw UsageError("unknown library subcommand " + subcommand);
    LibraryChoice choice(args);
    if (subcommand == "scan") return runScan(choice, args);
    if (subcommand == "list") return runList(choice, args);
    if (subcommand == "add") return runAdd(choice, args);
    // The check above leaves only "thumb" here.
    return runThumb(choice, args);
}

} // namespace duet::cli
