/*
 * Loads whole layouts from a package with VdkLoadLayout and checks the resulting tree, its init
 * events and its rectangles. Each call names a root, a package file and a stream, and may pass a
 * window whose client area sets the layout size. Failed loads must leave the existing tree alone,
 * and two threads must be able to read one package together.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "SkinTestFiles.h"
#include "TestHandlers.h"
#include "VdkObject.h"

namespace {

// A top-level window with a 160 by 90 client area.
class TestWindow {
public:
    TestWindow()
    {
        // AdjustWindowRect may move the left and top edges, so the window size is taken from
        // differences.
        RECT frame = {0, 0, 160, 90};
        AdjustWindowRect(&frame, WS_POPUP, FALSE);
        window_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, frame.right - frame.left,
                                  frame.bottom - frame.top, nullptr, nullptr, nullptr, nullptr);
    }
    ~TestWindow() { DestroyWindow(window_); }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;

    HWND Get() const { return window_; }

private:
    HWND window_ = nullptr;
};

class LoadLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log is shared between tests, so leftovers would upset the event count below.
        TestLog().Clear();
        package_ = MakePackage(temp_, "Layouts.vdk",
                               {{"Main.txt", "[Panel]\nmargins = 10, 10, 10, 10\n"
                                             "oninit = call TwTestEvent loaded\n"
                                             "[Button]\nparent = Panel\nanchor = right\nwidth = 30\n"},
                                {"Empty.txt", ""},
                                {"Sub/Other.txt", "[Other]\n"},
                                {"Sub/Plain.txt", "[A]\nx = 1\n[B]\nparent = A\n"}});
        ASSERT_FALSE(package_.empty());
    }
    void TearDown() override { TestLog().Clear(); }

    test::TempDir temp_;
    std::string package_;
    CVdkObject root_{VDK_KIND_CONTAINER};
};

TEST_F(LoadLayoutTest, BuildsInitialisesAndLaysOutToTheClientArea)
{
    TestWindow window;
    ASSERT_NE(window.Get(), nullptr);
    ASSERT_TRUE(VdkLoadLayout(&root_, package_.c_str(), "/Main.txt", window.Get()));
    CVdkObject* button = root_.FindByName("Button");
    ASSERT_NE(button, nullptr);
    // Margins of 10 leave 10 to 150 across and 10 to 80 down. The button sits at the right edge,
    // so its left is 150 - 30 = 120.
    const RECT& r = button->GetRect();
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 10);
    EXPECT_EQ(r.right, 150);
    EXPECT_EQ(r.bottom, 80);
    ASSERT_EQ(TestLog().events.size(), 1u);
    EXPECT_EQ(TestLog().events[0].element, reinterpret_cast<UINT_PTR>(root_.FindByName("Panel")));
    EXPECT_EQ(TestLog().events[0].args, "loaded");
}

TEST_F(LoadLayoutTest, UnreadableStreamsKeepTheTree)
{
    ASSERT_TRUE(VdkLoadLayout(&root_, package_.c_str(), "Sub/Other.txt", nullptr));
    ASSERT_NE(root_.FindByName("Other"), nullptr);
    // Without a window nothing is laid out.
    EXPECT_TRUE(IsRectEmpty(&root_.FindByName("Other")->GetRect()));

    // A missing stream, a missing package and a null root each return false.
    EXPECT_FALSE(VdkLoadLayout(&root_, package_.c_str(), "/Missing.txt", nullptr));
    EXPECT_FALSE(VdkLoadLayout(&root_, (temp_.Path() + "\\none.vdk").c_str(), "/Main.txt", nullptr));
    EXPECT_FALSE(VdkLoadLayout(nullptr, package_.c_str(), "/Main.txt", nullptr));
    EXPECT_NE(root_.FindByName("Other"), nullptr);

    // An empty stream is read: the tree becomes empty.
    EXPECT_TRUE(VdkLoadLayout(&root_, package_.c_str(), "/Empty.txt", nullptr));
    EXPECT_EQ(root_.GetChildCount(), 0u);
}

// The splash thread and the user-interface thread load their layouts from
// one package at once; one of them walks into a sub-storage.
TEST_F(LoadLayoutTest, TwoThreadsLoadFromOnePackage)
{
    // Both threads may count failures, so the counter is atomic.
    std::atomic<int> failures{0};
    auto load = [&](const char* path, const char* name) {
        for (int i = 0; i < 40; ++i) {
            // Each round has its own root, so the threads share only the package file.
            CVdkObject root(VDK_KIND_CONTAINER);
            if (!VdkLoadLayout(&root, package_.c_str(), path, nullptr) || !root.FindByName(name))
                ++failures;
        }
    };
    std::thread splash(load, "Sub/Plain.txt", "B");
    load("/Sub/Other.txt", "Other");
    // The lambda refers to locals of this test, so the thread must finish before they go away.
    splash.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace
