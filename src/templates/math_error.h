// The error record of the expression evaluator (TError: a code and the 1-based position in the
// prepared expression where it arose), the error codes and their English texts.
#pragma once

#include "platform/wide_string.h"

namespace templates {

enum TMathErrorCode : int {
    meNone = 0,
    meCannotParse = 1,
    meInvalidChar = 2,
    meUnknownName = 3,
    meInvalidFloat = 4,
    meOperatorPlacement = 5,
    meNotEnoughArguments = 7,
    meMissingArgument = 8,
    meMissingLeftBracket = 9,
    meMissingRightBracket = 10,
    meLeftBracketPlacement = 11,
    meRightBracketPlacement = 12,
    meSeparatorPlacement = 13,
    meOperatorWithoutArgument = 14,
    meTooManyArguments = 15,
    meInvalidOperation = 100,
    meDivisionByZero = 101,
    meInvalidPower = 102,
    meInvalidParameter = 103,
    meInvalidTangent = 104,
};

struct TError {
    int FCode = meNone;
    int FPosition = -1;  // -1: no position

    void Reset() { *this = TError{}; }
    void Set(int code, int position) {
        FCode = code;
        FPosition = position;
    }
    bool IsSet() const { return FCode != meNone; }
};

// The text of an error code into Text: code 0 gives the empty text, a code with no text of its
// own (15, and codes outside the table) leaves Text as it was.
void GetErrorText(int code, WideString &text);

}  // namespace templates
