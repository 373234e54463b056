// The interface ID of IDispatchEx on POSIX.
#include "platform/dispatch_ex.h"

// {A6EF9860-C720-11D0-9337-00A0C90DCAA9}
const IID IID_IDispatchEx = {0xA6EF9860, 0xC720, 0x11D0, {0x93, 0x37, 0x00, 0xA0, 0xC9, 0x0D, 0xCA, 0xA9}};
