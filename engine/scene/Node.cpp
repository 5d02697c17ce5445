/*
 * Implements the scene tree: ownership and order of children, transforms, cascaded colour,
 * lifecycle events and drawing. A parent retains its children, and a child points back without
 * retaining. The child list stays sorted at each insertion, so drawing can walk it straight
 * through. Adding to or detaching from a running node sends the enter or exit events at once;
 * otherwise they wait until the parent itself enters. The same running flag decides whether new
 * schedules and actions start paused, and onEnter and onExit resume and pause them.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/action/ActionManager.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Camera.h"

namespace engine {
namespace {

// Shared by all nodes and raised on every add or reorder, so it breaks ties between children of
// equal z-order in favour of the earlier one.
unsigned long nextOrderOfArrival = 1;
constexpr float kDegreesToRadians = 3.14159265358979323846f / 180.0f;

}  // namespace

Node* Node::create() { return createAutoreleased<Node>(); }

// Both pointers are taken once, here, and used again in the destructor, so the scheduler and
// action manager must outlive every node.
Node::Node()
    : scheduler_(Director::getInstance()->getScheduler()),
      actionManager_(Director::getInstance()->getActionManager()) {}

bool Node::init() { return true; }

Node::~Node() {
    // A node can die while its schedules or actions still name it (released without cleanup):
    // end them so nothing calls into freed memory.
    scheduler_->unscheduleAllForTarget(this);
    actionManager_->removeAllActionsFromTarget(this);
    for (Node* child : children_) {
        // A child retained elsewhere survives its parent, so its back pointer must not be left
        // dangling.
        child->parent_ = nullptr;
        child->release();
    }
    delete camera_;
}

// ---------------------------------------------------------------------------------------------
// children

void Node::addChild(Node* child) { addChild(child, child ? child->zOrder_ : 0, child ? child->tag_ : kNodeTagInvalid); }

// A null child is let through to the three-argument version, whose assertion reports it.
void Node::addChild(Node* child, int zOrder) { addChild(child, zOrder, child ? child->tag_ : kNodeTagInvalid); }

void Node::addChild(Node* child, int zOrder, int tag) {
    assert(child && "addChild: the child must not be null");
    assert(child->parent_ == nullptr && "addChild: the child already has a parent; remove it from there first");
    assert(child != this && "addChild: a node cannot be its own child");
    // The child is retained, linked and in the list before onEnter runs, so its handler can
    // already use its parent and siblings.
    child->retain();
    child->zOrder_ = zOrder;
    child->tag_ = tag;
    child->parent_ = this;
    child->orderOfArrival_ = nextOrderOfArrival++;
    insertChildSorted(child);
    if (running_) {
        child->onEnter();
        // A child that joins after the transition has ended would otherwise miss this event.
        if (transitionFinished_) child->onEnterTransitionDidFinish();
    }
}

void Node::insertChildSorted(Node* child) {
    // Finds the place by binary search, which relies on the list being sorted already. For
    // example, a new child of z-order 0 added to children of z-orders 0, 0 and 1 has the highest
    // arrival number, so it goes in at index 2, after its equals and before the 1.
    auto position = std::upper_bound(children_.begin(), children_.end(), child, [](const Node* a, const Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->orderOfArrival_ < b->orderOfArrival_;
    });
    children_.insert(position, child);
}

// The child must belong to this node. Exit events and cleanup run while it still has its parent,
// and the release comes last because it may destroy the child.
void Node::detachChild(Node* child, bool cleanup) {
    if (running_) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    children_.erase(std::find(children_.begin(), children_.end(), child));
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    while (!children_.empty()) detachChild(children_.back(), cleanup);
}

void Node::removeFromParent(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::reorderChild(Node* child, int zOrder) {
    assert(child && child->parent_ == this && "reorderChild: not a child of this node");
    // Taken out before its z-order changes, so the remaining list is still sorted when
    // insertChildSorted searches it.
    children_.erase(std::find(children_.begin(), children_.end(), child));
    child->zOrder_ = zOrder;
    child->orderOfArrival_ = nextOrderOfArrival++;
    insertChildSorted(child);
}

void Node::setZOrder(int zOrder) {
    if (parent_) {
        parent_->reorderChild(this, zOrder);
    } else {
        // Without a parent there is nothing to sort; the value is kept and used by the addChild
        // overload that takes only a child.
        zOrder_ = zOrder;
    }
}

Node* Node::getChildByTag(int tag) const {
    // Goes in drawing order, so among children with equal tags the one with the lowest z-order is
    // found.
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// geometry

void Node::setPosition(const Vec2& position) { position_ = position; }

void Node::setAnchorPoint(const Vec2& anchor) { anchorPoint_ = anchor; }

Vec2 Node::getAnchorPointInPoints() const {
    return {anchorPoint_.x * contentSize_.width, anchorPoint_.y * contentSize_.height};
}

void Node::ignoreAnchorPointForPosition(bool ignore) { ignoreAnchorPointForPosition_ = ignore; }

void Node::setContentSize(const Size& size) { contentSize_ = size; }

void Node::setScale(float scale) {
    setScaleX(scale);
    setScaleY(scale);
}

float Node::getScale() const { return scaleX_; }

void Node::setScaleX(float scaleX) { scaleX_ = scaleX; }

void Node::setScaleY(float scaleY) { scaleY_ = scaleY; }

void Node::setRotation(float degrees) { rotation_ = degrees; }

// Builds the matrix that maps this node's points to its parent's. Example: size 100 x 50, anchor
// (0.5, 0.5), position (200, 100), scale 2 and no rotation give anchor (50, 25), a = d = 2, tx =
// 200 - 100 = 100 and ty = 100 - 50 = 50. The lower-left corner lands on (100, 50) and the anchor
// on (200, 100).
AffineTransform Node::nodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    float x = position_.x;
    float y = position_.y;
    // Shifting by the anchor cancels the subtraction below at scale 1 without rotation, which puts
    // the lower-left corner on the position. Scaling and rotation still turn about the anchor.
    if (ignoreAnchorPointForPosition_) {
        x += anchor.x;
        y += anchor.y;
    }
    float c = 1;
    float s = 0;
    if (rotation_ != 0) {
        // At 90 degrees c is about 0 and s is -1, so the node's x axis points down.
        const float radians = -rotation_ * kDegreesToRadians;  // clockwise on a y-up plane
        c = std::cos(radians);
        s = std::sin(radians);
    }
    AffineTransform t;
    t.a = c * scaleX_;
    t.b = s * scaleX_;
    t.c = -s * scaleY_;
    t.d = c * scaleY_;
    // Rotate and scale about the anchor, then move the anchor to the position.
    t.tx = x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::nodeToWorldTransform() const {
    AffineTransform t = nodeToParentTransform();
    // Climbs to the root and recomputes every transform on each call; nothing is cached.
    for (const Node* p = parent_; p; p = p->parent_) t = p->nodeToParentTransform().concat(t);
    return t;
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return worldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return nodeToWorldTransform().apply(nodePoint); }

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect(Rect(0, 0, contentSize_.width, contentSize_.height));
}

// ---------------------------------------------------------------------------------------------
// colour

uint8_t Node::getDisplayedOpacity() const {
    // Held as unsigned because a product can reach 255 * 255. The walk ends at the first ancestor
    // that does not cascade, even if one above it does. Example: own opacity 128 under a cascading
    // parent of 128 gives 128 * 128 / 255 = 64, rounded down.
    unsigned opacity = opacity_;
    for (const Node* p = parent_; p && p->cascadeOpacity_; p = p->parent_) opacity = opacity * p->opacity_ / 255;
    return static_cast<uint8_t>(opacity);
}

Color3B Node::getDisplayedColor() const {
    unsigned r = color_.r, g = color_.g, b = color_.b;
    // The same walk as for opacity, one channel at a time, governed by its own cascade flag.
    for (const Node* p = parent_; p && p->cascadeColor_; p = p->parent_) {
        r = r * p->color_.r / 255;
        g = g * p->color_.g / 255;
        b = b * p->color_.b / 255;
    }
    return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
}

Camera* Node::getCamera() {
    // The node owns the camera and deletes it in its destructor. Merely asking for it makes
    // hasCamera true from then on.
    if (!camera_) camera_ = new Camera();
    return camera_;
}

// ---------------------------------------------------------------------------------------------
// lifecycle

void Node::onEnter() {
    // Set before the children are walked, so a child added by a handler is entered by addChild,
    // and the running test below keeps a child from being entered twice.
    running_ = true;
    resumeSchedulerAndActions();
    // A child may add or remove siblings from its onEnter: walk a retained snapshot.
    const std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        if (child->parent_ == this && !child->running_) child->onEnter();
        child->release();
    }
}

void Node::onEnterTransitionDidFinish() {
    // Set first, so that a child added during the walk, which is not in the snapshot, gets the
    // event from addChild.
    transitionFinished_ = true;
    const std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
        child->release();
    }
}

void Node::onExitTransitionDidStart() {
    const std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        // The parent test skips a child that an earlier handler has removed; the snapshot's retain
        // keeps it alive until then.
        if (child->parent_ == this) child->onExitTransitionDidStart();
        child->release();
    }
}

void Node::onExit() {
    pauseSchedulerAndActions();
    // Cleared before the walk, so a child added by an exit handler is not entered on a node that
    // is leaving.
    running_ = false;
    transitionFinished_ = false;
    const std::vector<Node*> snapshot = children_;
    for (Node* child : snapshot) child->retain();
    for (Node* child : snapshot) {
        if (child->parent_ == this && child->running_) child->onExit();
        child->release();
    }
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllSelectors();
    // Walks the live list rather than a snapshot, so an override of cleanup must not add or remove
    // siblings.
    for (Node* child : children_) child->cleanup();
}

// ---------------------------------------------------------------------------------------------
// scheduling

void Node::scheduleUpdateWithPriority(int priority) {
    // Off a running scene the update starts paused, and onEnter resumes it. The lambda holds a
    // bare pointer to this node, which is why the destructor has to unschedule.
    scheduler_->scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler_->unscheduleUpdate(this); }

void Node::update(float) {}

void Node::scheduleSelector(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay) {
    scheduler_->schedule(selector, this, interval, repeat, delay, !running_);
}

void Node::unscheduleSelector(SEL_SCHEDULE selector) { scheduler_->unschedule(selector, this); }

bool Node::isSelectorScheduled(SEL_SCHEDULE selector) const { return scheduler_->isScheduled(selector, this); }

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval, unsigned repeat,
                    float delay) {
    scheduler_->schedule(std::move(callback), this, key, interval, repeat, delay, !running_);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    // No interval and no repeats: a single call once the delay has passed.
    schedule(std::move(callback), key, 0, 0, delay);
}

void Node::unschedule(const std::string& key) { scheduler_->unschedule(key, this); }

bool Node::isScheduled(const std::string& key) const { return scheduler_->isScheduled(key, this); }

void Node::unscheduleAllSelectors() { scheduler_->unscheduleAllForTarget(this); }

void Node::pauseSchedulerAndActions() {
    scheduler_->pauseTarget(this);
    actionManager_->pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler_->resumeTarget(this);
    actionManager_->resumeTarget(this);
}

// ---------------------------------------------------------------------------------------------
// actions

Action* Node::runAction(Action* action) {
    assert(action && "runAction: the action must not be null");
    // An action run on a node that is not yet running is added paused and starts moving at
    // onEnter.
    actionManager_->addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actionManager_->removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) { actionManager_->removeAction(action); }

void Node::stopActionByTag(int tag) { actionManager_->removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager_->getActionByTag(tag, this); }

size_t Node::numberOfRunningActions() const { return actionManager_->numberOfRunningActionsInTarget(this); }

// ---------------------------------------------------------------------------------------------
// drawing

void Node::visit(Renderer& renderer) {
    // Returns before beginNode, so begin and end stay paired; hiding a node hides its whole
    // subtree.
    if (!visible_) return;
    renderer.beginNode(*this);
    size_t i = 0;
    // The sorted list allows one index to split it around the node's own drawing: with z-orders
    // -1, 0 and 3, the first child is drawn behind the node and the other two over it.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) children_[i]->visit(renderer);
    draw(renderer);
    for (; i < children_.size(); ++i) children_[i]->visit(renderer);
    renderer.endNode(*this);
}

void Node::draw(Renderer&) {}

}  // namespace engine
