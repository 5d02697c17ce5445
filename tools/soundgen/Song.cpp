#include "Song.h"

#include <algorithm>
#include <array>
#include <vector>

#include "Instruments.h"
#include "Random.h"

namespace soundgen {
namespace {

constexpr int kSongCount = 18;
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};

/// Four-bar chord progressions as scale degrees (0 = tonic): each song takes one of its mode's,
/// never one another song has.
const std::vector<std::vector<int>> kMajorProgressions = {{0, 4, 5, 3}, {0, 5, 3, 4}, {0, 3, 4, 3}, {5, 3, 0, 4},
                                                          {0, 2, 3, 4}, {3, 4, 2, 5}, {0, 3, 1, 4}, {0, 1, 3, 4},
                                                          {3, 0, 4, 5}, {1, 4, 0, 5}, {0, 5, 1, 4}, {4, 3, 0, 0}};
const std::vector<std::vector<int>> kMinorProgressions = {{0, 5, 2, 6}, {0, 3, 4, 0}, {0, 6, 5, 6}, {5, 6, 0, 0},
                                                          {0, 3, 6, 2}, {0, 5, 3, 4}, {3, 4, 0, 0}, {0, 2, 5, 6},
                                                          {5, 3, 0, 4}, {0, 6, 3, 4}, {2, 5, 0, 6}, {0, 4, 5, 3}};

enum class Part { Intro, Verse, Pre, Chorus, Bridge, Build, Drop, Break, Outro };

struct Section {
    Part part;
    int bars;
    bool upAStep = false;  // the last chorus, a whole tone higher
};

/// The songs' forms: verse and chorus with a bridge; build and drop; chorus first; with a
/// pre-chorus. Every one starts with a bar or two of the band and ends on a chorus up a step.
const std::vector<std::vector<Section>> kForms = {
    {{Part::Intro, 2},
     {Part::Verse, 8},
     {Part::Chorus, 8},
     {Part::Verse, 8},
     {Part::Chorus, 8},
     {Part::Bridge, 8},
     {Part::Chorus, 8, true},
     {Part::Outro, 2, true}},
    {{Part::Intro, 1},
     {Part::Build, 8},
     {Part::Drop, 8},
     {Part::Break, 8},
     {Part::Build, 4},
     {Part::Drop, 8},
     {Part::Drop, 8, true},
     {Part::Outro, 2, true}},
    {{Part::Intro, 1},
     {Part::Chorus, 8},
     {Part::Verse, 8},
     {Part::Chorus, 8},
     {Part::Bridge, 4},
     {Part::Verse, 8},
     {Part::Chorus, 8, true},
     {Part::Chorus, 4, true},
     {Part::Outro, 1, true}},
    {{Part::Intro, 2},
     {Part::Verse, 8},
     {Part::Pre, 4},
     {Part::Chorus, 8},
     {Part::Verse, 8},
     {Part::Pre, 4},
     {Part::Chorus, 8},
     {Part::Chorus, 8, true},
     {Part::Outro, 2, true}},
};

/// Drum grooves on sixteenth steps: kick, snare and hat velocities (0 = none).
struct Groove {
    std::array<float, 16> kick, snare, hat;
    bool clap;     // the backbeat is a clap rather than a snare
    double swing;  // how late the off sixteenths come, in sixteenths
};

const std::vector<Groove> kGrooves = {
    // Four on the floor, open hats on the off-beats.
    {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
     {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
     {0, 0, .8f, 0, 0, 0, .8f, 0, 0, 0, .8f, 0, 0, 0, .8f, 0},
     true,
     0},
    // A rock backbeat.
    {{1, 0, 0, 0, 0, 0, 0, .7f, 1, 0, .8f, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
     {.7f, 0, .5f, 0, .7f, 0, .5f, 0, .7f, 0, .5f, 0, .7f, 0, .5f, 0},
     false,
     0},
    // Half time: one snare a bar, busy hats.
    {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, .9f, 0, 0, 0, 0, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
     {.6f, .3f, .5f, .3f, .6f, .3f, .5f, .3f, .6f, .3f, .5f, .3f, .6f, .3f, .5f, .3f},
     false,
     0},
    // A broken beat with ghost notes.
    {{1, 0, .8f, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, .6f, 0, 0},
     {0, 0, 0, 0, 1, 0, 0, .3f, 0, .3f, 0, 0, 1, 0, 0, .4f},
     {.6f, 0, .5f, 0, .6f, 0, .5f, 0, .6f, 0, .5f, 0, .6f, 0, .5f, 0},
     false,
     0},
    // A shuffle.
    {{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, .6f, 0, 0, 0, 0},
     {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
     {.7f, 0, .5f, 0, .7f, 0, .5f, 0, .7f, 0, .5f, 0, .7f, 0, .5f, 0},
     false,
     0.6},
    // A two-step polka: kick on the beats, snare on every off-beat.
    {{1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
     {0, 0, .6f, 0, 0, 0, .6f, 0, 0, 0, .6f, 0, 0, 0, .6f, 0},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     true,
     0},
};

/// The lead voices: six instruments in three registers, eighteen voices for eighteen songs.
enum class Lead { Bell, Square, Pluck, Organ, Flute, Brass };
constexpr int kLeadInstruments = 6;

/// What tells one song from the others, drawn for all of them at once so that nothing repeats.
struct Plan {
    int tonic;  // pitch class 0 (C) .. 11
    bool minor;
    int bpm;
    std::vector<int> progression;
    Lead lead;
    int leadRegister;  // 0: middle, 1: high, 2: both octaves
    int form;
    int groove;
    int bassStyle;
};

template <class T>
void shuffle(std::vector<T>& items, Random& random) {
    for (size_t i = items.size(); i > 1; --i)
        std::swap(items[i - 1], items[static_cast<size_t>(random.between(0, static_cast<int>(i) - 1))]);
}

std::vector<Plan> planSongs() {
    Random random(0x50A6019);
    // Ten major and eight minor keys, no key twice.
    std::vector<int> majorTonics = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    std::vector<int> minorTonics = majorTonics;
    shuffle(majorTonics, random);
    shuffle(minorTonics, random);
    std::vector<int> modes(kSongCount, 0);
    for (int i = 10; i < kSongCount; ++i) modes[static_cast<size_t>(i)] = 1;
    shuffle(modes, random);
    // Tempos from 96 to 181 BPM, five apart, none twice.
    std::vector<int> tempos;
    for (int i = 0; i < kSongCount; ++i) tempos.push_back(96 + 5 * i);
    shuffle(tempos, random);
    std::vector<int> majorProgressions(kMajorProgressions.size()), minorProgressions(kMinorProgressions.size());
    for (size_t i = 0; i < majorProgressions.size(); ++i) majorProgressions[i] = static_cast<int>(i);
    for (size_t i = 0; i < minorProgressions.size(); ++i) minorProgressions[i] = static_cast<int>(i);
    shuffle(majorProgressions, random);
    shuffle(minorProgressions, random);
    std::vector<int> leads(kSongCount);
    for (int i = 0; i < kSongCount; ++i) leads[static_cast<size_t>(i)] = i;
    shuffle(leads, random);
    std::vector<int> order(kSongCount);
    for (int i = 0; i < kSongCount; ++i) order[static_cast<size_t>(i)] = i;
    shuffle(order, random);

    std::vector<Plan> plans(kSongCount);
    size_t majors = 0, minors = 0;
    for (size_t i = 0; i < plans.size(); ++i) {
        Plan& plan = plans[i];
        plan.minor = modes[i] != 0;
        plan.tonic = plan.minor ? minorTonics[minors] : majorTonics[majors];
        plan.progression = plan.minor ? kMinorProgressions[static_cast<size_t>(minorProgressions[minors])]
                                      : kMajorProgressions[static_cast<size_t>(majorProgressions[majors])];
        (plan.minor ? minors : majors)++;
        plan.bpm = tempos[i];
        plan.lead = static_cast<Lead>(leads[i] % kLeadInstruments);
        plan.leadRegister = leads[i] / kLeadInstruments;
        // Forms, grooves and bass figures go round, in an order of their own, so neighbours differ.
        plan.form = order[i] % static_cast<int>(kForms.size());
        plan.groove = order[i] % static_cast<int>(kGrooves.size());
        plan.bassStyle = (order[i] / 2) % 4;
    }
    return plans;
}

/// One note of a melody: when (in sixteenths from the start of its two-bar motif), how long (in
/// sixteenths), and which step above the chord's root (in scale steps).
struct MotifNote {
    int slot;
    int length;
    int step;
};

class SongWriter {
public:
    SongWriter(int index, const Plan& plan)
        : random_(0x50A6000ull + static_cast<uint64_t>(index) * 7919),
          plan_(plan),
          groove_(kGrooves[static_cast<size_t>(plan.groove)]) {
        // The bass register's tonic, from E2 up to D#3.
        root_ = 40 + (plan.tonic + 8) % 12;
        verseMotif_ = makeMotif(0.35, 2);
        chorusMotif_ = makeMotif(0.6, 1);
        bridgeMotif_ = makeMotif(0.3, 4);
        // The chorus turns the progression round; the bridge leaves the tonic for the subdominant.
        chorusProgression_ = {plan.progression[2], plan.progression[3], plan.progression[0], plan.progression[1]};
        bridgeProgression_ = {3, 4, 5, plan.minor ? 6 : 4};
        arpeggio_ = random_.between(0, 2);
    }

    StereoBuffer render() {
        const std::vector<Section>& sections = kForms[static_cast<size_t>(plan_.form)];
        int totalBars = 0;
        for (const Section& s : sections) totalBars += s.bars;
        const size_t length = static_cast<size_t>(secondsToSamples(totalBars * barSeconds() + 2.5));
        out_.left.assign(length, 0.0f);
        out_.right.assign(length, 0.0f);
        int bar = 0;
        for (size_t s = 0; s < sections.size(); ++s) {
            const Section& section = sections[s];
            const bool last = s + 1 == sections.size();
            for (int b = 0; b < section.bars; ++b, ++bar) {
                const bool fill = !last && b == section.bars - 1 && section.bars >= 4;
                renderBar(section, b, bar * barSeconds(), fill);
            }
        }
        fadeTail(totalBars);
        return std::move(out_);
    }

private:
    double beatSeconds() const { return 60.0 / plan_.bpm; }
    double barSeconds() const { return 4 * beatSeconds(); }
    double sixteenth() const { return beatSeconds() / 4; }

    int scaleNote(int degree, int transpose) const {
        const int* scale = plan_.minor ? kMinor : kMajor;
        const int octave = degree >= 0 ? degree / 7 : (degree - 6) / 7;
        return root_ + transpose + 12 * octave + scale[((degree % 7) + 7) % 7];
    }

    std::vector<MotifNote> makeMotif(double density, int longest) {
        std::vector<MotifNote> motif;
        int step = random_.between(0, 4);
        for (int slot = 0; slot < 32;) {
            const bool strong = slot % 8 == 0;
            if (slot % 2 == 0 && random_.chance(strong ? 0.9 : density)) {
                const int length = 2 * random_.between(1, longest);
                if (strong) {
                    const int tones[] = {0, 2, 4, 7};
                    step = tones[random_.between(0, 3)];
                } else {
                    step = std::clamp(step + random_.between(-2, 2), -2, 9);
                }
                motif.push_back({slot, length, step});
                slot += length;
            } else {
                slot += 2;
            }
        }
        return motif;
    }

    void place(const Buffer& note, double seconds, float gain, float pan) {
        const double angle = (pan + 1) * kPi / 4;
        mixInto(out_.left, note, secondsToSamples(seconds), gain * static_cast<float>(std::cos(angle)));
        mixInto(out_.right, note, secondsToSamples(seconds), gain * static_cast<float>(std::sin(angle)));
    }

    double stepTime(double barStart, int step) const {
        const double late = (step % 2) ? groove_.swing * sixteenth() * 0.5 : 0.0;
        return barStart + step * sixteenth() + late;
    }

    void renderBar(const Section& section, int barInSection, double start, bool fill) {
        const Part part = section.part;
        const int transpose = section.upAStep ? 2 : 0;
        const std::vector<int>& chords = part == Part::Chorus || part == Part::Drop    ? chorusProgression_
                                         : part == Part::Bridge || part == Part::Break ? bridgeProgression_
                                                                                       : plan_.progression;
        const int chord = chords[static_cast<size_t>(barInSection % 4)];
        const int nextChord = chords[static_cast<size_t>((barInSection + 1) % 4)];
        const bool big = part == Part::Chorus || part == Part::Drop;
        const bool drums = part != Part::Break && part != Part::Outro;
        const bool building = part == Part::Build || part == Part::Pre;

        // Pad: the chord held through the bar, louder where the band drops out.
        const std::vector<double> chordNotes = {double(scaleNote(chord, transpose) + 12),
                                                double(scaleNote(chord + 2, transpose) + 12),
                                                double(scaleNote(chord + 4, transpose) + 12)};
        const float padGain = part == Part::Break || part == Part::Bridge ? 0.4f : (big ? 0.22f : 0.28f);
        place(instruments::pad(chordNotes, barSeconds()), start, padGain, 0.0f);

        if (drums) renderDrums(start, big, building, barInSection, fill);
        if (part != Part::Break) renderBass(start, chord, nextChord, transpose, part == Part::Build ? 0.6f : 1.0f);
        if (big || part == Part::Pre) renderArpeggio(start, chord, transpose);
        renderMelody(part, barInSection, chord, transpose, start);
    }

    void renderDrums(double start, bool big, bool building, int barInSection, bool fill) {
        const int fillFrom = fill ? 8 : 16;
        for (int step = 0; step < 16; ++step) {
            const double t = stepTime(start, step);
            if (step >= fillFrom) {
                // The last two beats of a section roll into the next: toms falling, or snares rising.
                if (plan_.groove % 2 == 0) {
                    if (step % 2 == 0)
                        place(instruments::tom(220 - 12.0 * (step - 8)), t, 0.7f, 0.3f - 0.08f * (step - 8));
                } else {
                    place(instruments::snare(random_), t, 0.2f + 0.04f * (step - 8), 0.05f);
                }
                if (step == 8 || step == 12) place(instruments::kick(), t, 0.9f, 0.0f);
                continue;
            }
            // A build leaves out the kick and lets the snare roll in ever faster.
            if (building && barInSection % 4 >= 2) {
                const int every = barInSection % 4 == 3 ? 1 : 2;
                if (step % every == 0) place(instruments::snare(random_), t, 0.15f + 0.015f * step, 0.05f);
                continue;
            }
            if (groove_.kick[static_cast<size_t>(step)] > 0 && !(building && step != 0))
                place(instruments::kick(), t, 0.9f * groove_.kick[static_cast<size_t>(step)], 0.0f);
            const float snare = groove_.snare[static_cast<size_t>(step)];
            if (snare > 0) {
                if (groove_.clap && snare >= 1) {
                    place(instruments::clap(random_), t, 0.55f, -0.05f);
                } else {
                    place(instruments::snare(random_), t, 0.42f * snare, 0.05f);
                }
            }
            const float hat = groove_.hat[static_cast<size_t>(step)];
            if (hat > 0) place(instruments::hat(random_, big && step % 8 == 6), t, 0.2f * hat, 0.45f);
        }
        if (big && barInSection % 4 == 0) place(instruments::sleighBells(random_), start, 0.5f, -0.35f);
        if (big) {
            for (int beat = 0; beat < 4; ++beat)
                place(instruments::sleighBells(random_), start + (beat + 0.5) * beatSeconds(), 0.35f, -0.35f);
        }
    }

    void renderBass(double start, int chord, int nextChord, int transpose, float level) {
        const int root = scaleNote(chord, transpose) - 12;
        const int fifth = scaleNote(chord + 4, transpose) - 12;
        const int third = scaleNote(chord + 2, transpose) - 12;
        // The note a step from the next chord's root, so the line leans into the change.
        const int next = scaleNote(nextChord, transpose) - 12;
        const int approach = next + (next > root ? -1 : 1);
        // Figures on sixteenths: where, how long, and which note (root, third, fifth, octave, approach).
        struct Note {
            int step, length, which;
        };
        static const std::vector<std::vector<Note>> kFigures = {
            // driving eighths with an octave jump and a lead-in
            {{0, 2, 0}, {2, 2, 0}, {4, 2, 3}, {6, 2, 0}, {8, 2, 0}, {10, 2, 2}, {12, 2, 3}, {14, 2, 4}},
            // walking quarters
            {{0, 4, 0}, {4, 4, 1}, {8, 4, 2}, {12, 4, 4}},
            // syncopated
            {{0, 3, 0}, {3, 3, 0}, {6, 2, 2}, {10, 2, 3}, {12, 2, 2}, {14, 2, 4}},
            // climbing arpeggio
            {{0, 2, 0}, {2, 2, 1}, {4, 2, 2}, {6, 2, 3}, {8, 3, 2}, {11, 3, 1}, {14, 2, 4}},
        };
        const int notes[5] = {root, third, fifth, root + 12, approach};
        for (const Note& n : kFigures[static_cast<size_t>(plan_.bassStyle)]) {
            place(instruments::bass(notes[n.which], n.length * sixteenth() * 0.85), stepTime(start, n.step),
                  0.55f * level, 0.0f);
        }
    }

    void renderArpeggio(double start, int chord, int transpose) {
        static const int kPatterns[3][8] = {
            {0, 2, 4, 7, 4, 2, 4, 7}, {0, 4, 7, 9, 7, 4, 2, 4}, {7, 4, 2, 0, 2, 4, 7, 9}};
        const int* pattern = kPatterns[arpeggio_];
        for (int step = 0; step < 16; ++step) {
            const int note = scaleNote(chord + pattern[step % 8], transpose) + 12;
            place(instruments::pluck(note, sixteenth()), stepTime(start, step), 0.08f, -0.5f);
        }
    }

    void renderMelody(Part part, int barInSection, int chord, int transpose, double start) {
        if (part == Part::Intro || part == Part::Outro || part == Part::Build) return;
        const std::vector<MotifNote>& motif = part == Part::Chorus || part == Part::Drop    ? chorusMotif_
                                              : part == Part::Bridge || part == Part::Break ? bridgeMotif_
                                                                                            : verseMotif_;
        const int half = barInSection % 2;
        const bool answer = (barInSection / 2) % 2 == 1;
        for (const MotifNote& n : motif) {
            if (n.slot / 16 != half) continue;
            int step = n.step;
            // Every second phrase answers the first: the same rhythm, its last notes moved.
            if (answer && n.slot >= 24) step = std::max(-2, step - 2);
            const int note = scaleNote(chord + step, transpose) + 24;
            playLead(note, stepTime(start, n.slot % 16), n.length * sixteenth() * 0.95,
                     part == Part::Verse ? 0.8f : 1.0f);
        }
    }

    void playLead(int note, double t, double seconds, float level) {
        const int octave = plan_.leadRegister == 1 ? 12 : 0;
        auto voice = [&](int pitch, float gain) {
            switch (plan_.lead) {
                case Lead::Bell: place(instruments::bell(pitch, seconds), t, 0.26f * gain, 0.2f); break;
                case Lead::Square: place(instruments::lead(pitch, seconds), t, 0.2f * gain, 0.1f); break;
                case Lead::Pluck: place(instruments::pluck(pitch, seconds * 1.5), t, 0.32f * gain, 0.15f); break;
                case Lead::Organ: place(instruments::organ(pitch, seconds), t, 0.2f * gain, -0.1f); break;
                case Lead::Flute: place(instruments::flute(pitch, seconds), t, 0.24f * gain, 0.1f); break;
                case Lead::Brass: place(instruments::brass(pitch, seconds), t, 0.24f * gain, -0.15f); break;
            }
        };
        voice(note + octave, level);
        if (plan_.leadRegister == 2) voice(note - 12, 0.6f * level);
    }

    void fadeTail(int totalBars) {
        // The last bar rings out over the tail.
        const double fadeStart = (totalBars - 1) * barSeconds();
        for (size_t i = 0; i < out_.left.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            if (t <= fadeStart) continue;
            const float gain = static_cast<float>(std::max(0.0, 1 - (t - fadeStart) / (barSeconds() + 2.5)));
            out_.left[i] *= gain;
            out_.right[i] *= gain;
        }
    }

    Random random_;
    Plan plan_;
    const Groove& groove_;
    int root_;
    int arpeggio_;
    std::vector<int> chorusProgression_;
    std::vector<int> bridgeProgression_;
    std::vector<MotifNote> verseMotif_;
    std::vector<MotifNote> chorusMotif_;
    std::vector<MotifNote> bridgeMotif_;
    StereoBuffer out_;
};

}  // namespace

StereoBuffer composeSong(int index) {
    static const std::vector<Plan> plans = planSongs();
    const int number = std::clamp(index, 1, kSongCount);
    return SongWriter(number, plans[static_cast<size_t>(number - 1)]).render();
}

}  // namespace soundgen
