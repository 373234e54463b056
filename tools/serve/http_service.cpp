// The routes and their handlers on cpp-httplib: the token check before routing, the JSON error
// bodies, the calls with their idempotency keys, and an orderly stop.
#include "http_service.h"

#include <httplib.h>

#include <filesystem>

#include "call_plan.h"
#include "host_json.h"
#include "platform/wide_string.h"
#include "serve_options.h"
#include "sha256.h"

namespace serve {

using nlohmann::json;

namespace {

// The driver result code that KeyKeeps counts as an unknown outcome, so a call answered with it
// keeps its idempotency key.
constexpr std::int32_t kOutcomeUnknown = 3011;
constexpr const char *kJson = "application/json; charset=utf-8";

// Each pattern must match the whole path, so "/devices/a/calls/b" cannot fall to the
// "/devices/{id}" route. The capture groups become request.matches[1] (the device ID) and
// request.matches[2] (the method) in Handle.
const std::vector<TRoute> kRoutes = {
    {"GET", "/healthz", R"(/healthz)"},
    {"GET", "/openapi.yaml", R"(/openapi\.yaml)"},
    {"GET", "/devices", R"(/devices)"},
    {"GET", "/devices/{id}", R"(/devices/([^/]+))"},
    {"POST", "/devices/{id}/calls/{method}", R"(/devices/([^/]+)/calls/([^/]+))"},
};

// Compact text in which invalid UTF-8 is replaced rather than thrown. Object keys come out sorted,
// so the key order of a request body does not change its fingerprint.
std::string Text(const json &j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

void Answer(httplib::Response &response, int status, const json &body) {
    response.status = status;
    response.set_content(Text(body), kJson);
}

void Refuse(httplib::Response &response, int status, const std::string &what) {
    Answer(response, status, json{{"error", what}});
}

// The methods whose use is the service's own: the host's life cycle and the device's settings,
// which come from its file.
bool ServiceOwnMethod(const std::string &method) {
    // The name is widened and compared with each life-cycle name, so a request that names one of
    // them is refused 403 before its body is read.
    WideString wide = platform::Utf8ToWide(method);
    for (const OLECHAR *name : {OLESTR("Init"), OLESTR("Open"), OLESTR("Close"), OLESTR("Enable"), OLESTR("Disable"),
                                OLESTR("SetSettings")})
        if (platform::SameTextAscii(wide, name)) return true;
    return false;
}

// A method name is a plain identifier; anything else cannot name one.
bool PlainName(const std::string &name) {
    // A name is 1 to 64 letters, digits or underscores; "Print.Text" fails on the dot and is
    // answered 404.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

// Lowers ASCII letters only. Used in the fingerprint, so "PrintText" and "printtext" with the same
// key and body count as the same request.
std::string Lower(std::string text) {
    for (char &c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The body of a call: {"in": [...], "timeout": n}, both optional. Returns it with the defaults
// filled in, the form whose text the request's fingerprint covers.
json CheckedCallBody(const std::string &text) {
    // An empty body counts as {}, a call with no inputs and a timeout of 0.
    json body = text.empty() ? json::object() : cli::ParseJsonText(text, "body");
    if (!body.is_object()) cli::FailAt("body", "an object {\"in\": [...], \"timeout\": n}, not " + cli::ShortText(body));
    for (const auto &[key, unused] : body.items())
        if (key != "in" && key != "timeout")
            cli::FailAt("body", "unknown key \"" + key + "\" (a call holds \"in\" and \"timeout\")");
    // The timeout must be a whole number that fits in 32 bits: 3000000000 and 1.5 are refused,
    // while -5 passes.
    json timeout = body.value("timeout", json(0));
    if (!timeout.is_number_integer() || (timeout.is_number_unsigned() && timeout.get<std::uint64_t>() > INT32_MAX) ||
        (!timeout.is_number_unsigned() && timeout.get<std::int64_t>() < INT32_MIN))
        cli::FailAt("body.timeout", "a whole number (I4), not " + cli::ShortText(timeout));
    // Both keys are always present, so the bodies {} and {"in": [], "timeout": 0} give the same
    // text and the same fingerprint.
    return json{{"in", body.value("in", json::array())}, {"timeout", timeout}};
}

// Whether the key keeps this answer: a call that succeeded, one whose outcome is unknown (3011)
// and one whose Invoke failed may have registered a document, so a repeat must not make it again.
// A call the driver reports as failed made none, and a repeat with the same key makes it anew.
bool KeyKeeps(const TCallAnswer &answer) {
    // A call that was never made, such as one refused 503 because the device was not connected,
    // frees its key for a retry.
    if (!answer.made) return false;
    const json &b = answer.body;
    return b.value("result", false) || b.value("code", 0) == kOutcomeUnknown || b.contains("hresult");
}

// The default clock of the key store when options.now is empty.
std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

const std::vector<TRoute> &Routes() { return kRoutes; }

std::string JournalPath(const std::string &devicesFolder) {
    // The journal sits in the devices folder, so the keys outlive a restart of the service.
    return (std::filesystem::path(devicesFolder) / "idempotency-journal.jsonl").string();
}

// keys_ reads devicesFolder_ and options_ after they are moved in; this works because the header
// declares both before keys_.
TServeService::TServeService(std::vector<TDeviceConfig> devices, cli::TObjectFactory factory,
                             std::string devicesFolder, TServiceOptions options, TLogLine log)
    : devicesFolder_(std::move(devicesFolder)), options_(std::move(options)), log_(std::move(log)),
      keys_(JournalPath(devicesFolder_), options_.keyTtl, options_.now ? options_.now : SystemNow) {
    for (TDeviceConfig &d : devices) {
        // The ID is copied before d is moved into the worker. A later config with the same ID
        // replaces the earlier worker.
        std::string id = d.id;
        devices_[id] = std::make_unique<TDeviceWorker>(std::move(d), factory, devicesFolder_, log_);
    }
}

// Stop runs only once, so after an explicit Stop this call does nothing.
TServeService::~TServeService() { Stop(); }

TDeviceWorker *TServeService::Find(const std::string &id) const {
    auto d = devices_.find(id);
    return d == devices_.end() ? nullptr : d->second.get();
}

void TServeService::Start() {
    // Load throws before the server exists if the journal cannot be rewritten.
    keys_.Load();
    if (keys_.DamagedLines() > 0)
        log_("idempotency journal: " + std::to_string(keys_.DamagedLines()) + " damaged line(s) skipped");
    server_ = std::make_unique<httplib::Server>();
    httplib::Server &s = *server_;
    int threads = options_.threads;
    // Each handler blocks until its device answers, so the pool size caps how many requests can
    // wait at once.
    s.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    s.set_payload_max_length(options_.bodyLimit);
    s.set_keep_alive_timeout(2);
    // Answers are small and go out in more than one write: without this, each would wait for the
    // client's delayed acknowledgement.
    s.set_tcp_nodelay(true);
    // With no token every request passes. Otherwise a bad or missing header is answered 401 here,
    // before routing, including /healthz.
    s.set_pre_routing_handler([this](const httplib::Request &request, httplib::Response &response) {
        if (options_.token.empty() || TokenMatches(request.get_header_value("Authorization"), options_.token))
            return httplib::Server::HandlerResponse::Unhandled;
        response.set_header("WWW-Authenticate", "Bearer");
        Refuse(response, 401, "this service needs \"Authorization: Bearer <token>\"");
        return httplib::Server::HandlerResponse::Handled;
    });
    s.set_error_handler([this](const httplib::Request &request, httplib::Response &response) {
        // Keeps a body a handler already wrote, such as the 404 for an unknown device. Only bare
        // errors from the server itself, such as an unmatched path, get a JSON body here.
        if (!response.body.empty()) return;
        if (response.status == 413)
            Refuse(response, 413, "the request body is larger than " + std::to_string(options_.bodyLimit) + " bytes");
        else if (response.status == 404)
            Refuse(response, 404, "no such resource: " + request.method + " " + request.path);
        else if (response.status == 400)
            Refuse(response, 400, "the request could not be read (a POST needs a body with its length: {} for none)");
        else
            Refuse(response, response.status, "the request was refused (" + std::to_string(response.status) + ")");
    });
    s.set_logger([this](const httplib::Request &request, const httplib::Response &response) {
        log_(request.method + " " + request.path + " " + std::to_string(response.status));
    });
    for (const TRoute &route : kRoutes) {
        // route refers into kRoutes, which lives as long as the program, so the captured reference
        // stays valid.
        auto handler = [this, &route](const httplib::Request &q, httplib::Response &r) { Handle(route, q, r); };
        if (std::string(route.method) == "GET") s.Get(route.pattern, handler);
        else s.Post(route.pattern, handler);
    }
    // The devices begin setting up on their own threads before the port is bound.
    for (auto &[id, device] : devices_) device->Start();
    // With port 0, bind_to_any_port returns the port it chose, or a value of 0 or less on failure.
    // port_ holds the actual port for Port().
    bool bound = options_.port == 0 ? (port_ = s.bind_to_any_port(options_.host)) > 0
                                    : s.bind_to_port(options_.host, port_ = options_.port);
    if (!bound) throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    // The wait after this line gives the listener about 5 seconds, at 1 ms per check, to report
    // that it is running.
    listener_ = std::thread([this] { server_->listen_after_bind(); });
    // Stop must find the server running, or it would not end the listening thread.
    for (int waited = 0; !server_->is_running() && waited < 5000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    log_("listening on " + options_.host + ":" + std::to_string(port_) + " with " + std::to_string(devices_.size()) +
         " device(s)");
}

void TServeService::Stop() {
    // exchange returns the previous value, so only the first caller goes on.
    if (stopping_.exchange(true)) return;
    // The calls in progress finish and are answered; the queued ones are answered 503.
    for (auto &[id, device] : devices_) device->Stop();
    // The devices stop first, so the handlers still waiting get their answers before the server
    // stops. server_ is null if Start never got this far.
    if (server_) server_->stop();
    if (listener_.joinable()) listener_.join();
    log_("stopped");
}

void TServeService::Handle(const TRoute &route, const httplib::Request &request, httplib::Response &response) {
    // Dispatches on the route's OpenAPI path, not on the request URL.
    std::string path = route.path;
    try {
        if (path == "/healthz") return Answer(response, 200, json{{"status", "ok"}});
        if (path == "/openapi.yaml") return response.set_content(OpenApiText(), "application/yaml");
        if (path == "/devices") {
            json list = json::array();
            for (auto &[id, device] : devices_) list.push_back(device->Summary());
            return Answer(response, 200, list);
        }
        std::string id = request.matches[1];
        TDeviceWorker *device = Find(id);
        if (!device) return Refuse(response, 404, "no device \"" + id + "\"");
        if (path == "/devices/{id}") {
            // Blocks this pool thread until the device's own thread has built the description.
            json description = device->Describe().get();
            // A description with "error" and no "device" means the device could not be read, which
            // is answered 503.
            return Answer(response, description.contains("error") && !description.contains("device") ? 503 : 200,
                          description);
        }
        // Only the call route is left; matches[2] is its method.
        PostCall(id, request.matches[2], request, response);
    } catch (const std::exception &e) {
        // Any other exception becomes a 500, including one from a call rethrown by PostCall after
        // it has released its key.
        Refuse(response, 500, std::string("the service failed: ") + e.what());
    }
}

void TServeService::PostCall(const std::string &id, const std::string &method, const httplib::Request &request,
                             httplib::Response &response) {
    // Every refusal before Begin leaves the key store untouched, so a refused request never marks
    // its key running.
    if (stopping_) return Refuse(response, 503, "the service is stopping");
    if (!PlainName(method)) return Refuse(response, 404, "no method \"" + method + "\"");
    if (ServiceOwnMethod(method))
        return Refuse(response, 403, method + " is the service's own: it sets each device up from its file");
    json body;
    cli::TPlannedCall call;
    try {
        body = CheckedCallBody(request.body);
        call = cli::PlanCall(method, body["in"], body["timeout"].get<std::int32_t>(), "body");
    } catch (const cli::TInputError &e) {
        // Both a bad body and a TInputError from PlanCall are answered 400.
        return Refuse(response, 400, e.what());
    }
    // The value is empty when the header is absent. has_header tells a sent but empty key, which
    // is refused, from no key at all.
    std::string key = request.get_header_value("Idempotency-Key");
    if (request.has_header("Idempotency-Key") && !ValidIdempotencyKey(key))
        return Refuse(response, 400, "Idempotency-Key: 1 to 255 visible ASCII characters");
    std::string hash;
    if (!key.empty()) {
        // For device "till1", method "PrintText" and body {}, the hashed text is
        // "till1\nprinttext\n{\"in\":[],\"timeout\":0}".
        hash = Sha256Hex(id + "\n" + Lower(method) + "\n" + Text(body));
        TIdempotencyStore::TBegin begin = keys_.Begin(key, hash);
        switch (begin.state) {
        case TIdempotencyStore::TState::Replay:
            // A replay sends the stored status and body without calling the driver.
            response.set_header("Idempotent-Replayed", "true");
            return Answer(response, begin.recorded.status, begin.recorded.body);
        case TIdempotencyStore::TState::Running:
            return Refuse(response, 409, "Idempotency-Key \"" + key + "\": its call is still being made");
        case TIdempotencyStore::TState::Mismatch:
            return Refuse(response, 422, "Idempotency-Key \"" + key + "\" was used for another request");
        // The key is now running; every path below must either Record it or Release it.
        case TIdempotencyStore::TState::Fresh: break;
        }
    }
    TCallAnswer answer;
    try {
        // If the wait throws, the key is released so it is not left running for good.
        answer = Find(id)->Call(std::move(call)).get();
    } catch (...) {
        if (!key.empty()) keys_.Release(key);
        throw;
    }
    if (!key.empty()) {
        if (!KeyKeeps(answer)) {
            keys_.Release(key);
        } else if (!keys_.Record(key, {hash, 0, answer.status, answer.body})) {
            log_("idempotency journal: the answer to key \"" + key + "\" could not be written to the disk");
        }
    }
    // Record has returned before this, so a kept answer is on disk before the client sees it.
    Answer(response, answer.status, answer.body);
}

}  // namespace serve
