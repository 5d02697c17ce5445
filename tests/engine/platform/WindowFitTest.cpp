/*
 * Checks two calculations with tables of cases: which content scale a display gets, and how large
 * the window may be. The second takes a size in points, multiplies it by scale over density, and
 * shrinks the result where it exceeds the usable area less the borders. Both must cope with values
 * that are zero or otherwise unusable.
 */
#include "engine/platform/WindowFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using engine::Size;
using engine::WindowFit;

TEST(WindowFitTest, TheContentScaleFollowsTheDisplayUnlessOneIsAskedFor) {
    // A positive request wins over the density. Zero, negative and NAN requests fall back to it,
    // where 1.5 gives 1 and 3 gives 2.
    const struct {
        float requested, density, scale;
    } rows[] = {
        {0, 1, 1}, {0, 1.5f, 1}, {0, 2, 2},  {0, 3, 2},   {2, 1, 2}, {1, 2, 1},
        {0, 0, 1}, {0, NAN, 1},  {-1, 2, 2}, {NAN, 1, 1}, {3, 1, 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("requested " + std::to_string(row.requested) + ", density " + std::to_string(row.density));
        EXPECT_FLOAT_EQ(WindowFit::contentScaleFor(row.requested, row.density), row.scale);
    }
}

TEST(WindowFitTest, AWindowThatWouldNotFitShrinksToTheUsableAreaKeepingItsAspect) {
    const struct {
        const char* what;
        Size points;
        float scale, density;
        // In the task bar row, 2560 x 1440 shrinks by 1040 / 1440 to 1848.9 x 1040 and is cut to
        // 1848. Shrunk sizes round down to stay inside the area, while sizes that fit round to
        // nearest.
        Size usable, borders, window;
    } rows[] = {
        {"fits as asked", {1280, 720}, 1, 1, {1280, 800}, {}, {1280, 720}},
        {"scale 2 on a 1280 x 800 screen", {1280, 720}, 2, 1, {1280, 800}, {}, {1280, 720}},
        {"scale 2 on a panel with a task bar", {1280, 720}, 2, 1, {1920, 1040}, {}, {1848, 1040}},
        {"a tall window on a wide screen", {400, 1000}, 1, 1, {1280, 800}, {}, {320, 800}},
        {"window borders count against the room", {1280, 720}, 1, 1, {1280, 800}, {2, 40}, {1278, 718}},
        {"a high-density display at its own scale", {1280, 720}, 2, 2, {1440, 900}, {}, {1280, 720}},
        {"a high-density display forced to scale 1", {1280, 720}, 1, 2, {1440, 900}, {}, {640, 360}},
        {"a usable area that is not known", {2560, 1440}, 1, 1, {0, 0}, {}, {2560, 1440}},
        {"a zero density counts as 1", {800, 600}, 1, 0, {1280, 800}, {}, {800, 600}},
        {"never below one coordinate", {0, 0}, 1, 1, {1280, 800}, {}, {1, 1}},
        {"fractions round to whole coordinates", {800.4f, 600.6f}, 1, 1, {1280, 800}, {}, {800, 601}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const Size window = WindowFit::windowSizeFor(row.points, row.scale, row.density, row.usable, row.borders);
        EXPECT_EQ(window.width, row.window.width);
        EXPECT_EQ(window.height, row.window.height);
        // A zero usable area means unknown, so there is no limit to hold the window to.
        if (row.usable.width > 0) {
            EXPECT_LE(window.width + row.borders.width, row.usable.width);
            EXPECT_LE(window.height + row.borders.height, row.usable.height);
        }
    }
}
