/*
 * Tests the count before raising it, so draws 1, 301 and 601 switch the depth test off.
 */
#include "game/draw/DepthTestResetCounter.h"

#include "engine/runtime/Director.h"

bool DepthTestResetCounter::countDraw() {
    const bool reset = count % kInterval == 0;
    ++count;
    if (reset) engine::Director::getInstance()->setDepthTest(false);
    return reset;
}
