// Parsing, describing and consuming faults on demand.
#include "emulator/faults.h"

#include <cstdlib>
#include <sstream>

namespace emulator {
namespace {

// ParseFault and DescribeFault both go through this one table, so the name a fault is written with
// is the name it is read back from.
struct KindName {
    FaultKind kind;
    const char *name;
};
constexpr KindName kNames[] = {
    {FaultKind::Silent, "silent"},          {FaultKind::Delay, "delay"},
    {FaultKind::CorruptChecksum, "corrupt-crc"}, {FaultKind::TaskReply, "task-reply"},
    {FaultKind::RegistrarError, "error"},   {FaultKind::DropAnswer, "drop"},
    {FaultKind::CloseAfterFrames, "close-after"}, {FaultKind::ClearInterim, "clear-interim"},
};

// Base 0 lets strtoll read decimal, 0x hex, and a leading 0 as octal, so "010" is 8; the whole
// text must be consumed, so "12ms" is refused.
bool Number(const std::string &text, long long &out) {
    if (text.empty()) return false;
    char *end = nullptr;
    out = std::strtoll(text.c_str(), &end, 0);
    return end && *end == '\0';
}

// A fault with command -1 matches any code, including the -1 passed for requests that carry no
// command; a fault with a command matches only that code.
bool Applies(const Fault &f, FaultKind kind, int command) {
    return f.kind == kind && (f.command < 0 || f.command == command);
}

bool FindKind(const std::string &name, FaultKind &kind) {
    for (const KindName &k : kNames) {
        if (name == k.name) {
            kind = k.kind;
            return true;
        }
    }
    return false;
}

// One key=value of a fault text into f; false when the key is unknown or its value out of range.
bool SetKey(Fault &f, const std::string &key, const std::string &value) {
    // "all" is tested before the number parse because it is not numeric; it becomes -1, the count
    // Take never decrements.
    if (key == "count" && value == "all") {
        f.count = -1;
        return true;
    }
    long long n = 0;
    // -1 passes this test for every key, but only cmd (any command) and count (always) keep it;
    // code, ext and ms need at least 0 and frames at least 1.
    if (!Number(value, n) || n < -1) return false;
    if (key == "cmd" && n <= 0xFF) f.command = static_cast<int>(n);
    else if (key == "count") f.count = static_cast<int>(n);
    else if (key == "code" && n >= 0 && n <= 0xFF) f.code = static_cast<std::uint8_t>(n);
    else if (key == "ext" && n >= 0 && n <= 9999) f.extended = static_cast<std::uint16_t>(n);
    else if (key == "ms" && n >= 0) f.ms = static_cast<std::uint32_t>(n);
    else if (key == "frames" && n > 0) f.frames = static_cast<int>(n);
    else return false;
    return true;
}

}  // namespace

// For example, "error:cmd=0x4A,code=0x72" gives kind RegistrarError, command 74, code 0x72 and
// count 1, which DescribeFault writes as "error cmd=0x4A code=0x72 count=1".
bool ParseFault(const std::string &text, Fault &out, std::string *error) {
    auto fail = [&](const std::string &why) {
        if (error) *error = "fault \"" + text + "\": " + why;
        return false;
    };
    const std::size_t colon = text.find(':');
    const std::string name = text.substr(0, colon);
    Fault f;
    if (!FindKind(name, f.kind)) return fail("unknown fault " + name);
    // This is set before the keys are read, so a later code= replaces this default interim byte.
    if (f.kind == FaultKind::ClearInterim) f.code = 0xA2;
    std::stringstream rest(colon == std::string::npos ? std::string() : text.substr(colon + 1));
    std::string item;
    while (std::getline(rest, item, ',')) {
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) return fail("expected key=value, got " + item);
        if (!SetKey(f, item.substr(0, eq), item.substr(eq + 1))) return fail("bad key or value " + item);
    }
    // A code of 0 counts as absent, so code=0 is refused the same way as leaving the key out.
    if ((f.kind == FaultKind::TaskReply || f.kind == FaultKind::RegistrarError) && f.code == 0)
        return fail("needs code=");
    if (f.kind == FaultKind::CloseAfterFrames && f.frames == 0) return fail("needs frames=");
    // Take removes a fault only when a positive count reaches 0, so a stored 0 would never expire
    // and would behave like count=all.
    if (f.count == 0) return fail("count must be at least 1 (or all)");
    out = f;
    return true;
}

std::string DescribeFault(const Fault &f) {
    std::string s = "?";
    for (const KindName &k : kNames)
        if (k.kind == f.kind) s = k.name;
    char buf[96];
    if (f.command >= 0) {
        std::snprintf(buf, sizeof buf, " cmd=0x%02X", f.command);
        s += buf;
    }
    // Fields that are 0 are left out, so the text shows only what was set or defaulted.
    if (f.code) {
        std::snprintf(buf, sizeof buf, " code=0x%02X", f.code);
        s += buf;
    }
    if (f.extended) s += " ext=" + std::to_string(f.extended);
    if (f.ms) s += " ms=" + std::to_string(f.ms);
    if (f.frames) s += " frames=" + std::to_string(f.frames);
    s += f.count < 0 ? " count=all" : " count=" + std::to_string(f.count);
    return s;
}

void FaultPlan::Add(const Fault &f) {
    std::lock_guard<std::mutex> lock(mu_);
    faults_.push_back(f);
}

void FaultPlan::Clear() {
    std::lock_guard<std::mutex> lock(mu_);
    faults_.clear();
}

std::vector<Fault> FaultPlan::Pending() const {
    std::lock_guard<std::mutex> lock(mu_);
    return faults_;
}

std::optional<Fault> FaultPlan::Take(FaultKind kind, int command) {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!Applies(*it, kind, command)) continue;
        Fault f = *it;
        // The copy is made before the decrement, so the caller sees the count as it was. A count
        // of 2 is served twice and erased on the second use, while -1 stays forever. Faults are
        // tried in the order they were added.
        if (it->count > 0 && --it->count == 0) faults_.erase(it);
        return f;
    }
    return std::nullopt;
}

bool FaultPlan::CloseOnFrame() {
    std::lock_guard<std::mutex> lock(mu_);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (it->kind != FaultKind::CloseAfterFrames) continue;
        // Only the first close-after fault counts frames. With frames=3, the calls return false,
        // false, then true, and the fault is erased.
        if (--it->frames > 0) return false;
        faults_.erase(it);
        return true;
    }
    return false;
}

}  // namespace emulator
