// The protocol-log lines of the link: "-> " or "<- " and the frame body as upper-case hex, each
// byte followed by one blank, with every password byte written as "**". The bytes on the wire
// are never changed; only the text is masked.
//
// Password bytes of a body the driver sends (an add-task body: C1 01 01 P P Cmd Data...):
//   - the two access-password bytes at offsets 3 and 4;
//   - a mode entry (command 0x56: mode, then the 4-byte operator password): offsets 7 to 10;
//   - a write of the operator table's password field (0x50, table 3, row hi, row lo, field 1,
//     value...): the value, offset 10 to the end.
// A read of that field (0x46, table 3, row hi, row lo, field 1) makes every frame read for the
// same task secret from offset 4 on (A6, 00, 55, error code, then the field's bytes).
#pragma once

#include <cstddef>
#include <string_view>

#include "common/Common.Log.h"
#include "platform/wide_string.h"

namespace linkv3 {

// Which bytes of a body are written as "**": from `from` to the end of the body when
// toEnd, else `count` bytes. Up to three ranges.
struct SecretRanges {
    struct Range {
        std::size_t from = 0, count = 0;
        bool toEnd = false;
    };
    Range ranges[3];
    int size = 0;

    void Add(std::size_t from, std::size_t count, bool toEnd = false);
    bool Covers(std::size_t offset) const;
};

// The secrets of a body the driver sends.
SecretRanges SecretsOfRequest(std::string_view body);
// The secrets of the frames read in answer to a request body.
SecretRanges SecretsOfAnswer(std::string_view requestBody);

// "-> " / "<- " followed by the hex text.
WideString FrameText(bool sent, std::string_view body, const SecretRanges &secrets);

// Writes the line to the protocol log: mtInfo when ok, mtError otherwise.
void LogFrame(WideStringView caption, bool sent, std::string_view body, const SecretRanges &secrets, bool ok);

}  // namespace linkv3
