#include "Effects.h"

#include <algorithm>
#include <functional>

#include "Mastering.h"
#include "Random.h"

namespace soundgen {
namespace {

// Loudness of each kind (LUFS, mono) and the true-peak ceiling of every effect: the crash, the hit
// that matters most, stands out; the bear's voice sits under it; the engine, heard all race long,
// below them. The game's own gains scale them further.
constexpr double kCrashLoudness = -12.0;
constexpr double kGrowlLoudness = -15.0;
constexpr double kOuchLoudness = -16.0;
constexpr double kEngineLoudness = -15.0;
constexpr double kBeepLoudness = -15.0;
constexpr double kClickLoudness = -18.0;
constexpr double kCeilingDb = -1.0;
// Long enough that no filter's ringing is cut off with a tick, short enough not to be heard as a fade.
constexpr double kEndFadeSeconds = 0.04;

void finishEffect(Buffer& sound, double lufs) {
    masterMono(sound, lufs, kCeilingDb);
    fadeOutEnd(sound, kEndFadeSeconds);
}

}  // namespace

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
    // The upper resonances carry the note on small speakers, which give little below 200 Hz, and
    // keep it audible under the music's bass.
    const Resonance resonances[] = {{120, 2.5, 0.8}, {360, 3.0, 0.7},  {620, 3.5, 1.1},
                                    {950, 4.0, 1.2}, {1400, 4.0, 1.0}, {2100, 3.0, 0.3}};
    Buffer loop(kLength, 0.0f);
    for (const Resonance& r : resonances) {
        Buffer band = excitation;
        filterCircular(band, Biquad::bandPass(r.frequency, r.q));
        mixInto(loop, band, 0, static_cast<float>(r.gain));
    }
    // A steady harmonic core so the note holds its pitch when slowed down, and above it the rasp of
    // the exhaust: firing harmonics from 400 Hz to 2 kHz under two broad peaks, which is what a
    // phone's or a laptop's speaker plays of an engine, and what cuts through the music.
    double raspPhases[34];
    for (double& phase : raspPhases) phase = random.uniform();
    for (int i = 0; i < kLength; ++i) {
        const double t = static_cast<double>(i) / kLength;
        double core = 0;
        for (int h = 1; h <= 8; ++h) core += std::sin(kTwoPi * kFirings * h * t) / (h * (h % 2 ? 1.0 : 1.8));
        double rasp = 0;
        for (int h = 7; h <= 33; ++h) {
            const double frequency = kFirings * h;
            const double shape = std::exp(-std::pow(std::log(frequency / 750.0) / 0.35, 2)) +
                                 0.8 * std::exp(-std::pow(std::log(frequency / 1400.0) / 0.3, 2));
            rasp += shape * std::sin(kTwoPi * (kFirings * h * t + raspPhases[h]));
        }
        loop[static_cast<size_t>(i)] += static_cast<float>(0.15 * core + 0.07 * rasp) + noise[static_cast<size_t>(i)];
    }
    filterCircular(loop, Biquad::highPass(25, 0.7));
    // A loop cannot be limited (the limiter's state at the seam would differ from its start): one
    // gain, held under the ceiling.
    float gain = static_cast<float>(std::pow(10.0, (kEngineLoudness - loudnessOf(loop)) / 20.0));
    for (float& s : loop) s *= gain;
    const double peak = truePeakOf(loop);
    gain = peak > kCeilingDb ? static_cast<float>(std::pow(10.0, (kCeilingDb - peak) / 20.0)) : 1.0f;
    for (float& s : loop) s *= gain;
    return loop;
}

Buffer crashSound(uint64_t variant) {
    Random random(0xC4A5000 + variant);
    // Each take its own length, so two in a row are told apart.
    const double length = variant == 1 ? 1.8 : (variant == 3 ? 1.25 : 1.5);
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
        out[i] += snow.process(static_cast<float>(random.bipolar())) * 0.6f * percussiveEnvelope(t, 0.02, length);
    }
    // Saturated hard, like a microphone too close to the hit: the crash is dense rather than peaky.
    normalize(out, 1.0f);
    softClip(out, 3.0f);
    finishEffect(out, kCrashLoudness);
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
    double body = 0;   // the source's own low end (below 160 Hz), for a big chest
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
    if (voice.body > 0) {
        Biquad chest = Biquad::lowPass(160, 0.9);
        Biquad chest2 = Biquad::lowPass(160, 0.6);
        for (size_t i = 0; i < source.size(); ++i)
            out[i] += chest2.process(chest.process(source[i])) * static_cast<float>(voice.body);
    }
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
    // Each growl its own: length, pitch, vowel and roughness.
    struct Take {
        double length, base, formantsStart[2], formantsEnd[2], roughness;
    };
    static const Take kTakes[] = {{1.20, 70, {600, 1000}, {450, 800}, 0.70},
                                  {0.85, 88, {520, 1250}, {400, 1000}, 0.55},
                                  {1.55, 58, {380, 760}, {330, 640}, 0.80}};
    const Take& take = kTakes[(variant + 2) % 3];
    Random random(0xBEA40000 + variant);
    Voice voice;
    voice.length = take.length;
    const double base = take.base;
    const double peak = random.range(0.25, 0.45);
    const double length = voice.length;
    voice.pitch = [base, peak, length](double t) {
        const double rise = std::exp(-std::pow((t / length - peak) / 0.35, 2));
        return base * (0.85 + 0.35 * rise) * (1 + 0.03 * std::sin(kTwoPi * 9 * t));
    };
    voice.loudness = [length](double t) {
        return std::min(1.0, t / 0.12) * std::min(1.0, (length - t) / 0.35) * (0.8 + 0.2 * std::sin(kTwoPi * 13 * t));
    };
    const double startF[3] = {take.formantsStart[0], take.formantsStart[1], 2100};
    const double endF[3] = {take.formantsEnd[0], take.formantsEnd[1], 1900};
    std::copy(startF, startF + 3, voice.formantsStart);
    std::copy(endF, endF + 3, voice.formantsEnd);
    voice.roughness = take.roughness;
    voice.breath = 0.35;
    voice.body = 0.3;
    Buffer out = renderVoice(voice, random);
    softClip(out, 2.0f);
    finishEffect(out, kGrowlLoudness);
    return out;
}

Buffer bearOuch(uint64_t variant) {
    // Five different cries: each its own length, pitch and vowel glide.
    struct Take {
        double length, top, formantsStart[3], formantsEnd[3];
    };
    static const Take kTakes[] = {
        {0.50, 300, {800, 1250, 2600}, {380, 720, 2300}},   // "ow"
        {0.68, 240, {520, 900, 2400}, {350, 650, 2300}},    // "ooh"
        {0.36, 360, {550, 1800, 2550}, {320, 2200, 2900}},  // "eek"
        {0.80, 210, {700, 1650, 2500}, {480, 850, 2400}},   // "aow", long and low
        {0.44, 330, {380, 800, 2300}, {780, 1200, 2600}},   // "wah"
    };
    const Take& take = kTakes[(variant + 4) % 5];
    Random random(0x0C400000 + variant);
    Voice voice;
    voice.length = take.length;
    const double top = take.top;
    const double length = voice.length;
    voice.pitch = [top, length](double t) {
        const double x = t / length;
        return top * (x < 0.15 ? 0.8 + 0.2 * x / 0.15 : 1.0 - 0.45 * (x - 0.15) / 0.85);
    };
    voice.loudness = [length](double t) { return std::min(1.0, t / 0.03) * std::min(1.0, (length - t) / 0.2); };
    std::copy(take.formantsStart, take.formantsStart + 3, voice.formantsStart);
    std::copy(take.formantsEnd, take.formantsEnd + 3, voice.formantsEnd);
    voice.roughness = random.range(0.15, 0.35);
    voice.breath = 0.15;
    voice.body = 0.3;
    Buffer out = renderVoice(voice, random);
    softClip(out, 1.6f);
    finishEffect(out, kOuchLoudness);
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
    finishEffect(out, kBeepLoudness);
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
    masterMono(out, kClickLoudness, kCeilingDb);
    fadeOutEnd(out, 0.005);
    return out;
}

}  // namespace soundgen
