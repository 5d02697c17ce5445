#pragma once

/// Counts the draws of one kind of custom draw node. Something else may have turned the director's
/// depth test on, and these nodes draw their flat bands and lines in order, not by depth: on the
/// first draw and every 300th after it the depth test is switched off again.
class DepthTestResetCounter {
public:
    static constexpr unsigned kInterval = 300;

    /// Counts one draw; true when it switched the depth test off.
    bool countDraw();
    unsigned getCount() const { return count; }
    void reset() { count = 0; }

private:
    unsigned count = 0;
};
