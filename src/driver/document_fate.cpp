// Finding out, after a lost answer, whether the registrar registered a document: the storage's
// document counter and the receipt state, asked a bounded number of times within a bounded time.
#include "driver/document_fate.h"

#include "link/link_codes.h"
#include "registrar/uDevice.h"

namespace {

// The storage status answer holds the last document's number in bytes 28-31, low byte first.
constexpr std::size_t kDocumentNumberAt = 28;
constexpr std::size_t kDocumentNumberEnd = kDocumentNumberAt + 4;

std::uint32_t LittleEndian32(const std::string &bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
}

// One look at the registrar: the receipt state and the counter.
bool AskOnce(TDevice &Device, const TDocumentMark &Before, TDocumentFate &Fate) {
    std::uint8_t cashier = 0, flags = 0, mode = 0, recState = 0;
    double when = 0;
    std::string serial, soft;
    std::uint16_t recNumber = 0, dayNumber = 0;
    Currency recSum;
    if (Device.GetECRState(cashier, when, flags, serial, soft, mode, recNumber, dayNumber, recState, recSum) != 0)
        return false;
    if (recState != 0) {
        Fate = TDocumentFate::StillOpen;
        return true;
    }
    TDocumentMark after;
    if (ReadDocumentMark(Device, after) != 0) return false;
    const std::uint32_t step = after.LastDocument - Before.LastDocument;  // modulo 2^32
    Fate = step == 1 ? TDocumentFate::Registered : step == 0 ? TDocumentFate::NotRegistered : TDocumentFate::Unknown;
    return true;
}

}  // namespace

bool IsUncertainOutcome(std::int32_t code) {
    switch (code) {
    case kResultNoAnswer:
    case kResultPortUnavailable:
    case kResultProtocolError:
        return true;
    default:
        return (code >= linkv3::kBadChecksum && code <= linkv3::kBufferInError) ||
               (code >= linkv3::kSocketCreate && code <= linkv3::kSocketLibrary);
    }
}

std::int32_t ReadDocumentMark(TDevice &Device, TDocumentMark &Mark) {
    std::uint8_t docType = 0, state = 0, flag = 0;
    std::string docNum;
    const std::int32_t r = Device.GetFNStatus(docType, docNum, state, flag);
    if (r != 0) return r;
    const std::string &answer = Device.Response();
    if (answer.size() < kDocumentNumberEnd) return kResultProtocolError;
    Mark.LastDocument = LittleEndian32(answer, kDocumentNumberAt);
    return 0;
}

TDocumentFate LearnDocumentFate(TDevice &Device, const TDocumentMark &Before,
                                const std::function<std::int32_t()> &Reconnect, platform::Clock &Clock) {
    const std::uint64_t start = Clock.TickMs();
    for (int attempt = 0; attempt < kFateAttempts; ++attempt) {
        if (attempt > 0) {
            if (Clock.TickMs() - start >= kFateSearchBudgetMs) break;
            Clock.SleepMs(kFateRetryPauseMs);
            if (Reconnect() != 0) continue;
        }
        TDocumentFate fate = TDocumentFate::Unknown;
        if (AskOnce(Device, Before, fate)) return fate;
    }
    return TDocumentFate::Unknown;
}
