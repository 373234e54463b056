// The driver as a local HTTP/JSON service: the devices of the devices folder, each on its own
// worker, behind these routes (the table that Routes() returns is the one the server registers,
// and the one tests compare with openapi.yaml):
//   GET  /healthz                          {"status": "ok"}
//   GET  /openapi.yaml                     the OpenAPI 3 description of all of it
//   GET  /devices                          [{"device", "state", "last_result"}, …]
//   GET  /devices/{id}                     information, state report, masked settings
//   POST /devices/{id}/calls/{method}      {"in": [...], "timeout": n} → the call as `kestrel run`
//                                          prints it; Idempotency-Key makes a repeat safe
// With a token every request must carry "Authorization: Bearer <token>", else 401. Faults of the
// request are answered {"error": "<place>: <what>"}: 400 bad JSON or value, 403 a life-cycle
// method, 404 unknown device, method or path, 409 the key's call still running, 413 body too
// large, 422 the key used for another request, 503 device not connected or service stopping.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device_config.h"
#include "device_worker.h"
#include "idempotency_store.h"
#include "kestrel_app.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace serve {

struct TRoute {
    const char *method;   // "GET", "POST"
    const char *path;     // as the OpenAPI description writes it: "/devices/{id}"
    const char *pattern;  // the regular expression the server matches
};
const std::vector<TRoute> &Routes();

// The OpenAPI description kept in the repository (tools/serve/openapi.yaml), built in.
const std::string &OpenApiText();

struct TServiceOptions {
    std::string host = "127.0.0.1";
    int port = 8787;                 // 0: an ephemeral port (Port() tells which)
    std::string token;               // "" none
    std::size_t bodyLimit = 1024 * 1024;
    std::chrono::seconds keyTtl{7 * 24 * 3600};
    TIdempotencyStore::TNow now;     // unix seconds; the system clock when empty
    int threads = 32;                // connections served at once
};

// The journal of idempotency keys in the devices folder.
std::string JournalPath(const std::string &devicesFolder);

class TServeService {
public:
    TServeService(std::vector<TDeviceConfig> devices, cli::TObjectFactory factory, std::string devicesFolder,
                  TServiceOptions options, TLogLine log);
    ~TServeService();
    TServeService(const TServeService &) = delete;
    TServeService &operator=(const TServeService &) = delete;

    // Loads the key journal, starts the devices (each enabling itself on its thread) and listens.
    // Throws std::runtime_error when the journal cannot be written or the address not bound.
    void Start();
    int Port() const { return port_; }
    // Stops taking calls, finishes the ones in progress (their answers are sent), refuses the queued
    // ones, stops listening, disables and closes the devices.
    void Stop();

private:
    void Handle(const TRoute &route, const httplib::Request &request, httplib::Response &response);
    void PostCall(const std::string &id, const std::string &method, const httplib::Request &request,
                  httplib::Response &response);
    TDeviceWorker *Find(const std::string &id) const;

    std::map<std::string, std::unique_ptr<TDeviceWorker>> devices_;
    std::string devicesFolder_;
    TServiceOptions options_;
    TLogLine log_;
    TIdempotencyStore keys_;
    std::unique_ptr<httplib::Server> server_;
    std::thread listener_;
    std::atomic<bool> stopping_{false};
    int port_ = 0;
};

}  // namespace serve
