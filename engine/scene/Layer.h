#pragma once

#include "engine/runtime/DeviceDispatchers.h"
#include "engine/runtime/TouchDispatcher.h"
#include "engine/scene/Node.h"

namespace engine {

/// A window-sized node that can take input: single touches (with a priority, swallowing or not),
/// accelerometer samples and the back key. Each input is switched on and off separately and is
/// delivered only while the layer is on the running scene.
class Layer : public Node, public TargetedTouchDelegate, public AccelerometerDelegate, public KeypadDelegate {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    /// Lower numbers hear touches first. Default 0; menus use -128.
    void setTouchPriority(int priority);
    int getTouchPriority() const { return touchPriority_; }
    /// Whether a touch this layer claims is kept from the delegates after it. Default true.
    void setSwallowsTouches(bool swallows);
    bool isSwallowsTouches() const { return swallowsTouches_; }
    /// Registers this layer with the touch dispatcher; override to register differently.
    virtual void registerWithTouchDispatcher();

    void setAccelerometerEnabled(bool enabled);
    bool isAccelerometerEnabled() const { return accelerometerEnabled_; }
    void setKeypadEnabled(bool enabled);
    bool isKeypadEnabled() const { return keypadEnabled_; }

    bool onTouchBegan(Touch* touch) override;
    void didAccelerate(const Acceleration&) override {}

    void onEnter() override;
    void onExit() override;

private:
    void unregisterTouches();

    bool touchEnabled_ = false;
    bool touchRegistered_ = false;
    int touchPriority_ = 0;
    bool swallowsTouches_ = true;
    bool accelerometerEnabled_ = false;
    bool keypadEnabled_ = false;
};

}  // namespace engine
