/*
 * Steps the running actions of each node and drops them when they finish. `targets_` holds the
 * action list and pause flag per node, and `order_` holds the same nodes in a fixed order, so the
 * two must gain and lose a node together. Each listed action carries one reference, taken in
 * addAction and given back on removal. Any stop or step may call back into the manager, so lists
 * are changed before an action is stopped.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>
#include <cassert>

#include "engine/action/Action.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    assert(action && target && "addAction needs an action and a target");
    assert(!action->getTarget() && "an action can run on one node at a time");
    auto [entry, isNew] = targets_.try_emplace(target);
    // `paused` counts only for a node without an entry; a later action follows the state the node
    // already has.
    if (isNew) {
        entry->second.paused = paused;
        order_.push_back(target);
    }
    action->retain();
    entry->second.actions.push_back(action);
    // Starting comes last because it may call back and change the map, after which `entry` could
    // be invalid.
    action->startWithTarget(target);
}

// The action leaves the list before stop, so a nested removal no longer finds it, and release
// comes last because it may delete the action. An emptied entry stays until `update` clears it.
void ActionManager::finish(Node* target, Action* action) {
    auto found = targets_.find(target);
    if (found == targets_.end()) return;
    auto& actions = found->second.actions;
    auto it = std::find(actions.begin(), actions.end(), action);
    // The inner action of a sequence has a target too but is not listed here, so trying to remove
    // it does nothing.
    if (it == actions.end()) return;
    actions.erase(it);
    action->stop();
    action->release();
}

void ActionManager::removeAction(Action* action) {
    if (action && action->getTarget()) finish(action->getTarget(), action);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Action* action = getActionByTag(tag, target)) finish(target, action);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    auto found = targets_.find(target);
    if (found == targets_.end()) return;
    std::vector<Action*> actions;
    // The list is moved out and the entry erased first, so that calls made from stop see a node
    // without actions.
    actions.swap(found->second.actions);
    targets_.erase(found);
    order_.erase(std::remove(order_.begin(), order_.end(), target), order_.end());
    for (Action* action : actions) {
        action->stop();
        action->release();
    }
}

// Ends because each pass takes its node out of `order_`, which relies on every node there having
// an entry in `targets_`.
void ActionManager::removeAllActions() {
    while (!order_.empty()) removeAllActionsFromTarget(const_cast<Node*>(order_.back()));
}

// With duplicate tags the action added first wins, so removeActionByTag removes one action per
// call.
Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    auto found = targets_.find(target);
    if (found == targets_.end()) return nullptr;
    for (Action* action : found->second.actions) {
        if (action->getTag() == tag) return action;
    }
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    auto found = targets_.find(target);
    return found == targets_.end() ? 0 : found->second.actions.size();
}

void ActionManager::pauseTarget(Node* target) {
    auto found = targets_.find(target);
    if (found != targets_.end()) found->second.paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    auto found = targets_.find(target);
    if (found != targets_.end()) found->second.paused = false;
}

void ActionManager::update(float dt) {
    // Actions may stop other actions, start new ones or destroy their node while they step: walk a
    // retained snapshot and look every entry up again before touching it.
    const std::vector<const Node*> targets = order_;
    for (const Node* target : targets) {
        auto found = targets_.find(target);
        if (found == targets_.end() || found->second.paused) continue;
        std::vector<Action*> actions = found->second.actions;
        // All are retained before the first step, since one action may remove and release another
        // that is still waiting in this copy.
        for (Action* action : actions) action->retain();
        for (Action* action : actions) {
            // stop clears the target, so an action removed earlier in this frame is skipped. The
            // same test after the step keeps an action that stopped itself from being finished
            // twice.
            if (action->getTarget() == target) {
                action->step(dt);
                if (action->getTarget() == target && action->isDone()) finish(const_cast<Node*>(target), action);
            }
            action->release();
        }
        // Looked up afresh because the steps may have erased the entry or made the map rehash.
        found = targets_.find(target);
        if (found != targets_.end() && found->second.actions.empty()) {
            targets_.erase(found);
            order_.erase(std::remove(order_.begin(), order_.end(), target), order_.end());
        }
    }
}

}  // namespace engine
