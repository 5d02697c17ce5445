#pragma once

#include <gtest/gtest.h>

#include <string>

#include "EngineTest.h"
#include "data/TestFiles.h"
#include "engine/runtime/GLView.h"
#include "engine/runtime/Touch.h"

class HudLayer;
namespace engine {
class Scene;
}

/// A HUD on a running scene of its own (no race: the manager's race pointers are null), on a screen
/// of a chosen size, with the player's files and resources in fresh folders. With `installArtwork`
/// the HUD's frames, images and fonts exist as small stand-in pictures of known sizes.
class HudTest : public EngineTest {
protected:
    void SetUp() override;
    void TearDown() override;

    /// The window size in points; call before makeHud.
    void setScreen(float width, float height);
    /// Frames, images and fonts under the names the HUD asks for (sizes in the constants below).
    void installArtwork();
    /// Writes the options file with the given values; a null value leaves its key out.
    void writeOptions(const char* tiltSensitivity, const char* touchControl);
    /// A HUD added to a new running scene; the scene has been entered (one frame has run).
    HudLayer* makeHud();
    /// Runs frames until the race has started (the fifth light).
    void runCountdown();
    /// Seconds of frames of 1/60 s.
    void runSeconds(float seconds);

    // The real input path: the director's touch dispatcher.
    void touchBegan(int id, engine::Vec2 location);
    void touchMoved(int id, engine::Vec2 location);
    void touchEnded(int id, engine::Vec2 location);
    /// Down at `location` and up again at the same place.
    void tap(engine::Vec2 location);

    static engine::Vec2 centreOf(const engine::Rect& rect) { return {rect.getMidX(), rect.getMidY()}; }

    // Stand-in artwork sizes, in points at content scale 1.
    static constexpr float kPauseFrameWidth = 40, kPauseFrameHeight = 50;
    static constexpr float kControlFrameWidth = 100, kControlFrameHeight = 80;
    static constexpr float kRaceMenuImageWidth = 120, kRaceMenuImageHeight = 100;
    static constexpr float kTiltHintWidth = 200, kTiltHintHeight = 150;

    TestFiles files;
    engine::GLView view{engine::Size(1280, 720)};
    engine::Scene* scene = nullptr;
    HudLayer* hud = nullptr;

private:
    engine::Touch* touchFor(int id);
    engine::Touch* touches[4] = {nullptr, nullptr, nullptr, nullptr};
};
