// The model table.
#include "emulator/models.h"

namespace emulator {
namespace {

constexpr ModelInfo kModels[] = {
    {67, 64, 24, 32, 42, 64}, {78, 42, 24, 32, 42, 64}, {61, 64, 24, 32, 42, 64}, {75, 42, 24, 32, 42, 64},
    {63, 64, 24, 48, 64, 64}, {57, 64, 24, 48, 64, 64}, {69, 64, 24, 48, 64, 64}, {77, 57, 24, 24, 57, 64},
    {64, 64, 24, 36, 48, 64}, {62, 64, 24, 36, 48, 64}, {72, 64, 24, 48, 32, 64}, {80, 42, 24, 32, 48, 64},
    {81, 64, 24, 48, 64, 64}, {82, 42, 24, 32, 42, 64},
};

}  // namespace

// Linear search in table order; the first entry with a matching code wins, and an unknown code
// gives nullptr, which the option check and the registrar's constructor both test for.
const ModelInfo *FindModel(int code) {
    for (const ModelInfo &m : kModels)
        if (m.code == code) return &m;
    return nullptr;
}

std::string ModelCodes() {
    std::string out;
    // The separator goes before every code but the first, giving the comma-separated list used in
    // the help.
    for (const ModelInfo &m : kModels) out += (out.empty() ? "" : ", ") + std::to_string(m.code);
    return out;
}

std::string ModelName(const ModelInfo &m) { return "Kestrel DADIVA-" + std::to_string(m.code) + "Ф"; }

}  // namespace emulator
