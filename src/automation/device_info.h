// The device information record every driver of the family fills and the host reads, and the
// texts made from it.
#pragma once

#include <cstdint>

#include "platform/wide_string.h"

struct TDeviceInfoStruct {
    WideString TypeName = OLESTR("Unknown");
    WideString ModelID;
    WideString ModelName;
    std::int32_t MajorVersion = 0;
    std::int32_t MinorVersion = 0;
    std::int32_t BuildVersion = 0;
    WideString ProcessorName;
    std::int32_t ProcessorType = 1;
    bool IsSettingsDlgExist = false;
    WideString Description;
    WideString DeveloperName;
    WideString CI_email;
    WideString CI_www;
    WideString CI_Phones;
    WideString CI_address;
    WideString DriverURL;
    WideString DriverDescription;
};

// "%d.%d.%d" of MajorVersion, MinorVersion and BuildVersion.
WideString VersionText(const TDeviceInfoStruct &info);
// Four lines "E-mail", "Web", "Тел", "Адрес", each followed by ":\t<field>\r\n".
WideString ContactsText(const TDeviceInfoStruct &info);
