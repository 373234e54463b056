// What became of a fiscal document whose closing command got no usable answer. A link failure
// (no answer, a broken frame, the port or the socket gone) says nothing about whether the
// registrar carried the command out: it may have closed and registered the document before the
// answer was lost. Reporting such a document as failed makes the cashier repeat the sale and the
// buyer pay twice, so the driver first asks the registrar.
//
// The counter is the fiscal storage's number of the last fiscal document (answer bytes 28-31 of
// the storage status query 0xA4 0x30, 32 bits, low byte first). Every fiscal document the
// registrar issues takes the next number, whatever the shift, and the storage never renumbers, so
// "moved on by exactly one" means "our document and nothing else was registered". The numbers are
// compared as an unsigned 32-bit difference, so a counter that wraps from 0xFFFFFFFF to 0 still
// reads as one step. The mark is taken once the document is open, so a shift that the opening
// started by itself (one more document) is already counted.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/clock.h"

class TDevice;

struct TDocumentMark {
    std::uint32_t LastDocument = 0;
};

enum class TDocumentFate {
    Registered,     // no document open, the counter moved on by one
    StillOpen,      // the document is still open: it was not registered
    NotRegistered,  // no document open and the counter did not move
    Unknown,        // the registrar could not be asked, or its counter moved by more than one
};

// True for a result that leaves open whether the registrar carried the command out: a failure of
// the link rather than an answer of the registrar.
bool IsUncertainOutcome(std::int32_t code);

// Reads the fiscal storage's last document number.
std::int32_t ReadDocumentMark(TDevice &Device, TDocumentMark &Mark);

// Attempts to ask, and the pause before each attempt after the first; the whole search also ends
// once kFateSearchBudgetMs have passed on the clock.
inline constexpr int kFateAttempts = 4;
inline constexpr std::uint32_t kFateRetryPauseMs = 1000;
inline constexpr std::uint64_t kFateSearchBudgetMs = 30000;

// Asks the registrar what became of the document opened after Before was read. Before every
// attempt after the first, Reconnect is called to open the link again (its failure only costs the
// attempt).
TDocumentFate LearnDocumentFate(TDevice &Device, const TDocumentMark &Before,
                                const std::function<std::int32_t()> &Reconnect, platform::Clock &Clock);
