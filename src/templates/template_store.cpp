// The template store: one list per process.
#include "templates/template_store.h"

#include <mutex>
#include <vector>

#include "automation/result_codes.h"
#include "automation/variant_convert.h"

namespace templates {

namespace {

// Every access in this file holds lock while it touches items.
struct Store {
    std::mutex lock;
    std::vector<TTemplateItem> items;
};

Store &TheStore() {
    static Store store;
    return store;
}

// The first match wins; the pointer into items is valid only under the lock and until the next
// append.
TTemplateItem *Lookup(std::vector<TTemplateItem> &items, std::int32_t number, WideStringView id) {
    for (TTemplateItem &t : items)
        if (t.TemplateNumber == number && platform::SameTextAscii(t.InstanceID, id)) return &t;
    return nullptr;
}

}  // namespace

std::int32_t StoreTemplate(std::int32_t TemplateNumber, WideStringView TemplateDescription, const VARIANT &Sections,
                           WideStringView InstanceID) {
    // The dereferenced copy is made before the lock is taken, so that work is not done under the
    // lock.
    Variant sections = Deref(Sections);
    Store &s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    TTemplateItem *entry = Lookup(s.items, TemplateNumber, InstanceID);
    // An existing entry keeps the InstanceID spelling it was first stored with, since IDs match
    // regardless of ASCII case.
    if (!entry) {
        entry = &s.items.emplace_back();
        entry->TemplateNumber = TemplateNumber;
        entry->InstanceID.assign(InstanceID);
    }
    entry->TemplateDescription.assign(TemplateDescription);
    entry->Sections = std::move(sections);
    return kResultOk;
}

std::int32_t FindTemplate(std::int32_t TemplateNumber, WideStringView InstanceID, Variant &Sections,
                          WideString &TemplateDescription) {
    Sections.Clear();
    TemplateDescription.clear();
    if (TemplateNumber != 0) {
        Store &s = TheStore();
        std::lock_guard<std::mutex> guard(s.lock);
        if (const TTemplateItem *entry = Lookup(s.items, TemplateNumber, InstanceID)) {
            Sections = entry->Sections;
            TemplateDescription = entry->TemplateDescription;
        }
    }
    // A stored Sections that is not an array is reported as not found, even though the description
    // has been copied out.
    return Sections.IsArray() ? kResultOk : kResultTemplateNotFound;
}

std::size_t TemplateCount() {
    Store &s = TheStore();
    std::lock_guard<std::mutex> guard(s.lock);
    return s.items.size();
}

}  // namespace templates
