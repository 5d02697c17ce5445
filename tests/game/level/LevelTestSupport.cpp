/*
 * Gives tests a new race space and keeps a list of the shapes registered in it, to remove and free
 * them before the space itself.
 */
#include "LevelTestSupport.h"

#include "game/physics/ChipmunkAdapter.h"
#include "game/race/GamePlayScene.h"

GroundSpace::GroundSpace() { space = GamePlayScene::newRaceSpace(); }

GroundSpace::~GroundSpace() {
    for (cpShape* shape : shapes) {
        cpSpaceRemoveShape(space, shape);
        cpShapeFree(shape);
    }
    cpSpaceFree(space);
}

LevelVertices::ShapeRegistrar GroundSpace::registrar() {
    // Captures `this`, so it must not be called after the GroundSpace is gone.
    return [this](cpShape* shape) {
        cpSpaceAddShape(space, shape);
        shapes.push_back(shape);
    };
}
