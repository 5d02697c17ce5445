/*
 * Draws director scenes with a constant time step, so game time does not follow the clock.
 */
#include "engine/platform/HeadlessDriver.h"

#include "engine/runtime/Director.h"

namespace engine {

void HeadlessDriver::step() {
    Director::getInstance()->drawScene(frameSeconds_);
    ++framesRun_;
}

void HeadlessDriver::advance(int frames) {
    for (int i = 0; i < frames; ++i) step();
}

}  // namespace engine
