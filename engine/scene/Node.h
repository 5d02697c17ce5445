#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/runtime/Scheduler.h"

namespace engine {

class Action;
class ActionManager;
class Camera;
class Renderer;
struct Mat4;

/// Tag of a node that has none.
constexpr int kNodeTagInvalid = -1;

/// The scene-graph node: a transform (position, anchor, scale, clockwise rotation in degrees, vertex
/// depth), a content size, colour and opacity, and retained children ordered by z-order, then by
/// the order in which they were added. Scheduling and actions are tied to the node: they are paused
/// while it is off a running scene and end when it is cleaned up or destroyed.
class Node : public Ref {
public:
    Node();
    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- children -----------------------------------------------------------------------------
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    /// Retains `child`; `child` must not have a parent yet.
    virtual void addChild(Node* child, int zOrder, int tag);
    /// Detaches and releases `child`; with `cleanup` its schedules and actions also end (recursively).
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren(bool cleanup = true);
    void removeFromParent(bool cleanup = true);
    /// Moves `child` to a new z-order; it goes after the children that already have that z-order.
    virtual void reorderChild(Node* child, int zOrder);
    /// The first child with `tag`, or null.
    Node* getChildByTag(int tag) const;
    /// In drawing order: ascending z-order, then order of addition.
    const std::vector<Node*>& getChildren() const { return children_; }
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    int getZOrder() const { return zOrder_; }
    /// Same as reordering this node in its parent.
    void setZOrder(int zOrder);
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    void* getUserData() const { return userData_; }
    void setUserData(void* data) { userData_ = data; }

    // --- geometry -----------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    /// Normalised: (0, 0) lower left, (1, 1) upper right of the content.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchorPoint_; }
    Vec2 getAnchorPointInPoints() const;
    /// When set, the position is that of the lower-left corner whatever the anchor (scenes and layers).
    void ignoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchorPointForPosition_; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }

    void setScale(float scale);
    float getScale() const;  ///< The x scale; meaningful when both are equal.
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    /// Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    /// Depth of the node's vertices, used when the node is seen through a 3-D camera.
    virtual void setVertexZ(float z) { vertexZ_ = z; }
    float getVertexZ() const { return vertexZ_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }

    /// The content rectangle in the parent's coordinates.
    Rect boundingBox() const;

    AffineTransform nodeToParentTransform() const;
    AffineTransform parentToNodeTransform() const { return nodeToParentTransform().inverse(); }
    AffineTransform nodeToWorldTransform() const;
    AffineTransform worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

    // --- colour -------------------------------------------------------------------------------
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }
    virtual void setOpacity(uint8_t opacity) { opacity_ = opacity; }
    uint8_t getOpacity() const { return opacity_; }
    /// When on, children are drawn with this node's displayed opacity (or colour) multiplied in.
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    /// The opacity and colour the node is drawn with, after cascading from its ancestors.
    uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    // --- 3-D camera ---------------------------------------------------------------------------
    /// This node's camera, made on first use. A node whose camera was set draws its subtree in perspective.
    Camera* getCamera();
    bool hasCamera() const { return camera_ != nullptr; }

    // --- lifecycle events ---------------------------------------------------------------------
    /// The node joined a running scene (or its scene started running).
    virtual void onEnter();
    /// The scene transition that brought the node's scene in has finished.
    virtual void onEnterTransitionDidFinish();
    /// A transition that takes the node's scene away has started.
    virtual void onExitTransitionDidStart();
    /// The node left the running scene.
    virtual void onExit();
    /// Ends this node's schedules and actions and those of its subtree.
    virtual void cleanup();
    bool isRunning() const { return running_; }

    // --- scheduling ---------------------------------------------------------------------------
    /// Calls `update(dt)` every frame.
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    template <class T>
    void schedule(void (T::*selector)(float), float interval = 0, unsigned repeat = kRepeatForever, float delay = 0) {
        scheduleSelector(static_cast<SEL_SCHEDULE>(selector), interval, repeat, delay);
    }
    template <class T>
    void scheduleOnce(void (T::*selector)(float), float delay) {
        scheduleSelector(static_cast<SEL_SCHEDULE>(selector), 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*selector)(float)) {
        unscheduleSelector(static_cast<SEL_SCHEDULE>(selector));
    }
    template <class T>
    bool isScheduled(void (T::*selector)(float)) const {
        return isSelectorScheduled(static_cast<SEL_SCHEDULE>(selector));
    }
    /// A function scheduled under `key` (one per key and node).
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0,
                  unsigned repeat = kRepeatForever, float delay = 0);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    /// Ends every schedule of this node, including its per-frame update.
    void unscheduleAllSelectors();
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // --- actions ------------------------------------------------------------------------------
    /// Starts `action` on this node (retained by the action manager until it is done or stopped).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t numberOfRunningActions() const;

    // --- drawing ------------------------------------------------------------------------------
    /// Draws this node and its subtree; the renderer keeps the transform stack.
    virtual void visit(Renderer& renderer);
    /// Draws this node's own content (nothing for a plain node) with the renderer's current transform.
    virtual void draw(Renderer& renderer);

protected:
    Scheduler* scheduler() const { return scheduler_; }
    ActionManager* actionManager() const { return actionManager_; }
    bool isTransitionFinished() const { return transitionFinished_; }

private:
    void scheduleSelector(SEL_SCHEDULE selector, float interval, unsigned repeat, float delay);
    void unscheduleSelector(SEL_SCHEDULE selector);
    bool isSelectorScheduled(SEL_SCHEDULE selector) const;
    void insertChildSorted(Node* child);
    void detachChild(Node* child, bool cleanup);

    std::vector<Node*> children_;
    Node* parent_ = nullptr;
    int zOrder_ = 0;
    unsigned long orderOfArrival_ = 0;
    int tag_ = kNodeTagInvalid;
    void* userData_ = nullptr;

    Vec2 position_;
    Vec2 anchorPoint_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    float vertexZ_ = 0;
    bool visible_ = true;
    bool ignoreAnchorPointForPosition_ = false;

    Color3B color_;
    uint8_t opacity_ = 255;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;

    Camera* camera_ = nullptr;
    bool running_ = false;
    bool transitionFinished_ = false;

    Scheduler* scheduler_;
    ActionManager* actionManager_;
};

}  // namespace engine
