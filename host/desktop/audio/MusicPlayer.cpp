/*
 * Streams one MP3 song through a single OpenAL source. Play opens the decoder and fills a short
 * queue of buffers; update then takes back the buffers already heard, decodes the next piece into
 * them and queues them again. When the decoder has no more to give, the queue shrinks until it is
 * empty, and only then does the song count as ended. The state decides which calls act, and it
 * stays Stopped in an inaudible player, so the calls that need a source do nothing there.
 */
#include "host/desktop/audio/MusicPlayer.h"

#include <AL/al.h>

#include <utility>

#include "engine/base/Log.h"
#include "host/desktop/audio/AudioClamp.h"
#include "host/desktop/audio/SoundResource.h"

namespace host {
namespace {

constexpr const char kPlayerName[] = "desktop music";

}  // namespace

MusicPlayer::MusicPlayer(bool audible) : audible_(audible) {
    if (!audible_) return;
    // Clears an older error, so that the check below covers just the two calls that create the
    // source and its buffers.
    alGetError();
    alGenSources(1, &source_);
    alGenBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
    if (alGetError() != AL_NO_ERROR) {
        engine::log("%s: OpenAL has no source for the music; songs stay silent", kPlayerName);
        audible_ = false;
        return;
    }
    // The song is heard as it was mixed: straight ahead, never panned or spatialised.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0, 0, 0);
    alSourcef(source_, AL_GAIN, volume_);
    // Room for the stereo case, 8192 frames of 2 samples or 16384 in all; a mono song uses the
    // first half.
    samples_.resize(kFramesPerBuffer * 2);
}

MusicPlayer::~MusicPlayer() {
    if (!audible_) return;
    // Empties the queue, without which OpenAL would refuse to delete the buffers.
    stop();
    alDeleteSources(1, &source_);
    alDeleteBuffers(static_cast<ALsizei>(buffers_.size()), buffers_.data());
}

// Holds one song at a time. A failed read leaves the song preloaded earlier in place.
void MusicPlayer::preload(const std::string& name) {
    if (!audible_ || name == preloadedName_) return;
    std::string bytes;
    if (!readSoundResource(name, kPlayerName, kMaxSongFileBytes, bytes)) return;
    preloadedName_ = name;
    preloadedBytes_ = std::move(bytes);
}

void MusicPlayer::play(const std::string& name, bool loop) {
    stop();
    if (!audible_) return;
    std::string bytes;
    // Before any preload the stored name is empty, so an empty name must not count as a match.
    if (!name.empty() && name == preloadedName_) {
        // Copied, not moved: the decoder takes over its bytes, and the preloaded song must serve
        // later plays as well.
        bytes = preloadedBytes_;
    } else if (!readSoundResource(name, kPlayerName, kMaxSongFileBytes, bytes)) {
        return;
    }
    std::string error;
    if (!decoder_.open(std::move(bytes), error)) {
        engine::log("%s: \"%s\" is not an MP3 song (%s); nothing plays", kPlayerName, name.c_str(), error.c_str());
        return;
    }
    songName_ = name;
    loop_ = loop;
    startQueue();
}

// Decodes up to one buffer of sound and queues it. False means there was nothing left, and the
// buffer then stays out of the queue.
bool MusicPlayer::fill(unsigned buffer) {
    const size_t channels = static_cast<size_t>(decoder_.getChannels());
    size_t frames = 0;
    bool rewound = false;
    while (frames < kFramesPerBuffer) {
        // The offset counts samples, not frames. If a looping song ends 3000 frames into the
        // buffer, the next read asks for the other 5192 and writes them right behind.
        const size_t got = decoder_.read(samples_.data() + frames * channels, kFramesPerBuffer - frames);
        frames += got;
        if (!decoder_.isAtEnd()) continue;
        // A looping song goes on from its first sample in the same buffer, so the join is seamless.
        // A song that gives nothing between two rewinds would loop for ever: it ends instead.
        if (!loop_ || decoder_.isFailed() || (rewound && got == 0) || !decoder_.rewind()) break;
        rewound = true;
    }
    if (decoder_.isFailed()) {
        engine::log("%s: \"%s\" cannot be decoded further (%s); it ends there", kPlayerName, songName_.c_str(),
                    decoder_.getError().c_str());
    }
    // Frames decoded before an error are still played; only an empty piece is dropped.
    if (frames == 0) return false;
    // OpenAL copies the samples here, so the one scratch array can serve the next buffer at once.
    alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples_.data(),
                 static_cast<ALsizei>(frames * channels * sizeof(short)), decoder_.getSampleRate());
    alSourceQueueBuffers(source_, 1, &buffer);
    return true;
}

void MusicPlayer::startQueue() {
    // Buffers still in the queue cannot be given new samples, so all are taken out first.
    unqueueAll();
    for (unsigned buffer : buffers_) {
        // A short song may need fewer buffers than there are; the rest stay unused.
        if (!fill(buffer)) break;
    }
    alSourcePlay(source_);
    state_ = State::Playing;
}

void MusicPlayer::unqueueAll() {
    // Needed first: the buffer of a playing or paused source cannot be changed.
    alSourceStop(source_);
    // Detaching the buffer empties the whole queue at once, played or not.
    alSourcei(source_, AL_BUFFER, 0);
}

void MusicPlayer::stop() {
    // An ended song passes this check, so its decoder is closed and its bytes are freed as well.
    if (state_ == State::Stopped) return;
    unqueueAll();
    decoder_.close();
    songName_.clear();
    state_ = State::Stopped;
}

void MusicPlayer::pause() {
    if (state_ != State::Playing) return;
    alSourcePause(source_);
    state_ = State::Paused;
}

void MusicPlayer::resume() {
    if (state_ != State::Paused) return;
    alSourcePlay(source_);
    state_ = State::Playing;
}

// Works for an ended song too, because only stop lets go of it.
void MusicPlayer::rewind() {
    if (state_ == State::Stopped) return;
    if (!decoder_.rewind()) {
        engine::log("%s: \"%s\" cannot start again (%s)", kPlayerName, songName_.c_str(), decoder_.getError().c_str());
        stop();
        return;
    }
    // Also drops what was queued from the old position, so none of it is heard after the jump.
    startQueue();
}

bool MusicPlayer::isPlaying() {
    // Brings the state up to date first, so a song that has just run out is not reported as
    // playing.
    update();
    return state_ == State::Playing;
}

void MusicPlayer::setVolume(float volume) {
    volume_ = clampAudioValue(volume, 0, 1, 0);
    if (audible_) alSourcef(source_, AL_GAIN, volume_);
}

// Runs for a paused song too, which refills what was heard before the pause.
void MusicPlayer::update() {
    if (state_ != State::Playing && state_ != State::Paused) return;
    ALint processed = 0;
    alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(source_, 1, &buffer);
        // At the end of the song the buffer is left out, which is how the queue runs down to
        // nothing.
        if (!decoder_.isAtEnd()) fill(buffer);
    }
    if (state_ != State::Playing) return;
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return;
    ALint queued = 0;
    alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
    if (queued > 0) {
        // The queue ran dry before it was refilled (a long frame): it plays on from where it stopped.
        alSourcePlay(source_);
    } else {
        // Nothing is queued and the source is silent. From here update does nothing until a rewind
        // or a new play.
        state_ = State::Ended;
    }
}

}  // namespace host
