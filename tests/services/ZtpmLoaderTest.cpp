#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "ScopedWin.h"
#include "TaskScheduler.h"
#include "TestSupport.h"
#include "ZtpmInterfaces.h"
#include "ZtpmLoader.h"
#include "ZtpmTestVariants.h"

namespace {

// A temporary installation: "<temp>\app" is the program folder.
class ZtpmLoaderTest : public ::testing::Test {
protected:
    std::string AppDir() const { return temp_.Path() + "\\app"; }
    // Puts `dll` of the build as ZTPM.DLL at `relative`.
    std::string Install(const char* dll, const std::string& relative = "app\\ZTPM.DLL")
    {
        return temp_.CopyFromBin(dll, relative);
    }
    static bool IsLoadedFrom(const std::string& path)
    {
        return GetModuleHandleA(path.c_str()) != nullptr;
    }

    test::TempDir temp_;
};

TEST_F(ZtpmLoaderTest, FindsTheLibraryInTheProgramFolderThenTheParentThenByPlainName)
{
    struct Case {
        const char* installAt;  // relative to the temp folder; null: nowhere
        const char* programDir; // relative to the temp folder
        bool fromBin;           // expected from the search path (the bin folder)
    };
    const Case cases[] = {
        {"app\\ZTPM.DLL", "app", false},
        {"ZTPM.DLL", "app", false},
        {"ZTPM.DLL", "app\\", false}, // trailing backslash: still the parent
        {"deeper\\ZTPM.DLL", "deeper\\app", false},
        {nullptr, "app", true},
    };
    for (const Case& c : cases) {
        test::TempDir temp;
        temp.MakeDir("app");
        temp.MakeDir("deeper\\app");
        const std::string expected =
            c.installAt ? temp.CopyFromBin("ZTPM.dll", c.installAt) : test::BinDir() + "\\ZTPM.dll";
        CZtpmLoader loader((temp.Path() + "\\" + c.programDir).c_str());
        ASSERT_TRUE(loader.Load()) << c.programDir;
        EXPECT_EQ(lstrcmpiA(test::ModuleFileName(loader.Library()).c_str(), expected.c_str()), 0)
            << test::ModuleFileName(loader.Library()) << " for " << (c.installAt ? c.installAt : "bin");
        EXPECT_TRUE(loader.Load()) << "a loaded, ready library serves every later call";
        loader.Unload();
        if (!c.fromBin) {
            EXPECT_FALSE(IsLoadedFrom(expected)) << "freed at exit";
        }
    }
}

// Runs this test program from a temporary folder without ZTPM.DLL, with a
// current directory that holds one: the load by plain name must not take
// it, but must take one from a folder added to the DLL search path.
TEST_F(ZtpmLoaderTest, PlainNameSkipsTheCurrentDirectory)
{
    char extraDir[MAX_PATH] = {};
    if (GetEnvironmentVariableA("TW_TEST_SAFE_SEARCH_DLL_DIR", extraDir, MAX_PATH)) {
        // The child run.
        CZtpmLoader loader;
        EXPECT_FALSE(loader.Load()) << test::ModuleFileName(loader.Library());
        std::wstring wide(extraDir, extraDir + std::strlen(extraDir));
        ASSERT_NE(AddDllDirectory(wide.c_str()), nullptr);
        EXPECT_TRUE(loader.Load());
        EXPECT_EQ(test::ModuleFileName(loader.Library()), std::string(extraDir) + "\\ZTPM.DLL");
        return;
    }
    for (const char* file : {"services_tests.exe", "Fennic.dll", "ZTDlgSup.dll", "HtmlKit.dll"})
        Install(file, std::string("app\\") + file);
    Install("ZTPM.dll", "cwd\\ZTPM.DLL");
    Install("ZTPM.dll", "extra\\ZTPM.DLL");
    const std::string extra = temp_.Path() + "\\extra";
    test::ScopedEnv env("TW_TEST_SAFE_SEARCH_DLL_DIR", extra.c_str());
    EXPECT_EQ(test::RunCurrentTestInChild((AppDir() + "\\services_tests.exe").c_str(),
                                          (temp_.Path() + "\\cwd").c_str()),
              0u)
        << "the child run failed";
}

TEST_F(ZtpmLoaderTest, ProductionLoaderLooksInTheFolderOfItsOwnModule)
{
    CZtpmLoader loader;
    EXPECT_EQ(lstrcmpiA(loader.ProgramDir().c_str(), test::BinDir().c_str()), 0) << loader.ProgramDir();
}

TEST_F(ZtpmLoaderTest, ReadyEventNotSignalledFailsLaterCallsAndKeepsTheLibraryAtExit)
{
    const std::string path = Install("ZtpmUnsignalled.dll");
    CZtpmLoader loader(AppDir().c_str());
    EXPECT_TRUE(loader.Load()) << "the first answer does not wait for the event";
    EXPECT_FALSE(loader.Load());
    void* object = nullptr;
    EXPECT_EQ(loader.CreateObject(CLSID_ZtpmPropertySet, IID_IZtpmPropertySet, &object), E_FAIL);
    EXPECT_EQ(object, nullptr);

    loader.Unload();
    ASSERT_TRUE(IsLoadedFrom(path)) << "an unready library stays loaded at exit";
    ASSERT_EQ(loader.Library(), GetModuleHandleA(path.c_str()));

    auto signal = reinterpret_cast<PFN_ZtpmTestSignalReady>(
        reinterpret_cast<void*>(GetProcAddress(loader.Library(), "ZtpmTestSignalReady")));
    ASSERT_NE(signal, nullptr);
    signal();
    EXPECT_TRUE(loader.Load());
    ScopedComPtr<IPropertySet> set;
    EXPECT_EQ(loader.CreateObject(CLSID_ZtpmPropertySet, IID_IZtpmPropertySet, set.ReceiveVoid()), S_OK);
    set.Reset();
    loader.Unload();
    EXPECT_FALSE(IsLoadedFrom(path));
}

TEST_F(ZtpmLoaderTest, LibraryWithoutEventExportFailsTheFirstCallOnly)
{
    const std::string path = Install("ZtpmNoEvent.dll");
    CZtpmLoader loader(AppDir().c_str());
    EXPECT_FALSE(loader.Load());
    EXPECT_TRUE(IsLoadedFrom(path)) << "the library stays loaded";
    EXPECT_TRUE(loader.Load());
    EXPECT_TRUE(loader.Load());
}

TEST_F(ZtpmLoaderTest, CreateObjectFailureCodes)
{
    struct Case {
        const char* dll;
        REFCLSID clsid;
        HRESULT expected;
    };
    const Case cases[] = {
        // Both exports fail: DllCreateObject's code, not the factory's.
        {"ZtpmCreateFails.dll", CLSID_ZtpmPropertySet, ZTPM_TEST_E_CREATE},
        // DllCreateObject fails and there is no DllGetClassObject.
        {"ZtpmCreateOnly.dll", CLSID_ZtpmPropertySet, ZTPM_TEST_E_CREATE},
        // DllCreateObject fails, the class factory serves the object.
        {"ZtpmFactoryOnly.dll", CLSID_ZtpmPropertySet, S_OK},
        // Neither knows the class: DllCreateObject's answer.
        {"ZTPM.dll", CLSID_Scheduler, CLASS_E_CLASSNOTAVAILABLE},
        {"ZTPM.dll", CLSID_ZtpmPropertySet, S_OK},
    };
    for (const Case& c : cases) {
        test::TempDir temp;
        temp.CopyFromBin(c.dll, "app\\ZTPM.DLL");
        CZtpmLoader loader((temp.Path() + "\\app").c_str());
        ScopedComPtr<IUnknown> object;
        EXPECT_EQ(loader.CreateObject(c.clsid, IID_IUnknown, object.ReceiveVoid()), c.expected) << c.dll;
        EXPECT_EQ(object.Get() != nullptr, SUCCEEDED(c.expected)) << c.dll;
    }
}

TEST_F(ZtpmLoaderTest, CreateManagedGoesThroughTheCreator)
{
    Install("ZTPM.dll");
    CZtpmLoader loader(AppDir().c_str());
    ScopedComPtr<IPropertySet> set;
    EXPECT_EQ(loader.CreateManaged(CLSID_ZtpmPropertySet, nullptr, ZTPM_CONTEXT_SERVICE, IID_IZtpmPropertySet,
                                   set.ReceiveVoid()),
              S_OK);
    EXPECT_TRUE(set);
    set.Reset();
    // A class that no DLL is registered for.
    const CLSID unregistered = {0x5E416B9F, 0x3CF7, 0x11D2, {0xB5, 0x58, 0x00, 0x10, 0x5A, 0x09, 0xBF, 0xFC}};
    EXPECT_EQ(loader.CreateManaged(unregistered, nullptr, ZTPM_CONTEXT_ENGINE, IID_IUnknown, set.ReceiveVoid()),
              CLASS_E_CLASSNOTAVAILABLE);

    // The creator's own failure comes back unchanged.
    test::TempDir other;
    other.CopyFromBin("ZtpmCreateOnly.dll", "app\\ZTPM.DLL");
    CZtpmLoader failing((other.Path() + "\\app").c_str());
    EXPECT_EQ(failing.CreateManaged(CLSID_ZtpmPropertySet, nullptr, 1, IID_IZtpmPropertySet, set.ReceiveVoid()),
              ZTPM_TEST_E_CREATE);
}

TEST_F(ZtpmLoaderTest, ExitSequenceFreesTheLibraryOnce)
{
    const std::string path = Install("ZTPM.dll");
    CZtpmLoader loader(AppDir().c_str());
    ASSERT_TRUE(loader.Load());
    // A second reference of our own: a double free would unload the library
    // under it.
    ScopedModule ours(LoadLibraryA(path.c_str()));
    ASSERT_EQ(ours.Get(), loader.Library());
    loader.Unload();
    EXPECT_EQ(loader.Library(), nullptr);
    EXPECT_TRUE(IsLoadedFrom(path)) << "freed more than once";
    ours.Reset();
    EXPECT_FALSE(IsLoadedFrom(path));
}

// Threads that load the library for the first time at once: only the first
// load may answer "ready" before the event is signalled; a thread that sees
// the library must see its event with it.
TEST_F(ZtpmLoaderTest, RacingFirstLoadsSeeTheLibraryWithItsEvent)
{
    Install("ZtpmUnsignalled.dll");
    constexpr int kRounds = 40, kThreads = 4;
    for (int round = 0; round < kRounds; ++round) {
        CZtpmLoader loader(AppDir().c_str());
        std::atomic<int> waiting{kThreads}, ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            threads.emplace_back([&] {
                --waiting;
                while (waiting.load() > 0) {
                }
                if (loader.Load())
                    ++ready;
            });
        }
        for (std::thread& t : threads)
            t.join();
        ASSERT_EQ(ready.load(), 1) << "round " << round << ": a load answered ready on an unsignalled event";
        // Unload leaves an unready library loaded; free it so the next round
        // starts from an unloaded library with a new event.
        loader.FreeModule();
    }
}

// Two threads create objects through one loader while a third frees the
// library again and again: every creation loads it anew when needed and
// succeeds, none looks its exports up on a freed or null module. The test
// holds a reference of its own, so objects stay valid while the loader's
// handle comes and goes.
TEST_F(ZtpmLoaderTest, CreatingOnTwoThreadsWhileAThirdFreesTheLibrary)
{
    const std::string path = Install("ZTPM.dll");
    ScopedModule ours(LoadLibraryA(path.c_str()));
    ASSERT_TRUE(ours.Get());
    CZtpmLoader loader(AppDir().c_str());
    constexpr int kCreations = 1500;
    std::atomic<int> failures{0}, users{2};
    HRESULT firstFailure = S_OK;
    auto use = [&](bool managed) {
        for (int i = 0; i < kCreations; ++i) {
            ScopedComPtr<IPropertySet> set;
            const HRESULT hr =
                managed ? loader.CreateManaged(CLSID_ZtpmPropertySet, nullptr, ZTPM_CONTEXT_SERVICE,
                                               IID_IZtpmPropertySet, set.ReceiveVoid())
                        : loader.CreateObject(CLSID_ZtpmPropertySet, IID_IZtpmPropertySet, set.ReceiveVoid());
            if (FAILED(hr) || !set) {
                if (failures++ == 0)
                    firstFailure = hr;
            }
        }
        --users;
    };
    std::thread first(use, false), second(use, true);
    int frees = 0;
    std::thread freeing([&] {
        while (users.load() > 0) {
            loader.FreeModule();
            ++frees;
            Sleep(0);
        }
    });
    first.join();
    second.join();
    freeing.join();
    EXPECT_EQ(failures.load(), 0) << "first failure 0x" << std::hex << firstFailure;
    EXPECT_GT(frees, 0);
    loader.FreeModule();
}

// Two threads create, use and release scheduler objects through
// CreateManagedObject while a third sends the creator's shut-down request
// over and over. A request frees a server DLL only once it has stayed idle,
// never while an object of it exists or is being made: a server freed
// between the creator taking it and the object being made took the process
// down within a fraction of a second. Once the objects are gone, the
// requests free the server again.
TEST(ZtpmManagedServers, ShutDownRequestsNeverFreeAServerUnderItsObjects)
{
    const std::string server = test::BinDir() + "\\Scheduler.dll";
    ScopedComPtr<IComponentCreator> creator;
    ASSERT_EQ(GlobalZtpmLoader().CreateObject(CLSID_ZtpmComponentCreator, IID_IZtpmComponentCreator,
                                              creator.ReceiveVoid()),
              S_OK);
    constexpr int kRounds = 3, kUses = 300;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::atomic<int> users{2}, failures{0}, requests{0};
        std::atomic<HRESULT> firstFailure{S_OK};
        auto use = [&] {
            for (int i = 0; i < kUses; ++i) {
                ScopedComPtr<IScheduler> scheduler;
                HRESULT hr = CreateManagedObject(CLSID_Scheduler, nullptr, ZTPM_CONTEXT_SERVICE, IID_IScheduler,
                                                 scheduler.ReceiveVoid());
                if (SUCCEEDED(hr))
                    hr = scheduler ? scheduler->IsTaskEnabled("Race") : E_POINTER;
                if (hr != S_FALSE) {
                    HRESULT none = S_OK;
                    firstFailure.compare_exchange_strong(none, hr);
                    ++failures;
                }
            }
            --users;
        };
        std::thread first(use), second(use);
        std::thread requesting([&] {
            while (users.load() > 0) {
                creator->Shutdown(0);
                ++requests;
            }
        });
        first.join();
        second.join();
        requesting.join();
        EXPECT_EQ(failures.load(), 0) << "first failure 0x" << std::hex << firstFailure.load();
        EXPECT_GT(requests.load(), 0);

        // Idle now: the requests free the server once it has stayed idle.
        const DWORD start = GetTickCount();
        while (GetModuleHandleA(server.c_str()) && GetTickCount() - start < 10000) {
            creator->Shutdown(0);
            Sleep(20);
        }
        EXPECT_EQ(GetModuleHandleA(server.c_str()), nullptr) << "an idle server stays loaded";
        EXPECT_EQ(creator->Shutdown(0), S_OK) << "a server is still listed";
    }
}

TEST_F(ZtpmLoaderTest, UnloadWithoutALibraryDoesNothing)
{
    CZtpmLoader loader(AppDir().c_str());
    loader.Unload();
    EXPECT_TRUE(loader.FreeModule());
    EXPECT_EQ(loader.Library(), nullptr);
}

} // namespace
