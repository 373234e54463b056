// TfrmBaseSettings, the base of every page of the common settings window, without its window:
// the link from a page to its device object, the page's hooks (validate, save, read, created,
// notified), and the means to connect the device temporarily with the values being edited
// (EnableDevice buffers the stored settings, saves the page and enables the device;
// DisableDevice disables it and brings the buffered settings back).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "device/uBaseDevice.h"
#include "ui/ui_host.h"

class TfrmCommonSettings;

class TfrmBaseSettings {
public:
    TfrmBaseSettings(TBaseDevice &ADeviceManager, TUiHost &AHost);
    virtual ~TfrmBaseSettings() = default;
    TfrmBaseSettings(const TfrmBaseSettings &) = delete;
    TfrmBaseSettings &operator=(const TfrmBaseSettings &) = delete;

    // The tab's caption.
    virtual WideString Caption() const = 0;
    // Validates the page's controls; AllowColse False keeps the window open.
    virtual void OnSaveSettings(bool &AllowColse) { AllowColse = true; }
    // Writes the page's controls into the settings registry.
    virtual void OnSaveSettings() {}
    // Loads the page's controls from the settings registry.
    virtual void OnReadSettings() {}
    // Runs once the page is fully built (CreatePage calls it).
    virtual void OnCreateFrm() {}
    // A message from another page.
    virtual void OnNotify(std::int32_t /*Msg*/, std::intptr_t /*Data*/) {}

    // Stores every setting, validates and saves the page, enables the device: its result, or 1020
    // when the page refused.
    std::int32_t EnableDevice(WideString &ResultDescription);
    std::int32_t EnableDevice();
    // Stores the named settings only, saves the page, enables the device.
    std::int32_t EnableDevice(const std::vector<WideString> &Settings, WideString &ResultDescription);
    std::int32_t EnableDevice(const std::vector<WideString> &Settings);
    // Disables the device, restores the buffered settings, the normal cursor.
    void DisableDevice();
    void NotifyOwner(std::int32_t Msg, std::intptr_t Data);

    TBaseDevice &DeviceManager() { return FDeviceManager; }
    void SetOwnerFrm(TfrmCommonSettings *Owner) { FOwnerFrm = Owner; }

protected:
    TBaseDevice &FDeviceManager;
    TUiHost &FHost;
    TfrmCommonSettings *FOwnerFrm = nullptr;
};

// Builds a page and runs its OnCreateFrm, as the page's constructor ends.
template <class TPage, class... Args>
std::unique_ptr<TPage> CreatePage(Args &&...args) {
    auto page = std::make_unique<TPage>(std::forward<Args>(args)...);
    page->OnCreateFrm();
    return page;
}
