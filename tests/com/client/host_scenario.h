// The host scenario as a compiled client plays it, written against the plain OLE Automation API
// only (no code of the driver): it receives a driver object's IDispatch, gives it an equipment
// manager of its own, runs a whole shift with one fiscal receipt through late-bound calls with
// by-reference VARIANTs and two-dimensional safe arrays, checks every result and every output,
// and writes a report line per call in the same text form as the script host's.
#pragma once

#include <string>

#include "platform/oleauto.h"
#include "platform/wide_string.h"

struct ScenarioOptions {
    WideString DevicesFolder;  // the equipment manager's DevicesFolder
    int TcpPort = 0;             // the emulator on 127.0.0.1
    // Fiscal methods the driver does not provide yet, comma-separated: each is reported as not
    // run instead of being called.
    WideString NotRun;
};

// Runs the scenario; false at the first call that fails or returns outputs of the wrong shape,
// with the reason as the report's last line.
bool RunHostScenario(IDispatch *driver, const ScenarioOptions &options, WideString &report);

// The report's text form of a value: Empty, Null, True/False, whole numbers, cy:<value × 10000>,
// Date (no value: it is the run's own time), "text", [a, b] and [(row 0 cells) (row 1 cells)].
WideString ValueText(const VARIANT &v);

// Two objects created side by side keep their own settings: each gets its own TCPPort through
// SetSettings and reads it back through GetSettings after the other one was set.
bool CheckSideBySide(IDispatch *first, IDispatch *second, WideString &report);

// An object given settings and enabled (its link to the emulator made), then left for the
// caller to release without Disable.
bool EnableForRelease(IDispatch *driver, const ScenarioOptions &options, WideString &report);
