// The key memory and its journal: read and compacted at start, one flushed line per recorded key.
#include "idempotency_store.h"

#include <fstream>
#include <stdexcept>

#include "platform/wide_string.h"

namespace serve {

using nlohmann::json;

namespace {

// The same field names that Load checks when it reads the journal back.
json JournalLine(const std::string &key, const TRecordedAnswer &a) {
    return json{{"key", key}, {"hash", a.hash}, {"time", a.time}, {"status", a.status}, {"response", a.body}};
}

// Each record ends with a newline, so a record cut short by a crash is one damaged line and does
// not spoil the next.
std::string LineText(const json &line) { return line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n"; }

}  // namespace

bool ValidIdempotencyKey(const std::string &key) {
    if (key.empty() || key.size() > 255) return false;
    // char is signed on common platforms, so bytes of 0x80 and above are negative there and fail
    // the first test, like spaces and control bytes.
    for (char c : key)
        if (c < 0x21 || c > 0x7E) return false;
    return true;
}

TIdempotencyStore::TIdempotencyStore(std::string journalPath, std::chrono::seconds ttl, TNow now)
    : path_(std::move(journalPath)), ttl_(ttl), now_(std::move(now)) {}

bool TIdempotencyStore::Expired(const TRecordedAnswer &a, std::int64_t now) const {
    // With a ttl of 7 days (604800 s), a key recorded at time 1000 expires at now = 605800.
    return now - a.time >= ttl_.count();
}

void TIdempotencyStore::Load() {
    std::lock_guard<std::mutex> lock(mu_);
    std::int64_t now = now_();
    std::ifstream file(path_, std::ios::binary);
    // A missing journal reads as empty and is then created empty by the rewrite.
    for (std::string text; file && std::getline(file, text);) {
        json line = json::parse(text, nullptr, false);
        if (line.is_discarded() || !line.is_object() || !line.contains("key") || !line["key"].is_string() ||
            !line.contains("hash") || !line["hash"].is_string() || !line.contains("time") ||
            !line["time"].is_number_integer() || !line.contains("status") || !line["status"].is_number_integer() ||
            !line.contains("response")) {
            ++damaged_;
            continue;
        }
        TRecordedAnswer a{line["hash"], line["time"], line["status"], line["response"]};
        // When a key appears on several lines the last one wins; expired keys are dropped.
        if (!Expired(a, now)) recorded_[line["key"].get<std::string>()] = std::move(a);
    }
    file.close();
    std::string kept;
    // The rewritten journal holds one line per kept key, in key order.
    for (const auto &[key, answer] : recorded_) kept += LineText(JournalLine(key, answer));
    WideString wide = platform::Utf8ToWide(path_);
    if (!platform::ReplaceFileDurably(wide, kept) || !journal_.Open(wide))
        throw std::runtime_error(path_ + ": the idempotency journal cannot be written");
}

TIdempotencyStore::TBegin TIdempotencyStore::Begin(const std::string &key, const std::string &hash) {
    std::lock_guard<std::mutex> lock(mu_);
    // A running key is checked first: the same hash gives Running, any other hash gives Mismatch.
    if (auto r = running_.find(key); r != running_.end())
        return {r->second == hash ? TState::Running : TState::Mismatch, {}};
    if (auto r = recorded_.find(key); r != recorded_.end()) {
        if (!Expired(r->second, now_())) {
            if (r->second.hash != hash) return {TState::Mismatch, {}};
            return {TState::Replay, r->second};
        }
        // An expired record is erased and the key is treated as fresh.
        recorded_.erase(r);
    }
    running_[key] = hash;
    return {TState::Fresh, {}};
}

bool TIdempotencyStore::Record(const std::string &key, TRecordedAnswer answer) {
    // The time is set here, so the ttl counts from the moment the answer is recorded.
    answer.time = now_();
    bool durable;
    {
        // The key stays running until its line is on the disk: a retry meanwhile gets "running".
        std::lock_guard<std::mutex> lock(journalMu_);
        // Only journalMu_ is held during the flush, so Begin for other keys is not held up.
        durable = journal_.Append(LineText(JournalLine(key, answer)));
    }
    std::lock_guard<std::mutex> lock(mu_);
    running_.erase(key);
    recorded_[key] = std::move(answer);
    return durable;
}

void TIdempotencyStore::Release(const std::string &key) {
    std::lock_guard<std::mutex> lock(mu_);
    running_.erase(key);
}

std::size_t TIdempotencyStore::RecordedCount() const {
    std::lock_guard<std::mutex> lock(mu_);
    return recorded_.size();
}

}  // namespace serve
