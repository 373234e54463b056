// The service fixture: clock, emulators and device files, the service and its client, and the gate
// around the driver objects.
#include "serve_fixture.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "common/Common.Log.h"
#include "driver/uDriver.h"

namespace serve_test {

void TFastClock::SleepMs(std::uint32_t ms) {
    // Divides real sleep time by kSpeedUp in microseconds: 5000 ms becomes 5000*1000/10 = 500000
    // µs, or 0.5 s. Widening ms to 64 bits first keeps ms*1000 from overflowing 32 bits.
    std::this_thread::sleep_for(std::chrono::microseconds(std::uint64_t{ms} * 1000 / kSpeedUp));
}

// ---- the gate -----------------------------------------------------------------------------------

namespace {

// Forwards every IDispatch call to the inner driver object and learns method names from
// GetIDsOfNames. This lets Invoke, which receives only a DISPID, ask the gate to hold a call by
// its name.
class TGatedObject : public IDispatch {
public:
    TGatedObject(IDispatch *inner, TGate &gate) : inner_(inner), gate_(gate) {}
    virtual ~TGatedObject() = default;
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **out) override {
        if (!out) return E_POINTER;
        // Answers only IUnknown and IDispatch, with itself, so callers keep going through the
        // wrapper and its count governs its life.
        if (riid == IID_IUnknown || riid == IID_IDispatch) {
            *out = static_cast<IDispatch *>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // At zero the wrapper releases the one inner reference it took over in Wrap, then deletes
        // itself. left is read before the delete so the return touches no freed member.
        ULONG left = --refs_;
        if (left == 0) {
            inner_->Release();
            delete this;
        }
        return left;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *n) override { return inner_->GetTypeInfoCount(n); }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT i, LCID l, ITypeInfo **t) override {
        return inner_->GetTypeInfo(i, l, t);
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR *names, UINT count, LCID lcid,
                                            DISPID *ids) override {
        // Only names[0], the member name, is recorded against ids[0]. The mutex guards the map
        // because service threads may resolve names and invoke at the same time.
        HRESULT hr = inner_->GetIDsOfNames(riid, names, count, lcid, ids);
        if (SUCCEEDED(hr) && count > 0) {
            std::lock_guard<std::mutex> lock(mu_);
            namesById_[ids[0]] = platform::WideToUtf8(names[0]);
        }
        return hr;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS *params,
                                     VARIANT *result, EXCEPINFO *info, UINT *argErr) override {
        std::string name;
        {
            std::lock_guard<std::mutex> lock(mu_);
            // The name is copied out under mu_, so Pass can block without holding this lock.
            name = namesById_[id];
        }
        // Pass may block here until Open, and the inner Invoke runs only after it returns.
        gate_.Pass(name);
        return inner_->Invoke(id, riid, lcid, flags, params, result, info, argErr);
    }

private:
    IDispatch *inner_;
    TGate &gate_;
    // Starts at 1 for the reference Wrap hands to its caller.
    std::atomic<ULONG> refs_{1};
    std::mutex mu_;
    std::map<DISPID, std::string> namesById_;
};

}  // namespace

IDispatch *TGate::Wrap(IDispatch *inner) { return new TGatedObject(inner, *this); }

// Every pass is counted. Only the gated method, and only while the gate is closed, sets entered_,
// wakes WaitEntered and then waits for open_. After Open, calls of that method pass straight
// through.
void TGate::Pass(const std::string &method) {
    std::unique_lock<std::mutex> lock(mu_);
    ++invocations_[method];
    if (method != method_ || open_) return;
    entered_ = true;
    changed_.notify_all();
    // The wait releases mu_ while blocked, so Open, WaitEntered and Invocations can take it.
    changed_.wait(lock, [this] { return open_; });
}

void TGate::WaitEntered() {
    std::unique_lock<std::mutex> lock(mu_);
    // entered_ is never reset, so WaitEntered returns at once on every call after the first hold.
    changed_.wait(lock, [this] { return entered_; });
}

void TGate::Open() {
    std::lock_guard<std::mutex> lock(mu_);
    open_ = true;
    changed_.notify_all();
}

int TGate::Invocations(const std::string &method) const {
    std::lock_guard<std::mutex> lock(mu_);
    auto i = invocations_.find(method);
    // A method never seen counts as 0 without adding an entry, which keeps this const.
    return i == invocations_.end() ? 0 : i->second;
}

// ---- bodies -------------------------------------------------------------------------------------

json ReceiptBody(const std::string &itemName, const std::string &price) {
    json cy = {{"cy", price}}, zero = {{"cy", "0"}};
    json item = json::array({itemName, "", "", 1, cy, 1.0, "", zero, zero, cy, -1, zero, zero, -1, zero, zero, "", "",
                             "", 1, 1, 4});
    json payment = json::array({0, cy, "", "", ""});
    json common = json::array({0, true, 0, zero, cy, "", "", "", 0, 0, 0, nullptr, "Иванов И.И."});
    // in carries three arguments: the item and payment tables, whose dims 22×1 and 5×1 match the
    // lengths of the item and payment arrays, then the common array.
    return json{{"in", json::array({json{{"dims", {22, 1}}, {"cells", json::array({item})}},
                                    json{{"dims", {5, 1}}, {"cells", json::array({payment})}}, common})}};
}

json Parse(const httplib::Result &r) {
    // Turns a transport error or a non-JSON body into a JSON object naming it, so failed
    // assertions print something readable. With exceptions off, parse returns a discarded value
    // instead of throwing.
    if (!r) return json{{"transport_error", httplib::to_string(r.error())}};
    json j = json::parse(r->body, nullptr, false);
    return j.is_discarded() ? json{{"not_json", r->body}} : j;
}

// ---- the fixture --------------------------------------------------------------------------------

TServeFixture::TServeFixture() {
    // Installs the fast clock so the driver's waits inside the service run ten times faster; the
    // destructor removes it again.
    TLog::ResetForTests();
    platform::SetDefaultClock(&clock_);
    factory_ = [] { return static_cast<IDispatch *>(CreateDriverObject()); };
}

TServeFixture::~TServeFixture() {
    // Opens the gate first so that a call held in it can finish, since the service finishes calls
    // in progress when it stops.
    if (gate_) gate_->Open();
    // The service goes before the emulators it talks to and before the clock is unset.
    service_.reset();
    emulators_.clear();
    platform::SetDefaultClock(nullptr);
}

emulator::Emulator &TServeFixture::AddEmulatedDevice(const std::string &id) {
    emulator::EmulatorOptions o;
    // Port 0 lets the system choose a free port; the device file records the port the emulator
    // actually got.
    o.port = 0;
    o.registrar.accessPassword = kAccessPassword;
    auto emu = std::make_unique<emulator::Emulator>(o);
    std::string error;
    EXPECT_TRUE(emu->Start(&error)) << error;
    json file = {{"device", id},
                 {"settings", {{"ConnectionType", 1}, {"IPAddress", "127.0.0.1"}, {"TCPPort", emu->Port()},
                               {"ConnectPassword", kAccessPassword}, {"OperatorPassword", "30"}}}};
    // StartService loads every file in this folder, so devices must be added before it.
    std::ofstream(devices_.Path() / (id + ".json"), std::ios::binary) << file.dump(2);
    return *(emulators_[id] = std::move(emu));
}

void TServeFixture::StartService(serve::TServiceOptions options) {
    options.host = "127.0.0.1";
    options.port = 0;
    // The service reads now_ through this lambda, so tests move key expiry time by changing now_
    // alone.
    options.now = [this] { return now_.load(); };
    service_ = std::make_unique<serve::TServeService>(
        serve::LoadDeviceConfigs(DevicesFolder()), factory_, DevicesFolder(), options, [this](const std::string &l) {
            std::lock_guard<std::mutex> lock(logMu_);
            log_.push_back(l);
        });
    service_->Start();
}

void TServeFixture::StopService() { service_.reset(); }

TGate &TServeFixture::Gate(const std::string &method) {
    gate_ = std::make_unique<TGate>(method);
    TGate *gate = gate_.get();
    cli::TObjectFactory inner = factory_;
    // Chains onto the current factory, so every object it makes comes back wrapped in this gate.
    factory_ = [gate, inner] { return gate->Wrap(inner()); };
    return *gate;
}

httplib::Client TServeFixture::Client() const {
    httplib::Client c("127.0.0.1", service_->Port());
    // Each request gets a fresh client on the service's actual port. The 120 s read timeout
    // outlasts calls held in a gate.
    c.set_read_timeout(std::chrono::seconds(120));
    c.set_tcp_nodelay(true);
    return c;
}

httplib::Result TServeFixture::Post(const std::string &device, const std::string &method, const json &body,
                                    const std::string &key) {
    httplib::Headers headers;
    // The Idempotency-Key header is sent only when a key is given.
    if (!key.empty()) headers.emplace("Idempotency-Key", key);
    return Client().Post(("/devices/" + device + "/calls/" + method).c_str(), headers, body.dump(),
                         "application/json");
}

httplib::Result TServeFixture::Get(const std::string &path) { return Client().Get(path.c_str()); }

std::vector<json> TServeFixture::Documents(const std::string &device, const std::string &type) const {
    std::vector<json> docs;
    // Journal lines that fail to parse are skipped, and an empty type selects every document. at()
    // throws for a device that was never added.
    for (const std::string &line : emulators_.at(device)->Journal()) {
        json d = json::parse(line, nullptr, false);
        if (!d.is_discarded() && (type.empty() || d.value("type", "") == type)) docs.push_back(d);
    }
    return docs;
}

std::vector<std::string> TServeFixture::LogLines() const {
    std::lock_guard<std::mutex> lock(logMu_);
    // Returns a copy under the lock because the service's log callback appends from its own
    // threads.
    return log_;
}

}  // namespace serve_test
