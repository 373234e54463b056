// One served device: its driver object, created, set up and called on the device's own thread
// only, so the calls to one device run one at a time in the order they arrived while other devices
// work in parallel. The thread gives the driver the host's life cycle: Init, Open with the device
// ID, SetSettings with the device file's settings, Enable; after a call that lost the link it
// enables the device again before the next call; at the end Disable and Close.
//
// Calls and descriptions are queued; each answers through a future. Stop finishes the call in
// progress and answers the queued ones 503 without making them.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "call_plan.h"
#include "device_config.h"
#include "host_session.h"
#include "kestrel_app.h"

namespace serve {

using TLogLine = std::function<void(const std::string &line)>;

struct TCallAnswer {
    int status = 200;      // 200 when the driver was called; 404 unknown method; 503 not connected
    nlohmann::json body;   // the call as `kestrel run` prints it, or {"error": …}
    bool made = false;     // the driver was called
};

class TDeviceWorker {
public:
    TDeviceWorker(TDeviceConfig config, cli::TObjectFactory factory, std::string devicesFolder, TLogLine log);
    ~TDeviceWorker();
    TDeviceWorker(const TDeviceWorker &) = delete;
    TDeviceWorker &operator=(const TDeviceWorker &) = delete;

    const std::string &Id() const { return config_.id; }
    // Starts the thread, which sets the device up and enables it before the first queued job.
    void Start();
    std::future<TCallAnswer> Call(cli::TPlannedCall call);
    // The device's information (GetDeviceInfo) and the registrar's state (GetFPStateInfo,
    // GetDateTime, GetLastDocInfo, CheckUnsentDocuments), with the masked settings.
    std::future<nlohmann::json> Describe();
    // ID, state, the number of calls waiting and the last call's result, without waiting for the queue.
    nlohmann::json Summary() const;
    // Refuses what is queued, lets the call in progress finish, disables and closes the device.
    void Stop();

private:
    struct TJob {
        std::function<void()> run;
        std::function<void()> refuse;
    };
    void Queue(TJob job);
    void Serve();
    bool SetUp();
    bool EnsureEnabled(std::string &why);
    TCallAnswer MakeCall(const cli::TPlannedCall &call);
    nlohmann::json MakeDescription();
    void SetState(const std::string &state);
    void NoteResult(const cli::TCallReport &report);

    TDeviceConfig config_;
    cli::TObjectFactory factory_;
    std::string devicesFolder_;
    TLogLine log_;
    std::unique_ptr<cli::THostSession> session_;  // used on the thread only
    bool setUp_ = false, enabled_ = false;        // the thread's own
    bool relink_ = false;                         // the link was lost while enabled

    mutable std::mutex mu_;
    std::condition_variable wake_;
    std::deque<TJob> queue_;
    bool stopping_ = false;
    std::string state_ = "starting";
    nlohmann::json lastResult_;
    std::thread thread_;
};

// The result codes after which the link is taken as lost and the device is enabled again.
bool LinkLost(std::int32_t code);

}  // namespace serve
