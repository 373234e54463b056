// The COM class this library serves: its CLSID, ProgID and description, and the C++ class whose
// objects the class factory creates.
#pragma once

#include "ui/settings_driver.h"
#include "platform/oleauto.h"

namespace com {

// {7725C8D7-2546-4D74-8BAF-6618CFB9CD24}
inline constexpr CLSID kClassId = {0x7725C8D7, 0x2546, 0x4D74, {0x8B, 0xAF, 0x66, 0x18, 0xCF, 0xB9, 0xCD, 0x24}};
inline constexpr const wchar_t *kClassIdText = L"{7725C8D7-2546-4D74-8BAF-6618CFB9CD24}";
inline constexpr const wchar_t *kServerName = L"TavraEq";
inline constexpr const wchar_t *kClassName = L"KestrelONLINE";
inline constexpr const wchar_t *kProgId = L"TavraEq.KestrelONLINE";
inline constexpr const wchar_t *kDescription = L"8.2 Equipment Driver 2.0";
inline constexpr const wchar_t *kThreadingModel = L"Apartment";

// The class behind the CLSID: the driver with its settings window.
using TServedClass = TSettingsDriver;

}  // namespace com
