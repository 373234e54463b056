// Helpers of the end-to-end tests of the shift, report, information, clock and text operations:
// the host's InData from values, what the emulator received and printed since a mark, and the
// host's outputs read back.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "automation/array_readers.h"
#include "e2e_test.h"

namespace driver_e2e {

// An emulator fault on one command (-1: any), count times (-1: always).
inline emulator::Fault FaultOf(emulator::FaultKind kind, int command, std::uint8_t code = 0, int count = 1) {
    emulator::Fault f;
    f.kind = kind;
    f.command = command;
    f.code = code;
    f.count = count;
    return f;
}

// The registrar refuses the command once with its error code.
inline emulator::Fault RegistrarError(int command, std::uint8_t code) {
    return FaultOf(emulator::FaultKind::RegistrarError, command, code);
}

// InData of the given values, lower bound 0.
inline Variant In(std::initializer_list<Variant> values) { return VariantArray::Of(values).ToVariant(); }

// How far the emulator's task log and tape had got.
struct TMark {
    std::size_t Tasks = 0;
    std::size_t Tape = 0;
};

inline TMark MarkOf(emulator::Emulator &emu) { return {TaskCommands(emu).size(), emu.Tape().size()}; }

// The commands sent since the mark, as hex text from the command code on.
inline std::vector<std::string> TasksSince(emulator::Emulator &emu, const TMark &m) {
    const std::vector<std::string> all = TaskCommands(emu);
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(m.Tasks, all.size())), all.end()};
}

// The command codes (first byte, or the first two for the storage query A4) sent since the mark.
inline std::vector<std::string> CodesSince(emulator::Emulator &emu, const TMark &m) {
    std::vector<std::string> codes;
    for (const std::string &c : TasksSince(emu, m)) codes.push_back(c.substr(0, c.compare(0, 2, "A4") == 0 ? 5 : 2));
    return codes;
}

inline std::vector<std::string> TapeSince(emulator::Emulator &emu, const TMark &m) {
    const std::vector<std::string> all = emu.Tape();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(m.Tape, all.size())), all.end()};
}

inline bool Contains(const std::vector<std::string> &lines, const std::string &text) {
    for (const std::string &l : lines)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

inline std::size_t CountOf(const std::vector<std::string> &items, const std::string &item) {
    return static_cast<std::size_t>(std::count(items.begin(), items.end(), item));
}

// Element i of a successful call's OutData.
inline Variant Out(const PublicCall &pc, LONG i) { return ArrayView(pc.outData.Array()).Get(i); }
inline std::int32_t OutInt(const PublicCall &pc, LONG i) { return VarToInt(Out(pc, i)); }

}  // namespace driver_e2e
