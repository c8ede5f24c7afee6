/*
 * Checks the arithmetic that places a window, without creating one: DefaultWindowBox derives a
 * starting box from the work area's size, and FitWindowBox adjusts a given box to a work area.
 * Each test walks a table of cases with a minimum size of 776 by 532. EXPECT_EQ lets the loop go
 * on after a mismatch, so the streamed text tells which row failed.
 */
#include <gtest/gtest.h>

#include "WindowPlacement.h"

namespace {

TEST(WindowPlacement, DefaultBoxIsCentredAtTheMinimumSize)
{
    struct Case {
        int32_t workWidth, workHeight;
        // Left, top, right, bottom: for width 1024, left is (1024 - 776) / 2 = 124 and right is
        // 124 + 776 = 900.
        ResizeBox expected;
    } cases[] = {
        {1024, 738, {124, 103, 900, 635}},
        {776, 532, {0, 0, 776, 532}},
        // Narrower than the window: the difference halves toward zero.
        {700, 500, {-38, -16, 738, 516}},
        {775, 531, {0, 0, 776, 532}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultWindowBox(c.workWidth, c.workHeight, 776, 532), c.expected)
            << c.workWidth << "x" << c.workHeight;
}

TEST(WindowPlacement, FitShiftsGrowsAndCutsIntoTheWorkArea)
{
    const ResizeBox work = {0, 0, 1024, 738};
    // Shifting keeps the size: a right edge of 1300 overhangs 1024 by 276, so left moves from 500
    // to 224. The INT32_MIN to INT32_MAX row has a width that overflows int32_t.
    struct Case {
        const char* name;
        ResizeBox window, work, expected;
    } cases[] = {
        {"inside stays", {10, 20, 810, 620}, work, {10, 20, 810, 620}},
        {"small is grown", {10, 20, 110, 120}, work, {10, 20, 786, 552}},
        {"past the right shifts left", {500, 10, 1300, 610}, work, {224, 10, 1024, 610}},
        {"past the bottom shifts up", {10, 600, 810, 1200}, work, {10, 138, 810, 738}},
        {"left of the work area shifts right", {-200, 10, 600, 610}, work, {0, 10, 800, 610}},
        {"above shifts down", {10, -50, 810, 550}, work, {10, 0, 810, 600}},
        {"wider than the work area is cut", {0, 0, 1500, 600}, work, {0, 0, 1024, 600}},
        {"taller is cut", {0, 0, 800, 900}, work, {0, 0, 800, 738}},
        // A work area narrower than the minimum: the left edge wins and the
        // window keeps its minimum width past the right edge.
        {"narrow work area", {-38, -16, 738, 516}, {0, 0, 700, 500}, {0, 0, 776, 532}},
        {"offset work area", {0, 0, 776, 532}, {100, 40, 1124, 778}, {100, 40, 876, 572}},
        {"edges far out of range", {INT32_MIN, 0, INT32_MAX, 600}, work, {0, 0, 1024, 600}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitWindowBox(c.window, c.work, 776, 532), c.expected) << c.name;
}

} // namespace
