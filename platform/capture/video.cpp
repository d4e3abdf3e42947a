// The video file: libavformat for the container, libavcodec for the encoders, libswscale for the
// enlargement and the colour conversion, libswresample for the music's sample format and rate.
#include "platform/capture/video.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <sys/stat.h>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/pendingfile.h"

namespace {

constexpr int kMusicRate = 44100;

// Why each choice: H.264 in 4:2:0 plays in every browser, phone and video site (4:4:4 does not); at an
// even enlargement every 2x2 block of chroma covers one source pixel, so colours never bleed across the
// show's hard pixel edges. x264's "ultrafast" analysis leaves out the deblocking filter, which would
// only soften those edges, and is the one fast enough for the whole show at three times real time on
// two cores (the credits' colour-cycled rays change every pixel every frame); CABAC and two B-frames
// put back a third of the size for a tenth more time. CRF 18 keeps the luma within about 50 dB PSNR.
struct Container {
    const char* extension;
    const char* format;  // libavformat's muxer name
    AVCodecID video, audio;
    const char* videoEncoder;  // preferred encoder; the library's default for the codec otherwise
    const char* audioEncoder;
    const char* description;  // codec names for messages
};

const Container kContainers[] = {
    {".mp4", "mp4", AV_CODEC_ID_H264, AV_CODEC_ID_AAC, "libx264", "aac", "H.264 + AAC"},
    {".mkv", "matroska", AV_CODEC_ID_H264, AV_CODEC_ID_FLAC, "libx264", "flac", "H.264 + FLAC"},
    {".webm", "webm", AV_CODEC_ID_VP9, AV_CODEC_ID_OPUS, "libvpx-vp9", "libopus", "VP9 + Opus"},
};
// The exact master: FFV1 keeps RGB pixels as they are, FLAC the samples.
const Container kLosslessContainer = {".mkv", "matroska", AV_CODEC_ID_FFV1, AV_CODEC_ID_FLAC,
                                      "ffv1", "flac",     "FFV1 + FLAC"};

const Container* containerFor(const std::string& path) {
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const Container& container : kContainers) {
        const std::string ext = container.extension;
        if (lower.size() > ext.size() && lower.compare(lower.size() - ext.size(), ext.size(), ext) == 0)
            return &container;
    }
    return nullptr;
}

std::string libraryError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

const AVCodec* findEncoder(const char* name, AVCodecID id) {
    const AVCodec* codec = avcodec_find_encoder_by_name(name);
    return codec ? codec : avcodec_find_encoder(id);
}

}  // namespace

struct VideoWriter::State {
    VideoSettings settings;
    VideoPlacement place;
    const Container* container = nullptr;
    PendingFile file;
    AVFormatContext* format = nullptr;
    AVCodecContext* videoCodec = nullptr;
    AVCodecContext* audioCodec = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVAudioFifo* fifo = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    std::vector<std::uint32_t> lastPixels;  // the frame the picture holds now
    std::int64_t videoPts = 0, audioPts = 0;
    bool headerWritten = false;
    long long bytes = 0;

    ~State() { release(); }

    void release() {
        sws_freeContext(scaler);
        scaler = nullptr;
        swr_free(&resampler);
        if (fifo) av_audio_fifo_free(fifo);
        fifo = nullptr;
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        avcodec_free_context(&videoCodec);
        avcodec_free_context(&audioCodec);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
            format = nullptr;
        }
    }

    std::string fail(const std::string& problem) const { return settings.path + ": " + problem; }

    // Opens an encoder with its options (freed here) and adds the stream it writes to the file.
    bool startEncoder(AVCodecContext* context, const AVCodec* codec, AVDictionary*& options, AVStream*& stream,
                      std::string& error) {
        const int opened = avcodec_open2(context, codec, &options);
        av_dict_free(&options);
        if (opened < 0)
            return error = fail(std::string("cannot start the ") + codec->name + " encoder: " + libraryError(opened)),
                   false;
        stream = avformat_new_stream(format, nullptr);
        if (!stream) return error = fail("out of memory"), false;
        stream->time_base = context->time_base;
        avcodec_parameters_from_context(stream->codecpar, context);
        return true;
    }

    bool openVideo(std::string& error) {
        const AVCodec* codec = findEncoder(container->videoEncoder, container->video);
        if (!codec)
            return error = fail(std::string("this FFmpeg has no ") + avcodec_get_name(container->video) + " encoder"),
                   false;
        videoCodec = avcodec_alloc_context3(codec);
        const bool rgb = container->video == AV_CODEC_ID_FFV1;
        videoCodec->width = place.frameWidth;
        videoCodec->height = place.frameHeight;
        videoCodec->pix_fmt = rgb ? AV_PIX_FMT_BGR0 : AV_PIX_FMT_YUV420P;
        videoCodec->time_base = AVRational{settings.fps.den, settings.fps.num};
        videoCodec->framerate = AVRational{settings.fps.num, settings.fps.den};
        videoCodec->sample_aspect_ratio = AVRational{1, 1};
        // Tagged as what the conversion below produces, so players convert back to the same colours.
        videoCodec->color_range = rgb ? AVCOL_RANGE_JPEG : AVCOL_RANGE_MPEG;
        videoCodec->colorspace = rgb ? AVCOL_SPC_RGB : AVCOL_SPC_BT709;
        videoCodec->color_primaries = AVCOL_PRI_BT709;
        videoCodec->color_trc = AVCOL_TRC_IEC61966_2_1;
        if (!rgb) videoCodec->color_trc = AVCOL_TRC_BT709;
        // A key frame every 2 s: seeking stays quick.
        videoCodec->gop_size = std::max(1, 2 * settings.fps.num / settings.fps.den);
        if (format->oformat->flags & AVFMT_GLOBALHEADER) videoCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        const auto quality = [&](int standard) {
            return std::to_string(settings.quality >= 0 ? settings.quality : standard);
        };
        if (rgb) {
            // Every frame whole (FFV1's version 3 with checksummed slices, coded in parallel): an editor
            // can cut anywhere, and a damaged slice is found.
            videoCodec->gop_size = 1;
            videoCodec->thread_count = 0;
            av_dict_set(&options, "level", "3", 0);
            av_dict_set(&options, "slices", "16", 0);
            av_dict_set(&options, "slicecrc", "1", 0);
        } else if (container->video == AV_CODEC_ID_H264) {
            av_dict_set(&options, "preset", "ultrafast", 0);
            av_dict_set(&options, "crf", quality(18).c_str(), 0);
            av_dict_set(&options, "x264-params", "cabac=1:bframes=2:b-adapt=0", 0);
        } else {
            // VP9 in constant quality at libvpx's fastest settings; slower than H.264 here even so.
            av_dict_set(&options, "crf", quality(28).c_str(), 0);
            av_dict_set(&options, "b", "0", 0);
            av_dict_set(&options, "deadline", "realtime", 0);
            av_dict_set(&options, "cpu-used", "8", 0);
            av_dict_set(&options, "row-mt", "1", 0);
        }
        if (!startEncoder(videoCodec, codec, options, videoStream, error)) return false;
        videoStream->avg_frame_rate = videoCodec->framerate;

        // Nearest-neighbour enlargement and the BT.709 conversion in one pass, into the picture's place.
        scaler =
            sws_getContext(settings.width, settings.height, AV_PIX_FMT_BGR0, settings.width * place.scale,
                           settings.height * place.scale, videoCodec->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler) return error = fail("cannot start the picture conversion"), false;
        if (!rgb)
            sws_setColorspaceDetails(scaler, sws_getCoefficients(SWS_CS_DEFAULT), 1, sws_getCoefficients(SWS_CS_ITU709),
                                     0, 0, 1 << 16, 1 << 16);
        picture = av_frame_alloc();
        picture->format = videoCodec->pix_fmt;
        picture->width = videoCodec->width;
        picture->height = videoCodec->height;
        if (av_frame_get_buffer(picture, 0) < 0) return error = fail("out of memory"), false;
        // The bars: black, drawn once; the picture's place is all that is ever written again.
        if (rgb) {
            for (int row = 0; row < picture->height; ++row)
                std::memset(picture->data[0] + row * picture->linesize[0], 0,
                            static_cast<std::size_t>(picture->width) * 4);
        } else {
            for (int plane = 0; plane < 3; ++plane) {
                const int rows = plane == 0 ? picture->height : picture->height / 2;
                const int bytes = plane == 0 ? picture->width : picture->width / 2;
                for (int row = 0; row < rows; ++row)
                    std::memset(picture->data[plane] + row * picture->linesize[plane], plane == 0 ? 16 : 128,
                                static_cast<std::size_t>(bytes));
            }
        }
        return true;
    }

    bool openAudio(std::string& error) {
        const AVCodec* codec = findEncoder(container->audioEncoder, container->audio);
        if (!codec)
            return error = fail(std::string("this FFmpeg has no ") + avcodec_get_name(container->audio) + " encoder"),
                   false;
        audioCodec = avcodec_alloc_context3(codec);
        // Opus runs at 48000 Hz only; the others take the music at its own rate.
        audioCodec->sample_rate = container->audio == AV_CODEC_ID_OPUS ? 48000 : kMusicRate;
        audioCodec->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        if (container->audio == AV_CODEC_ID_FLAC) audioCodec->sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&audioCodec->ch_layout, 2);
        audioCodec->time_base = AVRational{1, audioCodec->sample_rate};
        if (container->audio != AV_CODEC_ID_FLAC) audioCodec->bit_rate = 192000;
        if (format->oformat->flags & AVFMT_GLOBALHEADER) audioCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary* options = nullptr;
        // FFmpeg's AAC encoder with its "twoloop" coder: on this show's music 26.2 dB waveform SNR against
        // audio.wav where the "fast" coder gives 20.6 dB, for about a second more on the whole show.
        if (container->audio == AV_CODEC_ID_AAC) av_dict_set(&options, "aac_coder", "twoloop", 0);
        if (!startEncoder(audioCodec, codec, options, audioStream, error)) return false;

        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&resampler, &audioCodec->ch_layout, audioCodec->sample_fmt, audioCodec->sample_rate,
                                &stereo, AV_SAMPLE_FMT_S16, kMusicRate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0)
            return error = fail("cannot start the sound conversion"), false;
        fifo = av_audio_fifo_alloc(audioCodec->sample_fmt, 2, kMusicRate);
        sound = av_frame_alloc();
        if (!fifo || !sound) return error = fail("out of memory"), false;
        return true;
    }

    // Sends one frame (null: the end) to an encoder and writes every packet it gives back.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame, std::string& error) {
        int result = avcodec_send_frame(codec, frame);
        if (result < 0) return error = fail(std::string("encoding failed: ") + libraryError(result)), false;
        for (;;) {
            result = avcodec_receive_packet(codec, packet);
            if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
            if (result < 0) return error = fail(std::string("encoding failed: ") + libraryError(result)), false;
            // Opus's packets start with its encoder delay (6.5 ms) before 0, which WebM declares in the
            // track and players skip on their own: the packets are written that much later. Left as they
            // come, the muxer would shift every stream so the first starts at 0, and the picture would
            // start 7 ms after the sound.
            if (codec == audioCodec && container->audio == AV_CODEC_ID_OPUS) {
                packet->pts += codec->initial_padding;
                packet->dts += codec->initial_padding;
            }
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            result = av_interleaved_write_frame(format, packet);
            if (result < 0) return error = fail("cannot write: " + libraryError(result)), false;
        }
    }

    // Encodes whole encoder frames from the fifo; at the end also the last, shorter one.
    bool drainFifo(bool atEnd, std::string& error) {
        const bool anySize = audioCodec->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
        const int frameSize = audioCodec->frame_size > 0 && !anySize ? audioCodec->frame_size : 4096;
        while (av_audio_fifo_size(fifo) >= frameSize || (atEnd && av_audio_fifo_size(fifo) > 0)) {
            const int count = std::min(frameSize, av_audio_fifo_size(fifo));
            av_frame_unref(sound);
            sound->nb_samples = count;
            sound->format = audioCodec->sample_fmt;
            sound->sample_rate = audioCodec->sample_rate;
            av_channel_layout_copy(&sound->ch_layout, &audioCodec->ch_layout);
            if (av_frame_get_buffer(sound, 0) < 0) return error = fail("out of memory"), false;
            av_audio_fifo_read(fifo, reinterpret_cast<void**>(sound->data), count);
            sound->pts = audioPts;
            audioPts += count;
            if (!encode(audioCodec, audioStream, sound, error)) return false;
        }
        return true;
    }

    bool convertAudio(const std::int16_t* samples, int frames, std::string& error) {
        const int room = swr_get_out_samples(resampler, frames);
        if (room < 0) return error = fail("sound conversion failed"), false;
        std::uint8_t** out = nullptr;
        if (av_samples_alloc_array_and_samples(&out, nullptr, 2, std::max(room, 1), audioCodec->sample_fmt, 0) < 0)
            return error = fail("out of memory"), false;
        const auto* in = reinterpret_cast<const std::uint8_t*>(samples);
        const int converted = swr_convert(resampler, out, room, samples ? &in : nullptr, frames);
        bool ok = converted >= 0;
        if (ok && converted > 0) ok = av_audio_fifo_write(fifo, reinterpret_cast<void**>(out), converted) == converted;
        av_freep(&out[0]);
        av_freep(&out);
        if (!ok) return error = fail("sound conversion failed"), false;
        return true;
    }
};

VideoWriter::VideoWriter() : state_(std::make_unique<State>()) {}

VideoWriter::~VideoWriter() = default;

bool isVideoPath(const std::string& path) {
    return containerFor(path) != nullptr;
}

VideoPlacement placePicture(int width, int height, int scale, int frameWidth, int frameHeight) {
    VideoPlacement place;
    if (frameWidth <= 0 || frameHeight <= 0) {
        place.scale = scale;
        place.frameWidth = width * scale;
        place.frameHeight = height * scale;
        return place;
    }
    place.scale = std::max(1, std::min(frameWidth / width, frameHeight / height));
    place.frameWidth = frameWidth;
    place.frameHeight = frameHeight;
    place.left = std::max(0, (frameWidth - width * place.scale) / 2) & ~1;
    place.top = std::max(0, (frameHeight - height * place.scale) / 2) & ~1;
    return place;
}

bool VideoWriter::open(const VideoSettings& settings, std::string& error) {
    State& s = *state_;
    s.settings = settings;
    s.container = containerFor(settings.path);
    if (!s.container) return error = s.fail("unknown video type: use .mp4, .mkv or .webm"), false;
    if (settings.lossless) {
        if (s.container->format != std::string_view("matroska"))
            return error = s.fail("a lossless video is written as .mkv"), false;
        s.container = &kLosslessContainer;
    }
    if (s.container->video == AV_CODEC_ID_H264 && settings.quality > 51)
        return error = s.fail("H.264's quality runs from 0 to 51 (VP9's, in .webm, to 63)"), false;
    s.place = placePicture(settings.width, settings.height, settings.scale, settings.frameWidth, settings.frameHeight);
    av_log_set_level(AV_LOG_QUIET);  // our own messages say what failed, one line each
    if (avformat_alloc_output_context2(&s.format, nullptr, s.container->format, nullptr) < 0 || !s.format)
        return error = s.fail(std::string("this FFmpeg has no ") + s.container->format + " writer"), false;
    s.packet = av_packet_alloc();
    if (!s.packet) return error = s.fail("out of memory"), false;
    if (!s.openVideo(error) || !s.openAudio(error)) return false;
    if (!s.file.create(settings.path, error)) return false;
    // The muxer reopens the file by this name to move the index to the front.
    s.format->url = av_strdup(s.file.temporaryPath().c_str());
    const int opened = avio_open(&s.format->pb, s.file.temporaryPath().c_str(), AVIO_FLAG_WRITE);
    if (opened < 0) return error = s.fail("cannot write: " + libraryError(opened)), false;
    AVDictionary* options = nullptr;
    // The index at the front, so a browser starts playing before the whole file has arrived.
    if (s.container->video == AV_CODEC_ID_H264 && s.container->audio == AV_CODEC_ID_AAC)
        av_dict_set(&options, "movflags", "+faststart", 0);
    const int written = avformat_write_header(s.format, &options);
    av_dict_free(&options);
    if (written < 0) return error = s.fail("cannot write: " + libraryError(written)), false;
    s.headerWritten = true;
    return true;
}

bool VideoWriter::addFrame(const std::uint32_t* pixels, std::string& error) {
    State& s = *state_;
    // Most of the show holds each picture for several frames: an equal frame needs no conversion, and
    // the encoder may share the buffer it already holds.
    const std::size_t count = static_cast<std::size_t>(s.settings.width) * static_cast<std::size_t>(s.settings.height);
    if (s.lastPixels.size() != count || std::memcmp(s.lastPixels.data(), pixels, count * 4) != 0) {
        // The encoder may still hold the previous frame's buffer; a copy keeps its picture.
        if (av_frame_make_writable(s.picture) < 0) return error = s.fail("out of memory"), false;
        const std::uint8_t* source[1] = {reinterpret_cast<const std::uint8_t*>(pixels)};
        const int stride[1] = {s.settings.width * 4};
        std::uint8_t* place[4] = {};
        const bool rgb = s.picture->format == AV_PIX_FMT_BGR0;
        place[0] = s.picture->data[0] + s.place.top * s.picture->linesize[0] + s.place.left * (rgb ? 4 : 1);
        if (!rgb) {
            for (int plane = 1; plane < 3; ++plane)
                place[plane] = s.picture->data[plane] + s.place.top / 2 * s.picture->linesize[plane] + s.place.left / 2;
        }
        sws_scale(s.scaler, source, stride, 0, s.settings.height, place, s.picture->linesize);
        s.lastPixels.assign(pixels, pixels + count);
    }
    s.picture->pts = s.videoPts++;
    return s.encode(s.videoCodec, s.videoStream, s.picture, error);
}

bool VideoWriter::addAudio(const std::int16_t* samples, std::size_t frames, std::string& error) {
    State& s = *state_;
    while (frames > 0) {
        const int chunk = static_cast<int>(std::min<std::size_t>(frames, kMusicRate));
        if (!s.convertAudio(samples, chunk, error) || !s.drainFifo(false, error)) return false;
        samples += static_cast<std::size_t>(chunk) * 2;
        frames -= static_cast<std::size_t>(chunk);
    }
    return true;
}

bool VideoWriter::finish(std::string& error) {
    State& s = *state_;
    if (!s.headerWritten) return error = s.fail("cannot write: the file was never opened"), false;
    bool ok = s.encode(s.videoCodec, s.videoStream, nullptr, error) && s.convertAudio(nullptr, 0, error) &&
              s.drainFifo(true, error) && s.encode(s.audioCodec, s.audioStream, nullptr, error);
    if (ok) {
        const int trailer = av_write_trailer(s.format);
        if (trailer < 0) ok = (error = s.fail("cannot write: " + libraryError(trailer)), false);
    }
    if (ok) {
        // A write the buffer hid until now surfaces here: a full disk while the index is written.
        avio_flush(s.format->pb);
        const int late = s.format->pb->error;
        const int closed = avio_closep(&s.format->pb);
        if (late < 0 || closed < 0)
            ok = (error = s.fail("cannot write: " + libraryError(late < 0 ? late : closed)), false);
    }
    s.headerWritten = false;
    s.release();
    if (!ok) {
        s.file.discard();
        return false;
    }
    if (!s.file.commit(error)) return false;
    struct stat info {};
    if (::stat(s.settings.path.c_str(), &info) == 0) s.bytes = info.st_size;
    return true;
}

void VideoWriter::discard() {
    State& s = *state_;
    s.headerWritten = false;
    s.release();
    s.file.discard();
}

long VideoWriter::framesWritten() const {
    return static_cast<long>(state_->videoPts);
}

long long VideoWriter::fileBytes() const {
    return state_->bytes;
}

std::string VideoWriter::description() const {
    const State& s = *state_;
    if (!s.container) return "";
    const std::string size = std::to_string(s.place.frameWidth) + "x" + std::to_string(s.place.frameHeight);
    std::string text = s.container->description;
    return text.insert(text.find(' '), " " + size);
}
