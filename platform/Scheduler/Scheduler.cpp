// Stand-in of the scheduler. Its answers come from the property set
// "Scheduler" (see StandInServer.h): a task is scheduled and switched on when
// the DWORD "Task <name>" is non-zero; "Factory Result" (DWORD HRESULT) makes
// creation fail. It records the last task asked for as "Last Task".
#include <string>

#include "StandInServer.h"
#include "TaskScheduler.h"

namespace {

constexpr char kSetName[] = "Scheduler";

class Scheduler final : public standin::Object<IScheduler> {
public:
    Scheduler() : Object(IID_IScheduler, kSetName) {}

    HRESULT STDMETHODCALLTYPE IsTaskEnabled(const char* taskName) override
    {
        if (!taskName)
            return E_POINTER;
        const standin::Answers answers(kSetName);
        answers.SetString("Last Task", taskName);
        const std::string valueName = std::string("Task ") + taskName;
        return answers.Dword(valueName.c_str(), 0) ? S_OK : S_FALSE;
    }
};

} // namespace

TW_EXPORT HRESULT TW_CALL DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return standin::GetClassObject<Scheduler>(clsid, CLSID_Scheduler, kSetName, iid, object);
}

TW_EXPORT HRESULT TW_CALL DllCanUnloadNow()
{
    return standin::CanUnloadNow();
}
