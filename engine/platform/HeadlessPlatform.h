#pragma once

#include <memory>

#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/GLView.h"

namespace engine {

/// No window and no GL: frames of a fixed length, as fast as the game logic runs.
class HeadlessPlatform : public Platform {
public:
    bool open(const PlatformOptions& options) override;
    unsigned run() override;

private:
    PlatformOptions options_;
    std::unique_ptr<GLView> view_;
    std::unique_ptr<HeadlessDriver> driver_;
};

}  // namespace engine
