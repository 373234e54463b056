// The process-wide template store: storing, replacing and finding by number and device ID.
#include <gtest/gtest.h>

#include "automation/result_codes.h"
#include "template_builders.h"
#include "templates/template_store.h"

using namespace templates;

namespace {

// Numbers of their own for each test: the store lives as long as the process.
TEST(TemplateStore, StoresFindsAndReplacesByNumberAndDeviceId) {
    const Variant first = tb::Array2D({{tb::S("A")}}, 1);
    const Variant second = tb::Array2D({{tb::S("B")}, {tb::S("C")}}, 1);
    // The store lives as long as the process and other tests add entries too, so only the growth
    // from this starting count is checked.
    const size_t before = TemplateCount();
    // Device IDs match without regard to case: "Dev-1" and "DEV-1" are one key, so the third call
    // replaces this entry, while "dev-2" is a separate entry under the same number; three stores
    // thus grow the count by 2.
    EXPECT_EQ(StoreTemplate(101, OLESTR("first"), first.get(), OLESTR("Dev-1")), 0);
    EXPECT_EQ(StoreTemplate(101, OLESTR("other device"), second.get(), OLESTR("dev-2")), 0);
    EXPECT_EQ(StoreTemplate(101, OLESTR("replaced"), second.get(), OLESTR("DEV-1")), 0);
    EXPECT_EQ(TemplateCount(), before + 2);

    // Both outputs start with stale values, so the checks below show that FindTemplate overwrites
    // them on a hit and clears them on a miss.
    Variant sections = tb::S("stale");
    WideString description = OLESTR("stale");
    EXPECT_EQ(FindTemplate(101, OLESTR("dev-1"), sections, description), 0);
    EXPECT_EQ(description, OLESTR("replaced"));
    ASSERT_TRUE(sections.IsArray());
    // The sections found are `second`, stored by the replacing call, not the one-cell `first`.
    EXPECT_EQ(ArrayView(sections.Array()).Count(2), 2);

    // On a miss both outputs are reset: sections to empty and the description to an empty string.
    EXPECT_EQ(FindTemplate(102, OLESTR("dev-1"), sections, description), kResultTemplateNotFound);
    EXPECT_TRUE(sections.IsEmpty());
    EXPECT_TRUE(description.empty());
    // The number 101 exists, but no entry has the device "dev-3", so a match needs both the number
    // and the device.
    EXPECT_EQ(FindTemplate(101, OLESTR("dev-3"), sections, description), kResultTemplateNotFound);
}

TEST(TemplateStore, NumberZeroIsNeverFound) {
    const Variant t = tb::Array2D({{tb::S("A")}}, 1);
    // Storing under number 0 succeeds, yet FindTemplate never reports a hit for it.
    EXPECT_EQ(StoreTemplate(0, OLESTR("zero"), t.get(), OLESTR("")), 0);
    Variant sections;
    WideString description;
    EXPECT_EQ(FindTemplate(0, OLESTR(""), sections, description), kResultTemplateNotFound);
    EXPECT_TRUE(sections.IsEmpty());
}

TEST(TemplateStore, SectionsThatAreNoArrayAreStoredButNotFound) {
    const Variant text = tb::S("not an array");
    // Sections that are not an array are accepted on store; FindTemplate then reports not found
    // but still fills the description.
    EXPECT_EQ(StoreTemplate(103, OLESTR("bad"), text.get(), OLESTR("")), 0);
    Variant sections;
    WideString description;
    EXPECT_EQ(FindTemplate(103, OLESTR(""), sections, description), kResultTemplateNotFound);
    EXPECT_EQ(description, OLESTR("bad"));  // copied out all the same
}

TEST(TemplateStore, KeepsItsOwnCopyOfAValuePassedByReference) {
    Variant held = tb::Array2D({{tb::S("A")}}, 1);
    VARIANT ref;
    VariantInit(&ref);
    // `ref` only points at `held`; clearing `held` afterwards shows that the store took the value
    // behind the reference, since the first cell is still a string.
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = held.ptr();
    EXPECT_EQ(StoreTemplate(104, OLESTR("by ref"), ref, OLESTR("")), 0);
    held.Clear();
    Variant sections;
    WideString description;
    EXPECT_EQ(FindTemplate(104, OLESTR(""), sections, description), 0);
    EXPECT_EQ(ArrayView(sections.Array()).Get(0, 0).get().vt, VT_BSTR);
}

}  // namespace
