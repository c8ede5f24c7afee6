/*
 * Keeps one process-wide table of four system calls, built on first use, and the wrappers call
 * through whatever it holds. Replacing or resetting writes into that same table, so a reference
 * got earlier from GetShellSeams sees the new calls.
 */
#include "ShellSeams.h"

#include <shellapi.h>

#include "SystemServices.h"

namespace {

bool RealIsUserAdmin()
{
    return IsUserAdmin();
}

ShellSeams RealSeams()
{
    return ShellSeams{RealIsUserAdmin, ExitWindowsEx, ShellExecuteA, GetTickCount};
}

ShellSeams& Current()
{
    static ShellSeams seams = RealSeams();
    return seams;
}

} // namespace

const ShellSeams& GetShellSeams()
{
    return Current();
}

void SetShellSeams(const ShellSeams& seams)
{
    const ShellSeams real = RealSeams();
    ShellSeams& current = Current();
    // A null member goes back to the real call, not to the replacement set before it.
    current.isUserAdmin = seams.isUserAdmin ? seams.isUserAdmin : real.isUserAdmin;
    current.exitWindowsEx = seams.exitWindowsEx ? seams.exitWindowsEx : real.exitWindowsEx;
    current.shellExecuteA = seams.shellExecuteA ? seams.shellExecuteA : real.shellExecuteA;
    current.getTickCount = seams.getTickCount ? seams.getTickCount : real.getTickCount;
}

void ResetShellSeams()
{
    Current() = RealSeams();
}

bool ShellIsUserAdmin()
{
    return Current().isUserAdmin();
}

DWORD ShellTickCount()
{
    return Current().getTickCount();
}
