// Our SafeArrayCreate on large bounds: the element count and the data block are computed in 64
// bits, and an array whose size cannot be held fails as the system fails it (no array) instead of
// wrapping to a small block that is then indexed past its end.
#include <gtest/gtest.h>

#include <vector>

#include "platform/oleauto.h"

namespace {

struct TooLarge {
    const char *what;
    VARTYPE vt;
    std::vector<SAFEARRAYBOUND> bounds;
};

TEST(SafeArraySizes, ArraysTooLargeToHoldAreNotCreated) {
    const TooLarge cases[] = {
        // An ItemTable of 22 columns whose element count wraps a 32-bit product to 40.
        {"22 x 195,225,788 variants", VT_VARIANT, {{22, 0}, {195225788, 0}}},
        {"2^16 x 2^16 bytes", VT_UI1, {{65536, 0}, {65536, 0}}},
        {"three dimensions of 2^11", VT_I4, {{2048, 0}, {2048, 1}, {2048, -1}}},
        {"one dimension of 2^28 variants", VT_VARIANT, {{1u << 28, 0}}},
        {"one byte past the largest block", VT_UI1, {{0x10000001u, 0}}},
        {"count at the 32-bit limit", VT_I4, {{0xFFFFFFFFu, 0}}},
    };
    for (const TooLarge &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SAFEARRAYBOUND> b = c.bounds;
        EXPECT_EQ(SafeArrayCreate(c.vt, static_cast<UINT>(b.size()), b.data()), nullptr);
    }
}

TEST(SafeArraySizes, LargeArrayKeepsItsBoundsAndItsLastElement) {
    // 22 columns by 100,000 rows: the last element lies at the end of the block, inside it.
    SAFEARRAYBOUND b[2] = {{22, 0}, {100000, 1}};
    SAFEARRAY *psa = SafeArrayCreate(VT_VARIANT, 2, b);
    ASSERT_NE(psa, nullptr);
    LONG ub = 0;
    SafeArrayGetUBound(psa, 2, &ub);
    EXPECT_EQ(ub, 100000);
    LONG last[2] = {21, 100000};
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = 7;
    ASSERT_EQ(SafeArrayPutElement(psa, last, &v), S_OK);
    VARIANT got;
    VariantInit(&got);
    ASSERT_EQ(SafeArrayGetElement(psa, last, &got), S_OK);
    EXPECT_EQ(got.lVal, 7);
    SAFEARRAY *copy = nullptr;
    ASSERT_EQ(SafeArrayCopy(psa, &copy), S_OK);
    EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArraySizes, DimensionCountMustFitTheDescriptor) {
    std::vector<SAFEARRAYBOUND> b(0x10001, SAFEARRAYBOUND{1, 0});
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0x10001, b.data()), nullptr);
    EXPECT_EQ(SafeArrayCreate(VT_I4, 0, b.data()), nullptr);
}

}  // namespace
