#include "LevelTestSupport.h"

#include "game/physics/ChipmunkAdapter.h"

GroundSpace::GroundSpace() {
    space = cpSpaceNewQuietly();
    cpSpaceSetIterations(space, 15);
    cpSpaceSetGravity(space, cpv(0, -28500));
    cpSpaceSetDamping(space, 0.999);
}

GroundSpace::~GroundSpace() {
    for (cpShape* shape : shapes) {
        cpSpaceRemoveShape(space, shape);
        cpShapeFree(shape);
    }
    cpSpaceFree(space);
}

LevelVertices::ShapeRegistrar GroundSpace::registrar() {
    return [this](cpShape* shape) {
        cpSpaceAddShape(space, shape);
        shapes.push_back(shape);
    };
}
