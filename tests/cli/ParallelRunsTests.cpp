// duet-cli runs side by side in one home: the writers keep the app's fixed file names, so
// each run must work in folders of its own and hand back its own picture or movie.
#include "CliRunner.h"
#include "PdfInspection.h"
#include "TempDir.h"
#include "platform/base/Base64.h"
#include "platform/base/Files.h"
#include "platform/graphics/ImageCodec.h"

#include <gtest/gtest.h>

namespace duet {
namespace {

using Rgb = std::array<int, 3>;

// Distinct colours, far enough apart that no writer's rounding turns one into another.
const Rgb colours[] = {{220, 30, 30},  {30, 200, 40},  {40, 50, 220},
                       {230, 210, 20}, {20, 200, 210}, {200, 40, 200}};

class ParallelRunsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (size_t i = 0; i < std::size(colours); ++i) {
            Bitmap b(60, 45);
            for (int y = 0; y < 45; ++y)
                for (int x = 0; x < 60; ++x) {
                    uint8_t* p = b.row(y) + 4 * x;
                    for (int c = 0; c < 3; ++c)
                        p[c] = uint8_t(colours[i][size_t(c)]);
                    p[3] = 255;
                }
            ASSERT_TRUE(writeImageFile(b, dir_ / name(i, ".png"), ImageFileType::PNG));
        }
    }

    static std::string name(size_t i, const std::string& extension) {
        return "c" + std::to_string(i) + extension;
    }

    // The colour at the middle of the picture a file holds, whatever its format.
    Rgb middleOf(const std::string& file) {
        std::filesystem::path path = dir_ / file;
        Bitmap pixels;
        if (path.extension() == ".pdf") {
            pixels = test::renderPage(path);
        } else if (path.extension() == ".svg") {
            pixels = embeddedPicture(test::readText(path));
        } else if (auto decoded = decodeImageFile(path)) {
            pixels = decoded->bitmap.toRGBA();
        }
        if (pixels.isEmpty()) return {-1, -1, -1};
        const uint8_t* p = pixels.row(pixels.height() / 2) + 4 * (pixels.width() / 2);
        return {p[0], p[1], p[2]};
    }

    // The PNG an SVG carries as a data address.
    static Bitmap embeddedPicture(const std::string& svg) {
        const std::string mark = "data:image/png;base64,";
        size_t start = svg.find(mark);
        if (start == std::string::npos) return {};
        start += mark.size();
        auto png = base64Decode(std::string_view(svg).substr(start, svg.find('"', start) - start));
        if (!png) return {};
        auto decoded = decodeImage(*png);
        return decoded ? decoded->bitmap.toRGBA() : Bitmap{};
    }

    static void expectNear(const Rgb& got, const Rgb& want, int tolerance,
                           const std::string& what) {
        for (size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], want[c], tolerance) << what << " channel " << c;
    }

    test::TempDir dir_;
};

TEST_F(ParallelRunsTest, PictureWritersSideBySideEachDeliverTheirOwnPicture) {
    // Two rounds, so that every format meets itself and the others in both orders.
    const char* formats[] = {"pdf", "png", "svg"};
    for (int round = 0; round < 2; ++round) {
        std::vector<std::string> runs, outputs;
        for (size_t i = 0; i < std::size(colours); ++i) {
            std::string format = formats[(i + size_t(round)) % 3];
            outputs.push_back(name(i, "-out." + format));
            // The photo editor's road to PDF goes through the same fixed file as export's.
            std::string command = i == 0 ? "photo " + name(i, ".png") + " " + name(i, ".png")
                                         : "export " + name(i, ".png");
            runs.push_back(command + " --format " + format + " -o " + outputs.back());
        }
        auto results = test::runCliTogether(dir_.path(), runs);
        for (size_t i = 0; i < results.size(); ++i) {
            ASSERT_EQ(results[i].status, 0) << runs[i] << ": " << results[i].err;
            expectNear(middleOf(outputs[i]), colours[i], 3, runs[i]);
        }
    }
    // Every run tidied its own folders away; nothing was left in the home's documents.
    EXPECT_TRUE(std::filesystem::is_empty(dir_ / "home" / "runs"));
    EXPECT_FALSE(std::filesystem::exists(dir_ / "home" / "Documents" / "UntitledSVG.svg"));
}

TEST_F(ParallelRunsTest, TenVideoRunsSideBySideAllSucceedWithTheirOwnMovies) {
    ASSERT_EQ(test::runCli(dir_.path(), "video still c0.png -o a.mp4").status, 0);
    ASSERT_EQ(test::runCli(dir_.path(), "video still c2.png -o b.mp4").status, 0);
    struct Run {
        std::string args;
        Rgb middle; // of the output's first frame
    } runs[] = {
        {"video convert a.mp4 --quality low -o convert-a.mp4", colours[0]},
        {"video convert b.mp4 --quality low -o convert-b.mp4", colours[2]},
        {"video crop a.mp4 --rect 8,8,40,30 -o crop-a.mov", colours[0]},
        {"video crop b.mp4 --rect 8,8,40,30 -o crop-b.mov", colours[2]},
        {"video merge a.mp4 b.mp4 -o merge-ab.mp4", colours[0]},
        {"video merge b.mp4 a.mp4 -o merge-ba.mp4", colours[2]},
        {"video still c1.png -o still-1.mp4", colours[1]},
        {"video still c3.png -o still-3.mp4", colours[3]},
        {"video blend a.mp4 a.mp4 -o blend-a.mp4", {}},
        {"video blend b.mp4 b.mp4 -o blend-b.mp4", {}},
    };
    std::vector<std::string> argsList;
    for (const auto& r : runs)
        argsList.push_back(r.args);
    auto results = test::runCliTogether(dir_.path(), argsList);
    for (size_t i = 0; i < results.size(); ++i) {
        ASSERT_EQ(results[i].status, 0) << runs[i].args << ": " << results[i].err;
        std::string output = runs[i].args.substr(runs[i].args.rfind(' ') + 1);
        std::string frame = "frame-" + std::to_string(i) + ".png";
        ASSERT_EQ(
            test::runCli(dir_.path(), "video frame " + output + " --time 0 -o " + frame).status, 0)
            << output;
        if (runs[i].middle != Rgb{}) expectNear(middleOf(frame), runs[i].middle, 12, output);
    }
    // A clip blended over itself at half opacity keeps its hue: red stays red, blue blue.
    Rgb redBlend = middleOf("frame-8.png"), blueBlend = middleOf("frame-9.png");
    EXPECT_GT(redBlend[0], redBlend[2] + 60);
    EXPECT_GT(blueBlend[2], blueBlend[0] + 60);
}

} // namespace
} // namespace duet
