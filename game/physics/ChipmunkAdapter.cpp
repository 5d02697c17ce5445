#include "game/physics/ChipmunkAdapter.h"

#include <chipmunk/chipmunk_structs.h>

#include <unistd.h>

#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

#include "engine/base/Log.h"

namespace {

// A 6.x body: Chipmunk's body followed by what 6.x kept in it. The body comes first, so the
// pointer Chipmunk hands around is the pointer to the whole, and cpBodyFree (which frees that
// pointer) frees all of it.
struct Body6 {
    cpBody body;
    cpFloat velocityLimit;
    cpFloat angularVelocityLimit;
};
static_assert(std::is_standard_layout<Body6>::value, "Body6 must start with its cpBody");
static_assert(offsetof(Body6, body) == 0, "Body6 must start with its cpBody");

void updateVelocity6(cpBody* body, cpVect gravity, cpFloat damping, cpFloat dt) {
    Body6* body6 = reinterpret_cast<Body6*>(body);
    // 7.0.3 clears force and torque inside cpBodyUpdateVelocity; 6.x kept them until changed.
    const cpVect force = body->f;
    const cpFloat torque = body->t;
    cpBodyUpdateVelocity(body, gravity, damping, dt);
    body->v = cpvclamp(body->v, body6->velocityLimit);
    body->w = cpfclamp(body->w, -body6->angularVelocityLimit, body6->angularVelocityLimit);
    body->f = force;
    body->t = torque;
}

Body6* body6Of(const cpBody* body, const char* operation) {
    if (cpBodyIsNew6(body)) return reinterpret_cast<Body6*>(const_cast<cpBody*>(body));
    assert(!"Make the body with cpBodyNew6 to give it velocity limits");
    engine::log("ChipmunkAdapter: %s on a body not made with cpBodyNew6; ignored", operation);
    return nullptr;
}

cpBool defaultBegin(cpArbiter* arbiter, cpSpace* space, cpDataPointer) {
    const cpBool a = cpArbiterCallWildcardBeginA(arbiter, space);
    const cpBool b = cpArbiterCallWildcardBeginB(arbiter, space);
    return a && b;
}

cpBool defaultPreSolve(cpArbiter* arbiter, cpSpace* space, cpDataPointer) {
    const cpBool a = cpArbiterCallWildcardPreSolveA(arbiter, space);
    const cpBool b = cpArbiterCallWildcardPreSolveB(arbiter, space);
    return a && b;
}

void defaultPostSolve(cpArbiter* arbiter, cpSpace* space, cpDataPointer) {
    cpArbiterCallWildcardPostSolveA(arbiter, space);
    cpArbiterCallWildcardPostSolveB(arbiter, space);
}

void defaultSeparate(cpArbiter* arbiter, cpSpace* space, cpDataPointer) {
    cpArbiterCallWildcardSeparateA(arbiter, space);
    cpArbiterCallWildcardSeparateB(arbiter, space);
}

}  // namespace

cpBody* cpBodyNew6(cpFloat mass, cpFloat moment) {
    // cpBodyFree releases with cpfree, which is free(): allocate to match.
    Body6* body6 = static_cast<Body6*>(std::calloc(1, sizeof(Body6)));
    if (!body6) throw std::bad_alloc();
    cpBodyInit(&body6->body, mass, moment);
    body6->velocityLimit = INFINITY;
    body6->angularVelocityLimit = INFINITY;
    cpBodySetVelocityUpdateFunc(&body6->body, updateVelocity6);
    return &body6->body;
}

bool cpBodyIsNew6(const cpBody* body) { return body && body->velocity_func == updateVelocity6; }

void cpBodySetVelLimit(cpBody* body, cpFloat limit) {
    if (Body6* body6 = body6Of(body, "cpBodySetVelLimit")) body6->velocityLimit = limit;
}

cpFloat cpBodyGetVelLimit(const cpBody* body) {
    const Body6* body6 = body6Of(body, "cpBodyGetVelLimit");
    return body6 ? body6->velocityLimit : INFINITY;
}

void cpBodySetAngVelLimit(cpBody* body, cpFloat limit) {
    if (Body6* body6 = body6Of(body, "cpBodySetAngVelLimit")) body6->angularVelocityLimit = limit;
}

cpFloat cpBodyGetAngVelLimit(const cpBody* body) {
    const Body6* body6 = body6Of(body, "cpBodyGetAngVelLimit");
    return body6 ? body6->angularVelocityLimit : INFINITY;
}

cpCollisionHandler* cpSpaceAddCollisionHandler(cpSpace* space, cpCollisionType a, cpCollisionType b,
                                               cpCollisionBeginFunc begin, cpCollisionPreSolveFunc preSolve,
                                               cpCollisionPostSolveFunc postSolve, cpCollisionSeparateFunc separate,
                                               void* data) {
    cpCollisionHandler* handler = cpSpaceAddCollisionHandler(space, a, b);
    // (a, b) and (b, a) are one handler in 7.0.3, which keeps the order of the first registration;
    // 6.x replaced the handler, so the callbacks saw the shapes in the order of the latest one.
    // The library takes the order from these two fields at every contact update.
    if (handler->typeA != a) {
        std::memcpy(const_cast<cpCollisionType*>(&handler->typeA), &a, sizeof a);
        std::memcpy(const_cast<cpCollisionType*>(&handler->typeB), &b, sizeof b);
    }
    // Every callback is written, so a pair registered again forgets its old callbacks as in 6.x.
    handler->beginFunc = begin ? begin : defaultBegin;
    handler->preSolveFunc = preSolve ? preSolve : defaultPreSolve;
    handler->postSolveFunc = postSolve ? postSolve : defaultPostSolve;
    handler->separateFunc = separate ? separate : defaultSeparate;
    handler->userData = data;
    return handler;
}

void cpSpaceRemoveCollisionHandler(cpSpace* space, cpCollisionType a, cpCollisionType b) {
    cpSpaceAddCollisionHandler(space, a, b, nullptr, nullptr, nullptr, nullptr, nullptr);
}

cpVect cpArbiterGetPoint(const cpArbiter* arbiter, int i) {
    const cpContactPointSet set = cpArbiterGetContactPointSet(arbiter);
    if (i < 0 || i >= set.count) {
        assert(!"Ask only for contact points below cpArbiterGetCount");
        engine::log("ChipmunkAdapter: contact point %d of an arbiter with %d; using (0, 0)", i, set.count);
        return cpvzero;
    }
    return cpvlerp(set.points[i].pointA, set.points[i].pointB, 0.5);
}

cpSpace* cpSpaceNewQuietly() {
    std::fflush(stdout);
    const int savedStdout = ::dup(STDOUT_FILENO);
    if (savedStdout >= 0) ::dup2(STDERR_FILENO, STDOUT_FILENO);
    cpSpace* space = cpSpaceNew();
    // The banner is printf'ed into stdout's buffer: flush it while the descriptor still points
    // at standard error.
    std::fflush(stdout);
    if (savedStdout >= 0) {
        ::dup2(savedStdout, STDOUT_FILENO);
        ::close(savedStdout);
    }
    return space;
}
