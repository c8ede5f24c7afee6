// Test and extension points of the counter engine's binding.
#pragma once

#include <functional>

#include "CounterEngine.h"

namespace quillet {

// The engine of the running bar, or null.
CounterEngine* ActiveCounterEngine();

// Tests run the engine on their own source instead of pdh.dll (null: back
// to pdh.dll). Takes effect at the next engine start.
void SetCounterSourceForTesting(CounterSource* source);

// What "Add Monitor to Panel" does with a test source: the hook plays the
// browser (null: the bar says that browsing is not available).
using BrowseHook = std::function<void(CounterEngine&)>;
BrowseHook& TestBrowseHookSlot();
inline BrowseHook TestBrowseHook() { return TestBrowseHookSlot(); }

// The alarm pop-ups: each answers true when it opened (the alarm pop-ups
// fill these in; without them a triggered alarm only lights the diode).
struct AlarmPopupHooks {
    std::function<bool()> alarmList;
    std::function<bool(const char* program, int priority, const char* title)> launchPrompt;
};
void SetAlarmPopupHooks(const AlarmPopupHooks& hooks);

} // namespace quillet
