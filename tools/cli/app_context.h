// What every kestrel command works with: the options common to all of them, the driver object in
// a host session, and the virtual registrar when the command runs against it.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "embedded_registrar.h"
#include "host_session.h"
#include "kestrel_app.h"
#include "link/uPortComboBox.h"

namespace cli {

struct TAppOptions {
    std::string devicesFolder = "devices";  // made absolute before use
    std::string deviceId = "KKT1";
    bool quiet = false;
    bool showSecrets = false;
    bool emulator = false;   // the virtual registrar over loopback TCP
    bool serial = false;     // ... over a pseudo-terminal as a COM port
    std::string emulatorState;
    std::string tapePath;
    std::string journalPath;
};

struct TAppContext {
    TObjectFactory factory;
    std::ostream &out;
    std::ostream &err;
    TAppOptions options;
    TPortSource ports;  // the serial ports and their probe (the computer's own unless a test gives others)
};

// A driver object with its host, and the virtual registrar when asked for (or forced).
struct THostedDevice {
    std::unique_ptr<TEmbeddedRegistrar> registrar;  // destroyed after the session
    std::unique_ptr<THostSession> session;
    TSettingValues settings;                        // stored settings with the registrar's on top
    TSettingValues overrides;                       // the registrar's connection settings
};

THostedDevice OpenHostedDevice(const TAppContext &context, bool forceEmulator = false);

// A progress or status line on standard error, unless --quiet.
void Note(const TAppContext &context, const std::string &line);

// The commands; each returns its exit code.
int CommandCall(const TAppContext &context, const std::string &method, const std::vector<std::string> &arguments,
                const std::string &inFile, int timeout);
int CommandRun(const TAppContext &context, const std::string &file, bool keepGoing);
int CommandSettings(const TAppContext &context, const std::vector<std::string> &assignments);
int CommandDemo(const TAppContext &context, bool printRun);
int CommandPorts(const TAppContext &context);
int CommandState(const TAppContext &context);

}  // namespace cli
