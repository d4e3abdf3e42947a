// tune.mp3: a small synthesized tune whose sections change exactly where the show changes scene or stage.
#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "pack.h"

namespace datagen {

namespace {

constexpr int kRate = 44100;
constexpr double kLength = 70.0;  // seconds of music
constexpr double kTau = 6.283185307179586;

// The show's timeline: each section spans a whole number of beats between two cue times, so the beat grid
// meets every cue exactly (tempo stays within 117..125 beats per minute).
struct Section {
    double start;
    double end;
    int beats;
};
enum SectionId { LeadIn, Intro, Logo, Story1, Story2, Story3, Story4, Story5, Story6, Credits, Coda, SectionCount };
constexpr std::array<Section, SectionCount> kSections = {{{0.0, 1.1, 2},
                                                          {1.1, 8.8, 16},
                                                          {8.8, 16.8, 16},
                                                          {16.8, 20.7, 8},
                                                          {20.7, 24.7, 8},
                                                          {24.7, 28.649, 8},
                                                          {28.649, 32.58, 8},
                                                          {32.58, 36.58, 8},
                                                          {36.58, 50.3, 28},
                                                          {50.3, 64.0, 28},
                                                          {64.0, 70.0, 12}}};

double beatLength(int s) {
    return (kSections[s].end - kSections[s].start) / kSections[s].beats;
}
double beatTime(int s, double beat) {
    return kSections[s].start + beat * beatLength(s);
}

enum class Instrument { Kick, Snare, Hat, OpenHat, Crash, Bass, Pad, Lead, Arp, Swell };

struct Note {
    Instrument instrument;
    double time;      // seconds
    double duration;  // seconds the note is held (the tail rings on after it)
    int midi;
    float velocity;
};

double midiHz(int midi) {
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

// xorshift32: the one noise source, seeded per note so every run gives the same bytes.
struct Noise {
    std::uint32_t state;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) * (2.0f / 4294967296.0f) - 1.0f;
    }
};

// Naive oscillators are cheap; polyBLEP takes the worst aliasing off the saw and the pulse.
double polyBlep(double phase, double step) {
    if (phase < step) {
        const double t = phase / step;
        return t + t - t * t - 1.0;
    }
    if (phase > 1.0 - step) {
        const double t = (phase - 1.0) / step;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

struct Mix {
    std::vector<float> left, right, echoSend, reverbSend;
};

// Adds one sample at index i with pan from -1 (left) to 1 (right).
inline void put(Mix& mix, std::size_t i, float value, float pan) {
    mix.left[i] += value * (1.0f - 0.5f * pan);
    mix.right[i] += value * (1.0f + 0.5f * pan);
}

void renderNote(Mix& mix, const Note& note, std::uint32_t seed) {
    const std::size_t total = mix.left.size();
    const std::size_t first = static_cast<std::size_t>(std::max(0.0, note.time) * kRate);
    if (first >= total) return;
    // Each sound runs until its envelope is below about 1 %, so no note ends in a click.
    double tail = 0.0;
    switch (note.instrument) {
        case Instrument::Kick:
            tail = 0.8;
            break;
        case Instrument::Snare:
            tail = 0.45;
            break;
        case Instrument::Hat:
            tail = 0.07;
            break;
        case Instrument::OpenHat:
            tail = 0.6;
            break;
        case Instrument::Crash:
            tail = 3.5;
            break;
        case Instrument::Bass:
            tail = note.duration + 0.05;
            break;
        case Instrument::Pad:
            tail = note.duration + 0.9;
            break;
        case Instrument::Lead:
            tail = note.duration + 0.12;
            break;
        case Instrument::Arp:
            tail = 0.35;
            break;
        case Instrument::Swell:
            tail = note.duration;
            break;
    }
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(tail * kRate), total - first);
    Noise noise{seed * 2654435761u + 12345u};
    const double hz = midiHz(note.midi);
    const double step = hz / kRate;
    const float v = note.velocity;
    double phase = 0.0, phase2 = 0.25;
    float low = 0.0f, low2 = 0.0f, high = 0.0f;
    // Six detuned squares make a metallic cymbal body (the classic drum machine trick).
    static constexpr double kMetal[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    double metal[6] = {0, 0, 0, 0, 0, 0};
    for (std::size_t k = 0; k < count; ++k) {
        const double t = static_cast<double>(k) / kRate;
        const std::size_t i = first + k;
        switch (note.instrument) {
            case Instrument::Kick: {
                const double f = 44.0 + 120.0 * std::exp(-t * 30.0);
                phase += f / kRate;
                float s = static_cast<float>(std::sin(kTau * phase) * std::exp(-t * 6.5));
                if (t < 0.004) s += noise.next() * 0.3f * static_cast<float>(1.0 - t / 0.004);
                put(mix, i, s * 0.8f * v, 0.0f);
                break;
            }
            case Instrument::Snare: {
                phase += 182.0 / kRate;
                const float n = noise.next();
                low += 0.35f * (n - low);
                const float body = static_cast<float>(std::sin(kTau * phase) * std::exp(-t * 22.0));
                const float hiss = (n - low) * static_cast<float>(std::exp(-t * 13.0));
                put(mix, i, (0.45f * body + 0.6f * hiss) * v, 0.08f);
                mix.reverbSend[i] += hiss * 0.15f * v;
                break;
            }
            case Instrument::Hat:
            case Instrument::OpenHat:
            case Instrument::Crash: {
                float s = 0.0f;
                for (int m = 0; m < 6; ++m) {
                    metal[m] += kMetal[m] * (note.instrument == Instrument::Crash ? 1.7 : 3.1) / kRate;
                    if (metal[m] >= 1.0) metal[m] -= 1.0;
                    s += metal[m] < 0.5 ? 1.0f : -1.0f;
                }
                s = s * 0.12f + noise.next() * 0.55f;
                low += 0.55f * (s - low);
                high = s - low;  // crude high-pass: what the one-pole low-pass leaves out
                const double decay = note.instrument == Instrument::Hat       ? 55.0
                                     : note.instrument == Instrument::OpenHat ? 9.0
                                                                              : 1.5;
                const float gain = note.instrument == Instrument::Crash ? 0.2f : 0.26f;
                const float pan = note.instrument == Instrument::Crash ? -0.3f : 0.35f;
                put(mix, i, high * gain * v * static_cast<float>(std::exp(-t * decay)), pan);
                break;
            }
            case Instrument::Bass: {
                phase += step;
                if (phase >= 1.0) phase -= 1.0;
                const double saw = 2.0 * phase - 1.0 - polyBlep(phase, step);
                const double sub = std::sin(kTau * phase);
                const float env = static_cast<float>(
                    std::min(1.0, t / 0.004) * (t < note.duration ? 0.75 + 0.25 * std::exp(-t * 9.0)
                                                                  : 0.75 * std::exp(-(t - note.duration) * 90.0)));
                const float cutoff = static_cast<float>(0.05 + 0.22 * std::exp(-t * 14.0));
                low += cutoff * (static_cast<float>(saw) - low);
                low2 += cutoff * (low - low2);
                put(mix, i, (low2 * 0.55f + static_cast<float>(sub) * 0.4f) * env * 0.42f * v, 0.0f);
                break;
            }
            case Instrument::Pad: {
                const double s1 = step * 1.0040, s2 = step * 0.9960;
                phase += s1;
                if (phase >= 1.0) phase -= 1.0;
                phase2 += s2;
                if (phase2 >= 1.0) phase2 -= 1.0;
                const float a = static_cast<float>(2.0 * phase - 1.0 - polyBlep(phase, s1));
                const float b = static_cast<float>(2.0 * phase2 - 1.0 - polyBlep(phase2, s2));
                const float env = static_cast<float>(std::min(1.0, t / 0.25) *
                                                     (t < note.duration ? 1.0 : std::exp(-(t - note.duration) * 7.0)));
                low += 0.1f * (a - low);
                low2 += 0.1f * (b - low2);
                mix.left[i] += (low * 0.8f + low2 * 0.2f) * env * 0.1f * v;
                mix.right[i] += (low * 0.2f + low2 * 0.8f) * env * 0.1f * v;
                mix.reverbSend[i] += (low + low2) * env * 0.05f * v;
                break;
            }
            case Instrument::Lead: {
                const double vibrato = t > 0.18 ? 1.0 + 0.006 * std::sin(kTau * 5.5 * t) : 1.0;
                const double s = step * vibrato;
                phase += s;
                if (phase >= 1.0) phase -= 1.0;
                // A 30 % pulse sits 0.4 below zero on average; centring it keeps the lead from pushing the whole
                // mix off-centre for as long as it plays.
                constexpr double kDuty = 0.3;
                double pulse = (phase < kDuty ? 1.0 : -1.0) - (2.0 * kDuty - 1.0) + polyBlep(phase, s);
                double shifted = phase + 1.0 - kDuty;
                if (shifted >= 1.0) shifted -= 1.0;
                pulse -= polyBlep(shifted, s);
                const float env = static_cast<float>(
                    std::min(1.0, t / 0.01) *
                    (t < note.duration ? 0.7 + 0.3 * std::exp(-t * 6.0) : 0.7 * std::exp(-(t - note.duration) * 40.0)));
                low += 0.3f * (static_cast<float>(pulse) - low);
                const float out = low * env * 0.17f * v;
                put(mix, i, out, -0.1f);
                mix.echoSend[i] += out;
                mix.reverbSend[i] += out * 0.5f;
                break;
            }
            case Instrument::Arp: {
                phase += step;
                if (phase >= 1.0) phase -= 1.0;
                const double tri = 4.0 * std::abs(phase - 0.5) - 1.0;
                const double saw = 2.0 * phase - 1.0 - polyBlep(phase, step);
                const float out = static_cast<float>((tri * 0.7 + saw * 0.3) * std::exp(-t * 14.0)) * 0.14f * v;
                put(mix, i, out, ((note.midi % 3) - 1) * 0.5f);
                mix.echoSend[i] += out * 0.6f;
                mix.reverbSend[i] += out * 0.4f;
                break;
            }
            case Instrument::Swell: {
                const float n = noise.next();
                const float rise = static_cast<float>(t / note.duration);
                low += (0.02f + 0.5f * rise * rise) * (n - low);
                put(mix, i, low * rise * rise * 0.5f * v, 0.0f);
                break;
            }
        }
    }
}

// The score. Chords are given by their root and whether they are minor; melodies in MIDI numbers.
struct Chord {
    int root;  // MIDI note of the root in the bass register
    bool minor;
};
constexpr Chord Am{45, true}, F{41, false}, C{48, false}, G{43, false}, Dm{38, true}, E{40, false}, Em{40, true};

class Score {
public:
    std::vector<Note> notes;

    void add(Instrument instrument, int s, double beat, double beats, int midi, float velocity) {
        notes.push_back({instrument, beatTime(s, beat), beats * beatLength(s), midi, velocity});
    }

    void pad(int s, double beat, double beats, Chord chord, float velocity = 1.0f) {
        const int third = chord.minor ? 3 : 4;
        const int base = chord.root + 12;
        for (int interval : {0, third, 7, 12}) add(Instrument::Pad, s, beat, beats, base + interval, velocity);
    }

    void bass(int s, double beat, Chord chord, const char* pattern, float velocity = 1.0f) {
        // One character per eighth: 'r' root, 'o' octave, 'f' fifth, '.' rest, '-' holds the previous note.
        for (int k = 0; pattern[k] != 0; ++k) {
            int midi = chord.root;
            if (pattern[k] == '.' || pattern[k] == '-') continue;
            if (pattern[k] == 'o') midi += 12;
            if (pattern[k] == 'f') midi += 7;
            int length = 1;
            while (pattern[k + length] == '-') ++length;
            add(Instrument::Bass, s, beat + k * 0.5, length * 0.5 - 0.08, midi, velocity);
        }
    }

    void drums(int s, double beat, const char* kick, const char* snare, const char* hat, float velocity = 1.0f) {
        // Sixteenths: 'x' hit, 'o' open hat, 'g' ghost (soft) hit.
        for (int k = 0; kick[k] != 0; ++k) {
            if (kick[k] == 'x') add(Instrument::Kick, s, beat + k * 0.25, 0.25, 0, velocity);
        }
        for (int k = 0; snare[k] != 0; ++k) {
            if (snare[k] == 'x') add(Instrument::Snare, s, beat + k * 0.25, 0.25, 0, velocity);
            if (snare[k] == 'g') add(Instrument::Snare, s, beat + k * 0.25, 0.25, 0, velocity * 0.35f);
        }
        for (int k = 0; hat[k] != 0; ++k) {
            if (hat[k] == 'x') add(Instrument::Hat, s, beat + k * 0.25, 0.25, 0, velocity * (k % 2 ? 0.6f : 1.0f));
            if (hat[k] == 'o') add(Instrument::OpenHat, s, beat + k * 0.25, 0.25, 0, velocity * 0.8f);
        }
    }

    void arpeggio(int s, double beat, double beats, Chord chord, float velocity) {
        const int third = chord.minor ? 3 : 4;
        const int steps[8] = {0, 7, 12, third + 12, 19, third + 12, 12, 7};
        for (int k = 0; k < static_cast<int>(beats * 4); ++k) {
            add(Instrument::Arp, s, beat + k * 0.25, 0.25, chord.root + 24 + steps[k % 8], velocity);
        }
    }

    // A melody: pairs of (MIDI note or 0 for a rest, length in eighths).
    void melody(int s, double beat, std::initializer_list<std::pair<int, int>> line, float velocity = 1.0f,
                int transpose = 0) {
        double at = beat;
        for (const auto& [midi, eighths] : line) {
            if (midi != 0) add(Instrument::Lead, s, at, eighths * 0.5 - 0.06, midi + transpose, velocity);
            at += eighths * 0.5;
        }
    }

    void accent(int s, float velocity = 1.0f) {
        add(Instrument::Crash, s, 0.0, 1.0, 0, velocity);
        add(Instrument::Kick, s, 0.0, 0.25, 0, velocity);
    }
};

// Note names used in the melodies (MIDI numbers).
constexpr int G4 = 67, A4 = 69, B4 = 71, C5 = 72, D5 = 74, E5 = 76, F5 = 77, G5 = 79, A5 = 81, F4 = 65, E4 = 64;
constexpr int B5 = 83, C6 = 84, D4 = 62, Gs4 = 68;

const char* kFourOnFloor = "x...x...x...x...";
const char* kBackbeat = "....x.......x...";
const char* kEighthHats = "x.x.x.x.x.x.x.xo";

// The main theme over Am F C G, four bars.
void themeA(Score& score, int s, double beat, float velocity, int transpose = 0) {
    score.melody(s, beat,
                 {{E5, 2},
                  {A4, 1},
                  {C5, 1},
                  {E5, 2},
                  {D5, 1},
                  {C5, 1},  // Am
                  {C5, 3},
                  {A4, 1},
                  {F4, 2},
                  {A4, 2},  // F
                  {G4, 2},
                  {C5, 1},
                  {E5, 1},
                  {G5, 2},
                  {E5, 2},  // C
                  {D5, 4},
                  {B4, 2},
                  {G4, 2}},  // G
                 velocity, transpose);
}

// The answer, ending on the tonic, four bars over Am F E Am (or with the last bar held).
void themeB(Score& score, int s, double beat, float velocity) {
    score.melody(s, beat,
                 {{A5, 2},
                  {G5, 1},
                  {E5, 1},
                  {C5, 2},
                  {E5, 2},  // Am
                  {F5, 3},
                  {E5, 1},
                  {C5, 2},
                  {A4, 2},  // F
                  {B4, 2},
                  {Gs4, 2},
                  {B4, 1},
                  {D5, 1},
                  {E5, 2},  // E
                  {A4, 6},
                  {0, 2}},  // Am
                 velocity);
}

Score compose() {
    Score score;
    // Lead-in: a rising noise swell and two pick-up notes into the intro's first downbeat at 1.1 s.
    score.add(Instrument::Swell, LeadIn, 0.0, 2.0, 0, 0.45f);
    score.add(Instrument::Arp, LeadIn, 1.0, 0.5, 64, 0.8f);
    score.add(Instrument::Arp, LeadIn, 1.5, 0.5, 68, 0.8f);

    // Intro (1.1 s): pads and a sparkling arpeggio, no drums yet; hats creep in for the second half.
    const Chord introChords[4] = {Am, F, C, G};
    for (int bar = 0; bar < 4; ++bar) {
        score.pad(Intro, bar * 4, 4, introChords[bar], 1.3f);
        score.arpeggio(Intro, bar * 4, 4, introChords[bar], 0.55f + 0.12f * bar);
        score.add(Instrument::Bass, Intro, bar * 4, 3.8, introChords[bar].root, 0.8f);
        if (bar >= 2) score.drums(Intro, bar * 4, "", "", "..x...x...x...x.", 0.7f);
    }
    score.add(Instrument::Crash, Intro, 0.0, 1.0, 0, 0.6f);
    score.add(Instrument::Kick, Intro, 0.0, 0.25, 0, 0.8f);
    score.add(Instrument::Swell, Intro, 14.0, 2.0, 0, 0.9f);
    score.drums(Intro, 15, "", "..gg", "", 0.8f);

    // Logo (8.8 s): the groove starts and the theme enters.
    score.accent(Logo);
    for (int bar = 0; bar < 4; ++bar) {
        score.pad(Logo, bar * 4, 4, introChords[bar], 0.7f);
        score.bass(Logo, bar * 4, introChords[bar], "r.rorfr.r.rorfor");
        score.drums(Logo, bar * 4, kFourOnFloor, bar == 3 ? "....x.......x.xx" : kBackbeat, kEighthHats);
    }
    themeA(score, Logo, 0, 1.0f);

    // The story, one section per stage; each opens with an accent.
    // Stage 1 (16.8 s): once upon a time; half-time, the wand sparkles.
    score.accent(Story1, 0.8f);
    score.pad(Story1, 0, 4, Dm, 0.9f);
    score.pad(Story1, 4, 4, Am, 0.9f);
    score.bass(Story1, 0, Dm, "r-----..r-----..");
    score.bass(Story1, 4, Am, "r-----..r---f-o-");
    score.drums(Story1, 0, "x.......x.......", "........x.......", "x...x...x...x...");
    score.drums(Story1, 4, "x.......x.......", "........x.....g.", "x...x...x...x.x.");
    score.arpeggio(Story1, 0, 4, Dm, 0.5f);
    score.arpeggio(Story1, 4, 4, Am, 0.5f);
    // Stage 2 (20.7 s): the broom ride; fast hats and a galloping bass.
    score.accent(Story2);
    score.pad(Story2, 0, 4, F, 0.7f);
    score.pad(Story2, 4, 4, G, 0.7f);
    score.bass(Story2, 0, F, "rrorrrorrrorrfor");
    score.bass(Story2, 4, G, "rrorrrorrrorrfor");
    for (int bar = 0; bar < 2; ++bar) score.drums(Story2, bar * 4, kFourOnFloor, kBackbeat, "xxxxxxxxxxxxxxxo");
    score.melody(
        Story2, 0,
        {{C5, 1}, {F5, 1}, {A5, 2}, {G5, 1}, {F5, 1}, {E5, 2}, {D5, 1}, {G5, 1}, {B5, 2}, {A5, 1}, {G5, 1}, {D5, 2}});
    // Stage 3 (24.7 s): the gallows game; tense staccato.
    score.accent(Story3);
    score.pad(Story3, 0, 4, Am, 0.6f);
    score.pad(Story3, 4, 4, E, 0.6f);
    score.bass(Story3, 0, Am, "r.r.r.r.r.r.f.o.");
    score.bass(Story3, 4, E, "r.r.r.r.r.r.f.o.");
    for (int bar = 0; bar < 2; ++bar) score.drums(Story3, bar * 4, "x..x..x.x..x..x.", "....x.......x..g", kEighthHats);
    score.melody(Story3, 0,
                 {{E5, 1}, {0, 1}, {E5, 1}, {F5, 1}, {E5, 2}, {C5, 2}, {B4, 1}, {0, 1}, {Gs4, 1}, {B4, 1}, {E5, 4}});
    // Stage 4 (28.649 s): hands off! Stop-time hits and a cheeky answer.
    score.accent(Story4);
    score.pad(Story4, 0, 4, F, 0.8f);
    score.pad(Story4, 4, 4, G, 0.8f);
    score.bass(Story4, 0, F, "r.....r.....r.r.");
    score.bass(Story4, 4, G, "r.....r.....r.r.");
    for (int bar = 0; bar < 2; ++bar) score.drums(Story4, bar * 4, "x.....x.....x.x.", "x.....x.....x.x.", "");
    score.melody(Story4, 1, {{A5, 1}, {G5, 1}, {F5, 2}, {0, 4}, {B5, 1}, {A5, 1}, {G5, 2}});
    // Stage 5 (32.58 s): the cheese guillotine; a snare roll builds up.
    score.accent(Story5);
    score.pad(Story5, 0, 4, Dm, 0.8f);
    score.pad(Story5, 4, 4, E, 0.8f);
    score.bass(Story5, 0, Dm, "rorororororororo");
    score.bass(Story5, 4, E, "rorororororororo");
    score.drums(Story5, 0, kFourOnFloor, "....x.......x...", kEighthHats);
    score.drums(Story5, 4, kFourOnFloor, "x.x.x.x.xxxxxxxx", kEighthHats);
    score.arpeggio(Story5, 0, 8, Dm, 0.45f);
    // Stage 6 (36.58 s): the getaway; full groove, the answer theme, then the main theme.
    score.accent(Story6);
    const Chord story6Chords[7] = {Am, F, E, Am, F, C, G};
    for (int bar = 0; bar < 7; ++bar) {
        score.pad(Story6, bar * 4, 4, story6Chords[bar], 0.7f);
        score.bass(Story6, bar * 4, story6Chords[bar], "r.rorfr.r.rorfor");
        score.drums(Story6, bar * 4, kFourOnFloor, bar == 6 ? "....x...x.x.xxxx" : kBackbeat, kEighthHats);
    }
    themeB(score, Story6, 0, 1.0f);
    score.melody(Story6, 16,
                 {{C5, 2}, {A4, 2}, {F4, 2}, {A4, 2}, {E5, 2}, {G5, 2}, {C6, 4}, {B5, 3}, {A5, 1}, {G5, 4}});

    // Credits (50.3 s): the finale, the main theme an octave up with the arpeggio, then the answer.
    score.accent(Credits);
    const Chord creditChords[7] = {Am, F, C, G, Am, F, E};
    for (int bar = 0; bar < 7; ++bar) {
        score.pad(Credits, bar * 4, 4, creditChords[bar], 0.8f);
        score.arpeggio(Credits, bar * 4, 4, creditChords[bar], 0.45f);
        score.bass(Credits, bar * 4, creditChords[bar], "r.rorfr.r.rorfor");
        score.drums(Credits, bar * 4, kFourOnFloor, bar == 6 ? "....x...xxx.xxxx" : kBackbeat, "xxx.xxx.xxx.xxxo");
    }
    themeA(score, Credits, 0, 1.0f, 12);
    score.melody(Credits, 16,
                 {{A5, 2},
                  {G5, 1},
                  {E5, 1},
                  {C5, 2},
                  {E5, 2},
                  {F5, 3},
                  {E5, 1},
                  {C5, 2},
                  {A4, 2},
                  {B4, 2},
                  {Gs4, 2},
                  {B4, 1},
                  {D5, 1},
                  {E5, 2}});

    // Coda (64.0 s): F, G, then a long A minor that rings out while the show fades.
    score.accent(Coda, 0.9f);
    score.pad(Coda, 0, 4, F, 0.8f);
    score.pad(Coda, 4, 4, G, 0.8f);
    score.pad(Coda, 8, 3.0, Am, 0.8f);
    score.bass(Coda, 0, F, "r-------");
    score.bass(Coda, 4, G, "r-------");
    score.add(Instrument::Bass, Coda, 8, 2.8, Am.root, 1.0f);
    score.drums(Coda, 0, "x.......x.......", "", "x.x.x.x.x.x.x.x.", 0.7f);
    score.drums(Coda, 4, "x.......x.......", "............xxxx", "x.x.x.x.x.x.x.x.", 0.7f);
    score.add(Instrument::Crash, Coda, 8, 1.0, 0, 0.8f);
    score.add(Instrument::Kick, Coda, 8, 0.25, 0, 1.0f);
    score.melody(Coda, 0, {{C6, 4}, {A5, 4}, {B5, 4}, {G5, 4}, {A5, 6}}, 0.8f);
    score.arpeggio(Coda, 8, 2, Am, 0.4f);
    return score;
}

// A ping-pong echo of about three quarters of a beat on the lead and the arpeggio.
void applyEcho(Mix& mix) {
    const std::size_t delay = static_cast<std::size_t>(0.36 * kRate);
    std::vector<float> tapLeft(mix.left.size(), 0.0f), tapRight(mix.left.size(), 0.0f);
    for (std::size_t i = delay; i < mix.left.size(); ++i) {
        tapLeft[i] = 0.35f * mix.echoSend[i - delay] + 0.45f * tapRight[i - delay];
        tapRight[i] = 0.45f * tapLeft[i - delay];
        mix.left[i] += tapLeft[i];
        mix.right[i] += tapRight[i];
    }
}

// A small room: four damped feedback combs in parallel, then two allpasses (the classic Schroeder layout with
// Freeverb's delay lengths); the right channel hears the room 23 samples later than the left, for width.
void applyReverb(Mix& mix) {
    static constexpr std::size_t kCombs[4] = {1116, 1188, 1277, 1356};
    static constexpr std::size_t kAllpasses[2] = {556, 441};
    const std::size_t n = mix.left.size();
    std::vector<float> wet(n, 0.0f);
    for (std::size_t length : kCombs) {
        std::vector<float> line(length, 0.0f);
        float damped = 0.0f;
        std::size_t at = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const float out = line[at];
            damped += 0.3f * (out - damped);
            line[at] = mix.reverbSend[i] + damped * 0.82f;
            wet[i] += out;
            if (++at == length) at = 0;
        }
    }
    for (std::size_t length : kAllpasses) {
        std::vector<float> line(length, 0.0f);
        std::size_t at = 0;
        for (std::size_t i = 0; i < n; ++i) {
            const float delayed = line[at];
            const float input = wet[i];
            line[at] = input + delayed * 0.5f;
            wet[i] = delayed - input;
            if (++at == length) at = 0;
        }
    }
    constexpr std::size_t kSpread = 23;
    for (std::size_t i = 0; i < n; ++i) {
        mix.left[i] += wet[i] * 0.1f;
        if (i >= kSpread) mix.right[i] += wet[i - kSpread] * 0.1f;
    }
}

// A one-pole high-pass at 5 Hz: what no voice should have but every sum of decaying sines leaves, the kick's
// first half-wave above all. Well below the kick's 44 Hz, so nothing audible goes with it.
void blockDc(std::vector<float>& channel) {
    const double pole = std::exp(-kTau * 5.0 / kRate);
    double previous = 0.0, out = 0.0;
    for (float& sample : channel) {
        out = sample - previous + pole * out;
        previous = sample;
        sample = static_cast<float>(out);
    }
}

}  // namespace

Bytes makeTune() {
    const std::size_t frames = static_cast<std::size_t>(kLength * kRate);
    Mix mix;
    mix.left.assign(frames, 0.0f);
    mix.right.assign(frames, 0.0f);
    mix.echoSend.assign(frames, 0.0f);
    mix.reverbSend.assign(frames, 0.0f);
    const Score score = compose();
    for (std::size_t n = 0; n < score.notes.size(); ++n) renderNote(mix, score.notes[n], static_cast<std::uint32_t>(n));
    applyEcho(mix);
    applyReverb(mix);

    // Fade the last second to silence and clip gently; the clip bends the kick's lopsided swing into a little
    // offset of its own, so the DC blocker comes after it, last before 16 bits.
    std::vector<short> pcm(frames * 2);
    for (int c = 0; c < 2; ++c) {
        std::vector<float>& channel = c == 0 ? mix.left : mix.right;
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const float fade = t > kLength - 1.5 ? static_cast<float>((kLength - t) / 1.5) : 1.0f;
            const float x = channel[i] * 0.7f * fade;
            channel[i] = x / (1.0f + std::abs(x) * 0.35f);
        }
        blockDc(channel);
        for (std::size_t i = 0; i < frames; ++i) {
            pcm[2 * i + c] = static_cast<short>(std::lround(std::clamp(channel[i], -1.0f, 1.0f) * 32000.0f));
        }
    }

    lame_t lame = lame_init();
    if (lame == nullptr) return {};
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_num_channels(lame, 2);
    lame_set_mode(lame, JOINT_STEREO);
    lame_set_VBR(lame, vbr_off);
    lame_set_brate(lame, 160);
    lame_set_quality(lame, 7);
    lame_set_bWriteVbrTag(lame, 1);  // the Info frame tells decoders the exact length and the encoder delay
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        return {};
    }
    Bytes mp3;
    std::vector<unsigned char> buffer(1 << 20);
    const std::size_t chunk = 1 << 16;
    for (std::size_t at = 0; at < frames; at += chunk) {
        const int n = static_cast<int>(std::min(chunk, frames - at));
        const int written =
            lame_encode_buffer_interleaved(lame, &pcm[2 * at], n, buffer.data(), static_cast<int>(buffer.size()));
        if (written > 0) mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + written);
    }
    const int flushed = lame_encode_flush(lame, buffer.data(), static_cast<int>(buffer.size()));
    if (flushed > 0) mp3.insert(mp3.end(), buffer.begin(), buffer.begin() + flushed);
    const std::size_t tagSize = lame_get_lametag_frame(lame, buffer.data(), buffer.size());
    if (tagSize > 0 && tagSize <= mp3.size()) std::copy(buffer.begin(), buffer.begin() + tagSize, mp3.begin());
    lame_close(lame);
    return mp3;
}

}  // namespace datagen
