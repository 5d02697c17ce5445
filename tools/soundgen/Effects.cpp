#include "Effects.h"

#include <algorithm>
#include <functional>

#include "Random.h"

namespace soundgen {

Buffer engineLoop() {
    constexpr int kLength = kSampleRate;  // one second
    constexpr int kFirings = 60;          // whole firing cycles in the loop
    Random random(0x5EED0001);
    Buffer excitation(kLength, 0.0f);

    // Each firing is a sharp pressure pulse; small cycle-to-cycle differences in strength and timing
    // keep it from sounding like a pure buzz. Indexing them by cycle keeps the loop seamless.
    const double cycle = static_cast<double>(kLength) / kFirings;
    for (int k = 0; k < kFirings; ++k) {
        const double start = k * cycle + random.range(-0.02, 0.02) * cycle;
        const float strength = static_cast<float>(0.8 + 0.2 * random.uniform());
        for (int i = 0; i < 90; ++i) {
            const int at = (static_cast<int>(start) + i + kLength) % kLength;
            excitation[static_cast<size_t>(at)] += strength * static_cast<float>(std::exp(-i / 14.0));
        }
    }
    // Combustion noise, gated by the firing pulses.
    Buffer noise(kLength);
    for (float& n : noise) n = static_cast<float>(random.bipolar());
    filterCircular(noise, Biquad::bandPass(1800, 0.7));
    for (int i = 0; i < kLength; ++i) {
        // A few samples of attack keep the gate itself from clicking.
        const double phase = std::fmod(i / cycle, 1.0);
        const double gate = (1 - std::exp(-phase * cycle / 12.0)) * std::exp(-phase * 6.0);
        noise[static_cast<size_t>(i)] *= static_cast<float>(0.5 * gate);
    }

    // Exhaust and body resonances shape the pulses into an engine note.
    struct Resonance {
        double frequency, q, gain;
    };
    const Resonance resonances[] = {{120, 2.5, 1.0}, {360, 3.0, 0.55}, {780, 4.0, 0.3}, {2100, 3.0, 0.12}};
    Buffer loop(kLength, 0.0f);
    for (const Resonance& r : resonances) {
        Buffer band = excitation;
        filterCircular(band, Biquad::bandPass(r.frequency, r.q));
        mixInto(loop, band, 0, static_cast<float>(r.gain));
    }
    // A steady harmonic core so the note holds its pitch when slowed down.
    for (int i = 0; i < kLength; ++i) {
        const double t = static_cast<double>(i) / kLength;
        double core = 0;
        for (int h = 1; h <= 8; ++h) core += std::sin(kTwoPi * kFirings * h * t) / (h * (h % 2 ? 1.0 : 1.8));
        loop[static_cast<size_t>(i)] += static_cast<float>(0.22 * core) + noise[static_cast<size_t>(i)];
    }
    filterCircular(loop, Biquad::highPass(25, 0.7));
    normalize(loop, 0.85f);
    return loop;
}

Buffer crashSound(uint64_t variant) {
    Random random(0xC4A5000 + variant);
    const double length = random.range(1.3, 1.9);
    Buffer out(static_cast<size_t>(secondsToSamples(length)), 0.0f);

    // The thump of the body hitting the snow: a falling low sine.
    const double thumpStart = random.range(90, 140);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double frequency = 40 + (thumpStart - 40) * std::exp(-t * 18);
        out[i] += static_cast<float>(std::sin(kTwoPi * frequency * t) * percussiveEnvelope(t, 0.003, 0.35));
    }

    // Crunches: bursts of band-passed noise, the first loudest.
    const int crunches = random.between(3, 6);
    double at = 0;
    for (int c = 0; c < crunches; ++c) {
        Buffer burst(static_cast<size_t>(secondsToSamples(random.range(0.08, 0.25))));
        Biquad tone = Biquad::bandPass(random.range(600, 2600), random.range(0.6, 1.5));
        for (size_t i = 0; i < burst.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            burst[i] = tone.process(static_cast<float>(random.bipolar())) *
                       percussiveEnvelope(t, 0.002, burst.size() / static_cast<double>(kSampleRate));
        }
        mixInto(out, burst, secondsToSamples(at), static_cast<float>(1.6 / (1 + c * 0.6)));
        at += random.range(0.04, 0.22);
    }

    // Metal: a few inharmonic partials ringing after the hit.
    const double base = random.range(260, 420);
    const double ratios[] = {1.0, 2.32, 3.87, 5.41, 7.13};
    for (double ratio : ratios) {
        const double frequency = base * ratio * random.range(0.97, 1.03);
        const double decay = random.range(0.25, 0.8) / std::sqrt(ratio);
        const double start = random.range(0.0, 0.12);
        for (size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate - start;
            if (t < 0) continue;
            out[i] += static_cast<float>(0.18 * std::sin(kTwoPi * frequency * t) * percussiveEnvelope(t, 0.001, decay));
        }
    }

    // Snow sprayed about: soft low-passed noise that fades out.
    Biquad snow = Biquad::lowPass(random.range(1500, 3000), 0.7);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        out[i] += snow.process(static_cast<float>(random.bipolar())) * 0.35f * percussiveEnvelope(t, 0.02, length);
    }
    softClip(out, 1.5f);
    normalize(out, 0.9f);
    return out;
}

namespace {

/// A voiced sound: a glottal pulse train following `pitch(t)`, with jitter, through vowel formants
/// that move from `startFormants` to `endFormants`, under an amplitude envelope.
struct Voice {
    double length;
    std::function<double(double)> pitch;  // Hz at time t (s)
    std::function<double(double)> loudness;
    double formantsStart[3];
    double formantsEnd[3];
    double roughness;  // 0..1: how much every other pulse is weakened (growl)
    double breath;     // noise mixed into the source
};

Buffer renderVoice(const Voice& voice, Random& random) {
    Buffer source(static_cast<size_t>(secondsToSamples(voice.length)));
    double phase = 0;
    int pulseIndex = 0;
    double jitter = 0;
    for (size_t i = 0; i < source.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double frequency = voice.pitch(t) * (1 + jitter);
        const double step = frequency / kSampleRate;
        phase += step;
        if (phase >= 1) {
            phase -= 1;
            ++pulseIndex;
            jitter = random.range(-0.04, 0.04) * (0.5 + voice.roughness);
        }
        const float weak = (pulseIndex % 2) ? static_cast<float>(1 - voice.roughness * 0.7) : 1.0f;
        const float glottal = -sawtooth(phase, step) * weak;
        source[i] =
            (glottal + static_cast<float>(voice.breath * random.bipolar())) * static_cast<float>(voice.loudness(t));
    }
    Buffer out(source.size(), 0.0f);
    const double gains[3] = {1.0, 0.6, 0.25};
    for (int f = 0; f < 3; ++f) {
        // Formants move over the sound: filter in short blocks with interpolated centres.
        Biquad filter = Biquad::bandPass(voice.formantsStart[f], 6);
        constexpr size_t kBlock = 256;
        for (size_t start = 0; start < source.size(); start += kBlock) {
            const double progress = static_cast<double>(start) / source.size();
            const double centre = voice.formantsStart[f] + (voice.formantsEnd[f] - voice.formantsStart[f]) * progress;
            // Keep the running state and take only the new centre, so the sweep does not click.
            filter = filter.withCoefficientsOf(Biquad::bandPass(centre, 5 + f));
            for (size_t i = start; i < std::min(start + kBlock, source.size()); ++i)
                out[i] += filter.process(source[i]) * static_cast<float>(gains[f]);
        }
    }
    return out;
}

}  // namespace

Buffer bearGrowl(uint64_t variant) {
    Random random(0xBEA40000 + variant);
    Voice voice;
    voice.length = random.range(0.9, 1.5);
    const double base = random.range(62, 85);
    const double peak = random.range(0.25, 0.45);
    const double length = voice.length;
    voice.pitch = [base, peak, length](double t) {
        const double rise = std::exp(-std::pow((t / length - peak) / 0.35, 2));
        return base * (0.85 + 0.35 * rise) * (1 + 0.03 * std::sin(kTwoPi * 9 * t));
    };
    voice.loudness = [length](double t) {
        return std::min(1.0, t / 0.12) * std::min(1.0, (length - t) / 0.35) * (0.8 + 0.2 * std::sin(kTwoPi * 13 * t));
    };
    const double open = random.range(0.9, 1.1);
    const double startF[3] = {420 * open, 760 * open, 2100};
    const double endF[3] = {360 * open, 640 * open, 1900};
    std::copy(startF, startF + 3, voice.formantsStart);
    std::copy(endF, endF + 3, voice.formantsEnd);
    voice.roughness = random.range(0.5, 0.8);
    voice.breath = 0.35;
    Buffer out = renderVoice(voice, random);
    softClip(out, 2.0f);
    normalize(out, 0.9f);
    return out;
}

Buffer bearOuch(uint64_t variant) {
    Random random(0x0C400000 + variant);
    Voice voice;
    voice.length = random.range(0.4, 0.7);
    const double top = random.range(230, 330);
    const double length = voice.length;
    voice.pitch = [top, length](double t) {
        const double x = t / length;
        return top * (x < 0.15 ? 0.8 + 0.2 * x / 0.15 : 1.0 - 0.45 * (x - 0.15) / 0.85);
    };
    voice.loudness = [length](double t) { return std::min(1.0, t / 0.03) * std::min(1.0, (length - t) / 0.2); };
    const double startF[3] = {760, 1250, 2600};  // "a"
    const double endF[3] = {380, 720, 2300};     // gliding to "oo"
    std::copy(startF, startF + 3, voice.formantsStart);
    std::copy(endF, endF + 3, voice.formantsEnd);
    voice.roughness = random.range(0.15, 0.35);
    voice.breath = 0.15;
    Buffer out = renderVoice(voice, random);
    softClip(out, 1.6f);
    normalize(out, 0.9f);
    return out;
}

Buffer beepC5() {
    const double frequency = noteFrequency(72);  // C5
    Buffer out(static_cast<size_t>(secondsToSamples(0.3)));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double tone = std::sin(kTwoPi * frequency * t) + 0.25 * std::sin(kTwoPi * 2 * frequency * t);
        const double envelope = std::min(1.0, t / 0.005) * std::exp(-t * 7) * std::min(1.0, (0.3 - t) / 0.03);
        out[i] = static_cast<float>(tone * envelope);
    }
    normalize(out, 0.8f);
    return out;
}

Buffer buttonClick() {
    Random random(0xC11C);
    Buffer out(static_cast<size_t>(secondsToSamples(0.045)));
    Biquad body = Biquad::bandPass(2400, 1.2);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double tick = std::sin(kTwoPi * 3100 * t) * percussiveEnvelope(t, 0.0005, 0.02);
        out[i] = static_cast<float>(tick * 0.6) +
                 body.process(static_cast<float>(random.bipolar())) * percussiveEnvelope(t, 0.0003, 0.03);
    }
    normalize(out, 0.7f);
    return out;
}

}  // namespace soundgen
