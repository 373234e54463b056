// The table of supported registrar models, searched in order by model code.
#include "registrar/model_table.h"

namespace registrar {
namespace {

// Each entry starts with the model code that FindModel compares. If two entries shared a code,
// only the earlier one would ever be found.
const TModelInfo kModels[] = {
    {67, 64, 24, 32, {42, 42, 42, 42, 64}, "Kestrel DADIVA 67"},
    {78, 42, 24, 32, {42, 42, 42, 42, 64}, "Kestrel DADIVA 78"},
    {61, 64, 24, 32, {42, 42, 42, 42, 64}, "Kestrel DADIVA 61"},
    {75, 42, 24, 32, {42, 42, 42, 42, 64}, "Kestrel DADIVA 75"},
    {63, 64, 24, 48, {64, 64, 64, 64, 64}, "Kestrel DADIVA 63"},
    {57, 64, 24, 48, {64, 64, 64, 64, 64}, "Kestrel DADIVA 57"},
    {69, 64, 24, 48, {64, 64, 64, 64, 64}, "Kestrel DADIVA 69"},
    {77, 57, 24, 24, {57, 57, 57, 57, 64}, "Kestrel DADIVA 77"},
    {64, 64, 24, 36, {48, 48, 48, 48, 64}, "Kestrel DADIVA 64"},
    {62, 64, 24, 36, {48, 48, 48, 48, 64}, "Kestrel DADIVA 62"},
    {72, 64, 24, 48, {32, 32, 32, 32, 64}, "Kestrel DADIVA 72"},
    {80, 42, 24, 32, {48, 48, 48, 48, 64}, "Kestrel DADIVA 80"},
    {81, 64, 24, 48, {64, 64, 64, 64, 64}, "Kestrel DADIVA 81"},
    {82, 42, 24, 32, {42, 42, 42, 42, 64}, "Kestrel DADIVA 82"},
};

}  // namespace

// Searches the entries front to back and returns a pointer to the first one with the given code,
// or null when none matches. The table is static, so the pointer stays valid for the whole
// program.
const TModelInfo *FindModel(std::int32_t code) {
    for (const TModelInfo &m : kModels)
        if (m.Code == code) return &m;
    return nullptr;
}

}  // namespace registrar
