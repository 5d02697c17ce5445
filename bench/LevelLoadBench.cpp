// Loading one track from a level script of 2000 lines: the sizing pass, the filling pass and the
// ground covering, with the ground's segment shapes going into a real Chipmunk space as in a race.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "game/level/LevelBuilder.h"
#include "game/level/LevelLookSettings.h"
#include "game/level/LevelVertices.h"
#include "game/physics/ChipmunkAdapter.h"

namespace {

/// 2000 lines in the mix of a real track: hills, points, jumps, crevasses, signs and settings.
std::string makeScript() {
    const char* const lines[] = {
        "hillSegments,20,0.02,40~12,10~3,0~1,0~1,0~1,0~1,0~1,0~1",
        "point,400,-20",
        "smoothJump,1200,150",
        "point,1000,-200",
        "hillSegments,10,0,25~6,8~2,0~1,0~1,15~7,0~1,0~1,0~1",
        "sign,signArrowRight.png,1,1,0,signPost.png,1,1,0",
        "crevas,700,50,300",
        "terrainSkyTopColor,96,150,214,255",
        "point,200,10",
        "vehicleTint,250,240,230",
    };
    std::string script;
    for (int i = 0; i < 2000; ++i) {
        script += lines[i % 10];
        script += '\n';
    }
    return script;
}

void BM_LoadTrackFromScript(benchmark::State& state) {
    const std::string script = makeScript();
    const bool withSpace = state.range(0) != 0;
    int points = 0;
    for (auto _ : state) {
        engine::AutoreleasePool::Scope pool;
        cpSpace* space = withSpace ? cpSpaceNewQuietly() : nullptr;
        std::vector<cpShape*> shapes;
        LevelVertices* vertices = LevelVertices::create();
        LevelBuilder* builder = LevelBuilder::create();
        LevelLookSettings look;
        if (space) {
            vertices->setPhysicsSpace(space, [&](cpShape* shape) {
                cpSpaceAddShape(space, shape);
                shapes.push_back(shape);
            });
        }
        builder->setLevelVertices(vertices);
        builder->setLevelLookSettings(&look);
        builder->loadLevelForGamePlay(script);
        points = vertices->raceTrackVertCount;
        benchmark::DoNotOptimize(vertices->groundCoverVerts.data());

        state.PauseTiming();
        for (cpShape* shape : shapes) {
            cpSpaceRemoveShape(space, shape);
            cpShapeFree(shape);
        }
        if (space) cpSpaceFree(space);
        state.ResumeTiming();
    }
    state.counters["trackPoints"] = points;
}
BENCHMARK(BM_LoadTrackFromScript)->Arg(1)->Arg(0)->ArgName("withSpace")->Unit(benchmark::kMillisecond);

}  // namespace
