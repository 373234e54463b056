// The OLE storage subset: strings, variant copy/clear and safe arrays of several dimensions.
#include <gtest/gtest.h>

#include "platform/oleauto.h"
#include "platform/wide_string.h"

TEST(Bstr, LengthPrefixedWithEmbeddedNul) {
    // The middle character is NUL, so the length must come from the stored prefix, not from a
    // terminator.
    const OLECHAR text[] = {OLESTR('a'), 0, OLESTR('b')};
    BSTR s = SysAllocStringLen(text, 3);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SysStringLen(s), 3u);
    // Two bytes per OLECHAR: 3 characters give 6 bytes.
    EXPECT_EQ(SysStringByteLen(s), 6u);
    // A terminating NUL follows the counted characters.
    EXPECT_EQ(s[3], 0);
    // BstrText takes the stored length, so the embedded NUL stays in the text.
    EXPECT_EQ(platform::BstrText(s).size(), 3u);
    SysFreeString(s);
    // A null BSTR counts as empty.
    EXPECT_EQ(SysStringLen(nullptr), 0u);
}

TEST(SafeArray, ThreeDimensionsColumnMajorWithBounds) {
    // Each bound is {count, lower bound}: 2 from 0, 3 from 1 (1..3), 2 from -1; dimension numbers
    // in the queries start at 1.
    SAFEARRAYBOUND b[3] = {{2, 0}, {3, 1}, {2, -1}};
    SAFEARRAY *psa = SafeArrayCreate(VT_I4, 3, b);
    ASSERT_NE(psa, nullptr);
    EXPECT_EQ(SafeArrayGetDim(psa), 3u);
    LONG lb = 0, ub = 0;
    SafeArrayGetLBound(psa, 2, &lb);
    SafeArrayGetUBound(psa, 2, &ub);
    EXPECT_EQ(lb, 1);
    EXPECT_EQ(ub, 3);
    SafeArrayGetLBound(psa, 3, &lb);
    EXPECT_EQ(lb, -1);
    // The array has three dimensions, so dimension 4 is refused.
    EXPECT_EQ(SafeArrayGetUBound(psa, 4, &ub), DISP_E_BADINDEX);
    LONG idx[3] = {1, 2, 0};
    LONG v = 42;
    ASSERT_EQ(SafeArrayPutElement(psa, idx, &v), S_OK);
    // first dimension varies fastest: offset = 1 + 2*(2-1) + 6*(0+1) = 9
    void *p = nullptr;
    SafeArrayAccessData(psa, &p);
    EXPECT_EQ(static_cast<LONG *>(p)[9], 42);
    // Destroy is refused while the data is locked by SafeArrayAccessData; the unlock after it
    // makes the later destroy succeed.
    EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
    SafeArrayUnaccessData(psa);
    // Index 2 is past the first dimension, which holds only 0 and 1.
    LONG bad[3] = {2, 1, 0};
    EXPECT_EQ(SafeArrayPutElement(psa, bad, &v), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(Variant, CopyOfArrayOfStringsIsDeep) {
    SAFEARRAY *psa = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    VARIANT e;
    VariantInit(&e);
    e.vt = VT_BSTR;
    e.bstrVal = SysAllocString(OLESTR("abc"));
    LONG i = 1;
    // The array keeps its own copy of the string, so clearing e afterwards leaves "abc" readable.
    SafeArrayPutElement(psa, &i, &e);
    VariantClear(&e);
    VARIANT a, b;
    VariantInit(&a);
    VariantInit(&b);
    a.vt = VT_ARRAY | VT_VARIANT;
    a.parray = psa;
    // The copy gets its own array, so clearing a does not free the strings that b still reads.
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_NE(b.parray, a.parray);
    VariantClear(&a);
    VARIANT got;
    VariantInit(&got);
    // GetElement returns a copy that must be cleared on its own.
    ASSERT_EQ(SafeArrayGetElement(b.parray, &i, &got), S_OK);
    EXPECT_EQ(platform::BstrText(got.bstrVal), WideString(OLESTR("abc")));
    VariantClear(&got);
    VariantClear(&b);
}

TEST(Variant, CopyIndFollowsReferenceToVariant) {
    VARIANT target;
    VariantInit(&target);
    target.vt = VT_BSTR;
    target.bstrVal = SysAllocString(OLESTR("x"));
    VARIANT ref;
    VariantInit(&ref);
    // A reference to a variant: VariantCopyInd copies the variant pointed to, and the result holds
    // its own string.
    ref.vt = VT_BYREF | VT_VARIANT;
    ref.pvarVal = &target;
    VARIANT out;
    VariantInit(&out);
    ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
    EXPECT_EQ(out.vt, VT_BSTR);
    EXPECT_NE(out.bstrVal, target.bstrVal);
    VariantClear(&out);
    SHORT s = 7;
    // For a reference to a short, the copy holds the value itself, with VT_BYREF dropped from its
    // type.
    ref.vt = VT_BYREF | VT_I2;
    ref.piVal = &s;
    ASSERT_EQ(VariantCopyInd(&out, &ref), S_OK);
    EXPECT_EQ(out.vt, VT_I2);
    EXPECT_EQ(out.iVal, 7);
    // Only target owns the string; ref merely pointed to it.
    VariantClear(&target);
}

TEST(Guid, RegistryTextFormWithBraces) {
    GUID g;
    ASSERT_EQ(CoCreateGuid(&g), S_OK);
    OLECHAR buf[40];
    // The braced form is 38 characters; the returned count, 39, includes the terminating NUL.
    ASSERT_EQ(StringFromGUID2(g, buf, 40), 39);
    WideString s(buf);
    EXPECT_EQ(s.size(), 38u);
    EXPECT_EQ(s[0], OLESTR('{'));
    EXPECT_EQ(s[37], OLESTR('}'));
    EXPECT_EQ(s[9], OLESTR('-'));
    GUID h;
    CoCreateGuid(&h);
    // Two GUIDs created one after the other must differ.
    EXPECT_NE(g, h);
}
