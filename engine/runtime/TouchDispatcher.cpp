/*
 * Routes each touch through a list of handlers sorted by priority, and sends moves, ends and
 * cancels just to the handlers that claimed it when it began. While a dispatch runs, locked_ keeps
 * the list from growing, shrinking or reordering: adds, removals and priority changes queue in
 * pending_, and a removal also nulls the entry's delegate. The end of the dispatch drops the
 * nulled entries and then replays the queue. Delegates are held as plain pointers, so each must be
 * removed before it is destroyed.
 */
#include "engine/runtime/TouchDispatcher.h"

#include <algorithm>

#include "engine/runtime/Touch.h"

namespace engine {

// Keeps one entry per delegate by dropping the old one first. upper_bound places the new one
// behind its equals: with priorities 0, 5, 5 a new 5 lands at index 3 and a new 3 at index 1.
void TouchDispatcher::insert(Handler handler) {
    erase(handler.delegate);
    auto position = std::upper_bound(handlers_.begin(), handlers_.end(), handler.priority,
                                     [](int priority, const Handler& h) { return priority < h.priority; });
    handlers_.insert(position, std::move(handler));
}

void TouchDispatcher::erase(TargetedTouchDelegate* delegate) {
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(),
                                   [delegate](const Handler& h) { return h.delegate == delegate; }),
                    handlers_.end());
}

void TouchDispatcher::addTargetedDelegate(TargetedTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (!delegate) return;
    Handler handler{delegate, priority, swallowsTouches, {}};
    if (locked_) {
        pending_.push_back({true, std::move(handler)});
    } else {
        insert(std::move(handler));
    }
}

void TouchDispatcher::removeDelegate(TargetedTouchDelegate* delegate) {
    if (!delegate) return;
    if (locked_) {
        // The slot itself stays, since dispatch is walking handlers_ by index. Replaying the
        // removal later also cancels an add of the same delegate queued earlier in this dispatch.
        pending_.push_back({false, {delegate, 0, false, {}}});
        // A removed delegate must not hear about the rest of this dispatch.
        for (Handler& h : handlers_) {
            if (h.delegate == delegate) h.delegate = nullptr;
        }
    } else {
        erase(delegate);
    }
}

void TouchDispatcher::removeAllDelegates() {
    if (locked_) {
        for (Handler& h : handlers_) {
            pending_.push_back({false, {h.delegate, 0, false, {}}});
            h.delegate = nullptr;
        }
    } else {
        handlers_.clear();
    }
}

void TouchDispatcher::setPriority(int priority, TargetedTouchDelegate* delegate) {
    auto found = std::find_if(handlers_.begin(), handlers_.end(),
                              [delegate](const Handler& h) { return h.delegate == delegate; });
    if (found == handlers_.end()) return;
    // Works on a copy because insert erases the original entry; the copy takes the claimed touches
    // along, which adding the delegate afresh would lose.
    Handler handler = *found;
    handler.priority = priority;
    if (locked_) {
        pending_.push_back({true, std::move(handler)});
    } else {
        insert(std::move(handler));
    }
}

bool TouchDispatcher::hasDelegate(const TargetedTouchDelegate* delegate) const {
    return std::any_of(handlers_.begin(), handlers_.end(),
                       [delegate](const Handler& h) { return h.delegate == delegate; });
}

bool TouchDispatcher::isClaimed(const Touch* touch) const {
    return std::any_of(handlers_.begin(), handlers_.end(), [touch](const Handler& h) {
        return h.delegate && std::find(h.claimed.begin(), h.claimed.end(), touch) != h.claimed.end();
    });
}

void TouchDispatcher::dispatch(const std::vector<Touch*>& touches, Phase phase) {
    if (!dispatchEvents_) return;
    locked_ = true;
    for (Touch* touch : touches) {
        // Keeps the touch alive through this pass even if a callback drops the last other
        // reference.
        touch->retain();
        for (size_t i = 0; i < handlers_.size(); ++i) {
            Handler& h = handlers_[i];
            if (!h.delegate) continue;
            bool claimed = false;
            if (phase == Phase::Began) {
                if (h.delegate->onTouchBegan(touch)) {
                    claimed = true;
                    handlers_[i].claimed.push_back(touch);
                }
            } else {
                auto it = std::find(h.claimed.begin(), h.claimed.end(), touch);
                if (it != h.claimed.end()) {
                    claimed = true;
                    if (phase == Phase::Moved) {
                        h.delegate->onTouchMoved(touch);
                    } else {
                        // Forget the touch before the call: the delegate may remove itself.
                        handlers_[i].claimed.erase(it);
                        if (phase == Phase::Ended) {
                            h.delegate->onTouchEnded(touch);
                        } else {
                            h.delegate->onTouchCancelled(touch);
                        }
                    }
                }
            }
            // The flag is read from the slot, not through the delegate, so a handler that claimed
            // the touch and removed itself in the callback still swallows it.
            if (claimed && handlers_[i].swallows) break;
        }
        touch->release();
    }
    locked_ = false;

    std::vector<Pending> pending;
    pending.swap(pending_);
    handlers_.erase(std::remove_if(handlers_.begin(), handlers_.end(), [](const Handler& h) { return !h.delegate; }),
                    handlers_.end());
    // Replayed in call order, so remove then add leaves the delegate registered and add then
    // remove leaves it out.
    for (Pending& p : pending) {
        if (p.add) {
            insert(std::move(p.handler));
        } else {
            erase(p.handler.delegate);
        }
    }
}

void TouchDispatcher::touchesBegan(const std::vector<Touch*>& touches) { dispatch(touches, Phase::Began); }
void TouchDispatcher::touchesMoved(const std::vector<Touch*>& touches) { dispatch(touches, Phase::Moved); }
void TouchDispatcher::touchesEnded(const std::vector<Touch*>& touches) { dispatch(touches, Phase::Ended); }
void TouchDispatcher::touchesCancelled(const std::vector<Touch*>& touches) { dispatch(touches, Phase::Cancelled); }

}  // namespace engine
