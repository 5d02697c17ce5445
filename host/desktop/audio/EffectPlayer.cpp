/*
 * Plays short sound effects through OpenAL. A play turns the file name into a cached buffer, takes
 * a source, sets it up and records the pair under a new id; later calls find the effect again by
 * that id. Sources circulate: allSources_ holds those created, and between calls each is either
 * idle in freeSources_ or in use by one entry of playing_, with release as the way back. Ended
 * effects are noticed only when some call asks OpenAL for their state. Buffer 0 and source 0 both
 * stand for "none", and play passes either on as id 0.
 */
#include "host/desktop/audio/EffectPlayer.h"

#include <AL/al.h>

#include <cmath>
#include <iterator>
#include <limits>

#include "engine/base/Log.h"
#include "host/desktop/audio/AudioClamp.h"
#include "host/desktop/audio/SoundResource.h"
#include "host/desktop/audio/WavFile.h"

namespace host {
namespace {

constexpr const char kPlayerName[] = "desktop sound";

// Effects are panned by position, which OpenAL does for one channel only: two are mixed to one.
std::vector<int16_t> monoSamples(const WavFile& wav) {
    if (wav.getChannels() == 1) return wav.getSamples();
    // Samples are interleaved, so frame i has its two channels at 2i and 2i + 1.
    const std::vector<int16_t>& stereo = wav.getSamples();
    std::vector<int16_t> mono(wav.getFrameCount());
    for (size_t i = 0; i < mono.size(); ++i) {
        // The sum is made in int, where two loud samples cannot overflow: 32767 and 32767 give
        // 65534, halved to 32767.
        mono[i] = static_cast<int16_t>((static_cast<int>(stereo[2 * i]) + stereo[2 * i + 1]) / 2);
    }
    return mono;
}

}  // namespace

EffectPlayer::EffectPlayer(bool audible) : audible_(audible) {}

// Effects and buffers go first, so the sources hold nothing when they are deleted. An inaudible
// player has neither, so it makes no OpenAL call here.
EffectPlayer::~EffectPlayer() {
    reset();
    if (!allSources_.empty()) alDeleteSources(static_cast<ALsizei>(allSources_.size()), allSources_.data());
}

// Gives the cached buffer, or reads, decodes and uploads the file. Failures give 0 and are not
// remembered, so the next call for that name tries the file again.
unsigned EffectPlayer::loadBuffer(const std::string& name) {
    if (!audible_) return 0;
    auto found = buffers_.find(name);
    if (found != buffers_.end()) return found->second;
    std::string bytes;
    if (!readSoundResource(name, kPlayerName, kMaxEffectFileBytes, bytes)) return 0;
    WavFile wav;
    std::string error;
    if (!WavFile::decode(bytes, wav, error)) {
        engine::log("%s: \"%s\" is not a 16-bit PCM WAV file (%s); it stays silent", kPlayerName, name.c_str(),
                    error.c_str());
        return 0;
    }
    const std::vector<int16_t> samples = monoSamples(wav);
    // OpenAL keeps an error until it is read; clearing an old one makes the check below speak for
    // this call alone.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        engine::log("%s: OpenAL has no buffer left for \"%s\"", kPlayerName, name.c_str());
        return 0;
    }
    alBufferData(buffer, AL_FORMAT_MONO16, samples.data(), static_cast<ALsizei>(samples.size() * sizeof(int16_t)),
                 wav.getSampleRate());
    if (alGetError() != AL_NO_ERROR) {
        engine::log("%s: OpenAL does not take the samples of \"%s\"", kPlayerName, name.c_str());
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    // Stored only once the upload has worked, so a name found in the map has usable samples.
    buffers_[name] = buffer;
    return buffer;
}

// Tries an idle source, then a new one, then one taken from a playing effect. The source it
// returns is in neither freeSources_ nor playing_ until the caller records it.
unsigned EffectPlayer::takeSource(int priority) {
    reclaimEnded();
    if (!freeSources_.empty()) {
        const unsigned source = freeSources_.back();
        freeSources_.pop_back();
        return source;
    }
    // If OpenAL gives out fewer sources than the limit, the failure is not final: the search for a
    // weaker effect below still runs.
    if (static_cast<int>(allSources_.size()) < kMaxPlayingEffects) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() == AL_NO_ERROR) {
            allSources_.push_back(source);
            return source;
        }
    }
    // Every source is busy: the oldest effect of the lowest priority gives way, unless it ranks higher.
    auto weakest = playing_.end();
    // With priorities 0, 0 and 1 started as numbers 5, 3 and 1, the effect numbered 3 is picked:
    // priority decides first, age only between equals.
    for (auto effect = playing_.begin(); effect != playing_.end(); ++effect) {
        if (weakest == playing_.end() || effect->second.priority < weakest->second.priority ||
            (effect->second.priority == weakest->second.priority && effect->second.order < weakest->second.order)) {
            weakest = effect;
        }
    }
    // An equal priority gives way too. Nothing to pick from means that no source could be created
    // at all.
    if (weakest == playing_.end() || weakest->second.priority > priority) return 0;
    release(weakest);
    // The release above has just put the source here, so the list cannot be empty.
    const unsigned source = freeSources_.back();
    freeSources_.pop_back();
    return source;
}

// Invalidates the iterator and pointers to the effect. The source is stopped before its buffer is
// detached because OpenAL refuses that change on a playing or paused source.
void EffectPlayer::release(std::map<int32_t, Playing>::iterator effect) {
    const ALuint source = effect->second.source;
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    freeSources_.push_back(source);
    playing_.erase(effect);
}

int32_t EffectPlayer::nextId() {
    // Ids go round before they overflow; one still playing from the last round is skipped.
    do {
        // After 2147483647 comes 1, which keeps 0 and negative numbers out of use. Few effects
        // play at once, so the search for an unused id is short.
        lastId_ = lastId_ == std::numeric_limits<int32_t>::max() ? 1 : lastId_ + 1;
    } while (playing_.count(lastId_) != 0);
    return lastId_;
}

int32_t EffectPlayer::play(const std::string& name, bool loop, float pitch, float pan, float gain) {
    const ALuint buffer = loadBuffer(name);
    if (buffer == 0) return 0;
    // Taken only after the buffer is known to be good; otherwise a missing file could cut off a
    // playing effect for nothing.
    const ALuint source = takeSource(kDefaultPriority);
    if (source == 0) return 0;
    Playing effect;
    effect.source = source;
    effect.buffer = buffer;
    effect.gain = clampAudioValue(gain, 0, 1, 0);
    effect.order = ++started_;
    // The clamp also keeps the square root below from getting a negative number.
    const float side = clampAudioValue(pan, -1, 1, 0);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(source, AL_PITCH, clampAudioValue(pitch, kMinPitch, kMaxPitch, 1));
    // On a half circle in front of the listener: -1 hard left, 0 ahead, 1 hard right.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    // A pan of 0.6 gives the position (0.6, 0, -0.8). The distance to the listener is 1 for every
    // pan, so panning does not change the distance attenuation.
    alSource3f(source, AL_POSITION, side, 0, -std::sqrt(1 - side * side));
    // Set before the source starts, so the first samples already have the right loudness.
    applyGain(effect);
    alSourcePlay(source);
    const int32_t id = nextId();
    playing_[id] = effect;
    return id;
}

// Looks an effect up and retires it if it has ended, so the callers treat ended and unknown ids
// alike. The pointer is good only until the effect is released.
EffectPlayer::Playing* EffectPlayer::find(int32_t id) {
    auto effect = playing_.find(id);
    if (effect == playing_.end()) return nullptr;
    ALint state = AL_STOPPED;
    alGetSourcei(effect->second.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED && !effect->second.paused) {
        release(effect);
        return nullptr;
    }
    return &effect->second;
}

// The two gains multiply: an effect at 0.5 under an effects volume of 0.4 sounds at 0.2.
void EffectPlayer::applyGain(const Playing& effect) { alSourcef(effect.source, AL_GAIN, effect.gain * effectsVolume_); }

void EffectPlayer::setPitch(int32_t id, float pitch) {
    if (Playing* effect = find(id))
        alSourcef(effect->source, AL_PITCH, clampAudioValue(pitch, kMinPitch, kMaxPitch, 1));
}

void EffectPlayer::setGain(int32_t id, float gain) {
    if (Playing* effect = find(id)) {
        effect->gain = clampAudioValue(gain, 0, 1, 0);
        applyGain(*effect);
    }
}

void EffectPlayer::setPriority(int32_t id, int priority) {
    // Changes nothing that is heard; takeSource reads it when it looks for an effect to replace.
    if (Playing* effect = find(id)) effect->priority = priority;
}

void EffectPlayer::pause(int32_t id) {
    Playing* effect = find(id);
    if (!effect || effect->paused) return;
    alSourcePause(effect->source);
    effect->paused = true;
}

void EffectPlayer::resume(int32_t id) {
    Playing* effect = find(id);
    // OpenAL restarts a source that is told to play while it is playing, so an effect that is not
    // paused must be left alone.
    if (!effect || !effect->paused) return;
    alSourcePlay(effect->source);
    effect->paused = false;
}

void EffectPlayer::stop(int32_t id) {
    auto effect = playing_.find(id);
    if (effect != playing_.end()) release(effect);
}

void EffectPlayer::pauseAll() {
    // An effect that has already ended must not be marked as paused: it would then be kept, and
    // resumeAll would play it again.
    reclaimEnded();
    for (auto& entry : playing_) {
        if (entry.second.paused) continue;
        alSourcePause(entry.second.source);
        entry.second.paused = true;
    }
}

// Effects paused one by one start again too, since one flag serves both kinds of pause.
void EffectPlayer::resumeAll() {
    for (auto& entry : playing_) {
        if (!entry.second.paused) continue;
        alSourcePlay(entry.second.source);
        entry.second.paused = false;
    }
}

void EffectPlayer::stopAll() {
    while (!playing_.empty()) release(playing_.begin());
}

bool EffectPlayer::isPlaying(int32_t id) { return find(id) != nullptr; }

void EffectPlayer::setEffectsVolume(float volume) {
    effectsVolume_ = clampAudioValue(volume, 0, 1, 0);
    // Each effect keeps its own gain apart from the volume, so turning the volume to 0 and back
    // loses nothing.
    for (const auto& entry : playing_) applyGain(entry.second);
}

void EffectPlayer::preload(const std::string& name) { loadBuffer(name); }

void EffectPlayer::unload(const std::string& name) {
    auto found = buffers_.find(name);
    if (found == buffers_.end()) return;
    // OpenAL keeps a buffer that a source still holds: its effects stop first.
    for (auto effect = playing_.begin(); effect != playing_.end();) {
        // Found before the release, which erases the current entry and with it the way to the
        // next.
        auto next = std::next(effect);
        if (effect->second.buffer == found->second) release(effect);
        effect = next;
    }
    ALuint buffer = found->second;
    alDeleteBuffers(1, &buffer);
    buffers_.erase(found);
}

// Stops the effects first, since a buffer still attached to a source cannot be deleted. Sources
// stay for reuse, and the id counter runs on, so an old id does not soon name a new effect.
void EffectPlayer::reset() {
    stopAll();
    for (auto& entry : buffers_) {
        ALuint buffer = entry.second;
        alDeleteBuffers(1, &buffer);
    }
    buffers_.clear();
    effectsVolume_ = 1;
}

void EffectPlayer::reclaimEnded() {
    for (auto effect = playing_.begin(); effect != playing_.end();) {
        auto next = std::next(effect);
        ALint state = AL_STOPPED;
        alGetSourcei(effect->second.source, AL_SOURCE_STATE, &state);
        // A paused effect keeps its source however long it waits.
        if (state == AL_STOPPED && !effect->second.paused) release(effect);
        effect = next;
    }
}

}  // namespace host
