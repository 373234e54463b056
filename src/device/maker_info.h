// The maker's name and contacts that every device of this library reports in its device
// information (GetDeviceInfo, the settings window's "about" texts). Placeholder contacts of the
// Kestrel driver project; no registrar data here.
#pragma once

#include "platform/wide_string.h"

namespace maker {

inline const OLECHAR *const kDeveloperName = OLESTR("Kestrel Driver Project");
inline const OLECHAR *const kEmail = OLESTR("support@kestrel-driver.example");
inline const OLECHAR *const kWww = OLESTR("https://kestrel-driver.example");
inline const OLECHAR *const kPhones = OLESTR("+7 (000) 000-00-00");
inline const OLECHAR *const kAddress = OLESTR("Россия, 000000, г. Москва, ул. Примерная, д. 1");

}  // namespace maker
