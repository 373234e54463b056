// TfmEthernetSettings ("Настройки подключения по сети"): the registrar's network interface in
// table 2 (address, mask, gateway, port, DHCP), and the conversions between the registrar's bytes
// and the texts in the boxes: hexadecimal address bytes to dotted decimal and back, the port's
// BCD digits to a number.
#pragma once

#include <optional>
#include <string>

#include "ui/registrar_operations.h"
#include "ui/ui_host.h"

class TfmEthernetSettings {
public:
    TfmEthernetSettings(TRegistrarOperations &ADeviceManager, TUiHost &AView);
    static WideString Caption() { return OLESTR("Настройки подключения по сети"); }

    // Fields of table 2, row 1.
    static constexpr std::uint8_t kFieldAddress = 88;
    static constexpr std::uint8_t kFieldMask = 89;
    static constexpr std::uint8_t kFieldGateway = 90;
    static constexpr std::uint8_t kFieldPort = 91;
    static constexpr std::uint8_t kFieldDhcp = 107;
    // The byte count the address fields are written with.
    static constexpr std::uint8_t kAddressBytes = 4;

    // The boxes.
    WideString IPAddress, Mask, Gateway, Port;
    bool Dhcp = false;

    // Reads every field on its own; a failed read leaves its box empty.
    void Read();
    // OK: checks the boxes and writes the fields; false keeps the dialog open.
    bool Write();

    // "C0A8000A" -> "192.168.0.10"; empty for a text that is not whole hexadecimal bytes.
    static WideString HexToDotted(std::string_view Hex);
    // "192.168.0.10" -> "C0A8000A": one byte per decimal number; nullopt when a part is no byte.
    static std::optional<std::string> DottedToHex(WideStringView Dotted);
    // The port from field 91's raw answer: the BCD digits of its two value bytes.
    static WideString PortFromRaw(std::string_view Raw);

private:
    TRegistrarOperations &FDeviceManager;
    TUiHost &FView;
};
