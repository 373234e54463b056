// IDispatchEx on Windows: the system's own header.
#pragma once

#include "ole_types.h"

#include <dispex.h>
