/*
 * Renders drum hits and pitched notes sample by sample, each into a fresh zero-filled buffer. The
 * usual path is an oscillator or a noise source, in many voices a Biquad filter, then an envelope
 * read at the sample's own time. Most voices that take a MIDI note allocate extra time beyond the
 * held length, so that the release fits. Nothing is kept between calls, but voices given a Random
 * advance the caller's generator, so adding or reordering those calls changes every later sound
 * drawn from it.
 */
#include "Instruments.h"

#include <algorithm>

namespace soundgen {
namespace instruments {
namespace {

// The zero fill matters: voices made of several partials or notes build up their sum with +=.
Buffer blank(double seconds) { return Buffer(static_cast<size_t>(secondsToSamples(seconds)), 0.0f); }

double timeAt(size_t i) { return static_cast<double>(i) / kSampleRate; }

}  // namespace

Buffer kick() {
    Buffer out = blank(0.35);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeAt(i);
        // The pitch drops from 155 Hz towards 45 Hz, passing about 85 Hz after a thirtieth of a
        // second. Adding up cycles per sample keeps the wave continuous while the frequency moves;
        // multiplying the changing frequency by t would bend the pitch differently.
        phase += (45 + 110 * std::exp(-t * 30)) / kSampleRate;
        out[i] = static_cast<float>(std::sin(kTwoPi * phase) * percussiveEnvelope(t, 0.002, 0.3));
    }
    return out;
}

Buffer snare(Random& random) {
    Buffer out = blank(0.22);
    Biquad rattle = Biquad::bandPass(3200, 0.8);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeAt(i);
        // A 185 Hz tone gives the drum its body, with a decay under half that of the noise, so the
        // rattle outlasts it.
        const double body = 0.5 * std::sin(kTwoPi * 185 * t) * percussiveEnvelope(t, 0.001, 0.08);
        out[i] = static_cast<float>(body) +
                 rattle.process(static_cast<float>(random.bipolar())) * 1.6f * percussiveEnvelope(t, 0.001, 0.18);
    }
    return out;
}

Buffer hat(Random& random, bool open) {
    Buffer out = blank(open ? 0.25 : 0.06);
    Biquad hiss = Biquad::highPass(7000, 0.7);
    // Each decay is a little shorter than its buffer: 0.22 of 0.25 s open, 0.045 of 0.06 s closed.
    // An open hat also takes more random draws, one per sample.
    const double decay = open ? 0.22 : 0.045;
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = hiss.process(static_cast<float>(random.bipolar())) * percussiveEnvelope(timeAt(i), 0.0005, decay);
    }
    return out;
}

Buffer sleighBells(Random& random) {
    Buffer out = blank(0.2);
    // The latest start plus the longest decay is 0.165 s, which fits the 0.2 s buffer. Widening
    // these ranges means lengthening the buffer too.
    for (int jingle = 0; jingle < 6; ++jingle) {
        const double start = random.range(0, 0.025);
        const double frequency = random.range(5200, 8800);
        const double decay = random.range(0.06, 0.14);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = timeAt(i) - start;
            if (t < 0) continue;
            // The 37 Hz term makes each jingle shimmer, swinging its level between half and one
            // and a half times 0.25.
            out[i] += static_cast<float>(0.25 * std::sin(kTwoPi * frequency * t) *
                                         (1 + 0.5 * std::sin(kTwoPi * 37 * t)) * percussiveEnvelope(t, 0.0005, decay));
        }
    }
    return out;
}

Buffer bass(double midiNote, double seconds) {
    Buffer out = blank(seconds + 0.08);
    const double frequency = noteFrequency(midiNote);
    const double step = frequency / kSampleRate;
    // The cutoff follows the note, so low and high notes keep a similar colour: a 55 Hz note is
    // cut at 220 Hz.
    Biquad tone = Biquad::lowPass(frequency * 4, 1.1);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        phase += step;
        const double t = timeAt(i);
        const float raw = sawtooth(phase, step) * 0.7f + static_cast<float>(0.5 * std::sin(kTwoPi * phase));
        out[i] = tone.process(raw) * adsr(t, seconds, 0.004, 0.08, 0.7, 0.06);
    }
    return out;
}

Buffer pad(const std::vector<double>& midiNotes, double seconds) {
    Buffer out = blank(seconds + 0.6);
    for (double note : midiNotes) {
        // Two saws 0.16 of a semitone apart beat slowly against each other; around 440 Hz that is
        // about four beats a second.
        for (double detune : {-0.08, 0.08}) {
            const double step = noteFrequency(note + detune) / kSampleRate;
            // The upper saw starts 0.37 of a cycle in, so the pair does not begin in step and
            // reinforce itself at the onset.
            double phase = detune > 0 ? 0.37 : 0.0;
            for (size_t i = 0; i < out.size(); ++i) {
                phase += step;
                out[i] += sawtooth(phase, step) * adsr(timeAt(i), seconds, 0.35, 0.3, 0.8, 0.55) * 0.18f;
            }
        }
    }
    // Filtering the finished sum once gives the same result as filtering each saw alike, because
    // the filter is linear, and costs far less.
    Biquad warm = Biquad::lowPass(1400, 0.7);
    for (float& s : out) s = warm.process(s);
    return out;
}

Buffer bell(double midiNote, double seconds) {
    // The decays below are fixed, so `seconds` does not damp the bell; it only lengthens the
    // buffer once it passes 1.2 s.
    Buffer out = blank(std::max(seconds, 1.2));
    const double frequency = noteFrequency(midiNote);
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    const double gains[] = {1.0, 0.45, 0.22, 0.1};
    const double decays[] = {1.4, 0.7, 0.35, 0.2};
    for (int p = 0; p < 4; ++p) {
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = timeAt(i);
            out[i] += static_cast<float>(gains[p] * std::sin(kTwoPi * frequency * ratios[p] * t) *
                                         percussiveEnvelope(t, 0.001, decays[p]));
        }
    }
    return out;
}

Buffer pluck(double midiNote, double seconds) {
    Buffer out = blank(seconds + 0.15);
    const double step = noteFrequency(midiNote) / kSampleRate;
    double phase = 0;
    float smooth = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        phase += step;
        const double t = timeAt(i);
        // The tone darkens as the note dies, like a plucked string.
        const float brightness = static_cast<float>(0.15 + 0.8 * std::exp(-t * 18));
        // A one-pole low-pass: each sample moves this fraction of the way to the pulse. The
        // fraction falls from 0.95 towards 0.15, and since it applies per sample, the tone depends
        // on the sample rate.
        smooth += (pulse(phase, step, 0.3) - smooth) * brightness;
        out[i] = smooth * percussiveEnvelope(t, 0.001, seconds + 0.1);
    }
    return out;
}

Buffer lead(double midiNote, double seconds) {
    Buffer out = blank(seconds + 0.12);
    const double frequency = noteFrequency(midiNote);
    double phase = 0;
    Biquad soften = Biquad::lowPass(frequency * 6, 0.8);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeAt(i);
        // The pitch sways by 0.6 %, about ten cents either way, and the sway grows in over the
        // first quarter second so the attack stays steady.
        const double vibrato = 1 + 0.006 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t / 0.25);
        const double step = frequency * vibrato / kSampleRate;
        phase += step;
        out[i] = soften.process(pulse(phase, step, 0.25)) * adsr(t, seconds, 0.01, 0.1, 0.75, 0.1);
    }
    return out;
}

Buffer organ(double midiNote, double seconds) {
    Buffer out = blank(seconds + 0.08);
    const double frequency = noteFrequency(midiNote);
    const double partials[] = {1, 2, 3, 4, 6};
    // These add up to 1.6, so a note can pass full scale before the song's gain brings it down.
    const double gains[] = {0.6, 0.45, 0.25, 0.2, 0.1};
    for (int p = 0; p < 5; ++p) {
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = timeAt(i);
            out[i] += static_cast<float>(gains[p] * std::sin(kTwoPi * frequency * partials[p] * t) *
                                         adsr(t, seconds, 0.006, 0.02, 0.9, 0.06));
        }
    }
    return out;
}

Buffer flute(double midiNote, double seconds) {
    Buffer out = blank(seconds + 0.12);
    const double frequency = noteFrequency(midiNote);
    Biquad breath = Biquad::bandPass(frequency * 2, 2.0);
    double phase = 0;
    // Seeding from the pitch gives the same note the same breath each time, without drawing from a
    // shared Random.
    uint32_t noise = 0x1234567u + static_cast<uint32_t>(midiNote * 97);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeAt(i);
        const double vibrato = 1 + 0.008 * std::sin(kTwoPi * 4.8 * t) * std::min(1.0, t / 0.3);
        phase += frequency * vibrato / kSampleRate;
        // A linear congruential step that relies on unsigned wrap-around. Read as signed and
        // divided by 2^31, the result lies in [-1, 1).
        noise = noise * 1664525u + 1013904223u;
        const float hiss = static_cast<float>(static_cast<int32_t>(noise) / 2147483648.0);
        const double tone = std::sin(kTwoPi * phase) + 0.18 * std::sin(kTwoPi * 2 * phase);
        out[i] = (static_cast<float>(tone) + breath.process(hiss) * 0.35f) * adsr(t, seconds, 0.05, 0.1, 0.8, 0.1);
    }
    return out;
}

Buffer brass(double midiNote, double seconds) {
    Buffer out = blank(seconds + 0.1);
    const double frequency = noteFrequency(midiNote);
    const double step = frequency / kSampleRate;
    // This cutoff is replaced at sample 0 by seven times the fundamental (2 + 5), which then sinks
    // back towards twice. The loop recomputes it once per 64 samples, sparing the cost of doing so
    // on each one.
    Biquad tone = Biquad::lowPass(frequency * 2, 0.9);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeAt(i);
        phase += step;
        // The filter opens with the breath and settles, the brass "blat".
        if (i % 64 == 0) tone = tone.withCoefficientsOf(Biquad::lowPass(frequency * (2 + 5 * std::exp(-t * 9)), 0.9));
        out[i] = tone.process(sawtooth(phase, step)) * adsr(t, seconds, 0.02, 0.12, 0.7, 0.08);
    }
    return out;
}

Buffer tom(double frequency) {
    Buffer out = blank(0.3);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeAt(i);
        // The skin starts half as high again and settles: a 220 Hz tom begins at 330 Hz.
        phase += frequency * (1 + 0.5 * std::exp(-t * 25)) / kSampleRate;
        out[i] = static_cast<float>(std::sin(kTwoPi * phase) * percussiveEnvelope(t, 0.002, 0.25));
    }
    return out;
}

Buffer clap(Random& random) {
    Buffer out = blank(0.2);
    // One noise stream and one filter serve all three bursts; only the envelopes are staggered.
    // The later two are asked for negative times before 11 and 23 ms, so percussiveEnvelope has to
    // cope with those.
    Biquad tone = Biquad::bandPass(1500, 0.9);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = timeAt(i);
        // Three hands a few milliseconds apart, then the room.
        const double bursts = percussiveEnvelope(t, 0.0005, 0.012) + percussiveEnvelope(t - 0.011, 0.0005, 0.012) +
                              percussiveEnvelope(t - 0.023, 0.0005, 0.15);
        out[i] = tone.process(static_cast<float>(random.bipolar())) * static_cast<float>(1.6 * bursts);
    }
    return out;
}

}  // namespace instruments
}  // namespace soundgen
