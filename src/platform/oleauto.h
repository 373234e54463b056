// The OLE Automation API the host speaks: VARIANT, BSTR, SAFEARRAY, DISPPARAMS, EXCEPINFO,
// IUnknown/IDispatch, HRESULT and GUID. The build puts the per-system ole_types.h on the include
// path: the Windows headers there, our own implementation of the same subset on POSIX.
#pragma once

#include "ole_types.h"
