// The process-wide template store: the templates the host uploads (UploadTemplate), keyed by
// template number and the uploading object's device ID (ASCII case ignored), kept while the
// library is loaded and never removed. Used by UploadTemplate, DownloadTemplate and
// PrintTemplateDocument. The store is guarded by a lock, since objects of different host threads
// share it.
#pragma once

#include <cstdint>

#include "automation/variant.h"
#include "platform/wide_string.h"

namespace templates {

struct TTemplateItem {
    std::int32_t TemplateNumber = 0;
    WideString InstanceID;
    WideString TemplateDescription;
    Variant Sections;
};

// Replaces the description and Sections of the entry (TemplateNumber, InstanceID) or appends a
// new one. Sections is kept as given (a copy without by-reference indirection), unchecked.
// Always 0.
std::int32_t StoreTemplate(std::int32_t TemplateNumber, WideStringView TemplateDescription, const VARIANT &Sections,
                           WideStringView InstanceID);

// Clears both outputs, then copies out the entry's Sections and description: 0 when found,
// 3007 ("Шаблон не найден") when not found, for number 0 (reserved for a built-in template, and
// the library has none), and whenever the Sections copied out is not an array.
std::int32_t FindTemplate(std::int32_t TemplateNumber, WideStringView InstanceID, Variant &Sections,
                          WideString &TemplateDescription);

// Number of entries (tests and diagnostics).
std::size_t TemplateCount();

}  // namespace templates
