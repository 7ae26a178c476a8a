/*
 * Remuxes a movie into a new MP4 without decoding it: streams are declared first, then the date is
 * set, and header, packets and trailer follow in that order. Both contexts sit in owning pointers,
 * so every early error return releases them.
 */
#include "resources/generator/MovieDating.h"

#include "platform/photos/ExifBlock.h"

#include <cstring>
#include <memory>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
}

namespace duet::resgen {
namespace {

Error movieError(const std::string& what) {
    return Error{"Media", 1, what};
}

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
// Freeing an output context does not close its file, so pb is closed first; it is still null if
// the copy failed before avio_open.
struct OutputCloser {
    void operator()(AVFormatContext* context) const {
        if (context->pb) avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

// "2024-06-02T20:41:00.000000Z", the form FFmpeg's MP4 muxer reads.
std::string isoDate(double seconds) {
    std::string exif = ExifBlock::formatDate(seconds); // "2024:06:02 20:41:00"
    // Only the date's colons change; those in the time stay.
    exif[4] = exif[7] = '-';
    exif[10] = 'T';
    return exif + ".000000Z";
}

// Creates output streams in input order, so a packet's stream_index fits both files.
Status addStreams(AVFormatContext* input, AVFormatContext* output) {
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* from = input->streams[i];
        AVStream* to = avformat_new_stream(output, nullptr);
        if (!to || avcodec_parameters_copy(to->codecpar, from->codecpar) < 0)
            return movieError("cannot copy a stream");
        // The tag belongs to the source container; zero lets the MP4 muxer choose its own.
        to->codecpar->codec_tag = 0;
        // Only a hint: writing the header may replace it.
        to->time_base = from->time_base;
        // The display matrix turns a clip stored on its side; it must survive the copy.
        for (int k = 0; k < from->nb_side_data; ++k) {
            const AVPacketSideData& side = from->side_data[k];
            // The new stream owns this buffer, so the bytes are copied rather than shared with the
            // input.
            uint8_t* data = av_stream_new_side_data(to, side.type, side.size);
            if (!data) return movieError("cannot copy a stream's side data");
            std::memcpy(data, side.data, side.size);
        }
    }
    return success();
}

} // namespace

Status copyWithCreationTime(const std::filesystem::path& from, const std::filesystem::path& to,
                            double secondsSince1970) {
    AVFormatContext* opened = nullptr;
    if (avformat_open_input(&opened, from.c_str(), nullptr, nullptr) < 0)
        return movieError("cannot open " + from.string());
    std::unique_ptr<AVFormatContext, InputCloser> input(opened);
    // Fills in codec parameters the file header may lack, so it must run before addStreams copies
    // them.
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return movieError("cannot read " + from.string());
    AVFormatContext* made = nullptr;
    if (avformat_alloc_output_context2(&made, nullptr, "mp4", to.c_str()) < 0 || !made)
        return movieError("cannot make " + to.string());
    std::unique_ptr<AVFormatContext, OutputCloser> output(made);
    if (auto added = addStreams(input.get(), output.get()); !added) return added;
    // Must be set before the header is written, since the muxer takes it from the metadata.
    av_dict_set(&output->metadata, "creation_time", isoDate(secondsSince1970).c_str(), 0);
    if (avio_open(&output->pb, to.c_str(), AVIO_FLAG_WRITE) < 0 ||
        avformat_write_header(output.get(), nullptr) < 0)
        return movieError("cannot write " + to.string());
    std::unique_ptr<AVPacket, void (*)(AVPacket*)> packet(av_packet_alloc(),
                                                          [](AVPacket* p) { av_packet_free(&p); });
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        int stream = packet->stream_index;
        // Reads the output time base after the header has settled it. A timestamp of 300 in units
        // of 1/600 s becomes 500 in units of 1/1000 s, both half a second.
        av_packet_rescale_ts(packet.get(), input->streams[stream]->time_base,
                             output->streams[stream]->time_base);
        // The byte offset referred to the input file; -1 means unknown.
        packet->pos = -1;
        // Takes over the packet's data and leaves it blank, so the loop reuses it without an
        // unref.
        if (av_interleaved_write_frame(output.get(), packet.get()) < 0)
            return movieError("cannot write " + to.string());
    }
    // Flushes queued packets and writes the MP4 index, without which players cannot read the file.
    if (av_write_trailer(output.get()) < 0) return movieError("cannot finish " + to.string());
    return success();
}

} // namespace duet::resgen
