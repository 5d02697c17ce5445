/*
 * Runs a CharacterAudio against a recording sound host and checks which calls reach the host and
 * with what numbers: the engine loop's start, pitch, volume and stop, then the spacing, choice and
 * loudness of crash sounds. The fixture writes the options, creates the sounds, and hands them the
 * game audio and a clock that moves only through advance(). A test then acts on the sounds and
 * reads the host's record, which keeps growing until take() empties it, so counts depend on when
 * it was last taken.
 */
#include "game/vehicles/CharacterAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "audio/AudioTestSupport.h"
#include "game/audio/CorvaneGameAudio.h"
#include "game/shell/CorvaneGameManager.h"

namespace {

/// A vehicle's sounds with a recording sound host, an options file of effect gain 0.6 and a clock
/// the test moves.
class CharacterAudioTest : public AudioTest {
protected:
    // The options file is written before the sounds are created, because the tests expect an
    // effect gain of 0.6 without calling updateAudioGain() first.
    void SetUp() override {
        AudioTest::SetUp();
        writeOptions({{"kOptionsSoundEffectGain", "0.60"}, {"kOptionsMusicGain", "0.50"}});
        CorvaneGameManager::sharedManager()->getGameAudioPtr();
        // The crash spacing counts from the creation time, so the test clock starts there.
        gettimeofday(&clock, nullptr);
        audio = CharacterAudio::create();
        // A failure here ends SetUp with audio still null; the test body is then skipped but
        // TearDown still runs, hence its null check.
        ASSERT_NE(audio, nullptr);
        audio->retain();
        audio->setGameAudio(CorvaneGameManager::sharedManager()->getGameAudioPtr());
        // The lambda reads the member at each call, so a later advance() is seen without setting
        // the source again.
        audio->setTimeSource([this] { return clock; });
        // Drops whatever was recorded during the setup, so that each test counts from an empty
        // record.
        host.take();
    }
    void TearDown() override {
        if (audio) audio->release();
        AudioTest::TearDown();
    }
    // Adds in whole microseconds, rounded to the nearest, and carries full seconds over: 0.01 s
    // added to a tv_usec of 995000 gives one more second and 5000. Rounding matters because the
    // spacing tests stop at exactly 2.5 s. Meant for steps forward only.
    void advance(double seconds) {
        const long long micros = static_cast<long long>(clock.tv_sec) * 1000000 + clock.tv_usec +
                                 static_cast<long long>(seconds * 1e6 + 0.5);
        clock.tv_sec = static_cast<time_t>(micros / 1000000);
        clock.tv_usec = static_cast<suseconds_t>(micros % 1000000);
    }
    /// The last pitch and volume sent for the engine loop.
    float sentPitch() const { return host.lastFloat("setEffectPitch", 1); }
    float sentVolume() const { return host.lastFloat("setEffectVolume", 1); }

    timeval clock{};
    CharacterAudio* audio = nullptr;
};

TEST_F(CharacterAudioTest, TheEngineLoopStartsOnceAtAFifthOfTheEffectGain) {
    audio->startVehicleEngineSound();
    // The second start must change nothing: one playEffect in the record proves that no second
    // loop was laid over the first.
    audio->startVehicleEngineSound();
    EXPECT_TRUE(audio->getIsEngineRunning());
    EXPECT_FLOAT_EQ(audio->getEffectGain(), 0.6f);
    const auto plays = host.callsOf("playEffect");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0][0].asString(), "motor2.wav");
    EXPECT_TRUE(plays[0][1].asBool()) << "the engine loops";
    EXPECT_EQ(plays[0][2].asFloat(), 1.0f);
    EXPECT_EQ(plays[0][3].asFloat(), 0.0f);
    // 0.2 x 0.6, halved by the game audio.
    EXPECT_FLOAT_EQ(plays[0][4].asFloat(), 0.06f);
    const unsigned id = audio->getEngineEffectId();
    // Zero is the id of an engine without a playing loop, as the tests without a host or game
    // audio show.
    EXPECT_NE(id, 0u);
    const auto priorities = host.callsOf("setEffectPriority");
    ASSERT_EQ(priorities.size(), 1u);
    EXPECT_EQ(static_cast<unsigned>(priorities[0][0].asInt()), id);
    EXPECT_EQ(priorities[0][1].asInt(), 4000000);
}

TEST_F(CharacterAudioTest, TheNoteFollowsTheEngineSpeedOnTheGround) {
    audio->startVehicleEngineSound();
    struct Row {
        float speed;
        float pitch;
        float gainFactor;
    };
    // Against the lowest top speed, 140: ratio + 0.5 capped at 1.5; ratio x 0.5 + 0.3 capped at 1.
    const Row rows[] = {
        {140, 1.5f, 0.8f}, {70, 1.0f, 0.55f}, {14, 0.6f, 0.35f}, {1.5f, 0.5f + 1.5f / 140, 0.3f + 0.75f / 140}};
    // At 70 the ratio is 70 / 140 = 0.5, giving pitch 1.0 and gain factor 0.55. The fastest row
    // equals the lowest top speed, so the rows do not raise it and all share the divisor 140. The
    // last row, 1.5, lies just above the idle speeds and so has no wobble.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.speed);
        audio->updateVehicleSoundsWithEngineRPM(row.speed, true);
        EXPECT_FLOAT_EQ(sentPitch(), row.pitch);
        EXPECT_FLOAT_EQ(audio->getEngineGainFactor(), row.gainFactor);
        // Updates send the gain directly, so speed 70 gives 0.6 x 0.55 = 0.33, while the volume
        // passed at the start went through the game audio's halving.
        EXPECT_FLOAT_EQ(sentVolume(), 0.6f * row.gainFactor) << "not halved";
        EXPECT_EQ(static_cast<unsigned>(host.callsOf("setEffectPitch").back()[0].asInt()), audio->getEngineEffectId());
    }
}

TEST_F(CharacterAudioTest, AtIdleThePitchWobblesBetweenHalfAndSevenTenths) {
    audio->startVehicleEngineSound();
    float lowest = 10, highest = -10;
    for (int update = 0; update < 400; ++update) {
        // The two remainders together cover both idle speeds, 0 and 1, each on the ground and in
        // the air, within every six updates; the wobble and the fixed gain factor of 0.2 must hold
        // for all four cases.
        audio->updateVehicleSoundsWithEngineRPM(update % 2 ? 0.0f : 1.0f, update % 3 == 0);
        const float pitch = sentPitch();
        const float base = update % 2 ? 0.5f : 0.5f + 1.0f / 140;
        EXPECT_GE(pitch, base);
        EXPECT_LT(pitch, base + 0.2f);
        EXPECT_FLOAT_EQ(sentVolume(), 0.6f * 0.2f);
        lowest = std::min(lowest, pitch);
        highest = std::max(highest, pitch);
    }
    // Fresh random values each time: the wobble covers most of its range.
    EXPECT_LT(lowest, 0.55f);
    EXPECT_GT(highest, 0.65f);
}

TEST_F(CharacterAudioTest, InTheAirTheEngineRevsUpToTheCap) {
    audio->startVehicleEngineSound();
    for (int update = 0; update < 200; ++update) {
        // On the ground 70 gives pitch 1.0; in the air 0.2 and a random part below 0.2 are added,
        // hence 1.2 up to 1.4. The gain factor stays at its ground value.
        audio->updateVehicleSoundsWithEngineRPM(70, false);
        EXPECT_GE(sentPitch(), 1.2f);
        EXPECT_LT(sentPitch(), 1.4f);
        EXPECT_FLOAT_EQ(audio->getEngineGainFactor(), 0.55f);
    }
    // The ground pitch is already 1.5 here, so the cap swallows the whole airborne rise and the
    // result is exact despite the random part.
    audio->updateVehicleSoundsWithEngineRPM(140, false);
    EXPECT_FLOAT_EQ(sentPitch(), 1.5f);
}

TEST_F(CharacterAudioTest, OnceFasterTheSameSpeedSoundsLower) {
    audio->updateVehicleSoundsWithEngineRPM(280, true);  // not running yet: only the top speed grows
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(audio->getMaxEngineSpeed(), 280.0f);
    audio->startVehicleEngineSound();
    // The ratio is now 140 / 280 = 0.5, so the speed that gave pitch 1.5 against the lowest top
    // speed gives only 1.0.
    audio->updateVehicleSoundsWithEngineRPM(140, true);
    EXPECT_FLOAT_EQ(sentPitch(), 1.0f);
    EXPECT_FLOAT_EQ(audio->getEngineGainFactor(), 0.55f);
    // A slower update must not lower the remembered top speed.
    audio->updateVehicleSoundsWithEngineRPM(100, true);
    EXPECT_EQ(audio->getMaxEngineSpeed(), 280.0f);
}

TEST_F(CharacterAudioTest, StoppingSilencesTheLoopAndLaterUpdatesSendNothing) {
    audio->startVehicleEngineSound();
    const unsigned id = audio->getEngineEffectId();
    host.take();
    audio->stopVehicleEngineSound();
    // Both calls carry the old id, so they must go out before the id is cleared to 0. The loop is
    // turned down to volume 0, with no separate stop call.
    EXPECT_EQ(host.take(), (std::vector<std::string>{"setEffectPitch(" + std::to_string(id) + ", 0.5F)",
                                                     "setEffectVolume(" + std::to_string(id) + ", 0F)"}));
    EXPECT_FALSE(audio->getIsEngineRunning());
    EXPECT_EQ(audio->getEngineEffectId(), 0u);
    audio->updateVehicleSoundsWithEngineRPM(100, true);
    EXPECT_TRUE(host.take().empty());
    // A new start plays a new loop.
    audio->startVehicleEngineSound();
    // The record was emptied after the stop, so this single play can only come from the new start.
    EXPECT_EQ(host.callsOf("playEffect").size(), 1u);
}

TEST_F(CharacterAudioTest, AHostThatPlaysNothingGetsNoUpdates) {
    // With no handlers registered, playing yields no effect id. The engine still counts as
    // running, and its pitch is worked out from the speed as usual.
    bridge::HostBridge::getInstance().getNativeBackend().unregisterAll();
    audio->startVehicleEngineSound();
    EXPECT_TRUE(audio->getIsEngineRunning());
    EXPECT_EQ(audio->getEngineEffectId(), 0u);
    audio->updateVehicleSoundsWithEngineRPM(70, true);
    EXPECT_FLOAT_EQ(audio->getEnginePitch(), 1.0f);
}

TEST_F(CharacterAudioTest, WithoutAFacadeTheSoundsAreWorkedOutButNoneIsPlayed) {
    audio->setGameAudio(nullptr);
    audio->startVehicleEngineSound();
    EXPECT_TRUE(audio->getIsEngineRunning());
    EXPECT_EQ(audio->getEngineEffectId(), 0u);
    audio->updateVehicleSoundsWithEngineRPM(70, true);
    EXPECT_FLOAT_EQ(audio->getEnginePitch(), 1.0f);
    // Moves past the crash spacing, so that only the missing game audio can be what keeps the
    // crash silent.
    advance(3);
    audio->playCrashSound(true, cpvzero);
    audio->stopVehicleEngineSound();
    EXPECT_FALSE(audio->getIsEngineRunning());
    EXPECT_TRUE(host.calls.empty()) << "nothing reached the sound host";
}

TEST_F(CharacterAudioTest, CrashSoundsAreAtLeastTwoAndAHalfSecondsApart) {
    struct Step {
        double after;  // seconds since the previous step
        bool plays;
    };
    // From creation: 2 s is too soon; 3 s plays; 2 s later not (and the silence is not extended);
    // 1.5 s after that (3.5 s since the sound) plays again; exactly 2.5 s later is still too soon.
    const Step steps[] = {{2.0, false}, {1.0, true}, {2.0, false}, {1.5, true}, {2.5, false}, {0.01, true}};
    size_t played = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.after);
        advance(step.after);
        audio->playCrashSound(true, cpv(0, -500));
        const auto plays = host.callsOf("playEffect");
        // The record is not emptied between steps, so each step is judged by its growth. This
        // check must be fatal, as plays.back() below needs at least one entry.
        ASSERT_EQ(plays.size(), played + (step.plays ? 1 : 0));
        if (step.plays) {
            const std::string file = plays.back()[0].asString();
            EXPECT_TRUE(file == "bikeCrash1.wav" || file == "bikeCrash3.wav" || file == "bikeCrash4.wav") << file;
            EXPECT_FALSE(plays.back()[1].asBool());
            EXPECT_EQ(plays.back()[2].asFloat(), 1.0f);
            // Full gain halved by the game audio; the 0.6 of the options is not applied, or this
            // would be 0.3.
            EXPECT_EQ(plays.back()[4].asFloat(), 0.5f);
        }
        played = plays.size();
    }
}

TEST_F(CharacterAudioTest, WithoutAClockOfItsOwnTheSpacingReadsTheSharedClock) {
    // As a headless race gives it the frame clock: only that clock's seconds count, however few
    // pass on the wall clock meanwhile.
    audio->setTimeSource(nullptr);
    timeval frames{};
    // Set before the creation below, because the spacing counts from the creation time, which is
    // then 0 on the frame clock.
    SoundSpacing::setSharedTimeSource([&frames] { return frames; });
    CharacterAudio* raced = CharacterAudio::create();
    ASSERT_NE(raced, nullptr);
    raced->retain();
    raced->setGameAudio(CorvaneGameManager::sharedManager()->getGameAudioPtr());
    const size_t before = host.callsOf("playEffect").size();
    frames.tv_sec = 2;
    raced->playCrashSound(true, cpvzero);
    EXPECT_EQ(host.callsOf("playEffect").size(), before) << "2 s of race time is too soon";
    frames.tv_sec = 3;
    raced->playCrashSound(true, cpvzero);
    EXPECT_EQ(host.callsOf("playEffect").size(), before + 1);
    // The shared source outlives this test and its lambda refers to the local frames, so it must
    // be reset before the function returns.
    SoundSpacing::setSharedTimeSource(nullptr);
    // Back on the time of day, which lies decades after the frame clock's 3 s.
    raced->playCrashSound(true, cpvzero);
    EXPECT_EQ(host.callsOf("playEffect").size(), before + 2);
    raced->release();
}

TEST_F(CharacterAudioTest, TheCrashSoundsComeFromThreeFilesTheFirstTwiceAsOften) {
    int counts[3] = {0, 0, 0};
    for (int crash = 0; crash < 400; ++crash) {
        // Longer than the spacing, so none of the 400 crashes is held back and the counts must add
        // up to 400.
        advance(3);
        audio->playCrashSound(false, cpvzero);
    }
    for (const bridge::HostArgs& args : host.callsOf("playEffect")) {
        const std::string file = args[0].asString();
        if (file == "bikeCrash1.wav") ++counts[0];
        if (file == "bikeCrash3.wav") ++counts[1];
        if (file == "bikeCrash4.wav") ++counts[2];
    }
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 400);
    // With shares of a half, a quarter and a quarter, about 200, 100 and 100 plays are expected;
    // the margins of 50 leave room for chance.
    EXPECT_GT(counts[0], counts[1] + 50);
    EXPECT_GT(counts[0], counts[2] + 50);
    EXPECT_GT(counts[1], 50);
    EXPECT_GT(counts[2], 50);
}

TEST_F(CharacterAudioTest, TheGainIsReadAgainOnDemandAndDefaultsWithoutAFile) {
    writeOptions({{"kOptionsSoundEffectGain", "0.90"}});
    // The gain is kept between reads, so a changed options file takes effect through this call.
    audio->updateAudioGain();
    EXPECT_FLOAT_EQ(audio->getEffectGain(), 0.9f);
    std::filesystem::remove(dataDir.path() + "/optionsConfig.plist");
    audio->updateAudioGain();
    // Without the file the gain falls back to 0.2 and does not stay at the 0.9 read before.
    EXPECT_FLOAT_EQ(audio->getEffectGain(), 0.2f);
}

}  // namespace
