// The device's thread: the host's life cycle around the queued calls, the link restored by a new
// Enable after a call that lost it, and the device's state for the service's listing.
#include "device_worker.h"

#include "common/result_codes.h"
#include "host_json.h"
#include "link/link_codes.h"
#include "platform/wide_string.h"

namespace serve {

using nlohmann::json;

namespace {

// After these the link is taken as lost: "device not enabled" (70), "not found or not
// initialised" (1005), the link layer's failures (no answer, failed read or open, protocol, bad
// checksum, socket and connection), and the unknown outcome of a document, which the driver gives
// when it could not reach the registrar to learn it.
constexpr std::int32_t kLinkCodes[] = {70,
                                       1005,
                                       kResultNoAnswer,
                                       kResultPortUnavailable,
                                       kResultProtocolError,
                                       linkv3::kBadChecksum,
                                       linkv3::kSocketCreate,
                                       linkv3::kConnectFailed,
                                       3011};

json ErrorBody(const std::string &text) { return json{{"error", text}}; }

const char *const kStateQueries[] = {"GetFPStateInfo", "GetDateTime", "GetLastDocInfo", "CheckUnsentDocuments"};

}  // namespace

// A linear scan over the fixed list of codes.
bool LinkLost(std::int32_t code) {
    for (std::int32_t c : kLinkCodes)
        if (c == code) return true;
    return false;
}

TDeviceWorker::TDeviceWorker(TDeviceConfig config, cli::TObjectFactory factory, std::string devicesFolder,
                             TLogLine log)
    : config_(std::move(config)), factory_(std::move(factory)), devicesFolder_(std::move(devicesFolder)),
      log_(std::move(log)) {}

TDeviceWorker::~TDeviceWorker() { Stop(); }

// Serve runs on this thread; the destructor's Stop joins it.
void TDeviceWorker::Start() { thread_ = std::thread([this] { Serve(); }); }

// The job is queued only while not stopping. Otherwise refuse runs after the lock is released, so
// the refusal callback never runs under mu_.
void TDeviceWorker::Queue(TJob job) {
    {
        std::lock_guard<std::mutex> lock(mu_);
        if (!stopping_) {
            queue_.push_back(std::move(job));
            wake_.notify_one();
            return;
        }
    }
    job.refuse();
}

// The promise and call are shared so that both the run and refuse functions can capture them.
// Queue and Stop hand each job to exactly one of the two, so the future gets exactly one value.
std::future<TCallAnswer> TDeviceWorker::Call(cli::TPlannedCall call) {
    auto promise = std::make_shared<std::promise<TCallAnswer>>();
    auto planned = std::make_shared<cli::TPlannedCall>(std::move(call));
    Queue({[this, promise, planned] { promise->set_value(MakeCall(*planned)); },
           [promise] { promise->set_value({503, ErrorBody("the service is stopping; the call was not made"), false}); }});
    return promise->get_future();
}

std::future<json> TDeviceWorker::Describe() {
    auto promise = std::make_shared<std::promise<json>>();
    Queue({[this, promise] { promise->set_value(MakeDescription()); },
           [promise] { promise->set_value(ErrorBody("the service is stopping")); }});
    return promise->get_future();
}

// Reads the shared fields under mu_ and can be called from any thread while the worker runs.
json TDeviceWorker::Summary() const {
    std::lock_guard<std::mutex> lock(mu_);
    return json{{"device", config_.id}, {"state", state_}, {"queued", queue_.size()}, {"last_result", lastResult_}};
}

// Takes the queue out under the lock, wakes Serve, then refuses the taken jobs outside the lock.
// Serve finds the queue empty and leaves its loop. A second call, as from the destructor, finds
// the thread no longer joinable.
void TDeviceWorker::Stop() {
    std::deque<TJob> refused;
    {
        std::lock_guard<std::mutex> lock(mu_);
        stopping_ = true;
        refused.swap(queue_);
        wake_.notify_all();
    }
    for (TJob &job : refused) job.refuse();
    if (thread_.joinable()) thread_.join();
}

void TDeviceWorker::Serve() {
    // The session is created on the worker thread, so every driver call is made from this one
    // thread.
    session_ = std::make_unique<cli::THostSession>(
        factory_(), cli::TSessionOptions{devicesFolder_, false, true, nullptr, {}});
    std::string why;
    // A failure here is not fatal; EnsureEnabled tries again before each call and description.
    if (SetUp()) EnsureEnabled(why);
    for (;;) {
        TJob job;
        {
            std::unique_lock<std::mutex> lock(mu_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            // The wait returns with an empty queue only when stopping, and Stop has already taken
            // any queued jobs.
            if (queue_.empty()) break;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job.run();
    }
    // Disable is also sent after a lost link, because the driver still holds its registrar object.
    if (enabled_ || relink_) session_->Call({"Disable", {}, 0, "service"});
    if (setUp_) session_->Call({"Close", {}, 0, "service"});
    session_.reset();
    SetState("stopped");
}

bool TDeviceWorker::SetUp() {
    if (setUp_) return true;
    WideString id = platform::Utf8ToWide(config_.id);
    // Returns true on failure, so the chain below stops at the first failing step.
    auto failed = [this](const cli::TCallReport &r) {
        if (r.result) return false;
        log_("device " + config_.id + ": " + r.method + " failed: " + r.description);
        SetState("not set up");
        return true;
    };
    // Init, then Open with the device ID, then SetSettings only when the config has settings.
    // setUp_ stays false on any failure, so the next attempt starts again from Init.
    if (failed(session_->Call({"Init", {}, 0, "service"})) ||
        failed(session_->Call({"Open", {Variant::Str(id)}, 0, "service"})) ||
        (!config_.settings.empty() && failed(session_->SetSettings(config_.settings))))
        return false;
    setUp_ = true;
    return true;
}

bool TDeviceWorker::EnsureEnabled(std::string &why) {
    if (enabled_) return true;
    if (!SetUp()) {
        why = "the device could not be set up (see the service's log)";
        return false;
    }
    // After a lost link the driver still holds its registrar object (and a serial port open):
    // disconnect it before connecting again.
    if (relink_) session_->Call({"Disable", {}, 0, "service"});
    // relink_ is cleared even if Enable fails. After a failed Enable, the next attempt does not
    // Disable again.
    relink_ = false;
    cli::TCallReport r = session_->Call({"Enable", {}, 0, "service"});
    enabled_ = r.result;
    SetState(enabled_ ? "enabled" : "not connected");
    if (!enabled_) why = r.description;
    log_("device " + config_.id + ": " + (enabled_ ? "enabled" : "not connected: " + r.description));
    return enabled_;
}

// Returns 503 when the device cannot be enabled and 404 when the client does not know the method.
// Otherwise it returns 200 even if the call itself failed, with the result carried in the body.
TCallAnswer TDeviceWorker::MakeCall(const cli::TPlannedCall &call) {
    std::string why;
    if (!EnsureEnabled(why))
        return {503, ErrorBody("device " + config_.id + " is not connected: " + why), false};
    if (!session_->Client().IdOf(call.method))
        return {404, ErrorBody("device " + config_.id + " has no method \"" + call.method + "\""), false};
    cli::TCallReport report = session_->Call(call);
    NoteResult(report);
    return {200, session_->ToJson(report), true};
}

json TDeviceWorker::MakeDescription() {
    json d = {{"device", config_.id}, {"settings", MaskedSettings(config_.settings)}};
    std::string why;
    // GetDeviceInfo is asked even when not connected. The state queries run only when connected,
    // and since connected is read once, they all run even if one loses the link.
    bool connected = EnsureEnabled(why);
    cli::TCallReport info = session_->Call({"GetDeviceInfo", {}, 0, "service"});
    d["info"] = session_->ToJson(info);
    json report = json::object();
    if (!connected) report["error"] = "not connected: " + why;
    for (const char *method : kStateQueries) {
        if (!connected) break;
        cli::TCallReport r = session_->Call({method, {}, 0, "service"});
        NoteResult(r);
        report[method] = session_->ToJson(r);
    }
    d["state_report"] = report;
    // The lock covers only state_ and lastResult_, the fields Summary reads from other threads.
    std::lock_guard<std::mutex> lock(mu_);
    d["state"] = state_;
    d["last_result"] = lastResult_;
    return d;
}

void TDeviceWorker::SetState(const std::string &state) {
    std::lock_guard<std::mutex> lock(mu_);
    state_ = state;
}

void TDeviceWorker::NoteResult(const cli::TCallReport &report) {
    json last = {{"method", report.method}, {"result", report.result}, {"description", report.description}};
    if (report.code) last["code"] = *report.code;
    // Only reports that carry a code are checked. A lost link makes the next EnsureEnabled Disable
    // and then Enable again.
    bool lost = report.code && LinkLost(*report.code);
    if (lost) {
        enabled_ = false;  // enabled again before the next call
        relink_ = true;
        log_("device " + config_.id + ": " + report.method + " lost the link (" + std::to_string(*report.code) +
             "); the device will be enabled again");
    }
    std::lock_guard<std::mutex> lock(mu_);
    lastResult_ = std::move(last);
    if (lost) state_ = "link lost";
}

}  // namespace serve
