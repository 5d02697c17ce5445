#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Action;
class Node;

/// Runs every node's actions once per frame (it is a per-frame update of the scheduler, so pausing
/// the director stops actions too). Actions are retained while they run; targets are not: a node
/// removes its actions when it is cleaned up or destroyed.
class ActionManager : public Ref {
public:
    ActionManager() = default;
    ~ActionManager() override;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct TargetActions {
        std::vector<Action*> actions;
        bool paused = false;
    };
    void finish(Node* target, Action* action);

    std::unordered_map<const Node*, TargetActions> targets_;
    std::vector<const Node*> order_;  // targets in the order they first got an action, for a stable frame order
};

}  // namespace engine
