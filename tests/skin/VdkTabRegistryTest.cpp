// The process-wide "TabID" registry (also built natively with sanitizers).
// The windows are only compared, so these tests use fake handles.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "VdkTabRegistry.h"

namespace {

const void* FakeWindow(uintptr_t n)
{
    // Steps of 16 give distinct values spaced like aligned pointers. Number 0 would become null,
    // which the registry refuses, so the tests count windows from 1.
    return reinterpret_cast<const void*>(n * 16);
}

std::vector<uint32_t> TabIds()
{
    std::vector<uint32_t> ids;
    VdkTabEntry entry;
    // Asks for rising indexes until GetEntry refuses one, so the list comes back in the registry's
    // own order.
    for (int i = 0; VdkTabRegistry::GetEntry(i, &entry); ++i)
        ids.push_back(entry.tabId);
    return ids;
}

class TabRegistryTest : public ::testing::Test {
protected:
    // The registry is shared by the whole process, so entries left by one test would shift the
    // indexes and counts of the next.
    void SetUp() override { VdkTabRegistry::Free(); }
    void TearDown() override { VdkTabRegistry::Free(); }
};

TEST_F(TabRegistryTest, KeptInUnsignedTabIdOrder)
{
    EXPECT_TRUE(VdkTabRegistry::Add(30, FakeWindow(1)));
    EXPECT_TRUE(VdkTabRegistry::Add(10, FakeWindow(2)));
    EXPECT_TRUE(VdkTabRegistry::Add(0xFFFFFFFFu, FakeWindow(3))); // "-1" is the largest
    EXPECT_TRUE(VdkTabRegistry::Add(20, FakeWindow(4)));
    EXPECT_TRUE(VdkTabRegistry::Add(0, FakeWindow(5)));
    EXPECT_EQ(TabIds(), (std::vector<uint32_t>{0, 10, 20, 30, 0xFFFFFFFFu}));
    EXPECT_EQ(VdkTabRegistry::Find(FakeWindow(5)), 0);
    // Find gives the place in the sorted order, not the order of adding: window 1 came first, but
    // its 30 stands behind 0, 10 and 20, at index 3.
    EXPECT_EQ(VdkTabRegistry::Find(FakeWindow(1)), 3);
    EXPECT_EQ(VdkTabRegistry::Find(FakeWindow(3)), 4);
    EXPECT_EQ(VdkTabRegistry::Find(FakeWindow(9)), -1);
    EXPECT_EQ(VdkTabRegistry::Find(nullptr), -1);

    VdkTabEntry entry;
    ASSERT_TRUE(VdkTabRegistry::GetEntry(1, &entry));
    EXPECT_EQ(entry.window, FakeWindow(2));
    EXPECT_FALSE(VdkTabRegistry::GetEntry(5, &entry));
    EXPECT_FALSE(VdkTabRegistry::GetEntry(-1, &entry));
}

TEST_F(TabRegistryTest, SameWindowReplacesItsNumber)
{
    // A button made again over the same window handle.
    VdkTabRegistry::Add(5, FakeWindow(1));
    VdkTabRegistry::Add(7, FakeWindow(2));
    // The entry of window 1 moves from 5, before 7, to 9, after it, and the count stays at 2.
    EXPECT_TRUE(VdkTabRegistry::Add(9, FakeWindow(1)));
    EXPECT_EQ(VdkTabRegistry::GetCount(), 2);
    EXPECT_EQ(TabIds(), (std::vector<uint32_t>{7, 9}));
    EXPECT_EQ(VdkTabRegistry::Find(FakeWindow(1)), 1);
}

TEST_F(TabRegistryTest, NullWindowAddsNothingAndFreeEmpties)
{
    EXPECT_FALSE(VdkTabRegistry::Add(1, nullptr));
    EXPECT_EQ(VdkTabRegistry::GetCount(), 0);
    // The numbers fall from 199 to 100, so each new entry belongs in front of those before it, and
    // window 100 ends at index 0.
    for (uintptr_t i = 1; i <= 100; ++i)
        ASSERT_TRUE(VdkTabRegistry::Add(static_cast<uint32_t>(200 - i), FakeWindow(i)));
    EXPECT_EQ(VdkTabRegistry::GetCount(), 100);
    EXPECT_EQ(VdkTabRegistry::Find(FakeWindow(100)), 0);
    VdkTabRegistry::Free();
    EXPECT_EQ(VdkTabRegistry::GetCount(), 0);
    EXPECT_EQ(VdkTabRegistry::Find(FakeWindow(100)), -1);
    // Usable again after Free.
    EXPECT_TRUE(VdkTabRegistry::Add(1, FakeWindow(1)));
    EXPECT_EQ(VdkTabRegistry::GetCount(), 1);
}

TEST_F(TabRegistryTest, TwoThreadsAddingAtOnce)
{
    // The splash thread and the user-interface thread both build trees.
    const int perThread = 500;
    auto add = [](uintptr_t first, int count) {
        for (int i = 0; i < count; ++i)
            VdkTabRegistry::Add(static_cast<uint32_t>(first + i), FakeWindow(first + i));
    };
    std::thread one(add, 1, perThread);
    // The ranges 1 to 500 and 501 to 1000 share no window, so nothing is replaced and a lost entry
    // shows in the count.
    std::thread two(add, 1 + perThread, perThread);
    one.join();
    two.join();
    ASSERT_EQ(VdkTabRegistry::GetCount(), 2 * perThread);
    const std::vector<uint32_t> ids = TabIds();
    for (size_t i = 0; i < ids.size(); ++i)
        EXPECT_EQ(ids[i], i + 1) << i;
}

} // namespace
