#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

/// What a layout decides about one node of a tree: where it is, how it is scaled, turned and
/// anchored, how big it is and whether it shows. `path` names it by its child indices from the root
/// and its type, so two trees built the same way line up node for node.
struct NodeLayout {
    std::string path;
    engine::Vec2 position;
    float scaleX = 1, scaleY = 1, rotation = 0;
    engine::Size contentSize;
    engine::Vec2 anchor;
    bool visible = true;
};

namespace layoutSnapshot {

inline void collect(const engine::Node* node, const std::string& path, std::vector<NodeLayout>& out) {
    NodeLayout layout;
    layout.path = path + ":" + typeid(*node).name();
    layout.position = node->getPosition();
    layout.scaleX = node->getScaleX();
    layout.scaleY = node->getScaleY();
    layout.rotation = node->getRotation();
    layout.contentSize = node->getContentSize();
    layout.anchor = node->getAnchorPoint();
    layout.visible = node->isVisible();
    out.push_back(layout);
    const std::vector<engine::Node*>& children = node->getChildren();
    for (size_t i = 0; i < children.size(); ++i) collect(children[i], path + "/" + std::to_string(i), out);
}

}  // namespace layoutSnapshot

/// Every node under `root` (the root included), depth first in child order.
inline std::vector<NodeLayout> layoutOf(const engine::Node* root) {
    std::vector<NodeLayout> out;
    if (root) layoutSnapshot::collect(root, "", out);
    return out;
}

/// Expects two numbers to agree as expectSameLayout compares them: within a thousandth of the
/// expected value, at least 0.001.
inline void expectSameNumber(float actual, float expected, const char* what) {
    EXPECT_NEAR(actual, expected, std::max(0.001f, std::fabs(expected) * 0.001f)) << what;
}

/// Expects the two snapshots to hold the same nodes with the same layout.
inline void expectSameLayout(const std::vector<NodeLayout>& actual, const std::vector<NodeLayout>& expected) {
    ASSERT_EQ(actual.size(), expected.size()) << "the two trees hold different numbers of nodes";
    ASSERT_FALSE(expected.empty());
    for (size_t i = 0; i < actual.size(); ++i) {
        const NodeLayout& a = actual[i];
        const NodeLayout& e = expected[i];
        SCOPED_TRACE("node " + e.path);
        ASSERT_EQ(a.path, e.path);
        expectSameNumber(a.position.x, e.position.x, "x");
        expectSameNumber(a.position.y, e.position.y, "y");
        expectSameNumber(a.scaleX, e.scaleX, "scale x");
        expectSameNumber(a.scaleY, e.scaleY, "scale y");
        expectSameNumber(a.rotation, e.rotation, "rotation");
        expectSameNumber(a.contentSize.width, e.contentSize.width, "width");
        expectSameNumber(a.contentSize.height, e.contentSize.height, "height");
        expectSameNumber(a.anchor.x, e.anchor.x, "anchor x");
        expectSameNumber(a.anchor.y, e.anchor.y, "anchor y");
        EXPECT_EQ(a.visible, e.visible);
    }
}
