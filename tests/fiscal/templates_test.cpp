// UploadTemplate and DownloadTemplate through the host's calls: templates kept per device ID in
// the process-wide store, found by another object of the same device, not by another device.
#include "eqmanager/eq_manager.h"
#include "test_fr.h"

namespace {

struct TemplatesTest : ::testing::Test {
    // A fresh temporary folder is set as DevicesFolder on the manager. The destructor releases
    // every object before the manager itself.
    test_support::DefaultClockGuard clockGuard;
    test_host::TTempFolder devices{"tpl"};
    TTestEqManager *eqm = TTestEqManager::Create();
    std::vector<TBaseFR *> objects;

    TemplatesTest() { eqm->SetProperty(OLESTR("DevicesFolder"), devices.Wide()); }
    ~TemplatesTest() override {
        for (TBaseFR *o : objects) o->Release();
        eqm->Release();
    }
    // A new object, initialised and opened for the device ID as the host does it.
    TBaseFR *Opened(const OLECHAR *deviceID) {
        // Init receives the manager as a dispatch and Open receives the device ID, each as a
        // single by-reference argument. Both calls must return true.
        TBaseFR *o = CreateAutomationObject<TBaseFR>();
        objects.push_back(o);
        for (auto [name, arg] : {std::pair{OLESTR("Init"), Variant::Dispatch(eqm)},
                                 std::pair{OLESTR("Open"), Variant::Str(deviceID)}}) {
            HostArgs args;
            args.Value(arg);
            args.ByRef();
            EXPECT_TRUE(VarToBool(CallByName(o, name, args).result));
        }
        return o;
    }
};

// One section, given as a name and a number.
Variant Sections() { return Arr({Arr({Variant::Str(OLESTR("Шапка")), Variant::Int(1)})}); }

TEST_F(TemplatesTest, AnotherObjectOfTheSameDeviceFindsTheTemplate) {
    // Uploading returns true with an empty output. A second object opened for the same ID, written
    // in upper case, then downloads the name and sections.
    TBaseFR *first = Opened(OLESTR("kkt-tpl-1"));
    PublicCall up = CallPublic(first, OLESTR("UploadTemplate"),
                               Arr({Variant::Int(7), Variant::Str(OLESTR("Чек доставки")), Sections()}));
    ASSERT_TRUE(VarToBool(up.call.result));
    EXPECT_TRUE(up.outData.IsEmpty());

    TBaseFR *second = Opened(OLESTR("KKT-TPL-1"));  // ASCII case of the device ID ignored
    PublicCall down = CallPublic(second, OLESTR("DownloadTemplate"), Arr({Variant::Int(7)}));
    ASSERT_TRUE(VarToBool(down.call.result));
    ArrayView out(down.outData.Array());
    ASSERT_EQ(out.Count(1), 2);
    EXPECT_EQ(VarToStr(out.Get(0)), W("Чек доставки"));
    Variant sections = out.Get(1);
    ASSERT_TRUE(sections.IsArray());
    // The first element of the first section array must be the uploaded name.
    EXPECT_EQ(VarToStr(ArrayView(ArrayView(sections.Array()).Get(0).Array()).Get(0)), W("Шапка"));
}

TEST_F(TemplatesTest, OtherDevicesAndNumberZeroFindNothing) {
    // Template 8 is uploaded on kkt-tpl-2. A different device asking for 8, and the same device
    // asking for 0 or 9, all get 3007. The -1 fallback makes an absent code element fail the
    // check.
    TBaseFR *first = Opened(OLESTR("kkt-tpl-2"));
    ASSERT_TRUE(VarToBool(
        CallPublic(first, OLESTR("UploadTemplate"), Arr({Variant::Int(8), Variant::Str(OLESTR("d")), Sections()}))
            .call.result));
    TBaseFR *other = Opened(OLESTR("kkt-tpl-3"));
    for (auto [object, number] : {std::pair{other, 8}, std::pair{first, 0}, std::pair{first, 9}}) {
        PublicCall pc = CallPublic(object, OLESTR("DownloadTemplate"), Arr({Variant::Int(number)}));
        EXPECT_FALSE(VarToBool(pc.call.result)) << number;
        EXPECT_EQ(ArrayGetInt(pc.outData, 0, -1), 3007);
        EXPECT_EQ(ArrayGetStr(pc.outData, 1, OLESTR("")), W("Шаблон не найден"));
    }
}

TEST_F(TemplatesTest, ASecondUploadReplacesTheTemplate) {
    TBaseFR *o = Opened(OLESTR("kkt-tpl-4"));
    // The upload results are not checked. Only the download after the second upload, which must
    // return the name "new", is asserted.
    CallPublic(o, OLESTR("UploadTemplate"), Arr({Variant::Int(1), Variant::Str(OLESTR("old")), Sections()}));
    CallPublic(o, OLESTR("UploadTemplate"), Arr({Variant::Int(1), Variant::Str(OLESTR("new")), Sections()}));
    PublicCall down = CallPublic(o, OLESTR("DownloadTemplate"), Arr({Variant::Int(1)}));
    EXPECT_EQ(ArrayGetStr(down.outData, 0, OLESTR("")), W("new"));
}

}  // namespace
