// zemrik-import on music: WAV, FLAC, Ogg and MP3 of any rate, depth and channel count become the
// show's 44100 Hz stereo MP3, of the part of the track the show plays.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include "platform/desktop/music.h"
#include "tests/import/program_run.h"
#include "tools/import/mp3encode.h"
#include "tools/import/tracktime.h"

namespace {

using namespace importtest;

// Decodes an imported MP3, by default data/tune.mp3, into 16-bit samples with two channels
// interleaved, as the callers' size() / 2 shows. A failed decode is recorded with its error text,
// and the test goes on with the vector as it is.
std::vector<std::int16_t> decoded(const Workspace& work, const std::string& name = "data/tune.mp3") {
    std::vector<std::int16_t> samples;
    std::string error;
    EXPECT_TRUE(decodeMp3(work.file(name), samples).report(error)) << error;
    return samples;
}

// Peak level in dBFS over samples [from, to): the loudest absolute sample divided by 32768. For
// example, a peak of 16384 gives 20 * log10(0.5) ≈ -6.0 dB. An empty or silent range counts as a
// peak of 1, about -90.3 dB, so log10 never sees zero. A to past the end is capped, so SIZE_MAX
// means up to the end.
double peakDb(const std::vector<std::int16_t>& samples, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    int peak = 0;
    for (std::size_t i = from; i < std::min(to, samples.size()); ++i) peak = std::max(peak, std::abs(int{samples[i]}));
    return 20.0 * std::log10(std::max(peak, 1) / 32768.0);
}

// Every two-second source ends with this line: the show plays 65.5 s, and 65.5 - 2.0 leaves 63.5 s
// of silence.
const std::string kPlaysTwoSeconds =
    "  the show plays 65.5 s of music: the track from 0:00.0 to its end at 0:02.0, then silence for the last 63.5 s\n";

TEST(ImportMusic, EveryFormatBecomesA44100HzStereoMp3OfTheSameLength) {
    struct Case {
        const char* maker;
        const char* source;
        const char* summary;
    };
    // Each case is a two-second 440 Hz tone at half scale (vol 0.5) in another format, rate, depth
    // or channel count. The expected summary says "resampled" exactly for the sources not at 44100
    // Hz, and for 4 channels it names the two that are kept.
    const std::vector<Case> cases = {
        {"sox -n -r 22050 -c 2 -b 16 in.flac synth 2 sine 440 vol 0.5", "in.flac",
         "tune.mp3: 2.0 s of 22050 Hz stereo FLAC, resampled, to 44100 Hz stereo MP3 at 192 kbit/s"},
        {"sox -n -r 48000 -c 1 in.ogg synth 2 sine 440 vol 0.5", "in.ogg",
         "tune.mp3: 2.0 s of 48000 Hz mono Ogg, resampled, to 44100 Hz stereo MP3 at 192 kbit/s"},
        {"sox -n -r 44100 -c 2 -b 24 in.wav synth 2 sine 440 vol 0.5", "in.wav",
         "tune.mp3: 2.0 s of 44100 Hz stereo 24-bit WAV, to 44100 Hz stereo MP3 at 192 kbit/s"},
        {"sox -n -r 44100 -c 4 -b 16 in.aiff synth 2 sine 440 vol 0.5", "in.aiff",
         "tune.mp3: 2.0 s of 44100 Hz 4-channel AIFF (first two channels), to 44100 Hz stereo MP3 at 192 kbit/s"},
        {nullptr, "in.mp3", "tune.mp3: 2.0 s of 24000 Hz mono MP3, resampled, to 44100 Hz stereo MP3 at 192 kbit/s"},
    };
    // Each case gets a fresh workspace, so one case's tune.mp3 cannot satisfy the next case's
    // checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        Workspace work("import-music");
        std::string output;
        if (c.maker) {
            ASSERT_EQ(run(work.path, c.maker, output), 0) << output;
        } else {
            // No tool makes the MP3, so the test encodes one with encodeMp3 and the settings
            // {24000, 1, 64}. The tone is a square wave of 40 samples at +12000 then 40 at -12000.
            // That is an 80-sample period, 300 Hz at 24000 Hz, over 48000 samples, which is 2 s.
            std::vector<std::int16_t> tone;
            for (int i = 0; i < 2 * 24000; ++i)
                tone.push_back(static_cast<std::int16_t>(12000 * ((i / 40) % 2 ? 1 : -1)));
            const std::vector<std::uint8_t> mp3 = encodeMp3(tone, {24000, 1, 64});
            std::ofstream(work.file(c.source), std::ios::binary)
                .write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
        }
        ASSERT_EQ(run(work.path, std::string("zemrik-import ") + c.source + " data/tune.mp3", output), 0) << output;
        EXPECT_EQ(output, std::string(c.summary) + "\n" + kPlaysTwoSeconds);
        const std::vector<std::int16_t> samples = decoded(work);
        // size() / 2 gives frames of the stereo output. 88200 frames at 44100 Hz is 2.0 s, and 0.1
        // s of slack is allowed.
        EXPECT_NEAR(static_cast<double>(samples.size() / 2) / 44100.0, 2.0, 0.1);
        // The sine sources peak near -6 dB and the square wave near -8.7 dB (12000 / 32768). -12.3
        // dB only asks that most of the level survived the import.
        EXPECT_GT(peakDb(samples), -12.3);
    }
}

// Every depth libsndfile reads is taken at its level: a float file is not read as 16-bit integers
// (which made it silence) and 24 bits are not cut to 16 before resampling.
TEST(ImportMusic, EverySampleDepthKeepsTheLevelOfTheSixteenBitSource) {
    // Every other depth is made from this same 16-bit file, which peaks near -6.0 dB. Each must
    // decode to within 0.5 dB of this reference.
    Workspace work("import-music-depth");
    std::string output;
    ASSERT_EQ(run(work.path, "sox -n -r 48000 -c 2 -b 16 s16.wav synth 3 sine 440 vol 0.5", output), 0) << output;
    ASSERT_EQ(run(work.path, "zemrik-import s16.wav data/tune.mp3", output), 0) << output;
    const double reference = peakDb(decoded(work));
    EXPECT_NEAR(reference, -6.0, 0.6);
    struct Case {
        const char* convert;
        const char* kind;
    };
    for (const Case& c :
         {Case{"-e floating-point -b 32", "32-bit float WAV"}, Case{"-e floating-point -b 64", "64-bit float WAV"},
          Case{"-b 24", "24-bit WAV"}, Case{"-b 32", "32-bit WAV"}, Case{"-b 24 -t flac", "FLAC"}}) {
        SCOPED_TRACE(c.convert);
        // Only the FLAC case writes in.flac; the others overwrite in.wav.
        const std::string file = std::string(c.convert).find("flac") != std::string::npos ? "in.flac" : "in.wav";
        ASSERT_EQ(run(work.path, "sox s16.wav " + std::string(c.convert) + " " + file, output), 0) << output;
        ASSERT_EQ(run(work.path, "zemrik-import " + file + " data/tune.mp3", output), 0) << output;
        // The summary must name the depth as it was read, for example "32-bit float WAV".
        EXPECT_NE(output.find(c.kind), std::string::npos) << output;
        EXPECT_NEAR(peakDb(decoded(work)), reference, 0.5);
    }
    // A float file louder than full scale is clipped, and says so.
    ASSERT_EQ(run(work.path, "sox s16.wav -e floating-point -b 32 loud.wav vol 3", output), 0) << output;
    // vol 3 takes the half-scale float source to a peak of 1.5, about +3.5 dBFS. A float file can
    // hold that; the 16-bit output cannot, so the import must clip it and say so.
    ASSERT_EQ(run(work.path, "zemrik-import loud.wav data/tune.mp3", output), 0) << output;
    EXPECT_NE(output.find("samples louder than full scale were clipped"), std::string::npos) << output;
}

TEST(ImportMusic, TheImportTakesThePartTheShowPlaysFromWhereItIsTold) {
    Workspace work("import-music-from");
    std::string output;
    // 80 s of a slow sweep: every moment of the track sounds different.
    ASSERT_EQ(run(work.path, "sox -n -r 44100 -c 1 -b 16 long.wav synth 80 sine 100-900 vol 0.5", output), 0) << output;
    // The reference samples are read straight from the WAV: a 44-byte header is skipped, and the
    // 16-bit mono samples are copied with memcpy as they lie in the file. Those file bytes are
    // little-endian.
    std::vector<std::int16_t> source;
    {
        const std::string bytes = testsupport::readText(work.file("long.wav"));
        ASSERT_GT(bytes.size(), 44u);
        source.resize((bytes.size() - 44) / 2);
        std::memcpy(source.data(), bytes.data() + 44, source.size() * 2);
    }
    ASSERT_EQ(run(work.path, "zemrik-import long.wav data/tune.mp3", output), 0) << output;
    // Without --from, the first 65.5 s of the 80 s track are taken, faded over the last 1.5 s
    // (1:04.0 to 1:05.5). The --from hint appears here, where the track runs past what the show
    // plays, and not in the two-second cases.
    EXPECT_EQ(output,
              "tune.mp3: 80.0 s of 44100 Hz mono WAV, to 44100 Hz stereo MP3 at 192 kbit/s\n"
              "  the show plays 65.5 s of music: the track from 0:00.0 to 1:05.5, faded out from 1:04.0 (--from M:SS "
              "takes a later part)\n");
    // Both spellings must mean 12.5 s. The window is then 12.5 to 78.0 s (12.5 + 65.5), faded from
    // 76.5 s.
    for (const char* from : {"12.5", "0:12.5"}) {
        SCOPED_TRACE(from);
        ASSERT_EQ(run(work.path, std::string("zemrik-import --from ") + from + " long.wav data/tune.mp3", output), 0)
            << output;
        EXPECT_EQ(output,
                  "tune.mp3: 80.0 s of 44100 Hz mono WAV, to 44100 Hz stereo MP3 at 192 kbit/s\n"
                  "  the show plays 65.5 s of music: the track from 0:12.5 to 1:18.0, faded out from 1:16.5\n");
        const std::vector<std::int16_t> excerpt = decoded(work);
        // 65.5 s at 44100 Hz is 2888550 frames, with 0.05 s of slack.
        EXPECT_NEAR(static_cast<double>(excerpt.size() / 2) / 44100.0, 65.5, 0.05);
        // The first second is the source's second from 12.5 s, sample for sample (past the 10 ms rise).
        const std::size_t offset = 12 * 44100 + 22050;
        double signal = 0, noise = 0;
        for (std::size_t i = 441; i < 44100; ++i) {
            // The excerpt is stereo, so excerpt[2 * i] is the left channel of frame i, compared
            // with mono source sample offset + i.
            const double expected = source[offset + i], got = excerpt[2 * i];
            signal += expected * expected;
            noise += (got - expected) * (got - expected);
        }
        // 30 dB of signal over difference means an RMS error under about 3% of the signal. An
        // excerpt taken from a different place in the sweep would differ in frequency and phase
        // and fall well below that.
        EXPECT_GT(10.0 * std::log10(signal / noise), 30.0);
        // Full level until the show's fade, half way down in its middle, silent at its end.
        EXPECT_NEAR(peakDb(excerpt, 2 * 63 * 44100, 2 * 64 * 44100), -6.0, 0.6);
        // 64700 * 441 / 10 = 2853270 frames, which is 64.7 s; the other bound is 64.8 s. The
        // fade's middle is 64.0 + 0.75 = 64.75 s, where half amplitude takes -6 dB down to about
        // -12 dB.
        EXPECT_NEAR(peakDb(excerpt, 2 * 64700 * 441 / 10, 2 * 64800 * 441 / 10), -12.0, 0.8);
        // The last 441 frames, 10 ms, must be below -40 dB.
        EXPECT_LT(peakDb(excerpt, excerpt.size() - 2 * 441), -40.0);
    }
}

TEST(ImportMusic, ShortDamagedAndMisplacedTracksAreToldApart) {
    Workspace work("import-music-short");
    std::string output;
    // 0.2 s of a 65.5 s show leaves 65.3 s of silence after the track.
    ASSERT_EQ(run(work.path, "sox -n -r 44100 -c 2 -b 16 short.wav synth 0.2 sine 440 vol 0.5", output), 0);
    ASSERT_EQ(run(work.path, "zemrik-import short.wav data/tune.mp3", output), 0) << output;
    EXPECT_EQ(output,
              "tune.mp3: 0.2 s of 44100 Hz stereo WAV, to 44100 Hz stereo MP3 at 192 kbit/s\n"
              "  the show plays 65.5 s of music: the track from 0:00.0 to its end at 0:00.2, then silence for the "
              "last 65.3 s\n");
    // A WAV cut off in the middle (a download stopped short) imports what it holds, and says so.
    ASSERT_EQ(run(work.path,
                  "sox -n -r 44100 -c 2 -b 16 whole.wav synth 4 sine 440 vol 0.5 && head -c 200000 whole.wav > cut.wav",
                  output),
              0);
    // With a 44-byte header, the 200000 bytes kept hold (200000 - 44) / 4 = 49989 stereo 16-bit
    // frames. That is about 1.13 s, which the note rounds to 1.1 s and the length check below
    // tests.
    ASSERT_EQ(run(work.path, "zemrik-import cut.wav data/tune.mp3", output), 0) << output;
    EXPECT_NE(output.find("  cut.wav: the file ends early: its header promises 4.0 s, it holds 1.1 s; imported what is "
                          "there\n"),
              std::string::npos)
        << output;
    EXPECT_NEAR(static_cast<double>(decoded(work).size() / 2) / 44100.0, 1.13, 0.05);
    struct Case {
        const char* command;
        int status;
        const char* message;
    };
    // Status 1 is for a track that cannot serve the request, 2 for a malformed command line. 1:75
    // is refused because M:SS seconds stop at 59. A 20-digit --from is read as a number and shown
    // as 1e+20 s. A file of only its 44-byte header has no sample. -3 is not a track time. --from
    // with a picture as target is a usage error.
    for (const Case& c : {
             Case{"zemrik-import --from 5 short.wav data/tune.mp3", 1,
                  "zemrik-import: short.wav: --from 0:05.0 is past the end of the track (0:00.2)\n"},
             Case{"zemrik-import --from 1:75 short.wav data/tune.mp3", 2,
                  "zemrik-import: --from needs a time in the track: seconds (75.5) or M:SS (1:15.5), not 1:75\n"},
             Case{"zemrik-import --from 99999999999999999999 short.wav data/tune.mp3", 1,
                  "zemrik-import: short.wav: --from 1e+20 s is past the end of the track (0:00.2)\n"},
             Case{"head -c 44 whole.wav > empty.wav && zemrik-import empty.wav data/tune.mp3", 1,
                  "zemrik-import: empty.wav: the file ends before its first sample (its header promises 4.0 s)\n"},
             Case{"zemrik-import --from -3 short.wav data/tune.mp3", 2,
                  "zemrik-import: --from needs a time in the track"},
             Case{"zemrik-import --from 3 short.wav data/cycle1.pcx", 2,
                  "zemrik-import: --from goes with music (tune.mp3)\n"},
         }) {
        // rfind at 0 checks each message is the start of the output, so shorter messages such as
        // "--from needs a time in the track" test only a prefix.
        EXPECT_EQ(run(work.path, c.command, output), c.status) << c.command;
        EXPECT_EQ(output.rfind(c.message, 0), 0u) << c.command << ": " << output;
    }
}

TEST(ImportMusic, TrackTimesAreReadAndShownAsMinutesAndSeconds) {
    struct Case {
        const char* text;
        double seconds;  // negative: refused
    };
    // Accepted forms are plain seconds with an optional fraction, or M:SS where the seconds are
    // two digits below 60. Refused are a single seconds digit, 60 seconds, a sign, an empty
    // string, a fraction in the minutes, a missing seconds part, an exponent, a doubled dot and
    // inf.
    for (const Case& c :
         {Case{"75", 75}, Case{"75.25", 75.25}, Case{"1:15", 75}, Case{"1:15.5", 75.5}, Case{"0:05", 5},
          Case{"10:00", 600}, Case{"1:5", -1}, Case{"1:60", -1}, Case{"-1", -1}, Case{"", -1}, Case{"1.5:00", -1},
          Case{"1:", -1}, Case{"abc", -1}, Case{"1e3", -1}, Case{"1..2", -1}, Case{"inf", -1}}) {
        const auto parsed = parseTrackTime(c.text);
        if (c.seconds < 0) {
            EXPECT_FALSE(parsed) << c.text;
        } else {
            ASSERT_TRUE(parsed) << c.text;
            EXPECT_DOUBLE_EQ(*parsed, c.seconds) << c.text;
        }
    }
    EXPECT_EQ(trackTimeText(0), "0:00.0");
    EXPECT_EQ(trackTimeText(65.5), "1:05.5");
    // 599.96 rounds to 600.0 in tenths, so the minutes carry over: 10:00.0, not 9:60.0.
    EXPECT_EQ(trackTimeText(599.96), "10:00.0");
    // A time too large for minutes is shown in seconds with an exponent, the form the --from error
    // above prints.
    EXPECT_EQ(trackTimeText(1e20), "1e+20 s");
}

TEST(ImportMusic, FilesThatAreNoMusicAreRefused) {
    Workspace work("import-music-bad");
    std::string output;
    ASSERT_EQ(run(work.path, "printf 'a few words' > notes.txt", output), 0);
    EXPECT_EQ(run(work.path, "zemrik-import notes.txt data/tune.mp3", output), 1);
    EXPECT_EQ(output.rfind("zemrik-import: notes.txt: not a music file the import reads (WAV, FLAC, Ogg or MP3)", 0),
              0u)
        << output;
    // A refused file must leave no data/tune.mp3 behind.
    EXPECT_FALSE(fs::exists(work.path / "data" / "tune.mp3"));
}

}  // namespace
