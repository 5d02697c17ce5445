/*
 * Measures and pictures sound files for the command line. Each command first turns its input into
 * interleaved float samples with a channel count and rate, whichever format the file has, then
 * passes them to the engine's analysis classes. The loudness command keeps the channels apart,
 * while the similarity and spectrogram commands average them to mono. Results go to standard
 * output as one line of JSON, printed last, so a failed command prints none.
 */
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "ToolArguments.h"
#include "ToolCommands.h"
#include "engine/audio/Chromagram.h"
#include "engine/audio/LoudnessMeter.h"
#include "engine/audio/Spectrum.h"
#include "host/desktop/audio/Mp3Decoder.h"
#include "host/desktop/audio/WavFile.h"

namespace {

// 256 MiB, as 256 shifted left by 20 bits is 268,435,456 bytes.
constexpr size_t kMaxSoundFileBytes = 256u << 20;

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

bool endsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the subtraction would wrap around for a text shorter than
    // the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool decodeSamples(const std::string& name, std::string bytes, std::vector<float>& samples, int& channels, int& rate,
                   std::string& error) {
    // The name alone picks the decoder, and case matters: a file ending in ".MP3" goes to the WAV
    // decoder.
    if (endsWith(name, ".mp3")) {
        host::Mp3Decoder decoder;
        if (!decoder.open(std::move(bytes), error)) return false;
        channels = decoder.getChannels();
        rate = decoder.getSampleRate();
        // Room for 8192 frames of two channels. Reads are counted in frames, so the loop below
        // multiplies by the channel count to reach every sample.
        std::vector<int16_t> piece(8192 * 2);
        while (!decoder.isAtEnd()) {
            const size_t frames = decoder.read(piece.data(), 8192);
            // Dividing by 32768 maps -32768 to exactly -1.0 and 32767 to just under 1.0. The WAV
            // branch uses the same scale, so levels from both formats compare directly.
            for (size_t i = 0; i < frames * channels; ++i) samples.push_back(piece[i] / 32768.0f);
        }
        // The loop can also end on a decoding error, so the samples gathered so far count only if
        // the decoder did not fail.
        if (decoder.isFailed()) error = decoder.getError();
        return !decoder.isFailed();
    }
    host::WavFile wav;
    if (!host::WavFile::decode(bytes, wav, error)) return false;
    channels = wav.getChannels();
    rate = wav.getSampleRate();
    for (int16_t sample : wav.getSamples()) samples.push_back(sample / 32768.0f);
    return true;
}

// Reports its own failure, naming the file, so callers just return 1 without a second message.
bool readSamples(const std::string& file, std::vector<float>& samples, int& channels, int& rate) {
    std::string bytes, error;
    if (!readInputFile(file, kMaxSoundFileBytes, bytes)) {
        fail("cannot read " + file);
        return false;
    }
    if (!decodeSamples(file, std::move(bytes), samples, channels, rate, error)) {
        fail("cannot decode " + file + ": " + error);
        return false;
    }
    return true;
}

}  // namespace

int runLoudnessCommand(const std::vector<std::string>& arguments) {
    static const char* kUsage = "usage: wintrovale-tool loudness FILE.wav|FILE.mp3";
    ToolArguments parsed;
    if (!parseToolArguments(arguments, {}, parsed)) return fail(kUsage);
    std::vector<float> samples;
    int channels = 0, rate = 0;
    if (!readSamples(parsed.file, samples, channels, rate)) return 1;
    engine::LoudnessMeter meter(rate, channels);
    // The meter takes a count of frames, not samples: 96,000 stereo samples are 48,000 frames.
    meter.addSamples(samples.data(), samples.size() / static_cast<size_t>(channels));
    std::string perSecond;
    for (double second : meter.getLoudnessPerSecond()) perSecond += (perSecond.empty() ? "" : ",") + number(second);
    std::printf(
        "{\"channels\":%d,\"sampleRate\":%d,\"seconds\":%.3f,\"integratedLoudness\":%s,\"ungatedLoudness\":%s,"
        "\"maxShortTermLoudness\":%s,"
        "\"truePeak\":%s,\"samplePeak\":%s,\"loudnessPerSecond\":[%s]}\n",
        channels, rate, static_cast<double>(samples.size()) / channels / rate,
        number(meter.getIntegratedLoudness()).c_str(), number(meter.getUngatedLoudness()).c_str(),
        number(meter.getMaxShortTermLoudness()).c_str(), number(meter.getTruePeak()).c_str(),
        number(meter.getSamplePeak()).c_str(), perSecond.c_str());
    return 0;
}

int runSongSimilarityCommand(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) return fail("usage: wintrovale-tool song-similarity FILE FILE...");
    std::vector<engine::Chromagram> songs;
    for (const std::string& file : arguments) {
        std::vector<float> samples;
        int channels = 0, rate = 0;
        if (!readSamples(file, samples, channels, rate)) return 1;
        std::vector<float> mono(samples.size() / static_cast<size_t>(channels));
        // Averaging rather than summing keeps the mix within the range of its channels: 0.5 and
        // 0.3 give 0.4.
        for (size_t i = 0; i < mono.size(); ++i) {
            for (int c = 0; c < channels; ++c) mono[i] += samples[i * channels + c] / static_cast<float>(channels);
        }
        songs.emplace_back(mono, rate);
    }
    std::string pairs;
    double closest = -1;
    size_t closestA = 0, closestB = 0;
    // Starting b after a visits each pair once and never compares a song with itself: three files
    // give 0-1, 0-2 and 1-2. The numbers are positions in the argument list, and on a tie the
    // earlier pair stays the closest.
    for (size_t a = 0; a < songs.size(); ++a) {
        for (size_t b = a + 1; b < songs.size(); ++b) {
            const double similarity = engine::Chromagram::similarity(songs[a], songs[b]);
            char entry[96];
            std::snprintf(entry, sizeof entry, "%s[%zu,%zu,%.4f,%.4f]", pairs.empty() ? "" : ",", a, b, similarity,
                          engine::Chromagram::profileSimilarity(songs[a], songs[b]));
            pairs += entry;
            if (similarity > closest) {
                closest = similarity;
                closestA = a;
                closestB = b;
            }
        }
    }
    std::printf("{\"closest\":[%zu,%zu,%.4f],\"pairs\":[%s]}\n", closestA, closestB, closest, pairs.c_str());
    return 0;
}

int runSpectrogramCommand(const std::vector<std::string>& arguments) {
    static const char* kUsage = "usage: wintrovale-tool spectrogram FILE.wav|FILE.mp3 OUT.png";
    if (arguments.size() != 2) return fail(kUsage);
    std::vector<float> samples;
    int channels = 0, rate = 0;
    if (!readSamples(arguments[0], samples, channels, rate)) return 1;
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    std::vector<float> mono(frames);
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) mono[i] += samples[i * channels + c] / static_cast<float>(channels);
    }
    // Time across, at most 480 columns; 40 Hz to 16 kHz up a logarithmic axis; -90 to 0 dB from
    // black to white in 16 steps, which keeps the file small.
    constexpr size_t kWindow = 4096;
    constexpr int kHeight = 160;
    constexpr double kLowest = 40, kHighest = 16000, kFloorDb = -90;
    // Must come before the unsigned subtraction below, which would wrap around for a shorter
    // sound.
    if (frames < kWindow) return fail(arguments[0] + " is too short for a spectrogram");
    // One column per 512-frame step: exactly 4096 frames give 1 column, and the cap of 480 is
    // reached at 249,344 frames. Longer sounds spread the same 480 columns further apart.
    const size_t columns = std::min<size_t>(480, (frames - kWindow) / 512 + 1);
    // Spaces the windows so that the last one ends at the last frame. The max avoids dividing by
    // zero when there is a single column, which starts at 0 whatever the hop.
    const double hop = static_cast<double>(frames - kWindow) / std::max<size_t>(1, columns - 1);
    std::vector<unsigned char> pixels(columns * kHeight);
    for (size_t x = 0; x < columns; ++x) {
        const std::vector<float> bins =
            engine::Spectrum::magnitudes(mono.data() + static_cast<size_t>(x * hop), kWindow);
        for (int y = 0; y < kHeight; ++y) {
            // Each row takes the loudest bin in its band, so narrow partials stay visible.
            const double low = kLowest * std::pow(kHighest / kLowest, static_cast<double>(kHeight - 1 - y) / kHeight);
            // Row 0 is the top of the picture and ends at 16 kHz; the bottom row runs from 40 to
            // about 41.5 Hz. Each row spans the same frequency ratio.
            const double high = kLowest * std::pow(kHighest / kLowest, static_cast<double>(kHeight - y) / kHeight);
            // Bin k lies at k * rate / kWindow Hz. At 44,100 Hz the bottom row's edges fall at 3.7
            // and 3.9, so both become bin 3 and low rows can share a bin.
            size_t first = static_cast<size_t>(low * kWindow / rate), last = static_cast<size_t>(high * kWindow / rate);
            // Keeps the index inside the spectrum. When a low sample rate puts a whole band beyond
            // the last bin, first exceeds last, the loop does not run and the magnitude stays 0.
            last = std::min(std::max(last, first), bins.size() - 1);
            float magnitude = 0;
            for (size_t k = first; k <= last; ++k) magnitude = std::max(magnitude, bins[k]);
            // A full-scale sine under the Hann window peaks at a quarter of the window's length.
            const double db = engine::LoudnessMeter::toDecibels(magnitude / (kWindow / 4.0));
            const double level = std::clamp((db - kFloorDb) / -kFloorDb, 0.0, 1.0);
            // Multiplying by 17 spreads the steps 0 to 15 over 0 to 255: -45 dB is level 0.5,
            // which rounds to step 8 and grey 136.
            pixels[static_cast<size_t>(y) * columns + x] = static_cast<unsigned char>(17 * std::lround(15 * level));
        }
    }
    // One byte per pixel with no padding, so the row stride equals the width.
    if (!stbi_write_png(arguments[1].c_str(), static_cast<int>(columns), kHeight, 1, pixels.data(),
                        static_cast<int>(columns)))
        return fail("cannot write " + arguments[1]);
    std::printf("{\"width\":%zu,\"height\":%d,\"seconds\":%.3f}\n", columns, kHeight,
                static_cast<double>(frames) / rate);
    return 0;
}
