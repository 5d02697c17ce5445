#pragma once

#include "engine/scene/Node.h"

namespace engine {

/// The root of what the director runs: a node the size of the window, positioned by its lower-left corner.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace engine
