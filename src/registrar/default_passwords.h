// The registrar passwords a new connection starts with: the access password handed to the link
// with every command and the operator password with which modes are entered. This is their only
// definition; the driver's settings ConnectPassword and OperatorPassword take their defaults from
// here, and a new TDevice starts with them.
#pragma once

namespace registrar {

// Access password: four decimal digits (two bytes of packed BCD on the wire).
inline constexpr char kDefaultConnectPassword[] = "0000";
// Operator password: two decimal digits, sent as four bytes of packed BCD (00 00 00 nn). 30 is
// the system administrator, the one operator of a new register who may enter every mode
// (programming, mode 4, is entered by every connection).
inline constexpr char kDefaultOperatorPassword[] = "30";

}  // namespace registrar
