// The level script loader and builder on arbitrary script text: both passes, the ground covering
// and the ground's shapes in a real Chipmunk space (which aborts on any non-finite value).
// Sub-scripts resolve in the level test fixtures, so the fuzzer can reach the include paths too.

#include <chipmunk/chipmunk.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelLookSettings.h"
#include "game/level/LevelVertices.h"
#include "game/physics/ChipmunkAdapter.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](const std::string&) {});
    engine::FileUtils::getInstance()->setSearchPaths({WINTROVALE_LEVEL_FIXTURES});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string script(reinterpret_cast<const char*>(data), size);
    engine::AutoreleasePool::Scope pool;
    cpSpace* space = cpSpaceNewQuietly();
    std::vector<cpShape*> shapes;

    LevelVertices* vertices = LevelVertices::create();
    LevelBuilder* builder = LevelBuilder::create();
    LevelLookSettings look;
    vertices->setPhysicsSpace(space, [&](cpShape* shape) {
        cpSpaceAddShape(space, shape);
        shapes.push_back(shape);
    });
    builder->setLevelVertices(vertices);
    builder->setLevelLookSettings(&look);
    builder->loadLevelForGamePlay(script);

    check(vertices->raceTrackVertCount == vertices->raceTrackVertArraySize);
    check(vertices->raceTrackVerts.size() == static_cast<size_t>(vertices->raceTrackVertCount));
    check(vertices->raceTrackVertCount <= LevelBuilder::kMaxRaceTrackVerts);
    check(shapes.size() + 1 == static_cast<size_t>(vertices->raceTrackVertCount));
    for (const engine::Point& p : vertices->raceTrackVerts) check(std::isfinite(p.x) && std::isfinite(p.y));
    check(vertices->groundCoverVertsCount == static_cast<int>(vertices->groundCoverVerts.size()));
    const engine::Point* cover = vertices->getGroundCoverVerts();
    for (int i = 0; i < vertices->getGroundCoverVertsCount(); ++i)
        check(std::isfinite(cover[i].x) && std::isfinite(cover[i].y));
    (void)vertices->getGroundCoverIndexForXValue(vertices->vehicleFinishPoint.x);

    for (cpShape* shape : shapes) {
        cpSpaceRemoveShape(space, shape);
        cpShapeFree(shape);
    }
    cpSpaceFree(space);
    return 0;
}
