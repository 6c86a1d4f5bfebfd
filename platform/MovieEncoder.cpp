/*
 * Writes a clip's pictures and sound samples to a movie file through FFmpeg, and can generate a
 * sine tone as sample data. One stack-held writer carries a whole write: it sets up the container
 * and encoders, opens the file, feeds pictures and sound in time order, drains both encoders and
 * ends with the trailer. Each step returns false on failure after recording a message, which
 * travels up to the caller, while the writer's destructor releases whatever had been set up. Both
 * tracks share one frame and one packet, so a frame is filled and encoded before the next one
 * begins.
 */
#include "platform/MovieEncoder.h"

#include "platform/FfmpegLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

namespace platform {

namespace {

// One encoder and its stream in the output.
struct Track {
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
};

// Everything one write holds, freed on every way out.
struct Writer {
    // Null when FFmpeg could not be loaded; run then fails at once and the destructor has nothing
    // to free.
    const FfmpegLibrary* ff;
    AVFormatContext* output = nullptr;
    Track video;
    Track audio;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    std::vector<uint8_t> padded;  // the picture's rows, aligned and padded for the scaler
    std::string error;

    explicit Writer(const FfmpegLibrary* library) : ff(library) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // A write can stop at any step, so members may still be null, which FFmpeg's free functions
    // accept. The file is closed through output->pb, so that must come before the output context
    // is freed.
    ~Writer() {
        if (ff == nullptr) return;
        ff->av_frame_free(&frame);
        ff->av_packet_free(&packet);
        ff->sws_freeContext(scaler);
        if (output != nullptr) {
            if (output->pb != nullptr) ff->avio_closep(&output->pb);
            ff->avformat_free_context(output);
        }
        ff->avcodec_free_context(&audio.codec);
        ff->avcodec_free_context(&video.codec);
    }

    bool fail(const char* what) {
        error = what;
        return false;
    }

    // The stream belongs to the output context, the codec context to this writer. The encoder
    // stays unopened so that run can fill in its settings before openTrack.
    bool addTrack(Track& track, AVCodecID id) {
        const AVCodec* codec = ff->avcodec_find_encoder(id);
        if (codec == nullptr) return fail("no encoder");
        track.stream = ff->avformat_new_stream(output, nullptr);
        track.codec = ff->avcodec_alloc_context3(codec);
        if (track.stream == nullptr || track.codec == nullptr) return fail("out of memory");
        // Some containers store codec headers once, in the file's own header. The encoder must
        // know this before it is opened.
        if (output->oformat->flags & AVFMT_GLOBALHEADER) track.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        return true;
    }

    bool openTrack(Track& track) {
        if (ff->avcodec_open2(track.codec, track.codec->codec, nullptr) < 0) return fail("the encoder does not open");
        // Copied after opening, because opening the encoder can fill in data the container needs,
        // such as its global header.
        if (ff->avcodec_parameters_from_context(track.stream->codecpar, track.codec) < 0) return fail("bad parameters");
        // This is a request: writing the header may choose another time base, which is why encode
        // rescales each packet.
        track.stream->time_base = track.codec->time_base;
        return true;
    }

    // Sends a frame (null: the end) and writes every packet the encoder gives.
    bool encode(Track& track, AVFrame* input) {
        if (ff->avcodec_send_frame(track.codec, input) < 0) return fail("the encoder refused a frame");
        for (;;) {
            const int result = ff->avcodec_receive_packet(track.codec, packet);
            // EAGAIN means the encoder wants more input, EOF that it is drained after a null
            // frame. Both are normal ends of this loop.
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
            if (result < 0) return fail("the encoder failed");
            // For example, time 50 at 25 frames per second becomes 180000 in a stream that counts
            // in 1/90000 s.
            ff->av_packet_rescale_ts(packet, track.codec->time_base, track.stream->time_base);
            packet->stream_index = track.stream->index;
            // The call takes over the packet's data and leaves it blank, so the same packet can be
            // received into again.
            if (ff->av_interleaved_write_frame(output, packet) < 0) return fail("the file cannot be written");
        }
    }

    bool videoFrame(const MovieEncoder::Clip& clip, int index) {
        // Lets go of the previous buffer; the encoder may still hold its own reference, so a new
        // one is allocated below.
        ff->av_frame_unref(frame);
        frame->format = video.codec->pix_fmt;
        frame->width = clip.width;
        frame->height = clip.height;
        if (ff->av_frame_get_buffer(frame, 0) < 0) return fail("out of memory");
        const std::vector<uint8_t>& rgb = clip.frames[static_cast<size_t>(index)];
        // Guards the row copies below. A larger picture passes and its extra bytes are ignored.
        if (rgb.size() < static_cast<size_t>(clip.width) * clip.height * 3) return fail("a picture is too small");
        scaler = ff->sws_getCachedContext(scaler, clip.width, clip.height, AV_PIX_FMT_RGB24, clip.width, clip.height,
                                      video.codec->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
        if (scaler == nullptr) return fail("no conversion");
        // The scaler's vector code reads whole blocks of pixels, past a row's end: it reads rows of our own,
        // aligned and padded, never past the caller's picture.
        constexpr size_t kAlign = 64;
        const size_t lineBytes = static_cast<size_t>(clip.width) * 3;
        // Rounds up to a multiple of 64: a width of 50 gives 150 bytes of pixels and a row of 192.
        const size_t rowBytes = (lineBytes + kAlign - 1) / kAlign * kAlign;
        // The additional row leaves readable bytes after the last one; the additional kAlign
        // leaves room to shift the start.
        padded.assign(rowBytes * (static_cast<size_t>(clip.height) + 1) + kAlign, 0);
        const auto start = reinterpret_cast<uintptr_t>(padded.data());
        // A start 16 bytes past a boundary moves on by 48; the outer remainder turns a shift of 64
        // into 0 when already aligned.
        uint8_t* rows = padded.data() + ((kAlign - start % kAlign) % kAlign);
        for (int y = 0; y < clip.height; ++y)
            std::memcpy(rows + static_cast<size_t>(y) * rowBytes, rgb.data() + static_cast<size_t>(y) * lineBytes, lineBytes);
        const uint8_t* planes[1] = {rows};
        const int pitches[1] = {static_cast<int>(rowBytes)};
        ff->sws_scale(scaler, planes, pitches, 0, clip.height, frame->data, frame->linesize);
        frame->pts = index;
        return encode(video, frame);
    }

    // Encodes count stereo or mono sample frames from position first; places past the clip's end
    // become silence, so the encoder gets full chunks.
    bool audioFrame(const MovieEncoder::Clip& clip, int64_t first, int count) {
        ff->av_frame_unref(frame);
        frame->format = audio.codec->sample_fmt;
        frame->nb_samples = count;
        frame->sample_rate = clip.sampleRate;
        if (ff->av_channel_layout_copy(&frame->ch_layout, &audio.codec->ch_layout) < 0 || ff->av_frame_get_buffer(frame, 0) < 0)
            return fail("out of memory");
        auto* out = reinterpret_cast<int16_t*>(frame->data[0]);
        // Counted per channel: 5 stereo samples make 2 whole frames, and the odd one is left out.
        const int64_t total = static_cast<int64_t>(clip.samples.size()) / clip.channels;
        for (int i = 0; i < count; ++i) {
            for (int c = 0; c < clip.channels; ++c) {
                const int64_t at = first + i;
                out[i * clip.channels + c] = at < total ? clip.samples[static_cast<size_t>(at * clip.channels + c)] : 0;
            }
        }
        frame->pts = first;
        return encode(audio, frame);
    }

    bool run(const std::string& path, const MovieEncoder::Clip& clip) {
        if (ff == nullptr) return fail("FFmpeg cannot be loaded");
        const bool raw = clip.kind == MovieEncoder::Kind::Raw;
        const bool lossless = raw || clip.kind == MovieEncoder::Kind::Lossless;
        if (clip.width <= 0 || clip.height <= 0 || clip.framesPerSecond <= 0 || clip.frames.empty())
            return fail("an empty clip");
        const bool sound = !clip.samples.empty();
        if (sound && (clip.channels < 1 || clip.channels > 2 || clip.sampleRate <= 0)) return fail("a bad sound");
        if (ff->avformat_alloc_output_context2(&output, nullptr, lossless ? "avi" : "mpeg", path.c_str()) < 0 ||
            output == nullptr)
            return fail("no container");
        if (!addTrack(video, raw ? AV_CODEC_ID_RAWVIDEO : lossless ? AV_CODEC_ID_HUFFYUV : AV_CODEC_ID_MPEG1VIDEO)) return false;
        video.codec->width = clip.width;
        video.codec->height = clip.height;
        video.codec->time_base = AVRational{1, clip.framesPerSecond};
        video.codec->framerate = AVRational{clip.framesPerSecond, 1};
        video.codec->pix_fmt = raw ? AV_PIX_FMT_BGR24 : lossless ? AV_PIX_FMT_RGB24 : AV_PIX_FMT_YUV420P;
        if (!lossless) {
            // One bit per pixel: 320 by 240 at 25 pictures a second gives 1920000 bits per second.
            // Widening first keeps the product from overflowing int.
            video.codec->bit_rate = int64_t{clip.width} * clip.height * clip.framesPerSecond;
            video.codec->gop_size = 12;
            video.codec->max_b_frames = 0;
        }
        if (!openTrack(video)) return false;
        if (sound) {
            if (!addTrack(audio, lossless ? AV_CODEC_ID_PCM_S16LE : AV_CODEC_ID_MP2)) return false;
            audio.codec->sample_fmt = AV_SAMPLE_FMT_S16;
            audio.codec->sample_rate = clip.sampleRate;
            audio.codec->time_base = AVRational{1, clip.sampleRate};
            ff->av_channel_layout_default(&audio.codec->ch_layout, clip.channels);
            if (!lossless) audio.codec->bit_rate = 64000 * clip.channels;
            if (!openTrack(audio)) return false;
        }
        frame = ff->av_frame_alloc();
        packet = ff->av_packet_alloc();
        if (frame == nullptr || packet == nullptr) return fail("out of memory");
        // The file is created only here, so a failure in the setup above leaves the path
        // untouched.
        if (ff->avio_open(&output->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return fail("the file cannot be made");
        if (ff->avformat_write_header(output, nullptr) < 0) return fail("the header cannot be written");

        // Pictures and sound in time order, so the container interleaves them as it goes.
        const int pictures = static_cast<int>(clip.frames.size());
        const int64_t sampleFrames = sound ? static_cast<int64_t>(clip.samples.size()) / clip.channels : 0;
        // An encoder with a fixed frame size dictates the chunk; PCM reports 0 and gets 1024.
        const int chunk = sound && audio.codec->frame_size > 0 ? audio.codec->frame_size : 1024;
        int picture = 0;
        int64_t sample = 0;
        while (picture < pictures || sample < sampleFrames) {
            // Compares picture / framesPerSecond with sample / sampleRate by cross-multiplying,
            // which avoids rounding. At 25 pictures and 44100 samples a second, picture 1 is due
            // from sample 1764, so with chunks of 1024 it follows the second chunk. Ties go to the
            // picture, and without sound the first test always holds.
            const bool pictureFirst =
                sample >= sampleFrames ||
                (picture < pictures && int64_t{picture} * clip.sampleRate <= sample * clip.framesPerSecond);
            if (pictureFirst) {
                if (!videoFrame(clip, picture++)) return false;
            } else {
                if (!audioFrame(clip, sample, chunk)) return false;
                sample += chunk;
            }
        }
        // Null frames make the encoders hand over packets they still hold, which must reach the
        // file before the trailer.
        if (!encode(video, nullptr)) return false;
        if (sound && !encode(audio, nullptr)) return false;
        if (ff->av_write_trailer(output) < 0) return fail("the trailer cannot be written");
        return true;
    }
};

} // namespace

bool MovieEncoder::write(const std::string& path, const Clip& clip, std::string* error) {
    Writer writer(FfmpegLibrary::get());
    const bool written = writer.run(path, clip);
    // The caller's string is left as it was on success.
    if (!written && error != nullptr) *error = writer.error;
    return written;
}

std::vector<int16_t> MovieEncoder::tone(int frames, int sampleRate, int channels, double frequency, int amplitude) {
    std::vector<int16_t> samples;
    if (frames <= 0 || sampleRate <= 0 || channels <= 0) return samples;
    samples.reserve(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        // At 441 Hz and 44100 samples a second a cycle takes 100 frames, peaking at amplitude on
        // frame 25. Every channel gets the same value.
        const double value = amplitude * std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate);
        for (int c = 0; c < channels; ++c) samples.push_back(static_cast<int16_t>(std::lround(value)));
    }
    return samples;
}

} // namespace platform
