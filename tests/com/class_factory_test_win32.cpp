// kestrel.dll as a client loads it: the class object for our CLSID only, creation through the
// factory (new object each time, aggregation refused, IUnknown/IDispatch handed out), the unload
// check from live objects and locks, the type-information answers, and the error object beside
// EXCEPINFO. Each object keeps its own settings.
#include <cstring>

#include "automation/variant.h"
#include "automation/variant_convert.h"
#include "com/dll_fixture.h"
#include "host_call/host_call.h"

namespace {

// {00000000-0000-0000-0000-0000000000AB}: a class no one serves.
constexpr CLSID kOtherClassId = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0xAB}};

class ClassFactoryTest : public DllTest {
protected:
    // Returns null if no factory is served; a failed CreateInstance also leaves the result null.
    // The factory is released in both cases.
    IDispatch *Create() {
        IClassFactory *factory = dll.Factory(kDriverClassId);
        if (!factory) return nullptr;
        IDispatch *object = nullptr;
        factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void **>(&object));
        factory->Release();
        return object;
    }
};

// SetSettings(InData) with one setting and a whole-number value.
bool SetOneSetting(IDispatch *object, const wchar_t *id, std::int32_t value) {
    // The table has two rows by one column: index 0 of the first dimension holds the id and index
    // 1 the value, which is the layout SettingFromHost reads. A one-element array wraps it as
    // InData.
    VariantArray table = VariantArray::Table(2, 1);
    table.Put(0, 0, Variant::Str(id));
    table.Put(1, 0, Variant::Int(value));
    VariantArray wrapper(1);
    wrapper.Put(0, table.ToVariant());
    PublicCall pc = CallPublic(object, L"SetSettings", wrapper.ToVariant());
    // True only when the COM call succeeds and returns VT_BOOL True.
    return pc.call.hr == S_OK && pc.call.result.vt() == VT_BOOL && pc.call.result.get().boolVal;
}

// The value GetSettings reports for one setting, as a whole number; -1 when absent.
std::int32_t SettingFromHost(IDispatch *object, const wchar_t *id) {
    PublicCall pc = CallPublic(object, L"GetSettings", Variant());
    // OutData is a one-element array holding the table; the loop walks the table's second
    // dimension, comparing row 0 with the id and returning row 1.
    ArrayView outer(pc.outData.Array());
    if (!outer.Valid()) return -1;
    Variant tableValue = outer.Get(0);
    ArrayView table(tableValue.Array());
    for (LONG j = table.Lower(2); j <= table.Upper(2); ++j) {
        if (VarToStr(table.Get(0, j)) == WideString(id)) return VarToInt(table.Get(1, j));
    }
    return -1;
}

TEST_F(ClassFactoryTest, ServesOurClassOnlyAndAnswersFactoryInterfacesOnly) {
    // p starts non-null so the test can see that a refused class sets the output to null.
    void *p = reinterpret_cast<void *>(1);
    EXPECT_EQ(dll.GetClassObject(kOtherClassId, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(p, nullptr);

    IUnknown *unknown = nullptr;
    ASSERT_EQ(dll.GetClassObject(kDriverClassId, IID_IUnknown, reinterpret_cast<void **>(&unknown)), S_OK);
    unknown->Release();
    IClassFactory *factory = dll.Factory(kDriverClassId);
    ASSERT_NE(factory, nullptr);
    IDispatch *notAFactoryInterface = nullptr;
    // The factory answers only factory interfaces, so IDispatch gives E_NOINTERFACE and a null
    // pointer.
    EXPECT_EQ(factory->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&notAFactoryInterface)),
              E_NOINTERFACE);
    EXPECT_EQ(notAFactoryInterface, nullptr);
    factory->Release();
}

TEST_F(ClassFactoryTest, CreatesANewObjectEachTimeAndRefusesAggregation) {
    IClassFactory *factory = dll.Factory(kDriverClassId);
    ASSERT_NE(factory, nullptr);
    // The factory pointer only serves as some non-null outer object; aggregation is refused and
    // the output set to null.
    IUnknown *outer = reinterpret_cast<IUnknown *>(factory);  // any non-null outer object
    IUnknown *aggregated = reinterpret_cast<IUnknown *>(1);
    EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, reinterpret_cast<void **>(&aggregated)),
              CLASS_E_NOAGGREGATION);
    EXPECT_EQ(aggregated, nullptr);

    IUnknown *first = nullptr;
    IDispatch *second = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void **>(&first)), S_OK);
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void **>(&second)), S_OK);
    IDispatch *firstDispatch = nullptr;
    ASSERT_EQ(first->QueryInterface(IID_IDispatch, reinterpret_cast<void **>(&firstDispatch)), S_OK);
    // Different IDispatch pointers from the two creations show that each CreateInstance makes its
    // own object.
    EXPECT_NE(firstDispatch, second);

    // An interface the object does not have leaves nothing alive.
    IClassFactory *wrong = nullptr;
    // An interface the object lacks gives E_NOINTERFACE and null; the later CanUnloadNow of S_OK
    // shows no object was left behind.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, reinterpret_cast<void **>(&wrong)), E_NOINTERFACE);
    EXPECT_EQ(wrong, nullptr);

    firstDispatch->Release();
    first->Release();
    second->Release();
    factory->Release();
    EXPECT_EQ(dll.CanUnloadNow(), S_OK);
}

TEST_F(ClassFactoryTest, UnloadIsRefusedWhileAnObjectLivesOrALockIsHeld) {
    EXPECT_EQ(dll.CanUnloadNow(), S_OK);
    IDispatch *object = Create();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(dll.CanUnloadNow(), S_FALSE);
    // A balanced AddRef and Release leaves the object alive; only the last Release allows
    // unloading.
    object->AddRef();
    object->Release();
    EXPECT_EQ(dll.CanUnloadNow(), S_FALSE);
    object->Release();
    EXPECT_EQ(dll.CanUnloadNow(), S_OK);

    IClassFactory *factory = dll.Factory(kDriverClassId);
    ASSERT_NE(factory, nullptr);
    // Locks are counted: two locks and one unlock still leave one, so unloading is refused until
    // the second unlock.
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(factory->LockServer(TRUE), S_OK);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(dll.CanUnloadNow(), S_FALSE);
    EXPECT_EQ(factory->LockServer(FALSE), S_OK);
    EXPECT_EQ(dll.CanUnloadNow(), S_OK);
    factory->Release();
}

TEST_F(ClassFactoryTest, HasNoTypeInformation) {
    IDispatch *object = Create();
    ASSERT_NE(object, nullptr);
    // count starts at 7, so a reported 0 shows the method wrote it.
    UINT count = 7;
    EXPECT_EQ(object->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 0u);
    ITypeInfo *info = nullptr;
    EXPECT_EQ(object->GetTypeInfo(0, 0, &info), E_NOTIMPL);
    EXPECT_EQ(info, nullptr);
    object->Release();
}

TEST_F(ClassFactoryTest, TwoObjectsSideBySideKeepTheirOwnSettings) {
    IDispatch *a = Create();
    IDispatch *b = Create();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Each object keeps its own settings: 5 and 7 stay apart, and releasing a leaves b's 7 as it
    // was.
    ASSERT_TRUE(SetOneSetting(a, L"DefaultTimeOut", 5));
    ASSERT_TRUE(SetOneSetting(b, L"DefaultTimeOut", 7));
    EXPECT_EQ(SettingFromHost(a, L"DefaultTimeOut"), 5);
    EXPECT_EQ(SettingFromHost(b, L"DefaultTimeOut"), 7);
    a->Release();
    EXPECT_EQ(SettingFromHost(b, L"DefaultTimeOut"), 7);
    b->Release();
}

TEST_F(ClassFactoryTest, ADriverExceptionReachesBothExcepInfoAndTheErrorObject) {
    IDispatch *object = Create();
    ASSERT_NE(object, nullptr);
    ISupportErrorInfo *support = nullptr;
    ASSERT_EQ(object->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void **>(&support)), S_OK);
    // The object supports error info for IDispatch, so a failing call also sets the thread's error
    // object.
    EXPECT_EQ(support->InterfaceSupportsErrorInfo(IID_IDispatch), S_OK);
    support->Release();

    // Open before Init: the device has no equipment manager to ask for its folder.
    HostArgs args;
    args.Value(Variant::Str(L"device-1"));
    // The second argument is an empty by-reference slot.
    args.ByRef();
    HostCallResult r = CallByName(object, L"Open", args);
    ASSERT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.excepScode, 1001);
    EXPECT_EQ(r.excepDescription, WideString(L"Менеджер оборудования недоступен"));
    IErrorInfo *error = nullptr;
    ASSERT_EQ(GetErrorInfo(0, &error), S_OK);
    ASSERT_NE(error, nullptr);
    BSTR description = nullptr;
    BSTR source = nullptr;
    error->GetDescription(&description);
    error->GetSource(&source);
    // The error object carries the same description and source as EXCEPINFO.
    EXPECT_EQ(platform::BstrText(description), r.excepDescription);
    EXPECT_EQ(platform::BstrText(source), r.excepSource);
    // The BSTRs from the error object belong to the caller and are freed here.
    SysFreeString(description);
    SysFreeString(source);
    error->Release();

    // A call that ends otherwise leaves no stale error object behind.
    PublicCall ok = CallPublic(object, L"GetSettings", Variant());
    EXPECT_EQ(ok.call.hr, S_OK);
    error = nullptr;
    // S_FALSE with a null pointer shows the successful call left no error object on the thread.
    EXPECT_EQ(GetErrorInfo(0, &error), S_FALSE);
    EXPECT_EQ(error, nullptr);
    object->Release();
}

}  // namespace
