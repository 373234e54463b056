// The argument checker of the fiscal methods: InData's positions tested against a short list of
// kind codes, one per position from 0, before anything is converted; and the reader of a
// required position, which has no default.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "automation/variant.h"

// Kind codes of the checker.
enum TArgumentKind {
    akAny = 0,      // any value, empty included
    akOrdinal = 1,  // the ordinal variant types (Boolean included)
    akNumeric = 2,  // ordinal, single, double or currency
    akString = 3,
    akArray = 4,
    akDate = 5,  // VT_DATE only
};

bool ValueIsOfKind(const Variant &value, TArgumentKind kind);

// 0 when every listed position of InData is of its kind, else 1004. Positions that InData lacks,
// and every position of an InData that is no array, read as empty.
std::int32_t CheckArguments(const Variant &InData, std::initializer_list<TArgumentKind> kinds);

// The element at a position that must be there: throws EVariantError when InData is no array or
// the position lies outside it. The value itself may be empty or null; converting it is the
// caller's business.
Variant RequiredElement(const Variant &InData, LONG index);
