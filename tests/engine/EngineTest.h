#pragma once

#include <gtest/gtest.h>

#include "engine/platform/HeadlessDriver.h"
#include "engine/runtime/Director.h"

/// Every engine test starts and ends with a fresh director: no scene, no schedules, no input
/// registrations, an empty autorelease pool and the default 1280 x 720 window.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Director::getInstance()->reset(); }
    void TearDown() override { engine::Director::getInstance()->reset(); }

    engine::Director* director() const { return engine::Director::getInstance(); }

    engine::HeadlessDriver driver;
};
