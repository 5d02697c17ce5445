#include "engine/scene/FocusNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/runtime/Director.h"
#include "engine/runtime/TransitionScene.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// Buttons whose centres lie closer than this (points) in height share a row.
constexpr float kRowTolerance = 1.0f;
// How much a step sideways of the direction counts against a button, compared with a step along it.
constexpr float kSidewaysWeight = 2.0f;

Vec2 centreOf(const Node* node) {
    const Size& size = node->getContentSize();
    return node->convertToWorldSpace({size.width * 0.5f, size.height * 0.5f});
}

// Rows from the top, each from the left.
bool readsBefore(const Vec2& a, const Vec2& b) {
    if (std::fabs(a.y - b.y) >= kRowTolerance) return a.y > b.y;
    return a.x < b.x;
}

void pressItem(MenuItem* item) {
    // As a tap does: down (the click), up, then the action. The action may take the item's scene
    // away, so the item is kept alive until it is done.
    item->retain();
    item->selected();
    item->unselected();
    item->activate();
    item->release();
}

void collect(Node* node, const Rect& window, std::vector<FocusTarget>& targets) {
    if (!node->isVisible()) return;
    if (auto* source = dynamic_cast<FocusSource*>(node)) {
        if (source->isFocusModal()) targets.clear();
        source->appendFocusTargets(targets);
    }
    if (auto* menu = dynamic_cast<Menu*>(node)) {
        if (!menu->isEnabled()) return;
        for (Node* child : menu->getChildren()) {
            auto* item = static_cast<MenuItem*>(child);
            // A button off the window cannot be tapped either.
            if (!item->isVisible() || !item->isEnabled() || !window.containsPoint(centreOf(item))) continue;
            targets.push_back({item, item, [item] { pressItem(item); }});
        }
        return;
    }
    for (Node* child : node->getChildren()) collect(child, window, targets);
}

}  // namespace

FocusNavigator::~FocusNavigator() { removeHighlight(); }

std::vector<FocusTarget> FocusNavigator::collectTargets() {
    std::vector<FocusTarget> targets;
    Director* director = Director::getInstance();
    Scene* scene = director->getRunningScene();
    // Touches wait for a transition to end; so do key presses.
    if (!scene || dynamic_cast<TransitionScene*>(scene)) return targets;
    const Size window = director->getWinSize();
    collect(scene, Rect(0, 0, window.width, window.height), targets);
    targets.erase(std::remove_if(targets.begin(), targets.end(),
                                 [](const FocusTarget& t) { return !t.id || !t.node || !t.press; }),
                  targets.end());
    return targets;
}

const FocusTarget* FocusNavigator::findFocused(const std::vector<FocusTarget>& targets) const {
    if (!focusedId_) return nullptr;
    for (const FocusTarget& target : targets) {
        if (target.id == focusedId_) return &target;
    }
    return nullptr;
}

bool FocusNavigator::move(FocusDirection direction) {
    const std::vector<FocusTarget> targets = collectTargets();
    if (targets.empty()) {
        clear();
        return false;
    }
    const FocusTarget* current = findFocused(targets);
    // Along the direction, and across it.
    auto along = [direction](const Vec2& d) {
        switch (direction) {
            case FocusDirection::Left: return -d.x;
            case FocusDirection::Right: return d.x;
            case FocusDirection::Up: return d.y;
            case FocusDirection::Down: return -d.y;
        }
        return 0.0f;
    };
    auto across = [direction](const Vec2& d) {
        return direction == FocusDirection::Left || direction == FocusDirection::Right ? std::fabs(d.y)
                                                                                       : std::fabs(d.x);
    };
    const FocusTarget* best = nullptr;
    if (!current) {
        // Coming in from the edge the direction starts at: the button furthest against it.
        float bestAlong = std::numeric_limits<float>::infinity();
        Vec2 bestCentre;
        for (const FocusTarget& target : targets) {
            const Vec2 c = centreOf(target.node);
            const float a = along(c);
            if (!best || a < bestAlong - kRowTolerance ||
                (std::fabs(a - bestAlong) < kRowTolerance && readsBefore(c, bestCentre))) {
                best = &target;
                bestAlong = a;
                bestCentre = c;
            }
        }
    } else {
        const Vec2 from = centreOf(current->node);
        float bestScore = std::numeric_limits<float>::infinity();
        for (const FocusTarget& target : targets) {
            if (&target == current) continue;
            const Vec2 d = centreOf(target.node) - from;
            const float a = along(d);
            if (a < kRowTolerance) continue;
            const float score = a + kSidewaysWeight * across(d);
            if (score < bestScore) {
                best = &target;
                bestScore = score;
            }
        }
    }
    if (!best) return false;
    focus(best);
    return true;
}

bool FocusNavigator::next() { return stepInReadingOrder(1); }

bool FocusNavigator::previous() { return stepInReadingOrder(-1); }

bool FocusNavigator::stepInReadingOrder(int step) {
    std::vector<FocusTarget> targets = collectTargets();
    if (targets.empty()) {
        clear();
        return false;
    }
    std::stable_sort(targets.begin(), targets.end(), [](const FocusTarget& a, const FocusTarget& b) {
        return readsBefore(centreOf(a.node), centreOf(b.node));
    });
    const size_t count = targets.size();
    const FocusTarget* current = findFocused(targets);
    // With nothing focused yet, forward starts at the first target and backward at the last.
    const size_t index = current ? static_cast<size_t>(current - targets.data()) : (step > 0 ? count - 1 : 0);
    focus(&targets[step > 0 ? (index + 1) % count : (index + count - 1) % count]);
    return true;
}

bool FocusNavigator::activate() {
    const std::vector<FocusTarget> targets = collectTargets();
    const FocusTarget* current = findFocused(targets);
    if (!current) {
        // The first press shows where the focus is; the next one presses.
        if (targets.empty()) {
            clear();
        } else {
            move(FocusDirection::Down);
        }
        return false;
    }
    // Pressing may change the scene and free the target's owner: keep only what the press needs.
    const std::function<void()> press = current->press;
    press();
    return true;
}

void FocusNavigator::clear() {
    removeHighlight();
    focusedId_ = nullptr;
}

void FocusNavigator::update() {
    if (!focusedId_) return;
    const std::vector<FocusTarget> targets = collectTargets();
    const FocusTarget* current = findFocused(targets);
    if (!current) {
        clear();
    } else if (current->node != highlighted_.get()) {
        highlight(current->node);
    }
}

void FocusNavigator::focus(const FocusTarget* target) {
    focusedId_ = target->id;
    if (target->node != highlighted_.get()) highlight(target->node);
}

void FocusNavigator::highlight(Node* node) {
    removeHighlight();
    highlighted_ = node;
    savedColor_ = node->getColor();
    savedScaleX_ = node->getScaleX();
    savedScaleY_ = node->getScaleY();
    node->setColor(kHighlightColor);
    node->setScaleX(savedScaleX_ * kHighlightScale);
    node->setScaleY(savedScaleY_ * kHighlightScale);
}

void FocusNavigator::removeHighlight() {
    if (!highlighted_) return;
    Node* node = highlighted_.get();
    // What the screen itself changed meanwhile (a new layout, a grow animation) stays as it is.
    if (node->getColor() == kHighlightColor) node->setColor(savedColor_);
    if (node->getScaleX() == savedScaleX_ * kHighlightScale && node->getScaleY() == savedScaleY_ * kHighlightScale) {
        node->setScaleX(savedScaleX_);
        node->setScaleY(savedScaleY_);
    }
    highlighted_ = nullptr;
}

}  // namespace engine
