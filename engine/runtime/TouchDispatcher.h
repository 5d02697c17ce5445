#pragma once

#include <vector>

namespace engine {

class Touch;

/// Receives single touches. A delegate that returns true from `onTouchBegan` claims the touch and
/// gets its moves and its end.
class TargetedTouchDelegate {
public:
    virtual ~TargetedTouchDelegate() = default;
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch*) {}
    virtual void onTouchEnded(Touch*) {}
    virtual void onTouchCancelled(Touch*) {}
};

/// Hands each touch to the delegates in ascending priority (lower numbers first; equal priorities in
/// the order they were added). A swallowing delegate that claims a touch keeps it from the ones after
/// it. Adding or removing delegates while a touch is being dispatched takes effect after it.
class TouchDispatcher {
public:
    void addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches);
    /// Removes the delegate and forgets the touches it claimed.
    void removeDelegate(TargetedTouchDelegate* delegate);
    void removeAllDelegates();
    void setPriority(int priority, TargetedTouchDelegate* delegate);
    bool hasDelegate(const TargetedTouchDelegate* delegate) const;
    /// True while a delegate that claimed `touch` is still here to hear the rest of it.
    bool isClaimed(const Touch* touch) const;

    /// Turns dispatch off and on (the platform does this while a scene transition runs, for example).
    void setDispatchEvents(bool dispatch) { dispatchEvents_ = dispatch; }
    bool isDispatchEvents() const { return dispatchEvents_; }

    void touchesBegan(const std::vector<Touch*>& touches);
    void touchesMoved(const std::vector<Touch*>& touches);
    void touchesEnded(const std::vector<Touch*>& touches);
    void touchesCancelled(const std::vector<Touch*>& touches);

private:
    enum class Phase { Began, Moved, Ended, Cancelled };
    struct Handler {
        TargetedTouchDelegate* delegate;
        int priority;
        bool swallows;
        std::vector<Touch*> claimed;
    };
    struct Pending {
        bool add;
        Handler handler;
    };

    void dispatch(const std::vector<Touch*>& touches, Phase phase);
    void insert(Handler handler);
    void erase(TargetedTouchDelegate* delegate);

    std::vector<Handler> handlers_;
    std::vector<Pending> pending_;
    bool locked_ = false;
    bool dispatchEvents_ = true;
};

}  // namespace engine
