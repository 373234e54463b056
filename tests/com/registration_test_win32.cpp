// Self-registration of kestrel.dll: the keys for the machine and for the current user, their
// removal, creation by ProgID through COM once registered, and the version resource.
#include <string>
#include <vector>

#include "com/dll_fixture.h"

namespace {

// The class key, relative to a classes root. ExpectRegistered puts a prefix in front of it for the
// user's hive.
const std::wstring kClassKey = L"CLSID\\{7725C8D7-2546-4D74-8BAF-6618CFB9CD24}";
const std::wstring kProgId = L"TavraEq.KestrelONLINE";

// A string value of a key; "<absent>" when the key or the value does not exist.
std::wstring ReadString(HKEY root, const std::wstring &path, const wchar_t *name = nullptr) {
    wchar_t buf[1024] = {};
    // RegGetValueW takes the size in bytes. A value that is not REG_SZ also reads as <absent>, as
    // does a value too long for the buffer.
    DWORD size = sizeof buf;
    // A null name reads the key's default value.
    LONG rc = RegGetValueW(root, path.c_str(), name, RRF_RT_REG_SZ, nullptr, buf, &size);
    return rc == ERROR_SUCCESS ? std::wstring(buf) : std::wstring(L"<absent>");
}

// The key is only opened for reading and closed at once.
bool KeyExists(HKEY root, const std::wstring &path) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
}

class RegistrationTest : public DllTest {
protected:
    // Every value the registration writes, below a root.
    void ExpectRegistered(HKEY root, const std::wstring &prefix) {
        // The default values of the ProgID key and the class key must both hold the description,
        // and the server path must equal the loader's path for the loaded library.
        EXPECT_EQ(ReadString(root, prefix + kProgId), L"8.2 Equipment Driver 2.0");
        EXPECT_EQ(ReadString(root, prefix + kProgId + L"\\CLSID"), L"{7725C8D7-2546-4D74-8BAF-6618CFB9CD24}");
        EXPECT_EQ(ReadString(root, prefix + kClassKey), L"8.2 Equipment Driver 2.0");
        EXPECT_EQ(ReadString(root, prefix + kClassKey + L"\\InprocServer32"), dll.LoadedPath());
        EXPECT_EQ(ReadString(root, prefix + kClassKey + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
        EXPECT_EQ(ReadString(root, prefix + kClassKey + L"\\ProgID"), kProgId);
    }
    void ExpectUnregistered(HKEY root, const std::wstring &prefix) {
        EXPECT_FALSE(KeyExists(root, prefix + kProgId));
        EXPECT_FALSE(KeyExists(root, prefix + kClassKey));
    }
};

TEST_F(RegistrationTest, MachineRegistrationWritesEveryKeyAndRemovesThemAll) {
    ASSERT_EQ(dll.RegisterServer(), S_OK);
    ExpectRegistered(HKEY_CLASSES_ROOT, L"");

    // The ProgID now leads COM to this library.
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(kProgId.c_str(), &clsid), S_OK);
    EXPECT_TRUE(IsEqualCLSID(clsid, kDriverClassId));
    IDispatch *object = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void **>(&object)),
              S_OK);
    DISPID id = 0;
    // The name is given in capitals, so a match shows that the lookup ignores case; 11 is the id
    // the driver gives PrintReceipt.
    LPOLESTR name = const_cast<LPOLESTR>(L"PRINTRECEIPT");
    EXPECT_EQ(object->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 11);
    object->Release();

    ASSERT_EQ(dll.UnregisterServer(), S_OK);
    ExpectUnregistered(HKEY_CLASSES_ROOT, L"");
    // Once unregistered, the ProgID no longer resolves to a class.
    EXPECT_NE(CLSIDFromProgID(kProgId.c_str(), &clsid), S_OK);
    // Removing what is already gone is no failure.
    EXPECT_EQ(dll.UnregisterServer(), S_OK);
}

TEST_F(RegistrationTest, UserRegistrationGoesUnderTheUsersClassesOnly) {
    const std::wstring user = L"Software\\Classes\\";
    // Registering with "User" and unregistering with "user" both act on the current user's hive,
    // so the command is matched without regard to case.
    ASSERT_EQ(dll.Install(TRUE, L"User"), S_OK);
    ExpectRegistered(HKEY_CURRENT_USER, user);
    // Nothing may be written under the machine's classes.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, L"Software\\Classes\\" + kClassKey));
    ASSERT_EQ(dll.Install(FALSE, L"user"), S_OK);
    ExpectUnregistered(HKEY_CURRENT_USER, user);
}

TEST_F(RegistrationTest, VersionResourceCarriesTheProjectVersion) {
    DWORD dummy = 0;
    // dummy only receives a handle value that is not used.
    DWORD size = GetFileVersionInfoSizeW(dll.Path().c_str(), &dummy);
    ASSERT_GT(size, 0u);
    std::vector<char> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(dll.Path().c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO *info = nullptr;
    UINT len = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&info), &len));
    // The fixed file version packs major and minor into the high and low halves of the MS word,
    // and patch and build into those of the LS word.
    EXPECT_EQ(HIWORD(info->dwFileVersionMS), KESTREL_TEST_VERSION_MAJOR);
    EXPECT_EQ(LOWORD(info->dwFileVersionMS), KESTREL_TEST_VERSION_MINOR);
    EXPECT_EQ(HIWORD(info->dwFileVersionLS), KESTREL_TEST_VERSION_PATCH);
    EXPECT_EQ(LOWORD(info->dwFileVersionLS), KESTREL_TEST_VERSION_BUILD);
}

}  // namespace
