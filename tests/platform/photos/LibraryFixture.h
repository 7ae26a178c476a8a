#pragma once
// A photo library in a temporary home, and the small files its tests put in its folders:
// JPEGs with or without an Exif date and orientation, clips (optionally on their side or
// with a container creation time), damaged files.

#include "ClipFactory.h"
#include "TempDir.h"
#include "platform/base/Files.h"
#include "platform/base/UserDefaults.h"
#include "platform/graphics/ImageCodec.h"
#include "platform/photos/ExifBlock.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/photos/ResultFileName.h"

#include <chrono>
#include <gtest/gtest.h>
#include <numbers>

extern "C" {
#include <libavformat/avformat.h>
}

namespace duet::test {

// A picture whose left half is red and right half blue, so turns show.
inline Bitmap halvesPicture(int width, int height) {
    Bitmap b(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = b.row(y) + 4 * x;
            bool left = x < width / 2;
            p[0] = left ? 220 : 20, p[1] = 30, p[2] = left ? 20 : 220, p[3] = 255;
        }
    return b;
}

// Seconds since 1970 for a UTC date.
inline double utc(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
    using namespace std::chrono;
    auto date = sys_days(std::chrono::year(year) / month / day) + hours(hour) + minutes(minute) +
                seconds(second);
    return double(date.time_since_epoch().count());
}

inline void setModificationTime(const std::filesystem::path& path, double secondsSince1970) {
    using namespace std::chrono;
    auto system = system_clock::time_point(
        duration_cast<system_clock::duration>(duration<double>(secondsSince1970)));
    std::filesystem::last_write_time(path, file_clock::from_sys(system));
}

inline void writeJpeg(const std::filesystem::path& path, int width, int height,
                      std::optional<double> exifDate = std::nullopt,
                      ImageOrientation orientation = ImageOrientation::Up) {
    auto bytes = encodeJPEG(halvesPicture(width, height), 0.9);
    ASSERT_TRUE(bytes.ok());
    if (exifDate || orientation != ImageOrientation::Up) {
        auto dated = ExifBlock::insertIntoJpeg(*bytes, ExifFields{exifDate, orientation});
        ASSERT_TRUE(dated.ok());
        *bytes = *dated;
    }
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(writeFileAtomically(path, *bytes).ok());
}

inline void writeText(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(writeFileAtomically(path, text).ok());
}

// A clip stored on its side: its display matrix turns it a quarter turn clockwise.
inline AffineTransform quarterTurn(double storedHeight) {
    return AffineTransform::rotation(std::numbers::pi / 2)
        .concat(AffineTransform::translation(storedHeight, 0));
}

// The recipe type writeClip takes, named after what it is here.
template <class Recipe> Recipe recipeTaken(Bitmap (*)(const Recipe&));
using ClipRecipe = decltype(recipeTaken(&clipPicture));

inline ClipRecipe clipShape(int width, int height,
                            std::optional<AffineTransform> preferredTransform = std::nullopt) {
    ClipRecipe clip;
    clip.width = width;
    clip.height = height;
    clip.preferredTransform = preferredTransform;
    return clip;
}

// Copies a movie's streams into a new file whose container states a creation time, as a
// camera's recording does (our own writer leaves it out).
inline void remuxWithCreationTime(const std::filesystem::path& in, const std::filesystem::path& out,
                                  const char* isoDate) {
    AVFormatContext* input = nullptr;
    ASSERT_GE(avformat_open_input(&input, in.c_str(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(input, nullptr), 0);
    AVFormatContext* output = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&output, nullptr, nullptr, out.c_str()), 0);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        AVStream* stream = avformat_new_stream(output, nullptr);
        ASSERT_GE(avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar), 0);
        stream->codecpar->codec_tag = 0;
        stream->time_base = input->streams[i]->time_base;
    }
    av_dict_set(&output->metadata, "creation_time", isoDate, 0);
    ASSERT_GE(avio_open(&output->pb, out.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(output, nullptr), 0);
    AVPacket* packet = av_packet_alloc();
    while (av_read_frame(input, packet) >= 0) {
        av_packet_rescale_ts(packet, input->streams[packet->stream_index]->time_base,
                             output->streams[packet->stream_index]->time_base);
        packet->pos = -1;
        ASSERT_GE(av_interleaved_write_frame(output, packet), 0);
    }
    av_packet_free(&packet);
    av_write_trailer(output);
    avio_closep(&output->pb);
    avformat_free_context(output);
    avformat_close_input(&input);
}

// A library with its own folder and one extra folder inside a temporary home, with its
// own settings file.
class LibraryTest : public ::testing::Test {
protected:
    LibraryTest() : defaults(home.path() / "defaults.json") {
        for (const auto& folder : {ownFolder(), extraFolder(), outside()})
            std::filesystem::create_directories(folder);
    }

    std::filesystem::path ownFolder() const { return home.path() / "Library"; }
    // The time results are saved at, and the name it gives them (" (2)" and on after).
    std::chrono::system_clock::time_point savedAt =
        std::chrono::system_clock::from_time_t(1735732800); // 2025-01-01 12:00 UTC
    std::string savedName(const std::string& extension, int counter = 1) const {
        return ResultFileName::make(savedAt, extension, counter);
    }
    std::filesystem::path extraFolder() const { return home.path() / "Extra"; }
    std::filesystem::path outside() const { return home.path() / "Outside"; }

    std::unique_ptr<PhotoLibrary> openLibrary() {
        PhotoLibraryConfiguration configuration;
        configuration.ownFolder = ownFolder();
        configuration.extraFolders = {extraFolder()};
        configuration.defaults = &defaults;
        configuration.clock = [this] { return savedAt; };
        auto library = PhotoLibrary::open(configuration);
        EXPECT_TRUE(library.ok());
        return library ? std::move(*library) : nullptr;
    }

    AuthorizationStatus authorize(PhotoLibrary& library) {
        AuthorizationStatus answer = AuthorizationStatus::NotDetermined;
        library.requestAuthorization([&](AuthorizationStatus status) { answer = status; });
        library.drain();
        return answer;
    }

    // A library already allowed in, not yet scanned.
    std::unique_ptr<PhotoLibrary> openAuthorized() {
        auto library = openLibrary();
        authorize(*library);
        return library;
    }

    // A library already allowed in and scanned.
    std::unique_ptr<PhotoLibrary> openScanned() {
        auto library = openAuthorized();
        EXPECT_TRUE(library->rescan().ok());
        return library;
    }

    static std::vector<std::string> fileNames(const FetchResult& fetched) {
        std::vector<std::string> names;
        for (const auto& asset : fetched)
            names.push_back(asset.filePath.filename().string());
        return names;
    }

    TempHome home;
    UserDefaults defaults;
};

} // namespace duet::test
