#include "cli/Arguments.h"
#include "cli/Command.h"
#include "cli/ScratchHome.h"
#include "platform/base/Info.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>

namespace duet::cli {

const std::vector<Command>& commands() {
    static const std::vector<Command> all = {
        {"composite",
         "composite BASE TOP --mode MODE [--alpha A] -o OUT [--quality Q]\n"
         "    Draws BASE, then TOP stretched over it in MODE at opacity A (default 1).\n"
         "    MODE: normal multiply screen overlay darken lighten color-dodge color-burn "
         "soft-light\n"
         "          hard-light difference exclusion hue saturation color luminosity plus-lighter\n"
         "          plus-darker source-in",
         runComposite},
        {"blend-image",
         "blend-image IMAGE --row N [--alpha A] [--scale S] -o OUT [--quality Q]\n"
         "    The editor's blend of IMAGE over itself with catalogue row N (0 to 17) at opacity A\n"
         "    (default 1) on a canvas of scale S (default 1).",
         runBlendImage},
        {"photo",
         "photo BACKGROUND FOREGROUND [--device phone|tablet] [--bg-row N] [--bg-alpha A]\n"
         "      [--fg-row N] [--fg-alpha A] [--bg-filter ROW [--bg-value V]]\n"
         "      [--fg-filter ROW [--fg-value V]] [--adjust ROW --value V\n"
         "      --on background|foreground|both] [--zoom S] [--move DX,DY] [--scale] -o OUT\n"
         "      [--format F] [--quality Q] [the export command's options]\n"
         "    The photo editor's canvas for the device: each layer blended with its row and faded\n"
         "    to its alpha, then given a filter row (V: where the slider was moved) and an\n"
         "    adjustment row at V, as the editor applies them; the foreground zoomed by S and\n"
         "    moved by (DX, DY) points, rendered at BACKGROUND's full pixel size (with --scale:\n"
         "    captured at the device's scale, as the screen shows it), then saved in the format\n"
         "    F or OUT's extension names (any of the seven) as the export command saves it; Q\n"
         "    defaults to 0.92.",
         runPhoto},
        {"filter",
         "filter IMAGE --name FILTERNAME [--param KEY=VALUE ...] -o OUT [--quality Q]\n"
         "    The named image filter (CIGaussianBlur, CISepiaTone, ...) at its defaults, then the\n"
         "    given parameters (a number, or a vector written X,Y), rendered over its output.",
         runFilter},
        {"export",
         "export PICTURE --format jpg|png|pdf|pdf-print|svg|tiff|mp4 [--device phone|tablet]\n"
         "       [--size V] [--quality Q] [--transparent] [--notes] [--crop-marks] [--cmyk]\n"
         "       [--flatten] [--scale] -o OUT\n"
         "    Saves PICTURE as the format's option sheet saves the editor's capture: PICTURE's\n"
         "    pixels are the capture at the device's scale (with --scale: PICTURE reduced to\n"
         "    what the editor's canvas shows it at on the device's screen, when it is larger),\n"
         "    V scales both sides of it (default 1), Q is\n"
         "    the JPEG quality from 0 to 1 (default 1; low|medium|high for mp4). --transparent\n"
         "    keeps transparency (png, svg); --notes, --crop-marks and --cmyk are the PDF sheets'\n"
         "    options (--flatten is accepted and, as on the sheets, changes nothing). The\n"
         "    file the writer made is copied to OUT; tiff also adds it to the photo library.\n"
         "    Without --format the extension of OUT names it.",
         runExport},
        {"demo",
         "demo [-o DIR] [--device phone|tablet]\n"
         "    Composites of the first two stock photos, the first also saved in each of the seven\n"
         "    formats, and two clips of the sample library blended and merged, all saved in DIR;\n"
         "    prints each path.",
         runDemo},
        {"video",
         "video blend A B -o OUT | video merge A B [C ...] [--no-fade] -o OUT\n"
         "      | video convert IN [--quality low|medium|high] -o OUT\n"
         "      | video frame IN [--time SECONDS] -o OUT.png | video still IMAGE\n"
         "      [--quality low|medium|high] -o OUT | video info IN\n"
         "    Movies as the video editor makes them: blend plays A and B at once at half opacity;\n"
         "    merge plays the clips in turn, each fading out over its last second; convert\n"
         "    re-encodes at the MP4 sheet's quality (default high); frame saves the upright frame\n"
         "    at SECONDS (default 1/30); still turns a picture into a movie with silent sound;\n"
         "    info prints duration, size, preferred transform and tracks. Movies are MPEG-4.\n"
         "  video look IN --look NAME -o OUT | video crop IN --rect X,Y,W,H -o OUT\n"
         "    look applies a colour look (duet-cli looks) to every frame; crop renders the region\n"
         "    X,Y,W,H of the upright frames, the whole clip. Both write QuickTime movies.",
         runVideo},
        {"looks",
         "looks [--thumbnails DIR]\n"
         "    Lists the 23 colour looks, or writes each look's thumbnail on its sample photo\n"
         "    into DIR, named like the look.",
         runLooks},
        {"look",
         "look IMAGE --look NAME -o OUT [--quality Q]\n"
         "    IMAGE with the colour look NAME (with or without .jpg) applied.",
         runLook},
        {"promo",
         "promo --base URL [--app NAME] [--account CODE] [--wait SECONDS]\n"
         "    Asks the promotion service at URL for a custom interstitial as app NAME (default:\n"
         "    the display name) and prints each answer: interstitial WIDTHxHEIGHT LINK (- when\n"
         "    there is no link) or error DOMAIN CODE DESCRIPTION. Waits at most SECONDS\n"
         "    (default 10). CODE is accepted for symmetry; interstitials do not compare it.",
         runPromo},
        {"rating",
         "rating --base URL [--app NAME] [--account CODE] [--rated] [--timeout SECONDS]\n"
         "    Whether the share screen shows its rating panel: show or hide, then why. NAME and\n"
         "    CODE default to the display name and the configured account code; --rated is a\n"
         "    stored \"isRate\". Without an answer within SECONDS (default 15, at most 60) it\n"
         "    fails.",
         runRating},
        {"library",
         "library [--library DIR] [--access authorized|denied|restricted|limited] scan\n"
         "      | list [--videos] | add FILE | thumb ID --size WxH [--fit] -o OUT\n"
         "    The photo library: the app's own (Photo Library in the home, plus the folders of\n"
         "    the setting LibraryFolders) or the one kept in DIR. --access answers the library's\n"
         "    access request anew. scan updates the index and prints a summary; list prints the\n"
         "    images (or videos) newest first, one a line: ID, type, creation date (UTC), size\n"
         "    WxH and file, separated by two spaces; add copies a photo or video file in and\n"
         "    prints its ID; thumb saves the asset's picture covering WxH pixels (inside it\n"
         "    with --fit) and prints its size.",
         runLibrary},
        {"notify",
         "notify --badge N | --json TEXT [--socket PATH]\n"
         "    Sends one notification to the running app over its local channel (the socket in\n"
         "    the app's home, or PATH): a badge count N, or TEXT as the whole user info (a JSON\n"
         "    object). Fails when no app is listening or the app refuses the message.",
         runNotify},
        {"libraries",
         "libraries [--names]\n"
         "    The system libraries Duet opens when first needed (codecs, PDF, TIFF, colour,\n"
         "    index, network), each with ok or why it does not open; exit 1 when one is\n"
         "    missing. --names prints only their file names.",
         runLibraries},
        {"batch",
         "batch MANIFEST [-j N] [-o DIR] [--rows I/N | --rows FROM-TO] [--report FILE]\n"
         "      [--force] [--keep-going] [--allow-outside] [--quiet]\n"
         "    Runs many jobs of the commands above from a manifest: CSV with a header row\n"
         "    (command, input1, input2, ..., output, and one column per option by its name\n"
         "    without --) or JSON Lines with the same keys. Inputs are relative to the\n"
         "    manifest's folder, outputs to DIR (default: the manifest's folder) and must stay\n"
         "    inside it unless --allow-outside. Every row is checked first; with a bad row\n"
         "    nothing runs unless --keep-going. N jobs run side by side (default: the cores;\n"
         "    a movie job counts as several). A row whose output is finished, newer than its\n"
         "    inputs and made from the same row is skipped (--force redoes it); outputs take\n"
         "    their name only once complete. --rows I/N takes every N-th row from row I, so\n"
         "    that N machines share one manifest; --report writes one JSON line per row.\n"
         "    Exit 0 when every row is done or skipped, 1 when any failed, 130 or 143 when\n"
         "    stopped by Ctrl+C or SIGTERM (running jobs finish; a second signal ends them).",
         runBatch},
        {"app",
         "app [--seconds S]\n"
         "    Runs the app without its window for S seconds (default 60): start-up and\n"
         "    activation as the window drives them, dialogs answered by the setting\n"
         "    PromptAnswers (else declined), notifications taken from duet-cli notify. Prints\n"
         "    each prompt's answer and each change of the icon's badge.",
         runApp},
    };
    return all;
}

namespace {

void printHelp(std::FILE* to) {
    std::fprintf(to,
                 "usage: duet-cli [--shared-folders] COMMAND [ARGS]\n"
                 "       duet-cli --version | --help\n\n"
                 "Each run keeps its documents and temporary files in a folder of its own under\n"
                 "the home, removed when it ends, so that runs side by side never meet;\n"
                 "--shared-folders uses the home's own Documents and tmp instead.\n\n"
                 "Output pictures take their format from the extension of -o: .png, .jpg/.jpeg or\n"
                 ".tif/.tiff; --quality Q (0 to 1, default 0.92) is for JPEG.\n\n"
                 "Commands:\n");
    for (const auto& c : commands())
        std::fprintf(to, "  %s\n\n", c.usage.c_str());
}

// Finds a help word at any position after the command's name, so `video --help` and `video crop
// --help` both print the whole video entry. A word that was meant as an option's value counts too,
// as in `-o -h`.
bool wantsHelp(const std::vector<std::string>& words) {
    for (const auto& w : words)
        if (w == "--help" || w == "-h") return true;
    return false;
}

int run(std::vector<std::string> words) {
    std::optional<ScratchHome> scratch;
    if (!words.empty() && words[0] == "--shared-folders")
        words.erase(words.begin());
    else
        scratch.emplace();
    if (words.empty()) {
        printHelp(stderr);
        return 2;
    }
    if (words[0] == "--help" || words[0] == "-h" || words[0] == "help") {
        printHelp(stdout);
        return 0;
    }
    if (words[0] == "--version") {
        std::printf("duet-cli %s\n", Info::main().version().c_str());
        return 0;
    }
    for (const auto& c : commands()) {
        if (c.name != words[0]) continue;
        std::vector<std::string> rest(words.begin() + 1, words.end());
        if (wantsHelp(rest)) {
            std::printf("usage: duet-cli %s\n", c.usage.c_str());
            return 0;
        }
        try {
            return c.run(rest);
        } catch (const UsageError& e) {
            std::fprintf(stderr, "duet-cli %s: %s\nusage: duet-cli %s\n", c.name.c_str(), e.what(),
                         c.usage.c_str());
            return 2;
        } catch (const Failure& e) {
            std::fprintf(stderr, "duet-cli %s: %s\n", c.name.c_str(), e.what());
            return 1;
        }
    }
    std::fprintf(stderr, "duet-cli: unknown command %s (try --help)\n", words[0].c_str());
    return 2;
}

} // namespace
} // namespace duet::cli

// The last stop for exceptions, including one thrown while the scratch folder is set up, before
// any command is known; that is why the message carries only the program's name. Catching here
// also makes sure the stack is unwound and the locals of run are destroyed.
int main(int argc, char** argv) {
    try {
        // Starts at argv + 1 to leave out the program's name, so words[0] is the first argument.
        return duet::cli::run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "duet-cli: %s\n", e.what());
        return 1;
    }
}
