// The service's memory of idempotency keys: for every key whose call was made, the fingerprint of
// the request and the answer given, kept in a journal (one JSON line per key) that is written and
// flushed to the disk before the answer leaves, and read back when the service starts, so a client
// that repeats a request with the same key gets the first answer back, also after a restart.
//
// A key is in one of three states: unknown (or expired), running (its call is being made), and
// recorded. Begin tells the caller which applies to a request; Record and Release end the running
// state. Keys expire ttl after their call was recorded; the journal is rewritten without the
// expired ones at every start. Thread-safe.
//
// Journal line: {"key": "…", "hash": "<sha-256 hex>", "time": <unix seconds>, "status": 200,
//                "response": {…}}
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/durable_file.h"

namespace serve {

struct TRecordedAnswer {
    std::string hash;
    std::int64_t time = 0;
    int status = 200;
    nlohmann::json body;
};

class TIdempotencyStore {
public:
    using TNow = std::function<std::int64_t()>;  // unix seconds
    enum class TState { Fresh, Replay, Running, Mismatch };
    struct TBegin {
        TState state = TState::Fresh;
        TRecordedAnswer recorded;  // for Replay
    };

    TIdempotencyStore(std::string journalPath, std::chrono::seconds ttl, TNow now);

    // Reads the journal (a damaged line, such as one cut short by a crash, is skipped and counted),
    // rewrites it without expired keys and opens it for appending. Throws std::runtime_error when
    // the journal cannot be written.
    void Load();
    int DamagedLines() const { return damaged_; }

    // Fresh: the key is now running for this request. Replay: the recorded answer. Running: the
    // key's call is still being made. Mismatch: the key was used for another request.
    TBegin Begin(const std::string &key, const std::string &hash);
    // The running key's answer, journalled durably. False when the journal could not be written
    // (the answer is still kept in memory for the life of the process).
    bool Record(const std::string &key, TRecordedAnswer answer);
    // The running key is forgotten: its call was not made, or failed without effect.
    void Release(const std::string &key);

    std::size_t RecordedCount() const;

private:
    bool Expired(const TRecordedAnswer &a, std::int64_t now) const;

    std::string path_;
    std::chrono::seconds ttl_;
    TNow now_;
    mutable std::mutex mu_;
    std::map<std::string, TRecordedAnswer> recorded_;
    std::map<std::string, std::string> running_;  // key -> hash
    std::mutex journalMu_;  // guards journal_, so one flush does not hold up other keys' lookups
    platform::DurableAppendFile journal_;
    int damaged_ = 0;
};

// The key a client may send: 1 to 255 visible ASCII characters.
bool ValidIdempotencyKey(const std::string &key);

}  // namespace serve
