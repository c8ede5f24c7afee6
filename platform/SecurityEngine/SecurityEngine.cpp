// Stand-in of the security engine. Its answers come from the property set
// "SecurityEngine" (see StandInServer.h):
//   "Realtime Protection", "Email Protection"  DWORD, non-zero: on (default 0)
//   "Initialize Result"                        DWORD HRESULT (default S_OK)
//   "Definitions Date"                         string, "YYYY-MM-DD"
//   "Definitions Version"                      string (default "1.0")
//   "Definitions Result"                       DWORD HRESULT (default S_OK
//                                              when a date is set, else E_FAIL)
//   "Factory Result"                           DWORD HRESULT: creation fails
// and it records "Initialize Calls" (DWORD, counted) and "Live Objects".
#include <windows.h>
#include <oleauto.h>

#include <string>

#include "SecurityEngine.h"
#include "StandInServer.h"

namespace {

constexpr char kSetName[] = "SecurityEngine";

BSTR AllocWide(const std::string& text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    if (length <= 0)
        return SysAllocString(L"");
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], length);
    return SysAllocString(wide.c_str());
}

class Engine final : public standin::Object<ISecurityEngine> {
public:
    Engine() : Object(IID_ISecurityEngine, kSetName) {}

    DWORD STDMETHODCALLTYPE GetRealtimeProtectionState(DWORD* state) override
    {
        return Report(state, standin::Answers(kSetName).Dword("Realtime Protection", 0));
    }
    DWORD STDMETHODCALLTYPE GetEmailProtectionState(DWORD* state) override
    {
        return Report(state, standin::Answers(kSetName).Dword("Email Protection", 0));
    }
    HRESULT STDMETHODCALLTYPE Initialize(DWORD a, DWORD b, DWORD c, DWORD d) override
    {
        const standin::Answers answers(kSetName);
        answers.SetDword("Initialize Calls", answers.Dword("Initialize Calls", 0) + 1);
        return static_cast<HRESULT>(answers.Dword("Initialize Result", S_OK));
    }
    HRESULT STDMETHODCALLTYPE GetDefinitionsInfo(DWORD kind, BSTR* version, BSTR* dateText) override
    {
        if (!version || !dateText)
            return E_POINTER;
        *version = nullptr;
        *dateText = nullptr;
        const standin::Answers answers(kSetName);
        const std::string date = answers.String("Definitions Date");
        const HRESULT hr = static_cast<HRESULT>(
            answers.Dword("Definitions Result", date.empty() ? E_FAIL : S_OK));
        if (FAILED(hr))
            return hr;
        const std::string versionText = answers.String("Definitions Version");
        *version = AllocWide(versionText.empty() ? "1.0" : versionText);
        *dateText = AllocWide(date);
        return hr;
    }

private:
    static DWORD Report(DWORD* state, DWORD value)
    {
        if (state)
            *state = value;
        return value;
    }
};

} // namespace

TW_EXPORT HRESULT TW_CALL DllGetClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    return standin::GetClassObject<Engine>(clsid, CLSID_SecurityEngine, kSetName, iid, object);
}

TW_EXPORT HRESULT TW_CALL DllCanUnloadNow()
{
    return standin::CanUnloadNow();
}
