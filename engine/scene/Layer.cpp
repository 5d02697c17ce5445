/*
 * Connects a node to the director's touch, accelerometer and keypad dispatchers while it is
 * running. The enable setters record what is wanted; onEnter turns that into registrations and
 * onExit removes them but leaves the flags, so a layer that enters again registers again. On a
 * running layer the setters take effect at once. touchRegistered_ records whether the touch
 * delegate is in place, separately from touchEnabled_.
 */
#include "engine/scene/Layer.h"

#include "engine/runtime/Director.h"

namespace engine {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer::~Layer() {
    // Normally undone by onExit; this covers a layer destroyed while still registered.
    Director* director = Director::getInstance();
    unregisterTouches();
    director->getAccelerometerDispatcher()->removeDelegate(this);
    director->getKeypadDispatcher()->removeDelegate(this);
}

// Callers set touchRegistered_ themselves after this call, so an override only has to do the
// registering.
void Layer::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, touchPriority_, swallowsTouches_);
}

void Layer::unregisterTouches() {
    // Makes repeated calls harmless: onExit and the destructor can both come through here.
    if (!touchRegistered_) return;
    Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
    touchRegistered_ = false;
}

void Layer::setTouchEnabled(bool enabled) {
    if (touchEnabled_ == enabled) return;
    touchEnabled_ = enabled;
    // Off the scene only the flag changes; onEnter reads it later.
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    } else {
        unregisterTouches();
    }
}

void Layer::setTouchPriority(int priority) {
    if (touchPriority_ == priority) return;
    touchPriority_ = priority;
    // Priority and swallowing are handed over at registration, so a registered layer has to be
    // removed and added again for a change to count.
    if (touchRegistered_) {
        unregisterTouches();
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    }
}

void Layer::setSwallowsTouches(bool swallows) {
    if (swallowsTouches_ == swallows) return;
    swallowsTouches_ = swallows;
    if (touchRegistered_) {
        unregisterTouches();
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    }
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (accelerometerEnabled_ == enabled) return;
    accelerometerEnabled_ = enabled;
    if (!isRunning()) return;
    auto* dispatcher = Director::getInstance()->getAccelerometerDispatcher();
    if (enabled) {
        dispatcher->addDelegate(this);
    } else {
        dispatcher->removeDelegate(this);
    }
}

void Layer::setKeypadEnabled(bool enabled) {
    if (keypadEnabled_ == enabled) return;
    keypadEnabled_ = enabled;
    if (!isRunning()) return;
    auto* dispatcher = Director::getInstance()->getKeypadDispatcher();
    if (enabled) {
        dispatcher->addDelegate(this);
    } else {
        dispatcher->removeDelegate(this);
    }
}

// Claims no touch by default; a subclass returns true for the touches it wants to follow.
bool Layer::onTouchBegan(Touch*) { return false; }

void Layer::onEnter() {
    Director* director = Director::getInstance();
    // The second test keeps a layer that is already registered from being added twice.
    if (touchEnabled_ && !touchRegistered_) {
        registerWithTouchDispatcher();
        touchRegistered_ = true;
    }
    Node::onEnter();
    if (accelerometerEnabled_) director->getAccelerometerDispatcher()->addDelegate(this);
    if (keypadEnabled_) director->getKeypadDispatcher()->addDelegate(this);
}

void Layer::onExit() {
    Director* director = Director::getInstance();
    unregisterTouches();
    director->getAccelerometerDispatcher()->removeDelegate(this);
    director->getKeypadDispatcher()->removeDelegate(this);
    Node::onExit();
}

}  // namespace engine
