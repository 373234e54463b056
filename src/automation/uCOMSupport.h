// TBaseObject: the automation object the host sees. It answers IDispatch itself, without a type
// library: every method the host may call is entered at run time, by name, into the method table,
// and GetIDsOfNames and Invoke work over that table. The same class keeps the setting registry and
// writes the debug log of every call. TBaseDevice, TBaseFR and TDriver derive from it, in that
// order, each entering its own methods and settings.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "automation/value_texts.h"
#include "automation/variant.h"
#include "automation/variant_convert.h"
#include "platform/wide_string.h"

// Handler of a public method: Name(InData, OutData, TimeOut); returns a result code, 0 = success.
using TPublicMethod =
    std::function<std::int32_t(Variant &InData, Variant &OutData, std::int32_t TimeOut, WideString &ResultDescription)>;
// Handler of a private method: the whole argument list (index 0 = the host's first argument) as a
// one-dimensional VARIANT safe array it may change; returns the call's result.
using TPrivateMethod = std::function<Variant(SAFEARRAY *paParams)>;

struct TMethodStruct {
    WideString Name;  // at most 255 characters; compared without regard to ASCII case
    bool IsPublic = false;
    bool IsSpecific = false;
    TPrivateMethod PrivateMethod;
    TPublicMethod PublicMethod;
};

struct TSettingStruct {
    WideString ID;
    Variant Value;
    TDataType ValueType = dtString;
    Variant Default;
    bool ReadOnly = false;
    WideString Name;
    WideString Description;
    bool Secret = false;  // a password: its value never reaches a log
};

constexpr std::size_t kMaxMethodNameLength = 255;
constexpr DISPID kMaxDispId = 100000;

class TBaseObject : public IDispatch {
public:
    TBaseObject();
    virtual ~TBaseObject();
    TBaseObject(const TBaseObject &) = delete;
    TBaseObject &operator=(const TBaseObject &) = delete;

    // Runs once after construction (the class factory does it): a new instance GUID; derived
    // classes then fill the method table and the setting registry.
    virtual void Initialize();

    // IUnknown. A new object holds one reference, owned by its creator.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void **ppvObject) override;
    ULONG STDMETHODCALLTYPE AddRef() override;
    ULONG STDMETHODCALLTYPE Release() override;

    // IDispatch.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT *pctinfo) override;
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo **ppTInfo) override;
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR *rgszNames, UINT cNames, LCID lcid,
                                            DISPID *rgDispId) override;
    HRESULT STDMETHODCALLTYPE Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS *pDispParams,
                                     VARIANT *pVarResult, EXCEPINFO *pExcepInfo, UINT *puArgErr) override;

    // Called when the debug log is switched on; writes nothing here.
    virtual void BeginDebugLog() {}
    // The text of a result code; the driver adds the registrar's own codes.
    virtual WideString GetDriverResultDescription(std::int32_t ResultCode);

    // Method registration.
    TMethodStruct &AddMethod(WideStringView name);
    void RegisterPrivateMethod(WideStringView name, TPrivateMethod handler);
    void RegisterPublicMethod(WideStringView name, TPublicMethod handler);
    void RegisterSpecificMethod(WideStringView name, TPublicMethod handler);
    const std::vector<TMethodStruct> &Methods() const { return FMethodList; }

    // Setting registry.
    void AddSetting(WideStringView ID, TDataType ValueType, const Variant &Default, bool ReadOnly, WideStringView Name,
                    WideStringView Description);
    Variant GetSettingValue(WideStringView ID, bool Default = false) const;
    bool GetSettingValueBool(WideStringView ID) const;
    std::int32_t GetSettingValueInt(WideStringView ID) const;
    Currency GetSettingValueCurr(WideStringView ID) const;
    double GetSettingValueDbl(WideStringView ID) const;
    double GetSettingValueDate(WideStringView ID) const;
    WideString GetSettingValueStr(WideStringView ID) const;
    bool GetSettingReadOnly(WideStringView ID) const;
    void SetSettingValue(WideStringView ID, const Variant &Value);
    void SetAllSettingsDefault();
    void SetSettingSecret(WideStringView ID, bool secret);
    bool IsSettingSecret(WideStringView ID) const;
    const std::vector<TSettingStruct> &Settings() const { return FSettingList; }
    TSettingStruct *FindSetting(WideStringView ID);
    const TSettingStruct *FindSetting(WideStringView ID) const;

    // Debug log.
    bool DebugLogEnabled() const { return FDebugLogEnabled; }
    void SetDebugLogEnabled(bool value);
    const WideString &DebugLogDir() const { return FDebugLogDir; }
    void SetDebugLogDir(WideStringView dir) { FDebugLogDir = WideString(dir); }
    // The folder the logs go to: FDebugLogDir when it exists, else the library's own folder; with
    // a trailing delimiter.
    WideString LogFolder() const;
    // Appends one line; throws EInOutError when the file cannot be written.
    void WriteDebugLog(WideStringView Name, WideStringView Text, bool NameOnly = false);
    const WideString &InstanceID() const { return FInstanceID; }

protected:
    // The text of InData/OutData/Params in a call line. Derived classes mask secrets here.
    virtual WideString CallDataLogText(const TMethodStruct &method, const Variant &data);

    WideString FInstanceID;
    std::vector<TMethodStruct> FMethodList;
    std::vector<TSettingStruct> FSettingList;
    bool FDebugLogEnabled = false;
    WideString FDebugLogDir;

private:
    HRESULT InvokeMethod(DISPID id, Variant &result, SAFEARRAY *params);
    HRESULT InvokePublic(const TMethodStruct &m, Variant &result, SAFEARRAY *params, bool logged);
    Variant InvokePrivate(const TMethodStruct &m, SAFEARRAY *params, bool logged);
    // A debug-log line, written only while the log is on; a failure to write it is swallowed.
    void LogQuietly(WideStringView Name, WideStringView Text);

    std::atomic<ULONG> refCount_{1};
};

// Creates an object of class T and runs its Initialize.
template <class T>
T *CreateAutomationObject() {
    T *object = new T();
    object->Initialize();
    return object;
}

// A new GUID in registry text form with braces.
WideString NewGuidText();
