#pragma once

#include <cstddef>
#include <vector>

namespace engine {

/// One accelerometer sample in g, device axes (x to the right of the screen, y up it, z out of it).
struct Acceleration {
    double x = 0;
    double y = 0;
    double z = 0;
    double timestamp = 0;
};

class AccelerometerDelegate {
public:
    virtual ~AccelerometerDelegate() = default;
    virtual void didAccelerate(const Acceleration& acceleration) = 0;
};

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    /// The back key (Escape or Backspace on the desktop).
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

/// A list of delegates that hears each event in the order they were added; changes made while an
/// event is being delivered apply to the next one.
template <class Delegate>
class DelegateList {
public:
    void add(Delegate* delegate) {
        if (!delegate || contains(delegate)) return;
        delegates_.push_back(delegate);
    }
    void remove(Delegate* delegate) {
        for (Delegate*& d : delegates_) {
            if (d == delegate) d = nullptr;
        }
        if (depth_ == 0) compact();
    }
    bool contains(const Delegate* delegate) const {
        for (Delegate* d : delegates_) {
            if (d == delegate) return true;
        }
        return false;
    }
    void clear() {
        for (Delegate*& d : delegates_) d = nullptr;
        if (depth_ == 0) compact();
    }
    template <class Call>
    void forEach(Call call) {
        ++depth_;
        const size_t count = delegates_.size();
        for (size_t i = 0; i < count; ++i) {
            if (delegates_[i]) call(delegates_[i]);
        }
        if (--depth_ == 0) compact();
    }

private:
    void compact() {
        std::vector<Delegate*> kept;
        for (Delegate* d : delegates_) {
            if (d) kept.push_back(d);
        }
        delegates_.swap(kept);
    }

    std::vector<Delegate*> delegates_;
    int depth_ = 0;
};

class AccelerometerDispatcher {
public:
    void addDelegate(AccelerometerDelegate* delegate) { delegates_.add(delegate); }
    void removeDelegate(AccelerometerDelegate* delegate) { delegates_.remove(delegate); }
    bool hasDelegate(const AccelerometerDelegate* delegate) const { return delegates_.contains(delegate); }
    void removeAllDelegates() { delegates_.clear(); }
    void dispatch(const Acceleration& acceleration) {
        delegates_.forEach([&](AccelerometerDelegate* d) { d->didAccelerate(acceleration); });
    }

private:
    DelegateList<AccelerometerDelegate> delegates_;
};

class KeypadDispatcher {
public:
    void addDelegate(KeypadDelegate* delegate) { delegates_.add(delegate); }
    void removeDelegate(KeypadDelegate* delegate) {
        if (modal_ == delegate) modal_ = nullptr;
        delegates_.remove(delegate);
    }
    bool hasDelegate(const KeypadDelegate* delegate) const { return delegates_.contains(delegate); }
    void removeAllDelegates() {
        modal_ = nullptr;
        delegates_.clear();
    }
    /// While set (and added), only this delegate hears the keys, so that a screen laid over a scene
    /// answers the back key without the scene beneath leaving too. Null ends it; removing the
    /// delegate ends it as well.
    void setModalDelegate(KeypadDelegate* delegate) { modal_ = delegate; }
    KeypadDelegate* getModalDelegate() const { return modal_; }
    void dispatchBackClicked() {
        if (KeypadDelegate* modal = modalIfAdded()) {
            modal->keyBackClicked();
            return;
        }
        delegates_.forEach([](KeypadDelegate* d) { d->keyBackClicked(); });
    }
    void dispatchMenuClicked() {
        if (KeypadDelegate* modal = modalIfAdded()) {
            modal->keyMenuClicked();
            return;
        }
        delegates_.forEach([](KeypadDelegate* d) { d->keyMenuClicked(); });
    }

private:
    KeypadDelegate* modalIfAdded() const { return modal_ && delegates_.contains(modal_) ? modal_ : nullptr; }

    DelegateList<KeypadDelegate> delegates_;
    KeypadDelegate* modal_ = nullptr;
};

}  // namespace engine
