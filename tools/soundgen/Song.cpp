#include "Song.h"

#include <algorithm>
#include <vector>

#include "Instruments.h"
#include "Random.h"

namespace soundgen {
namespace {

constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

/// Chord progressions as scale degrees (0 = tonic), four bars each.
const std::vector<std::vector<int>> kMajorProgressions = {{0, 4, 5, 3}, {0, 3, 4, 3}, {5, 3, 0, 4},
                                                          {0, 5, 3, 4}, {3, 4, 0, 0}, {0, 2, 3, 4}};
const std::vector<std::vector<int>> kMinorProgressions = {{0, 5, 2, 6}, {0, 3, 4, 0}, {0, 6, 5, 6}, {5, 6, 0, 0}};

enum class Part { Intro, Verse, Chorus, Break, Outro };

struct Section {
    Part part;
    int bars;
};

/// One note of a melody: when (in eighths from the start of its two-bar motif), how long, and which
/// step above the chord's root (in scale steps).
struct MotifNote {
    int slot;
    int length;
    int step;
};

class SongWriter {
public:
    explicit SongWriter(int index) : random_(0x50A6000ull + static_cast<uint64_t>(index) * 7919) {
        bpm_ = 124 + random_.between(0, 26);
        root_ = 52 + random_.between(0, 9);  // E3 .. C#4 as the bass register's tonic
        minor_ = index % 4 == 3;             // mostly bright major keys, a few minor ones
        const auto& progressions = minor_ ? kMinorProgressions : kMajorProgressions;
        progression_ = progressions[static_cast<size_t>(random_.between(0, static_cast<int>(progressions.size()) - 1))];
        chorusProgression_ =
            progressions[static_cast<size_t>(random_.between(0, static_cast<int>(progressions.size()) - 1))];
        leadVoice_ = random_.between(0, 2);
        swing_ = random_.chance(0.3) ? 0.12 : 0.0;
        verseMotif_ = makeMotif(0.45);
        chorusMotif_ = makeMotif(0.65);
    }

    StereoBuffer render() {
        const std::vector<Section> sections = {{Part::Intro, 4},  {Part::Verse, 8}, {Part::Chorus, 8},
                                               {Part::Verse, 8},  {Part::Break, 4}, {Part::Chorus, 8},
                                               {Part::Chorus, 4}, {Part::Outro, 4}};
        int totalBars = 0;
        for (const Section& s : sections) totalBars += s.bars;
        const size_t length = static_cast<size_t>(secondsToSamples(totalBars * barSeconds() + 2.5));
        out_.left.assign(length, 0.0f);
        out_.right.assign(length, 0.0f);

        int bar = 0;
        for (const Section& section : sections) {
            for (int b = 0; b < section.bars; ++b, ++bar) renderBar(section.part, bar, b);
        }
        finish(totalBars);
        return std::move(out_);
    }

private:
    double beatSeconds() const { return 60.0 / bpm_; }
    double barSeconds() const { return 4 * beatSeconds(); }

    int scaleNote(int degree) const {
        const int* scale = minor_ ? kMinor : kMajor;
        const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
        return root_ + 12 * octave + scale[((degree % 7) + 7) % 7];
    }

    std::vector<MotifNote> makeMotif(double density) {
        std::vector<MotifNote> motif;
        int step = random_.between(0, 4);
        for (int slot = 0; slot < 16;) {
            const bool strong = slot % 4 == 0;
            if (random_.chance(strong ? 0.85 : density)) {
                const int length = random_.chance(0.3) ? 2 : 1;
                // Strong beats land on chord tones (0, 2, 4 steps above the root); others wander.
                if (strong) {
                    const int tones[] = {0, 2, 4, 7};
                    step = tones[random_.between(0, 3)];
                } else {
                    step = std::clamp(step + random_.between(-2, 2), -2, 9);
                }
                motif.push_back({slot, length, step});
                slot += length;
            } else {
                ++slot;
            }
        }
        return motif;
    }

    void place(const Buffer& note, double seconds, float gain, float pan) {
        // Equal-power pan, -1 left to 1 right.
        const double angle = (pan + 1) * kPi / 4;
        mixInto(out_.left, note, secondsToSamples(seconds), gain * static_cast<float>(std::cos(angle)));
        mixInto(out_.right, note, secondsToSamples(seconds), gain * static_cast<float>(std::sin(angle)));
    }

    double eighthTime(double barStart, int eighth) const {
        const double swing = (eighth % 2) ? swing_ * beatSeconds() : 0.0;
        return barStart + eighth * beatSeconds() / 2 + swing;
    }

    void renderBar(Part part, int bar, int barInSection) {
        const double start = bar * barSeconds();
        const std::vector<int>& chords = part == Part::Chorus ? chorusProgression_ : progression_;
        const int chord = chords[static_cast<size_t>(barInSection % 4)];
        const bool drums = part == Part::Verse || part == Part::Chorus;

        // Pad: the chord, held for the bar.
        std::vector<double> chordNotes = {double(scaleNote(chord) + 12), double(scaleNote(chord + 2) + 12),
                                          double(scaleNote(chord + 4) + 12)};
        place(instruments::pad(chordNotes, barSeconds()), start, part == Part::Break ? 0.5f : 0.32f, 0.0f);

        if (drums) {
            for (int beat = 0; beat < 4; ++beat) {
                const double t = start + beat * beatSeconds();
                if (beat % 2 == 0 || (part == Part::Chorus && random_.chance(0.15)))
                    place(instruments::kick(), t, 0.9f, 0.0f);
                if (beat % 2 == 1) place(instruments::snare(random_), t, 0.42f, 0.05f);
            }
            for (int eighth = 0; eighth < 8; ++eighth) {
                const bool open = eighth == 7 && barInSection % 2 == 1;
                place(instruments::hat(random_, open), eighthTime(start, eighth), eighth % 2 ? 0.16f : 0.22f, 0.45f);
            }
            // Bass: eighth-note root and fifth figure.
            for (int eighth = 0; eighth < 8; ++eighth) {
                const int degree = (eighth == 3 || eighth == 6) ? chord + 4 : chord;
                const int note = scaleNote(degree) - (degree >= chord + 4 ? 12 : 0) - 12;
                place(instruments::bass(note, beatSeconds() * 0.45), eighthTime(start, eighth), 0.55f, 0.0f);
            }
        }
        if (part == Part::Chorus || (part == Part::Verse && barInSection >= 4)) {
            for (int quarter = 0; quarter < 4; ++quarter)
                place(instruments::sleighBells(random_), start + (quarter + 0.5) * beatSeconds(), 0.5f, -0.35f);
        }
        // Arpeggio in the verses and choruses: chord tones in sixteenths.
        if (drums) {
            const int pattern[] = {0, 2, 4, 7, 4, 2, 4, 7};
            for (int sixteenth = 0; sixteenth < 16; ++sixteenth) {
                const int note = scaleNote(chord + pattern[sixteenth % 8]) + 12;
                place(instruments::pluck(note, beatSeconds() / 4), start + sixteenth * beatSeconds() / 4, 0.1f, -0.5f);
            }
        }
        renderMelody(part, bar, barInSection, chord, start);
    }

    void renderMelody(Part part, int bar, int barInSection, int chord, double start) {
        if (part == Part::Intro && barInSection < 2) return;
        const std::vector<MotifNote>& motif = part == Part::Chorus ? chorusMotif_ : verseMotif_;
        const int half = barInSection % 2;  // which bar of the two-bar motif
        const bool answer = (barInSection / 2) % 2 == 1;
        for (const MotifNote& n : motif) {
            if (n.slot / 8 != half) continue;
            int step = n.step;
            // Every second phrase answers the first: the same rhythm, its last notes moved.
            if (answer && n.slot >= 12) step = std::max(-2, step - 2);
            const int note = scaleNote(chord + step) + 24;
            const double t = eighthTime(start, n.slot % 8);
            const double seconds = n.length * beatSeconds() / 2 * 0.95;
            const bool soft = part == Part::Intro || part == Part::Break || part == Part::Outro;
            if (soft || leadVoice_ == 0) {
                place(instruments::bell(note + 12, seconds), t, 0.3f, 0.25f);
            } else if (leadVoice_ == 1) {
                place(instruments::lead(note, seconds), t, 0.22f, 0.1f);
            } else {
                place(instruments::pluck(note, seconds * 1.5), t, 0.3f, 0.15f);
                place(instruments::bell(note + 12, seconds), t, 0.12f, -0.2f);
            }
        }
        (void)bar;
    }

    void finish(int totalBars) {
        // Fade the last two bars and the tail, then level the master.
        const double fadeStart = (totalBars - 2) * barSeconds();
        for (size_t i = 0; i < out_.left.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            if (t <= fadeStart) continue;
            const float gain = static_cast<float>(std::max(0.0, 1 - (t - fadeStart) / (2 * barSeconds() + 2.5)));
            out_.left[i] *= gain;
            out_.right[i] *= gain;
        }
        softClip(out_.left, 1.2f);
        softClip(out_.right, 1.2f);
        float peak = 0;
        for (float s : out_.left) peak = std::max(peak, std::fabs(s));
        for (float s : out_.right) peak = std::max(peak, std::fabs(s));
        if (peak > 0) {
            const float scale = 0.89f / peak;
            for (float& s : out_.left) s *= scale;
            for (float& s : out_.right) s *= scale;
        }
    }

    Random random_;
    int bpm_;
    int root_;
    bool minor_;
    std::vector<int> progression_;
    std::vector<int> chorusProgression_;
    int leadVoice_;
    double swing_;
    std::vector<MotifNote> verseMotif_;
    std::vector<MotifNote> chorusMotif_;
    StereoBuffer out_;
};

}  // namespace

StereoBuffer composeSong(int index) { return SongWriter(index).render(); }

}  // namespace soundgen
