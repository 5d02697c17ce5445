// Terrain generators. Every coordinate is a single-precision float and the trigonometry is the
// single-precision one, so tracks come out the same wherever they are built. The track advances in
// steps of 200 units of x: hills and jumps step exactly 200, an offset point is stretched to the
// grid. In the sizing pass a generator only counts: it writes its point into the scratch element 0
// and the last point stays the fixed point 1, so the coordinates of that pass mean nothing but the
// count is exact.

#include <algorithm>
#include <cmath>

#include "game/level/LevelBuilder.h"
#include "game/level/LevelVertices.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kStep = 200.0f;
// Room always left for the finish platform (65 points), so a cut track still ends properly.
constexpr int kFinishPlatformReserve = 100;

float stretchToGrid(float dx) {
    if (dx < kStep) return kStep;
    const double whole = std::floor(static_cast<double>(dx));
    // Beyond this every float is far outside the world and gets clamped anyway.
    if (whole >= 9.0e18) return dx;
    const long long b = static_cast<long long>(whole);
    if (b % 200 == 0) return dx;
    return static_cast<float>((b / 200 + 1) * 200);
}

float clampCoordinate(float value, float fallback) {
    if (std::isnan(value)) return fallback;
    return std::fmax(-LevelBuilder::kMaxCoordinate, std::fmin(LevelBuilder::kMaxCoordinate, value));
}

}  // namespace

int LevelBuilder::pointsInPass() const {
    return calculatingArraySizes ? levelVertices->raceTrackVertArraySize : levelVertices->raceTrackVertCount;
}

engine::Point LevelBuilder::lastTrackPoint() const {
    const int count = levelVertices->raceTrackVertCount;
    if (count <= 0 || static_cast<size_t>(count) > levelVertices->raceTrackVerts.size()) return engine::Point();
    return levelVertices->raceTrackVerts[static_cast<size_t>(count - 1)];
}

bool LevelBuilder::appendTrackPoint(engine::Point point) {
    const int limit = buildingPlatform_ ? kMaxRaceTrackVerts : kMaxRaceTrackVerts - kFinishPlatformReserve;
    if (pointsInPass() >= limit) {
        report("LevelBuilder: the track is limited to " + std::to_string(kMaxRaceTrackVerts) +
               " points; the rest of the script adds none");
        return false;
    }
    const engine::Point last = lastTrackPoint();
    engine::Point bounded(clampCoordinate(point.x, last.x), clampCoordinate(point.y, last.y));
    if (bounded != point) {
        report("LevelBuilder: track points are kept within +-1e8 units; a point beyond was moved in");
    }
    LevelVertices& store = *levelVertices;
    if (calculatingArraySizes) {
        store.raceTrackVerts[0] = bounded;
        ++store.raceTrackVertArraySize;
        return true;
    }
    if (static_cast<size_t>(store.raceTrackVertCount) >= store.raceTrackVerts.size()) {
        // Both passes run the same commands, so this means the store was changed in between.
        report("LevelBuilder: more track points than the sizing pass counted; the extra ones are dropped");
        return false;
    }
    store.raceTrackVerts[static_cast<size_t>(store.raceTrackVertCount)] = bounded;
    ++store.raceTrackVertCount;
    return true;
}

void LevelBuilder::createRaceTrackVertPoint(engine::Point offset) {
    const engine::Point last = lastTrackPoint();
    appendTrackPoint(engine::Point(last.x + stretchToGrid(offset.x), last.y + offset.y));
}

void LevelBuilder::createHillsWithSegmentCount(float count, float m1, float m2, float m3, float m4, float m5, float m6,
                                               float m7, float m8, float f1, float f2, float f3, float f4, float f5,
                                               float f6, float f7, float f8, float slope) {
    float f[8] = {f1, f2, f3, f4, f5, f6, f7, f8};
    for (float& frequency : f) {
        if (frequency <= 0) frequency = 1;
    }
    const engine::Point origin = lastTrackPoint();
    for (long long i = 1; static_cast<float>(i) < count; ++i) {
        const float fi = static_cast<float>(i);
        const float a = fi * kPi;
        const float dy = m1 * (1 - std::cos(a / f[0])) + m2 * (1 - std::cos(a / f[1])) + m3 * (1 - std::cos(a / f[2])) +
                         m4 * (1 - std::cos(a / f[3])) + m5 * std::sin(a / f[4]) + m6 * std::sin(a / f[5]) +
                         m7 * std::sin(a / f[6]) + m8 * std::sin(a / f[7]) + fi * slope * kStep;
        if (!appendTrackPoint(engine::Point(origin.x + kStep * fi, origin.y + dy))) return;
    }
}

void LevelBuilder::createRollingHills(float count, float m1, float m2, float f1, float f2, float slope) {
    createHillsWithSegmentCount(count, m1, m2, 0, 0, 0, 0, 0, 0, f1, f2, 0, 0, 0, 0, 0, 0, slope);
}

void LevelBuilder::createSmoothConcaveJump(float length, float height) {
    const float n = length / kStep;
    const engine::Point origin = lastTrackPoint();
    for (long long i = 1; static_cast<float>(i) < n; ++i) {
        const float fi = static_cast<float>(i);
        const float theta = fi * 2 * kPi / (4 * n);
        const float dy = height > 0 ? height + height * std::sin(theta - kPi / 2) : -height * std::sin(theta - kPi);
        if (!appendTrackPoint(engine::Point(origin.x + kStep * fi, origin.y + dy))) return;
    }
}

void LevelBuilder::createCrevas(float floorLength, float drop, float depth) {
    const float down[] = {-25, -50, -100, -(drop + depth), -50, -20};
    for (float dy : down) createRaceTrackVertPoint(engine::Point(50, dy));
    if (floorLength > 500) {
        // Integer part of the length, divided in integer arithmetic; lengths beyond any track are
        // held where the point budget cuts them anyway.
        const long long whole = static_cast<long long>(std::fmin(floorLength, 1.0e12f));
        createRollingHills(static_cast<float>(whole / 200), 15, 20, 1, 3, 0);
    }
    const float up[] = {20, 50, 100, depth, 50, 25};
    for (float dy : up) createRaceTrackVertPoint(engine::Point(50, dy));
}

void LevelBuilder::createStartPlatform() {
    buildingPlatform_ = true;
    LevelVertices& store = *levelVertices;
    if (store.raceTrackVerts.size() < 2) store.raceTrackVerts.resize(2);
    store.raceTrackVerts[0] = engine::Point(0, 5000);
    store.raceTrackVerts[1] = engine::Point(0, -startPlatformDepth);
    store.raceTrackVertCount = 2;
    // Counting starts over with the start wall, so a store can be built again.
    if (calculatingArraySizes) store.raceTrackVertArraySize = 2;

    createRaceTrackVertPoint(engine::Point(20000, 0));
    createRaceTrackVertPoint(engine::Point(1000, 0));
    createRaceTrackVertPoint(engine::Point(50, -500));
    createRaceTrackVertPoint(engine::Point(500, 0));
    store.startMarkPoint = lastTrackPoint() + engine::Point(0, 500);

    const engine::Point run[] = {{500, 0},   {50, 500},   {700, -200}, {300, -800}, {350, -100},
                                 {300, 500}, {250, -600}, {50, -600},  {600, -100}};
    for (const engine::Point& offset : run) createRaceTrackVertPoint(offset);
    createSmoothConcaveJump(650, -2100);
    createHillsWithSegmentCount(20, 1, 1, 0, 0, 0, 0, 0, 0, 2, 10, 0, 0, 0, 0, 0, 0, 0);
    store.vehicleStartPoint = lastTrackPoint();
    createHillsWithSegmentCount(50, 15, 5, 0, 0, 0, 0, 0, 0, 8, 10, 0, 0, 0, 0, 0, 0, 0.05f);
    createHillsWithSegmentCount(20, 5, 5, 0, 0, 0, 0, 0, 0, 5, 10, 0, 0, 0, 0, 0, 0, 0.05f);
    createHillsWithSegmentCount(20, 5, 5, 0, 0, 0, 0, 0, 0, 5, 10, 0, 0, 0, 0, 0, 0, 0.05f);
    buildingPlatform_ = false;
}

void LevelBuilder::createFinishPlatform() {
    buildingPlatform_ = true;
    LevelVertices& store = *levelVertices;
    createRaceTrackVertPoint(engine::Point(2000, -200));
    store.vehicleFinishPoint = lastTrackPoint();
    createRaceTrackVertPoint(engine::Point(600, 100));
    createRaceTrackVertPoint(engine::Point(600, 100));
    const engine::Point scoreBoard = lastTrackPoint();
    store.scoreBoardPoint = CorvanePoint{scoreBoard.x, scoreBoard.y, 0};
    createHillsWithSegmentCount(50, 5, 5, 0, 0, 0, 0, 0, 0, 5, 10, 0, 0, 0, 0, 0, 0, 0.05f);
    createSmoothConcaveJump(2250, 100);
    createRaceTrackVertPoint(engine::Point(100, 5000));
    createRaceTrackVertPoint(engine::Point(1000, 0));
    buildingPlatform_ = false;
}
