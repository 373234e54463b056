// GetIDsOfNames and Invoke driven the way the host drives them.
#include <gtest/gtest.h>

#include "automation/array_readers.h"
#include "automation/errors.h"
#include "automation/log_text.h"
#include "automation/result_codes.h"
#include "automation/variant_convert.h"
#include "host_call/host_call.h"
#include "test_object.h"

namespace {

// Each test gets a fresh object; the fixture holds the creation reference and drops it when the
// test ends.
struct ObjectFixture : ::testing::Test {
    TTestObject *obj = CreateAutomationObject<TTestObject>();
    ~ObjectFixture() override { obj->Release(); }
};

using InvokeTest = ObjectFixture;

// Name lookup ignores ASCII case. OpenDay, registered third, gets DISPID 2 because DISPIDs count
// registrations from 0: DoWork 0, Init 1, OpenDay 2.
TEST_F(InvokeTest, NamesAreFoundWithoutRegardToAsciiCase) {
    for (const OLECHAR *name : {OLESTR("OpenDay"), OLESTR("openday"), OLESTR("OPENDAY")}) {
        HostArgs args;
        WideString n(name);
        LPOLESTR names[1] = {n.data()};
        DISPID id = 0;
        EXPECT_EQ(obj->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
        EXPECT_EQ(id, 2);
    }
    WideString unknown(OLESTR("NoSuchMethod"));
    LPOLESTR names[1] = {unknown.data()};
    DISPID id = 0;
    // An unknown name gives E_NOTIMPL and sets the DISPID to -1.
    EXPECT_EQ(obj->GetIDsOfNames(IID_NULL, names, 1, 0, &id), E_NOTIMPL);
    EXPECT_EQ(id, -1);
}

TEST_F(InvokeTest, ReRegistrationKeepsDispidAndTakesNewHandler) {
    // "DOWORK" matches the existing DoWork, so the table stays at three entries, DoWork keeps its
    // index and name, and the new handler replaces the old one.
    obj->RegisterPublicMethod(OLESTR("DOWORK"), [](Variant &, Variant &, std::int32_t, WideString &) { return 5; });
    ASSERT_EQ(obj->Methods().size(), 3u);
    EXPECT_EQ(obj->Methods()[0].Name, WideString(OLESTR("DoWork")));
    PublicCall pc = CallPublic(obj, OLESTR("dowork"), Variant());
    EXPECT_EQ(pc.call.dispid, 0);
    // The new handler returns 5, a nonzero code, so the result is False; publicCalls stays 0
    // because the counting handler is no longer registered.
    EXPECT_FALSE(VarToBool(pc.call.result));
    EXPECT_EQ(obj->publicCalls, 0);
}

TEST_F(InvokeTest, LongNamesAreCutTo255Characters) {
    WideString longName(300, OLESTR('x'));
    obj->RegisterPublicMethod(longName, nullptr);
    // Only the first 255 of the 300 characters are stored.
    EXPECT_EQ(obj->Methods().back().Name.size(), 255u);
    // The full name is a different name now: it no longer matches.
    WideString n = longName;
    LPOLESTR names[1] = {n.data()};
    DISPID id = 0;
    // Lookup compares the whole 300-character name with the stored 255-character one, so it fails.
    EXPECT_EQ(obj->GetIDsOfNames(IID_NULL, names, 1, 0, &id), E_NOTIMPL);
}

// The host passes DoWork's arguments in the order InData, OutData, TimeOut; each must land in the
// matching handler parameter.
TEST_F(InvokeTest, ArgumentsArriveInHostOrderAndOutDataComesBackByReference) {
    obj->nextOut = VariantArray::Of({Variant::Int(7), Variant::Str(OLESTR("x"))}).ToVariant();
    HostArgs args;
    args.Value(VariantArray::Of({Variant::Int(1), Variant::Int(2)}).ToVariant());
    // ByRef returns the host-side VARIANT, which the test reads after the call to see what was
    // written back.
    VARIANT &out = args.ByRef(Variant::Str(OLESTR("old")));
    args.Value(Variant::I2(30));
    HostCallResult r = CallByName(obj, OLESTR("DoWork"), args);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.result.vt(), VT_BOOL);
    // The handler returns code 0, so the result is VT_BOOL True.
    EXPECT_TRUE(VarToBool(r.result));
    // A VT_I2 timeout reaches the handler as its 32-bit integer.
    EXPECT_EQ(obj->lastTimeOut, 30);
    EXPECT_EQ(ArrayGetInt(obj->lastInData, 1, -1), 2);
    Variant got(out);
    // The output array replaces the "old" string in the by-reference OutData.
    EXPECT_EQ(ArrayGetInt(got, 0, -1), 7);
    EXPECT_EQ(ArrayGetStr(got, 1, OLESTR("")), WideString(OLESTR("x")));
}

TEST_F(InvokeTest, SuccessWithNoOutputEmptiesTheHostsOutData) {
    HostArgs args;
    args.Value(Variant());
    VARIANT &out = args.ByRef(Variant::Str(OLESTR("previous")));
    args.Value(Variant::Int(0));
    ASSERT_EQ(CallByName(obj, OLESTR("DoWork"), args).hr, S_OK);
    // nextOut is empty, so a successful call empties the by-reference OutData instead of leaving
    // "previous" in it.
    EXPECT_EQ(out.vt, VT_EMPTY);
}

// ByRef2 adds two levels of reference: reads follow both levels to the value, and the write-back
// lands in the innermost VARIANT.
TEST_F(InvokeTest, TwoLevelReferencesAreReadAndWrittenThroughBothLevels) {
    obj->nextOut = Variant::Int(99);
    HostArgs args;
    args.ByRef2(Variant::Str(OLESTR("in")));
    VARIANT &out = args.ByRef2(Variant());
    args.ByRef2(Variant::Int(5));
    ASSERT_EQ(CallByName(obj, OLESTR("DoWork"), args).hr, S_OK);
    EXPECT_EQ(VarToStr(obj->lastInData), WideString(OLESTR("in")));
    EXPECT_EQ(obj->lastTimeOut, 5);
    EXPECT_EQ(out.vt, VT_I4);
    EXPECT_EQ(out.lVal, 99);
}

TEST_F(InvokeTest, ByReferenceBooleanReceivesOneAndByValueOutDataReceivesNothing) {
    obj->nextOut = Variant::Bool(true);
    HostArgs args;
    args.Value(Variant());
    VARIANT_BOOL &flag = args.ByRefBool(false);
    args.Value(Variant::Int(0));
    ASSERT_EQ(CallByName(obj, OLESTR("DoWork"), args).hr, S_OK);
    // A by-reference VARIANT_BOOL that receives True is written as 1.
    EXPECT_EQ(flag, 1);

    HostArgs byValue;
    byValue.Value(Variant()).Value(Variant::Str(OLESTR("mine"))).Value(Variant::Int(0));
    // A by-value OutData has nowhere to receive output, and the call still succeeds.
    EXPECT_EQ(CallByName(obj, OLESTR("DoWork"), byValue).hr, S_OK);
}

// TimeOut must be present and ordinal: boolean and byte pass, while string, double, empty and a
// missing third argument give E_INVALIDARG.
TEST_F(InvokeTest, TimeOutMustBeOrdinal) {
    struct Case {
        const char *what;
        int args;
        Variant timeout;
        HRESULT expected;
    };
    const Case cases[] = {
        {"two arguments", 2, Variant(), E_INVALIDARG},
        {"string", 3, Variant::Str(OLESTR("10")), E_INVALIDARG},
        {"double", 3, Variant::Double(1.0), E_INVALIDARG},
        {"empty", 3, Variant(), E_INVALIDARG},
        {"boolean", 3, Variant::Bool(true), S_OK},
        {"byte", 3, Variant::Byte(3), S_OK},
    };
    for (const Case &c : cases) {
        // The counter is reset so each case's call is counted on its own.
        obj->publicCalls = 0;
        HostArgs args;
        args.Value(Variant());
        VARIANT &out = args.ByRef(Variant::Str(OLESTR("keep")));
        if (c.args == 3) args.Value(c.timeout);
        Variant result = Variant::Str(OLESTR("untouched"));
        HostCallResult r = CallByName(obj, OLESTR("DoWork"), args);
        EXPECT_EQ(r.hr, c.expected) << c.what;
        // A refused call runs no handler, leaves OutData holding its string and returns an empty
        // result.
        if (c.expected == E_INVALIDARG) {
            EXPECT_EQ(obj->publicCalls, 0) << c.what;
            EXPECT_EQ(out.vt, VT_BSTR) << c.what << ": no write-back";
            EXPECT_TRUE(r.result.IsEmpty()) << c.what;
        } else {
            EXPECT_EQ(obj->publicCalls, 1) << c.what;
        }
    }
}

// A nonzero code makes the result False and OutData a two-element array of code and text; an empty
// description is replaced by a text chosen by the code, and a nonempty one is kept.
TEST_F(InvokeTest, FailedCallGivesCodeAndText) {
    struct Case {
        std::int32_t code;
        const OLECHAR *description;
        const OLECHAR *expected;
    };
    const Case cases[] = {
        {1003, OLESTR(""), OLESTR("Команда не поддерживается устройством")},
        {1003, OLESTR("своё описание"), OLESTR("своё описание")},
        {3016, OLESTR(""), OLESTR("Неизвестная ошибка")},
    };
    for (const Case &c : cases) {
        obj->nextCode = c.code;
        obj->nextDescription = c.description;
        // On failure OutData holds only the code and text, so this output must not appear.
        obj->nextOut = Variant::Int(1);  // discarded on failure
        PublicCall pc = CallPublic(obj, OLESTR("DoWork"), Variant());
        ASSERT_EQ(pc.call.hr, S_OK);
        EXPECT_FALSE(VarToBool(pc.call.result));
        EXPECT_EQ(ArrayGetInt(pc.outData, 0, 0), c.code);
        EXPECT_EQ(ArrayGetStr(pc.outData, 1, OLESTR("")), WideString(c.expected));
    }
}

// A std::exception from a public handler becomes a failed call with code 1001 and what() as its
// text, not a COM exception.
TEST_F(InvokeTest, StandardExceptionInPublicHandlerBecomes1001) {
    obj->throwStd = true;
    PublicCall pc = CallPublic(obj, OLESTR("DoWork"), Variant());
    ASSERT_EQ(pc.call.hr, S_OK);
    EXPECT_FALSE(VarToBool(pc.call.result));
    EXPECT_EQ(ArrayGetInt(pc.outData, 0, 0), 1001);
    EXPECT_EQ(ArrayGetStr(pc.outData, 1, OLESTR("")), WideString(OLESTR("boom")));
}

// An exception that is not a std::exception (an int here) escapes as DISP_E_EXCEPTION with scode
// 1001, and OutData stays empty.
TEST_F(InvokeTest, OtherExceptionsAndPrivateExceptionsBecomeDispException) {
    obj->throwOther = true;
    PublicCall pc = CallPublic(obj, OLESTR("DoWork"), Variant());
    EXPECT_EQ(pc.call.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(pc.call.excepScode, 1001);
    EXPECT_EQ(pc.outData.vt(), VT_EMPTY);

    obj->throwOther = false;
    obj->throwStd = true;
    HostArgs args;
    args.Value(Variant::Int(1));
    VARIANT &description = args.ByRef();
    // Init is a private method taking the raw argument array. Its std::logic_error becomes
    // DISP_E_EXCEPTION with what() as the description and the type name as the source, and nothing
    // is written to the by-reference argument.
    HostCallResult r = CallByName(obj, OLESTR("Init"), args);
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.excepScode, 1001);
    EXPECT_EQ(r.excepDescription, WideString(OLESTR("private failure")));
    EXPECT_EQ(r.excepSource, WideString(OLESTR("std::logic_error")));
    EXPECT_EQ(description.vt, VT_EMPTY);
}

TEST_F(InvokeTest, PrivateMethodWritesIntoItsArguments) {
    HostArgs args;
    args.Value(Variant::Int(1));
    // The handler puts "done" into element 1, and the write-back carries it into this by-reference
    // BSTR.
    BSTR &description = args.ByRefBstr();
    HostCallResult r = CallByName(obj, OLESTR("Init"), args);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_TRUE(VarToBool(r.result));
    EXPECT_EQ(platform::BstrText(description), WideString(OLESTR("done")));
}

// Negative DISPIDs, DISPIDs past the three registered methods and large values are refused, and so
// is a property get on its own. METHOD|PROPERTYGET is accepted and runs DoWork exactly once.
TEST_F(InvokeTest, RefusedDispidsAndFlags) {
    HostArgs args;
    args.Value(Variant()).Value(Variant()).Value(Variant::Int(0));
    DISPPARAMS *dp = args.Params();
    Variant result;
    for (DISPID id : {-5, 3, 100000, 250000})
        EXPECT_EQ(obj->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, dp, result.ptr(), nullptr, nullptr), E_FAIL) << id;
    EXPECT_EQ(obj->Invoke(0, IID_NULL, 0, DISPATCH_PROPERTYGET, dp, result.ptr(), nullptr, nullptr), E_FAIL);
    // A null result pointer does not stop the call.
    EXPECT_EQ(obj->Invoke(0, IID_NULL, 0, DISPATCH_METHOD | DISPATCH_PROPERTYGET, dp, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(obj->publicCalls, 1);
}

// A raw by-reference argument: vt is VT_BYREF or'ed with the type, p the host's storage.
Variant ByRefTo(VARTYPE vt, void *p) {
    VARIANT ref;
    VariantInit(&ref);
    ref.vt = static_cast<VARTYPE>(VT_BYREF | vt);
    ref.byref = p;
    return Variant(ref);  // copies the reference, not what it points to
}

// rfind from position 0 looks only at index 0, so it returns 0 exactly when the text begins with
// the prefix.
bool StartsWith(const WideString &text, const OLECHAR *prefix) { return text.rfind(prefix, 0) == 0; }

// A by-reference 64-bit integer or a by-reference typed VT_I4 array cannot be written back to.
// Either one refuses the call before the handler, with DISP_E_EXCEPTION, scode 1004 and the
// input-parameter message.
TEST_F(InvokeTest, ByReferenceTargetOfAnUnstorableTypeRefusesTheCallBeforeTheHandler) {
    static LONGLONG wide = 5;
    // This is a three-element VT_I4 vector. The case passes the address of the SAFEARRAY pointer,
    // which is the form VT_BYREF|VT_ARRAY takes, and the array is destroyed after the loop.
    SAFEARRAY *typed = SafeArrayCreateVector(VT_I4, 0, 3);
    struct Case {
        const char *what;
        Variant in, timeOut;
    };
    const Case cases[] = {
        {"TimeOut as a by-reference 64-bit integer", Variant(), ByRefTo(VT_I8, &wide)},
        {"InData as a by-reference typed array", ByRefTo(VT_ARRAY | VT_I4, &typed), Variant::Int(0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        HostArgs args;
        args.Value(c.in);
        VARIANT &out = args.ByRef(Variant::Str(OLESTR("keep")));
        args.Value(c.timeOut);
        HostCallResult r = CallByName(obj, OLESTR("DoWork"), args);
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(r.excepScode, 1004);
        EXPECT_TRUE(StartsWith(r.excepDescription, OLESTR("Ошибка входных параметров команды: ")));
        EXPECT_EQ(obj->publicCalls, 0);  // nothing ran, nothing was sent
        EXPECT_EQ(out.vt, VT_BSTR);
        EXPECT_TRUE(r.result.IsEmpty());
    }
    SafeArrayDestroy(typed);
}

TEST_F(InvokeTest, OutputThatCannotBeStoredLeavesItsVariableAndKeepsTheResult) {
    // The method ran (a receipt printed): its result reaches the host although the output array
    // cannot go into a by-reference integer; that variable keeps its value, the others are written.
    obj->nextOut = VariantArray::Of({Variant::Int(1), Variant::Int(2)}).ToVariant();
    LONG number = 77;
    HostArgs args;
    VARIANT &in = args.ByRef(Variant::Str(OLESTR("in")));
    args.Value(ByRefTo(VT_I4, &number));
    args.Value(Variant::Int(0));
    HostCallResult r = CallByName(obj, OLESTR("DoWork"), args);
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(obj->publicCalls, 1);
    EXPECT_TRUE(VarToBool(r.result));
    // The two-element array cannot go into a 4-byte integer, so number keeps 77.
    EXPECT_EQ(number, 77);
    EXPECT_EQ(VarToStr(Variant(in)), WideString(OLESTR("in")));

    // A failed call keeps its result False just the same.
    obj->nextCode = 3001;
    HostArgs failing;
    failing.Value(Variant()).Value(ByRefTo(VT_I4, &number)).Value(Variant::Int(0));
    r = CallByName(obj, OLESTR("DoWork"), failing);
    EXPECT_EQ(r.hr, S_OK);
    EXPECT_EQ(r.result.vt(), VT_BOOL);
    EXPECT_FALSE(VarToBool(r.result));
}

// A chain of VT_BYREF|VT_VARIANT links ending at a value; links[0] is what the host passes.
struct ReferenceChain {
    // The vector is not resized after construction, so the pointers from one link to the next stay
    // valid.
    std::vector<VARIANT> links;
    Variant end = Variant::Int(5);
    // Link i points to link i+1, and the last link points to end. For count 2 the chain is
    // links[0] to links[1] to the integer 5.
    explicit ReferenceChain(std::size_t count) : links(count) {
        for (std::size_t i = 0; i < count; ++i) {
            VariantInit(&links[i]);
            links[i].vt = VT_BYREF | VT_VARIANT;
            links[i].pvarVal = i + 1 < count ? &links[i + 1] : end.ptr();
        }
    }
    // The last link is pointed back at the first; with count 1 the single link points to itself.
    void CloseIntoCycle() { links.back().pvarVal = &links.front(); }
    const VARIANT &Head() const { return links.front(); }
};

TEST_F(InvokeTest, ReferenceCyclesAndOverlongChainsAreRefusedBeforeAnyHandler) {
    // longest has exactly kMaxReferenceDepth links and is still followed; tooLong has one more
    // link and is refused like a cycle.
    ReferenceChain self(1), pair(2), longest(kMaxReferenceDepth), tooLong(kMaxReferenceDepth + 1);
    self.CloseIntoCycle();
    pair.CloseIntoCycle();
    struct Case {
        const char *what;
        const ReferenceChain &chain;
        bool refused;
    };
    const Case cases[] = {
        {"a variant pointing to itself", self, true},
        {"two variants pointing to each other", pair, true},
        {"the longest chain followed", longest, false},
        {"one link more", tooLong, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both the public and the private method must refuse a bad chain before their handler
        // runs.
        for (const OLECHAR *method : {OLESTR("DoWork"), OLESTR("Init")}) {
            obj->publicCalls = 0;
            HostArgs args;
            args.Value(Variant()).Value(Variant()).Value(Variant(c.chain.Head()));
            HostCallResult r = CallByName(obj, method, args);
            if (c.refused) {
                EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
                EXPECT_EQ(r.excepScode, 1004);
                EXPECT_EQ(obj->publicCalls, 0);
            } else {
                EXPECT_EQ(r.hr, S_OK);
            }
        }
    }
    // Only the longest chain reaches the handler, which reads through every link down to end's 5.
    EXPECT_EQ(obj->lastTimeOut, 5);  // read through the longest chain
}

// Given a two-link cycle, every reader reports the chain as too long, returns null, throws
// EVariantError or gives empty text, and none of them loops.
TEST(ReferenceChains, EveryReaderStopsAtACycle) {
    ReferenceChain cycle(2);
    cycle.CloseIntoCycle();
    const VARIANT &v = cycle.Head();
    EXPECT_TRUE(ReferenceChainTooLong(v));
    EXPECT_EQ(ArrayBehind(v), nullptr);
    EXPECT_EQ(Variant(v).Array(), nullptr);
    EXPECT_EQ(BaseType(v), VT_VARIANT);
    EXPECT_THROW(Deref(v), EVariantError);
    EXPECT_THROW(VarToInt(v), EVariantError);
    EXPECT_THROW(VarToStr(v), EVariantError);
    EXPECT_TRUE(VariantToLogText(v).empty());
    // Inside an array the host passes, the element is refused by the reader, not followed forever.
    Variant in = VariantArray::Of({Variant(v)}).ToVariant();
    EXPECT_THROW(ArrayGetInt(in, 0, 0), EVariantError);
    // In the array's log text the refused element prints as empty parentheses.
    EXPECT_EQ(ArrayToLogText(in), WideString(OLESTR("[()]")));
}

}  // namespace
