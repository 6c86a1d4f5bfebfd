#include "platform/MovieDecoder.h"

#include "platform/FfmpegLibrary.h"
#include "platform/PathResolver.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

namespace {

// The containers a movie may come in (FFmpeg's demuxer names).
constexpr const char* kContainers = "avi,mpeg,mpegts,asf,mov";
constexpr AVRational kUnits{1, static_cast<int>(MovieDecoder::UNITS_PER_SECOND)};
constexpr size_t kIoBufferSize = 16384;

// The bytes of a movie held in memory, read through a custom I/O context.
struct MemorySource {
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;

    static int read(void* opaque, uint8_t* buffer, int count) {
        auto* source = static_cast<MemorySource*>(opaque);
        if (count <= 0) return 0;
        const size_t left = source->size - source->position;
        const size_t n = std::min(left, static_cast<size_t>(count));
        if (n == 0) return AVERROR_EOF;
        std::memcpy(buffer, source->data + source->position, n);
        source->position += n;
        return static_cast<int>(n);
    }

    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* source = static_cast<MemorySource*>(opaque);
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE) return static_cast<int64_t>(source->size);
        int64_t base = 0;
        if (whence == SEEK_CUR) base = static_cast<int64_t>(source->position);
        else if (whence == SEEK_END) base = static_cast<int64_t>(source->size);
        else if (whence != SEEK_SET) return AVERROR(EINVAL);
        if (offset > std::numeric_limits<int64_t>::max() - base) return AVERROR(EINVAL);
        const int64_t to = base + offset;
        if (to < 0 || to > static_cast<int64_t>(source->size)) return AVERROR(EINVAL);
        source->position = static_cast<size_t>(to);
        return to;
    }
};

// An opened decoder of one stream.
AVCodecContext* openCodec(const FfmpegLibrary* ff, AVStream* stream) {
    const AVCodec* codec = ff->avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr) return nullptr;
    AVCodecContext* context = ff->avcodec_alloc_context3(codec);
    if (context == nullptr) return nullptr;
    // One thread: the player's own thread decodes, and no decoder threads linger after a close.
    context->thread_count = 1;
    if (ff->avcodec_parameters_to_context(context, stream->codecpar) < 0 ||
        ff->avcodec_open2(context, codec, nullptr) < 0) {
        ff->avcodec_free_context(&context);
        return nullptr;
    }
    return context;
}

// A scaler into the movie's size and the screen's layout. At the same size the point flag lets FFmpeg take
// its direct converters (RGB pictures copied without dithering, so a colour the layout holds exactly comes
// out exactly); a frame of another size is scaled bilinearly.
SwsContext* makeScaler(const FfmpegLibrary* ff, int fromWidth, int fromHeight, AVPixelFormat from, int toWidth,
                       int toHeight, AVPixelFormat to) {
    SwsContext* scaler = ff->sws_alloc_context();
    if (scaler == nullptr) return nullptr;
    ff->av_opt_set_int(scaler, "srcw", fromWidth, 0);
    ff->av_opt_set_int(scaler, "srch", fromHeight, 0);
    ff->av_opt_set_int(scaler, "src_format", from, 0);
    ff->av_opt_set_int(scaler, "dstw", toWidth, 0);
    ff->av_opt_set_int(scaler, "dsth", toHeight, 0);
    ff->av_opt_set_int(scaler, "dst_format", to, 0);
    const bool sameSize = fromWidth == toWidth && fromHeight == toHeight;
    ff->av_opt_set_int(scaler, "sws_flags", sameSize ? SWS_POINT : SWS_BILINEAR, 0);
    if (ff->sws_init_context(scaler, nullptr, nullptr) < 0) {
        ff->sws_freeContext(scaler);
        return nullptr;
    }
    return scaler;
}

bool sideInRange(int side) { return side > 0 && side <= MovieDecoder::MAX_SIDE; }

} // namespace

struct MovieDecoder::Impl {
    const FfmpegLibrary* ff = nullptr;  // FFmpeg, once a movie has been opened (null before, or when it does not load)
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    MemorySource memory;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    SwsContext* scaler = nullptr;
    int scalerKey[4] = {0, 0, -1, -1};  // source width, height, layout and target layout of the scaler
    SwrContext* resampler = nullptr;
    AVChannelLayout resamplerLayout{};
    int resamplerRate = 0;
    int resamplerFormat = -1;
    AVPacket* packet = nullptr;
    AVFrame* decoded = nullptr;
    int width = 0;
    int height = 0;
    int64_t origin = 0;          // the file's start time, in our units
    int64_t frameStep = 400000;  // one frame's time when a frame carries none (25 per second)
    int64_t lastFrameTime = -1;
    int64_t skipBefore = 0;      // frames and samples before this time are passed over (after a seek)
    bool eof = false;
    bool flushed = false;
    bool audioWanted = true;
    std::deque<AVFrame*> frames;

    mutable std::mutex audioMutex;
    std::vector<int16_t> audioQueue;  // interleaved stereo
    size_t audioRead = 0;             // samples of audioQueue already taken
    std::vector<int16_t> scratch;
    std::vector<uint8_t> converted;   // the scaler's padded rows, before they are copied out

    ~Impl() { close(); }

    void close() {
        // FFmpeg's objects exist only once it is loaded (the first open); before, nothing but the queue is set.
        if (ff != nullptr) freeDecoding();
        memory = MemorySource();
        videoIndex = audioIndex = -1;
        width = height = 0;
        origin = 0;
        lastFrameTime = -1;
        skipBefore = 0;
        eof = flushed = false;
        audioWanted = true;
        std::lock_guard<std::mutex> lock(audioMutex);
        audioQueue.clear();
        audioRead = 0;
    }

    void freeDecoding() {
        clearFrames();
        ff->sws_freeContext(scaler);
        scaler = nullptr;
        ff->swr_free(&resampler);
        ff->av_channel_layout_uninit(&resamplerLayout);
        resamplerRate = 0;
        resamplerFormat = -1;
        ff->avcodec_free_context(&video);
        ff->avcodec_free_context(&audio);
        if (format != nullptr) ff->avformat_close_input(&format);
        if (io != nullptr) {
            ff->av_freep(&io->buffer);
            ff->avio_context_free(&io);
        }
        ff->av_packet_free(&packet);
        ff->av_frame_free(&decoded);
    }

    void clearFrames() {
        for (AVFrame* frame : frames) ff->av_frame_free(&frame);
        frames.clear();
    }

    // Opens the input (the format context is prepared by the caller) and its streams.
    bool open(const char* url, AVDictionary** options) {
        if (ff->avformat_open_input(&format, url, nullptr, options) < 0) {
            format = nullptr;  // freed by avformat_open_input on failure
            return false;
        }
        if (needsStreamInfo() && ff->avformat_find_stream_info(format, nullptr) < 0) return false;
        videoIndex = ff->av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoIndex < 0) return false;
        AVStream* stream = format->streams[videoIndex];
        if (!sideInRange(stream->codecpar->width) || !sideInRange(stream->codecpar->height)) return false;
        video = openCodec(ff, stream);
        if (video == nullptr) return false;
        width = stream->codecpar->width;
        height = stream->codecpar->height;
        if (stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0) {
            const int64_t step = ff->av_rescale_q(1, av_inv_q(stream->avg_frame_rate), kUnits);
            if (step > 0) frameStep = step;
        }
        if (format->start_time != AV_NOPTS_VALUE) origin = ff->av_rescale_q(format->start_time, AV_TIME_BASE_Q, kUnits);
        audioIndex = ff->av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
        if (audioIndex >= 0) {
            audio = openCodec(ff, format->streams[audioIndex]);
            if (audio == nullptr) audioIndex = -1;
        }
        packet = ff->av_packet_alloc();
        decoded = ff->av_frame_alloc();
        return packet != nullptr && decoded != nullptr;
    }

    // Whether the streams must be found by reading (a container without a header of them, or a stream whose
    // header leaves out its codec, its picture size or its sound's layout); else the headers say enough.
    bool needsStreamInfo() const {
        if ((format->ctx_flags & AVFMTCTX_NOHEADER) != 0) return true;
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVCodecParameters* p = format->streams[i]->codecpar;
            if (p->codec_type == AVMEDIA_TYPE_VIDEO &&
                (p->codec_id == AV_CODEC_ID_NONE || p->width <= 0 || p->height <= 0))
                return true;
            if (p->codec_type == AVMEDIA_TYPE_AUDIO &&
                (p->codec_id == AV_CODEC_ID_NONE || p->sample_rate <= 0 || p->ch_layout.nb_channels <= 0))
                return true;
        }
        return false;
    }

    void setOptions(AVDictionary** options) const {
        ff->av_dict_set(options, "protocol_whitelist", "file", 0);
        ff->av_dict_set(options, "format_whitelist", kContainers, 0);
    }

    int64_t timeOf(const AVFrame* frame, int streamIndex) const {
        const int64_t stamp = frame->best_effort_timestamp;
        if (stamp == AV_NOPTS_VALUE) return -1;
        return ff->av_rescale_q(stamp, format->streams[streamIndex]->time_base, kUnits) - origin;
    }

    void takeVideo() {
        while (ff->avcodec_receive_frame(video, decoded) == 0) {
            int64_t time = timeOf(decoded, videoIndex);
            if (time < 0 || time <= lastFrameTime) time = lastFrameTime < 0 ? 0 : lastFrameTime + frameStep;
            lastFrameTime = time;
            const bool usable = sideInRange(decoded->width) && sideInRange(decoded->height) && time + frameStep > skipBefore;
            if (usable) {
                AVFrame* kept = ff->av_frame_alloc();
                if (kept != nullptr) {
                    ff->av_frame_move_ref(kept, decoded);
                    kept->pts = time;
                    frames.push_back(kept);
                    // Too many waiting: the oldest, which would be shown first and replaced soonest, goes.
                    while (frames.size() > MAX_QUEUED_FRAMES) {
                        ff->av_frame_free(&frames.front());
                        frames.pop_front();
                    }
                }
            }
            ff->av_frame_unref(decoded);
        }
    }

    bool prepareResampler(const AVFrame* frame) {
        if (resampler != nullptr && resamplerRate == frame->sample_rate && resamplerFormat == frame->format &&
            ff->av_channel_layout_compare(&resamplerLayout, &frame->ch_layout) == 0)
            return true;
        ff->swr_free(&resampler);
        ff->av_channel_layout_uninit(&resamplerLayout);
        if (frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0) return false;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (ff->swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, AUDIO_RATE, const_cast<AVChannelLayout*>(&frame->ch_layout),
                                static_cast<AVSampleFormat>(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
            ff->swr_init(resampler) < 0) {
            ff->swr_free(&resampler);
            return false;
        }
        ff->av_channel_layout_copy(&resamplerLayout, &frame->ch_layout);
        resamplerRate = frame->sample_rate;
        resamplerFormat = frame->format;
        return true;
    }

    void takeAudio() {
        while (ff->avcodec_receive_frame(audio, decoded) == 0) {
            const int64_t time = timeOf(decoded, audioIndex);
            const bool late = time >= 0 && decoded->sample_rate > 0 &&
                              time + ff->av_rescale(decoded->nb_samples, UNITS_PER_SECOND, decoded->sample_rate) <= skipBefore;
            if (!late && prepareResampler(decoded)) {
                const int room = ff->swr_get_out_samples(resampler, decoded->nb_samples);
                if (room > 0) {
                    scratch.resize(static_cast<size_t>(room) * 2);
                    uint8_t* out = reinterpret_cast<uint8_t*>(scratch.data());
                    const int got = ff->swr_convert(resampler, &out, room, const_cast<const uint8_t**>(decoded->extended_data),
                                                decoded->nb_samples);
                    if (got > 0) append(scratch.data(), static_cast<size_t>(got));
                }
            }
            ff->av_frame_unref(decoded);
        }
    }

    void append(const int16_t* samples, size_t count) {
        std::lock_guard<std::mutex> lock(audioMutex);
        // Taken samples go once they are half the queue, so the queue does not grow without end.
        if (audioRead > 0 && audioRead * 2 >= audioQueue.size()) {
            audioQueue.erase(audioQueue.begin(), audioQueue.begin() + static_cast<std::ptrdiff_t>(audioRead));
            audioRead = 0;
        }
        const size_t queued = (audioQueue.size() - audioRead) / 2;
        if (queued >= MAX_QUEUED_AUDIO) return;
        count = std::min(count, MAX_QUEUED_AUDIO - queued);
        audioQueue.insert(audioQueue.end(), samples, samples + count * 2);
    }

    void send(AVCodecContext* context, const AVPacket* data) {
        if (context == nullptr) return;
        // A damaged packet is passed over; the decoder goes on with the next.
        ff->avcodec_send_packet(context, data);
        if (context == video) takeVideo();
        else takeAudio();
    }

    bool pump() {
        if (format == nullptr || flushed) return false;
        if (!eof) {
            const int result = ff->av_read_frame(format, packet);
            if (result >= 0) {
                if (packet->stream_index == videoIndex) send(video, packet);
                else if (packet->stream_index == audioIndex && audioWanted) send(audio, packet);
                ff->av_packet_unref(packet);
                return true;
            }
            eof = true;
        }
        // The end: the decoders give out what they still hold.
        send(video, nullptr);
        if (audioWanted) send(audio, nullptr);
        flushed = true;
        return true;
    }
};

// FFmpeg is loaded by the first open, not by making a decoder: a player that shows no movie never maps it.
MovieDecoder::MovieDecoder() : m_impl(std::make_unique<Impl>()) {}

MovieDecoder::~MovieDecoder() = default;

bool MovieDecoder::open(std::string_view windowsName) {
    close();
    if (windowsName.empty()) return false;
    const std::string path = PathResolver::instance().resolve(windowsName);
    if (path.empty()) return false;
    // Without FFmpeg a movie is a file that cannot be decoded.
    const FfmpegLibrary* ff = m_impl->ff = FfmpegLibrary::get();
    if (ff == nullptr) return false;
    m_impl->format = ff->avformat_alloc_context();
    if (m_impl->format == nullptr) return false;
    AVDictionary* options = nullptr;
    m_impl->setOptions(&options);
    // The "file:" prefix: the name is a path on the disk whatever it looks like.
    const std::string url = "file:" + path;
    const bool opened = m_impl->open(url.c_str(), &options);
    ff->av_dict_free(&options);
    if (!opened) close();
    return opened;
}

bool MovieDecoder::openMemory(const uint8_t* data, size_t size) {
    close();
    if (data == nullptr || size == 0) return false;
    const FfmpegLibrary* ff = m_impl->ff = FfmpegLibrary::get();
    if (ff == nullptr) return false;
    m_impl->memory.data = data;
    m_impl->memory.size = size;
    m_impl->format = ff->avformat_alloc_context();
    auto* buffer = static_cast<uint8_t*>(ff->av_malloc(kIoBufferSize));
    if (m_impl->format == nullptr || buffer == nullptr) {
        ff->av_free(buffer);
        close();
        return false;
    }
    m_impl->io = ff->avio_alloc_context(buffer, kIoBufferSize, 0, &m_impl->memory, MemorySource::read, nullptr,
                                    MemorySource::seek);
    if (m_impl->io == nullptr) {
        ff->av_free(buffer);
        close();
        return false;
    }
    m_impl->format->pb = m_impl->io;
    m_impl->format->flags |= AVFMT_FLAG_CUSTOM_IO;
    AVDictionary* options = nullptr;
    m_impl->setOptions(&options);
    const bool opened = m_impl->open("", &options);
    ff->av_dict_free(&options);
    if (!opened) close();
    return opened;
}

void MovieDecoder::close() { m_impl->close(); }

bool MovieDecoder::isOpen() const { return m_impl->video != nullptr; }

int MovieDecoder::width() const { return m_impl->width; }

int MovieDecoder::height() const { return m_impl->height; }

bool MovieDecoder::hasAudio() const { return m_impl->audio != nullptr; }

int64_t MovieDecoder::duration() const {
    if (m_impl->format == nullptr || m_impl->format->duration == AV_NOPTS_VALUE || m_impl->format->duration < 0) return 0;
    return m_impl->ff->av_rescale_q(m_impl->format->duration, AV_TIME_BASE_Q, kUnits);
}

bool MovieDecoder::pump() { return isOpen() && m_impl->pump(); }

bool MovieDecoder::decodeFrame() {
    while (m_impl->frames.empty() && pump()) {
    }
    return !m_impl->frames.empty();
}

bool MovieDecoder::atEnd() const { return m_impl->flushed; }

size_t MovieDecoder::framesQueued() const { return m_impl->frames.size(); }

int64_t MovieDecoder::frameTime(size_t index) const {
    return index < m_impl->frames.size() ? m_impl->frames[index]->pts : 0;
}

bool MovieDecoder::convertFrame(uint8_t* out, int pitch, PixelFormat format) {
    if (m_impl->frames.empty() || out == nullptr || pitch < m_impl->width * 2) return false;
    const FfmpegLibrary* ff = m_impl->ff;
    const AVFrame* frame = m_impl->frames.front();
    const AVPixelFormat to = format == PixelFormat::Rgb565 ? AV_PIX_FMT_RGB565 : AV_PIX_FMT_RGB555;
    // The scaler is made again only when the frames' size or layout changes.
    const int key[4] = {frame->width, frame->height, frame->format, static_cast<int>(to)};
    if (m_impl->scaler == nullptr || !std::equal(key, key + 4, m_impl->scalerKey)) {
        ff->sws_freeContext(m_impl->scaler);
        m_impl->scaler = makeScaler(ff, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
                                    m_impl->width, m_impl->height, to);
        std::copy(key, key + 4, m_impl->scalerKey);
    }
    if (m_impl->scaler == nullptr) return false;
    // The scaler's vector code writes whole blocks of pixels: past a row's last pixel, and past the last row,
    // when the width is no multiple of its block. It writes into rows of our own, aligned and padded, and
    // each row's pixels are copied out, so nothing beyond width x height pixels reaches the caller's memory.
    constexpr size_t kAlign = 64;
    const size_t rowBytes = (static_cast<size_t>(m_impl->width) * 2 + kAlign - 1) / kAlign * kAlign;
    const size_t bytes = rowBytes * (static_cast<size_t>(m_impl->height) + 1) + kAlign;
    if (m_impl->converted.size() < bytes) m_impl->converted.resize(bytes);
    const auto start = reinterpret_cast<uintptr_t>(m_impl->converted.data());
    uint8_t* rows = m_impl->converted.data() + ((kAlign - start % kAlign) % kAlign);
    uint8_t* planes[4] = {rows, nullptr, nullptr, nullptr};
    int pitches[4] = {static_cast<int>(rowBytes), 0, 0, 0};
    if (ff->sws_scale(m_impl->scaler, frame->data, frame->linesize, 0, frame->height, planes, pitches) != m_impl->height)
        return false;
    const size_t lineBytes = static_cast<size_t>(m_impl->width) * 2;
    for (int y = 0; y < m_impl->height; ++y)
        std::memcpy(out + static_cast<size_t>(y) * pitch, rows + static_cast<size_t>(y) * rowBytes, lineBytes);
    return true;
}

void MovieDecoder::dropFrame() {
    if (m_impl->frames.empty()) return;
    m_impl->ff->av_frame_free(&m_impl->frames.front());
    m_impl->frames.pop_front();
}

bool MovieDecoder::seek(int64_t time) {
    if (!isOpen()) return false;
    time = std::max<int64_t>(time, 0);
    const FfmpegLibrary* ff = m_impl->ff;
    const int64_t target = ff->av_rescale_q(time + m_impl->origin, kUnits, AV_TIME_BASE_Q);
    if (ff->avformat_seek_file(m_impl->format, -1, std::numeric_limits<int64_t>::min(), target, target, 0) < 0) return false;
    ff->avcodec_flush_buffers(m_impl->video);
    if (m_impl->audio != nullptr) ff->avcodec_flush_buffers(m_impl->audio);
    m_impl->clearFrames();
    clearAudio();
    m_impl->lastFrameTime = -1;
    m_impl->skipBefore = time;
    m_impl->eof = m_impl->flushed = false;
    return true;
}

size_t MovieDecoder::readAudio(int16_t* out, size_t frames) {
    std::lock_guard<std::mutex> lock(m_impl->audioMutex);
    const size_t queued = (m_impl->audioQueue.size() - m_impl->audioRead) / 2;
    const size_t n = std::min(queued, frames);
    if (n > 0 && out != nullptr) {
        std::memcpy(out, m_impl->audioQueue.data() + m_impl->audioRead, n * 2 * sizeof(int16_t));
        m_impl->audioRead += n * 2;
    }
    return out != nullptr ? n : 0;
}

size_t MovieDecoder::audioQueued() const {
    std::lock_guard<std::mutex> lock(m_impl->audioMutex);
    return (m_impl->audioQueue.size() - m_impl->audioRead) / 2;
}

void MovieDecoder::clearAudio() {
    std::lock_guard<std::mutex> lock(m_impl->audioMutex);
    m_impl->audioQueue.clear();
    m_impl->audioRead = 0;
}

void MovieDecoder::decodeAudio(bool on) {
    m_impl->audioWanted = on;
    if (!on) clearAudio();
}

void MovieDecoder::quietLibraryMessages() {
    if (const FfmpegLibrary* ff = FfmpegLibrary::get()) ff->av_log_set_level(AV_LOG_QUIET);
}

} // namespace platform
