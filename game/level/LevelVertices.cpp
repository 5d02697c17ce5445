#include "game/level/LevelVertices.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Array.h"
#include "engine/base/Log.h"
#include "game/physics/ChipmunkAdapter.h"

namespace {

// The ground's physical properties; collision type 3 and group 4 are what the vehicle and the
// ragdoll contact handlers expect of the track.
constexpr cpFloat kGroundRadius = 2.0;
constexpr cpFloat kGroundElasticity = 0.5;
constexpr cpFloat kGroundFriction = 2.5;
constexpr cpCollisionType kGroundCollisionType = 3;
constexpr cpGroup kGroundGroup = 4;

bool isFinitePoint(engine::Point p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

LevelVertices::~LevelVertices() = default;

LevelVertices* LevelVertices::create() { return engine::createAutoreleased<LevelVertices>(); }

bool LevelVertices::init() {
    if (!Node::init()) return false;
    raceTrackVertArraySize = 2;
    raceTrackVerts.assign(2, engine::Point());
    signs = engine::Array::create();
    return signs != nullptr;
}

void LevelVertices::setPhysicsSpace(cpSpace* space, ShapeRegistrar chipmunkAddShape) {
    physicsSpace_ = space;
    chipmunkAddShape_ = std::move(chipmunkAddShape);
}

void LevelVertices::reinitializeVerticyArraysIfNotCalculatingArraySizes() {
    raceTrackVerts.assign(static_cast<size_t>(std::max(raceTrackVertArraySize, 0)), engine::Point());
}

void LevelVertices::createGroundCoveringArray() {
    float minX = 100000, minY = 100000, maxX = 0, maxY = 0;
    const int count = coverTrack(false, minX, minY, maxX, maxY);
    groundCoverVerts.assign(static_cast<size_t>(count), engine::Point());
    groundCoverVertsCount = coverTrack(true, minX, minY, maxX, maxY);
    maxWorldCoords = engine::Point(maxX + 5000, maxY + 20000);
    minWorldCoords = engine::Point(minX - 5000, minY - 5000);
}

int LevelVertices::coverTrack(bool output, float& minX, float& minY, float& maxX, float& maxY) {
    // The counts agree after a build; should a reader have changed them, never read past the array.
    const int pointCount = std::min({raceTrackVertArraySize, raceTrackVertCount,
                                     static_cast<int>(std::min<size_t>(raceTrackVerts.size(), INT32_MAX))});
    if (output && pointCount != raceTrackVertArraySize) {
        engine::log("LevelVertices: %d track points written of %d; covering the written ones", raceTrackVertCount,
                    raceTrackVertArraySize);
    }
    const bool makeShapes = output && physicsSpace_ && chipmunkAddShape_;
    if (output && physicsSpace_ && !chipmunkAddShape_) {
        // Nobody would remove them from the space: better no ground than shapes that outlive it.
        engine::log("LevelVertices: a physics space without a shape registrar; no ground shapes made");
    }
    std::vector<cpShape*> groundShapes;
    if (makeShapes) groundShapes.reserve(static_cast<size_t>(std::max(pointCount - 1, 0)));
    bool coverFull = false;
    bool skippedSegment = false;
    int k = 0;
    for (int i = 1; i < pointCount; ++i) {
        const engine::Point a = raceTrackVerts[static_cast<size_t>(i - 1)];
        const engine::Point b = raceTrackVerts[static_cast<size_t>(i)];
        if (makeShapes) {
            cpShape* shape = makeGroundSegment(physicsSpace_, a, b);
            if (shape) {
                groundShapes.push_back(shape);
            } else {
                skippedSegment = true;
            }
        }
        minX = std::fmin(minX, std::fmin(a.x, b.x));
        minY = std::fmin(minY, std::fmin(a.y, b.y));
        maxX = std::fmax(maxX, std::fmax(a.x, b.x));
        maxY = std::fmax(maxY, std::fmax(a.y, b.y));

        if (k >= kMaxGroundCoverVerts) {
            coverFull = true;
            continue;
        }
        if (output) groundCoverVerts[static_cast<size_t>(k)] = a;
        const float d = std::fabs(b.x - a.x);
        if (d > kGroundCoverSpacing && std::isfinite(d)) {
            // Both runs cut a long segment the same way, so the count of the first run fits.
            const long long whole = static_cast<long long>(std::fmin(d, 4.0e12f));
            long long n = whole / 200;
            if (n > kMaxGroundCoverVerts - k) {
                n = kMaxGroundCoverVerts - k;
                coverFull = true;
            }
            if (output) {
                const float slope = (b.y - a.y) / (b.x - a.x);
                engine::Point p = a;
                for (long long step = 1; step < n; ++step) {
                    p.x += kGroundCoverSpacing;
                    p.y += kGroundCoverSpacing * slope;
                    groundCoverVerts[static_cast<size_t>(k + step)] = p;
                }
            }
            k += static_cast<int>(n);
        } else {
            k += 1;
        }
    }
    registerInBalancedOrder(groundShapes);
    if (skippedSegment) engine::log("LevelVertices: track segments with a non-finite end got no ground shape");
    if (coverFull && output) {
        engine::log("LevelVertices: the ground cover is limited to %d points; the rest of the track is not covered",
                    kMaxGroundCoverVerts);
    }
    return k;
}

cpShape* LevelVertices::makeGroundSegment(cpSpace* space, engine::Point a, engine::Point b) {
    // Chipmunk aborts on non-finite geometry; the builder never makes such points, but the fields
    // are open to every reader.
    if (!isFinitePoint(a) || !isFinitePoint(b)) return nullptr;
    cpShape* shape = cpSegmentShapeNew(cpSpaceGetStaticBody(space), cpv(a.x, a.y), cpv(b.x, b.y), kGroundRadius);
    cpShapeSetElasticity(shape, kGroundElasticity);
    cpShapeSetFriction(shape, kGroundFriction);
    cpShapeSetCollisionType(shape, kGroundCollisionType);
    cpShapeSetGroup(shape, kGroundGroup);
    return shape;
}

void LevelVertices::registerInBalancedOrder(const std::vector<cpShape*>& shapes) {
    // Chipmunk's static tree degenerates when neighbouring segments arrive one after the other
    // along x: adding them costs time quadratic in the track length (about 180 ms for 10000
    // segments). Bit-reversed order spreads every run of insertions over the whole track, which
    // keeps the tree balanced (about 6 ms). The set of shapes in the space is the same.
    size_t span = 1;
    int bits = 0;
    while (span < shapes.size()) {
        span <<= 1;
        ++bits;
    }
    for (size_t i = 0; i < span; ++i) {
        size_t reversed = 0;
        for (int bit = 0; bit < bits; ++bit) {
            if (i & (size_t(1) << bit)) reversed |= size_t(1) << (bits - 1 - bit);
        }
        if (reversed < shapes.size()) chipmunkAddShape_(shapes[reversed]);
    }
}

unsigned LevelVertices::getGroundCoverIndexForXValue(float x) const {
    const float index = std::floor(x / kGroundCoverSpacing);
    if (!(index > 0)) return 0;  // negative x and NaN
    if (index >= 4294967295.0f) return std::numeric_limits<unsigned>::max();
    return static_cast<unsigned>(index);
}
