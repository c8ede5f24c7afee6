// Seams of the start-up tests: scripted message boxes, an administrator
// test a test decides, and a main window that records what start-up asks
// of it.
#pragma once

#include <windows.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ShellStartup.h"

namespace test {

struct ShownMessage {
    std::string text;
    std::string caption;
    UINT flags;
};

// The boxes shown since the last Reset, and the answers still to give
// (IDOK once they run out).
struct MessageScript {
    std::vector<ShownMessage> shown;
    std::deque<int> answers;
    bool isAdmin = true;

    static MessageScript& Get()
    {
        static MessageScript script;
        return script;
    }
    static void Reset(std::deque<int> answers = {}, bool isAdmin = true)
    {
        Get().shown.clear();
        Get().answers = std::move(answers);
        Get().isAdmin = isAdmin;
    }
};

inline int ScriptedMessageBox(HWND, const char* text, const char* caption, UINT flags)
{
    MessageScript& script = MessageScript::Get();
    script.shown.push_back(ShownMessage{text ? text : "", caption ? caption : "", flags});
    if (script.answers.empty())
        return IDOK;
    const int answer = script.answers.front();
    script.answers.pop_front();
    return answer;
}

inline bool ScriptedIsAdmin()
{
    return MessageScript::Get().isAdmin;
}

inline StartupSeams ScriptedSeams()
{
    StartupSeams seams = DefaultStartupSeams();
    seams.isUserAdmin = ScriptedIsAdmin;
    seams.messageBox = ScriptedMessageBox;
    return seams;
}

// Appends `line` to the file named by TW_BOOTWARDEN_LOG, the log the engine
// stand-in writes, so that one file shows the order of both.
void AppendToStartupLog(const std::string& line);
std::vector<std::string> ReadLines(const std::string& path);

// A main window that opens nothing and logs each call.
class RecordingMainWindow : public IShellMainWindow {
public:
    struct Call {
        std::string what;   // "page" or "tool"
        std::string name;
        bool settings;
        std::string argument; // "(none)" for a null argument
    };
    static std::vector<Call>& Calls()
    {
        static std::vector<Call> calls;
        return calls;
    }
    static int& PageResult()
    {
        static int result = 0;
        return result;
    }
    static int& CreateResult()
    {
        static int result = 0;
        return result;
    }

    ~RecordingMainWindow() override { AppendToStartupLog("main window destroyed"); }
    int Create(HINSTANCE) override
    {
        AppendToStartupLog("main window created");
        return CreateResult();
    }
    int ShowPropertiesPage(const char* name, bool settings, const char* argument, bool quitAfter) override
    {
        Calls().push_back(Call{"page", name, settings, argument ? argument : "(none)"});
        return PageResult();
    }
    void LaunchTool(const char* name) override { Calls().push_back(Call{"tool", name, false, "(none)"}); }
    void Run(bool show) override { AppendToStartupLog(show ? "run shown" : "run hidden"); }
};

} // namespace test
