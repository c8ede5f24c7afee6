// A timeline of the program's start-up, for finding where its time goes.
// Off unless the environment variable TW_STARTUP_TIMELINE names a file when
// the process starts; then every mark (with the time since the process was
// created), every library loaded or unloaded and every window created on a
// watched thread is written to that file when the process ends. Off, a mark
// costs one test of a flag.
#pragma once

#include <string>

// True when the timeline is being recorded.
bool TimelineOn();

// Records `what` and, when given, `detail` at the current time.
void TimelineMark(const char* what, const std::string& detail = std::string());

// Records every window created on the calling thread from now on (a thread
// hook, removed when the thread's timeline ends with TimelineUnwatchThread).
void TimelineWatchThread();
void TimelineUnwatchThread();
