// What every presenter of the settings window needs from the window system it runs in: message
// boxes, the question box, the hourglass cursor, and letting pending window messages through
// during a long read or write. The Win32 views answer with the system's boxes and cursor; the
// tests record what was shown.
#pragma once

#include "platform/wide_string.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

class TUiHost {
public:
    virtual ~TUiHost() = default;
    // A box with one OK button.
    virtual void ShowMessage(TMsgDlgType Kind, WideStringView Text) = 0;
    // A warning box with Yes and No; true for Yes.
    virtual bool AskYesNo(WideStringView Text) = 0;
    // The hourglass cursor on (true) or the normal cursor back (false).
    virtual void SetBusyCursor(bool Busy) = 0;
    // Lets pending window messages run (progress bars repaint, the window stays alive).
    virtual void ProcessMessages() {}
};

// The hourglass cursor for the lifetime of the object, also when an exception passes.
class TBusyCursor {
public:
    explicit TBusyCursor(TUiHost &host) : host_(host) { host_.SetBusyCursor(true); }
    ~TBusyCursor() { host_.SetBusyCursor(false); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;

private:
    TUiHost &host_;
};
