// The host's equipment-manager object as the driver calls it: GetAppProperty through by-reference
// variants and by-reference strings, unknown names answered False, and reference chains followed
// to a bounded depth, a cycle or a longer chain refused before the method runs.
#include <gtest/gtest.h>

#include <deque>

#include "automation/variant_convert.h"
#include "common/result_codes.h"
#include "host_call/host_call.h"
#include "host_eq_manager.h"

namespace {

struct HostEqManagerTest : ::testing::Test {
    cli::THostEqManager *manager = cli::THostEqManager::Create(OLESTR("/srv/devices"));
    ~HostEqManagerTest() override { manager->Release(); }

    // GetAppProperty("KKT1", name, Value) as the host writes it: the first two arguments by value,
    // then Value, which the caller adds.
    HostCallResult Ask(HostArgs &args) { return CallByName(manager, OLESTR("GetAppProperty"), args); }
    static HostArgs &NameArguments(HostArgs &args, const char *name) {
        return args.Value(Variant::Str(OLESTR("KKT1"))).Value(Variant::Str(platform::Utf8ToWide(name)));
    }
};

TEST_F(HostEqManagerTest, PropertiesThroughReferenceVariantsAndStrings) {
    struct TCase {
        const char *name;
        bool known;
        const char *value;  // for a known name
    };
    const TCase cases[] = {{"DevicesFolder", true, "/srv/devices"}, {"language", true, "ru"}, {"Currency", false, ""}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        HostArgs byVariant;
        VARIANT &value = NameArguments(byVariant, c.name).ByRef(Variant::Str(OLESTR("before")));
        HostCallResult r = Ask(byVariant);
        ASSERT_EQ(r.hr, S_OK);
        EXPECT_EQ(VarToBool(r.result), c.known);
        EXPECT_EQ(platform::WideToUtf8(VarToStr(Variant(value))), c.known ? c.value : "before");

        HostArgs byString;
        BSTR &text = NameArguments(byString, c.name).ByRefBstr();
        r = Ask(byString);
        ASSERT_EQ(r.hr, S_OK);
        EXPECT_EQ(VarToBool(r.result), c.known);
        EXPECT_EQ(platform::WideToUtf8(platform::BstrText(text)), c.known ? c.value : "");
    }
    HostArgs models;
    VARIANT &folder = NameArguments(models, "ModelsFolder").ByRef();
    ASSERT_TRUE(VarToBool(Ask(models).result));
    EXPECT_FALSE(VarToStr(Variant(folder)).empty());
}

TEST_F(HostEqManagerTest, ReferenceChainsAreFollowedToABoundedDepth) {
    // Value reached through `links` VT_BYREF|VT_VARIANT links: the host's variable, then a chain
    // of further variables, the last holding the value.
    auto askThrough = [&](int links, std::deque<VARIANT> &chain, HostArgs &args) {
        VARIANT &first = NameArguments(args, "Language").ByRef();
        for (int i = 0; i < links - 1; ++i) {
            chain.emplace_back();
            VariantInit(&chain.back());
        }
        VARIANT *from = &first;
        for (VARIANT &next : chain) {
            from->vt = VT_BYREF | VT_VARIANT;
            from->pvarVal = &next;
            from = &next;
        }
        return Ask(args);
    };
    std::deque<VARIANT> longest;
    HostArgs atTheBound;
    HostCallResult r = askThrough(kMaxReferenceDepth, longest, atTheBound);
    ASSERT_EQ(r.hr, S_OK);
    EXPECT_TRUE(VarToBool(r.result));
    EXPECT_EQ(VarToStr(Variant(longest.back())), OLESTR("ru"));
    VariantClear(&longest.back());

    std::deque<VARIANT> tooLong;
    HostArgs beyond;
    r = askThrough(kMaxReferenceDepth + 1, tooLong, beyond);
    EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
    EXPECT_EQ(r.excepScode, kResultBadParameters);
    EXPECT_EQ(tooLong.back().vt, VT_EMPTY) << "nothing written";
}

TEST_F(HostEqManagerTest, ASelfReferencingChainIsRefused) {
    // PropName, then Value, given as a host variable that refers to itself.
    for (bool inName : {true, false}) {
        SCOPED_TRACE(inName ? "PropName" : "Value");
        HostArgs args;
        args.Value(Variant::Str(OLESTR("KKT1")));
        VARIANT &name = inName ? args.ByRef() : args.ByRef(Variant::Str(OLESTR("Language")));
        VARIANT &value = args.ByRef();
        VARIANT &looped = inName ? name : value;
        VariantClear(&looped);
        looped.vt = VT_BYREF | VT_VARIANT;
        looped.pvarVal = &looped;
        HostCallResult r = Ask(args);
        EXPECT_EQ(r.hr, DISP_E_EXCEPTION);
        EXPECT_EQ(r.excepScode, kResultBadParameters);
        EXPECT_NE(platform::WideToUtf8(r.excepDescription).find("цепочка ссылок"), std::string::npos);
        EXPECT_EQ(looped.pvarVal, &looped) << "left as it was";
    }
}

}  // namespace
