// The link protocol v3 frame codec: CRC, stuffing, frame building and the incremental decoder,
// checked against frames written out byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "link/frame_codec.h"
#include "link_test_util.h"

namespace {

using linktest::Bytes;
using linktest::Hex;

// Crc8 of the ASCII digits 1 to 9 gives F7. FrameCrc covers the id as well as the body, and its
// two results are the last bytes of the frames in the next test.
TEST(FrameCrc, CatalogueCheckValueAndFrameExamples) {
    EXPECT_EQ(linkv3::Crc8("123456789"), 0xF7);
    EXPECT_EQ(linkv3::FrameCrc(0x01, Bytes("C4")), 0xF6);
    EXPECT_EQ(linkv3::FrameCrc(0x01, Bytes("FE FD 10")), 0x5A);
}

// Body FE FD 10 shows stuffing: FE becomes FD EE and FD becomes FD ED. The length byte 03 counts
// the unstuffed body, and the CRC 5A is computed over it.
TEST(FrameBuild, ExamplesByteForByte) {
    struct Case {
        const char *body;
        const char *frame;
    } cases[] = {
        {"C4", "FE 01 00 01 C4 F6"},
        {"FE FD 10", "FE 03 00 01 FD EE FD ED 10 5A"},
    };
    for (const auto &c : cases) EXPECT_EQ(Hex(linkv3::Build(Bytes(c.body))), c.frame) << c.body;
}

// The length splits into its low seven bits and the rest: 200 is 0x48 plus 1 times 128, so the
// bytes are 48 01, and 128 gives 00 01.
TEST(FrameBuild, LengthBytesSplitAtSevenBits) {
    const std::string frame200 = linkv3::Build(std::string(200, '\x10'));
    ASSERT_GE(frame200.size(), 4u);
    EXPECT_EQ(Hex(frame200.substr(0, 3)), "FE 48 01");
    EXPECT_EQ(linkv3::LengthOf(0x48, 0x01), 200u);
    EXPECT_EQ(linkv3::LengthOf(0xFF, 0x00), 127u);  // the high bit of the low byte is not length
    EXPECT_EQ(Hex(linkv3::Build(std::string(128, 'a')).substr(1, 2)), "00 01");
}

// Build signals refusal with an empty string. An empty body or one byte past kMaxBody is refused,
// while kMaxBody itself is built.
TEST(FrameBuild, RefusesEmptyAndOverlongBodies) {
    EXPECT_TRUE(linkv3::Build("").empty());
    EXPECT_TRUE(linkv3::Build(std::string(linkv3::kMaxBody + 1, 'x')).empty());
    EXPECT_FALSE(linkv3::Build(std::string(linkv3::kMaxBody, 'x')).empty());
}

// Every byte value survives Stuff and Unstuff, and no FE remains in the stuffed output, so FE can
// only mark a frame start.
TEST(FrameStuffing, RoundTripsAndRejectsBadPairs) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    std::string back;
    ASSERT_TRUE(linkv3::Unstuff(linkv3::Stuff(all), back));
    EXPECT_EQ(back, all);
    EXPECT_EQ(linkv3::Stuff(all).find('\xFE'), std::string::npos);

    // FD must be followed by one of the two escape bytes seen above; FD 10 and a lone trailing FD
    // are rejected.
    EXPECT_FALSE(linkv3::Unstuff(Bytes("01 FD 10"), back));
    EXPECT_FALSE(linkv3::Unstuff(Bytes("01 FD"), back));  // a pair cut off at the end
}

// Feeds bytes until the decoder reports something other than NeedMore.
linkv3::Decoder::Status FeedAll(linkv3::Decoder &d, const std::string &bytes, std::size_t *used = nullptr) {
    // used counts the bytes consumed up to and including the one that produced a result. When the
    // input runs out first, the status is NeedMore and used is the whole length.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto s = d.Feed(static_cast<std::uint8_t>(bytes[i]));
        if (s != linkv3::Decoder::Status::NeedMore) {
            if (used) *used = i + 1;
            return s;
        }
    }
    if (used) *used = bytes.size();
    return linkv3::Decoder::Status::NeedMore;
}

TEST(FrameDecoder, DeliversStuffedBodiesUnstuffed) {
    linkv3::Decoder d;
    ASSERT_EQ(FeedAll(d, Bytes("FE 03 00 01 FD EE FD ED 10 5A")), linkv3::Decoder::Status::Frame);
    EXPECT_EQ(d.Id(), 0x01);
    EXPECT_EQ(Hex(d.Body()), "FE FD 10");

    // A stuffed checksum: every one-byte body whose CRC is FE or FD.
    int stuffedCrcs = 0;
    // The same decoder is reused across frames. A 7-byte frame is the start byte, two length
    // bytes, the id, the body and a CRC stuffed to two bytes, so each body found here itself
    // needed no stuffing.
    for (int b = 0; b < 256; ++b) {
        const std::string body(1, static_cast<char>(b));
        const auto crc = linkv3::FrameCrc(linkv3::kAsyncId, body);
        if (crc != 0xFE && crc != 0xFD) continue;
        const std::string f = linkv3::Build(body, linkv3::kAsyncId);
        EXPECT_EQ(f.size(), 7u);
        ASSERT_EQ(FeedAll(d, f), linkv3::Decoder::Status::Frame);
        EXPECT_EQ(d.Body(), body);
        EXPECT_EQ(d.Id(), linkv3::kAsyncId);
        ++stuffedCrcs;
    }
    // Guards against the loop passing without ever hitting a stuffed checksum.
    EXPECT_GT(stuffedCrcs, 0);
}

// Each error is reported on the last byte fed, so the decoder flags it as soon as the offending
// byte arrives. The cases are a non-FE start, a zero length after both length bytes, an FD
// followed by 10, and a CRC mismatch.
TEST(FrameDecoder, ReportsEachKindOfError) {
    struct Case {
        const char *bytes;
        linkv3::DecodeError error;
    } cases[] = {
        {"01", linkv3::DecodeError::BadStart},
        {"FE 00 00", linkv3::DecodeError::ZeroLength},
        {"FE 03 00 01 FD 10", linkv3::DecodeError::BadStuffing},
        {"FE 01 00 01 C4 F7", linkv3::DecodeError::BadChecksum},
        {"FE 01 00 02 C4 F6", linkv3::DecodeError::BadChecksum},  // the id is covered too
    };
    for (const auto &c : cases) {
        linkv3::Decoder d;
        std::size_t used = 0;
        const std::string in = Bytes(c.bytes);
        EXPECT_EQ(FeedAll(d, in, &used), linkv3::Decoder::Status::Error) << c.bytes;
        EXPECT_EQ(used, in.size()) << c.bytes;
        EXPECT_EQ(d.LastError(), c.error) << c.bytes;
    }
}

// After a bad checksum the decoder resumes on the next byte, decodes the two following frames in
// turn, and ends outside any frame.
TEST(FrameDecoder, StartsAfreshAfterAFrameOrAnError) {
    linkv3::Decoder d;
    std::string stream = Bytes("FE 01 00 01 C4 F7") + linkv3::Build(Bytes("A6 00 55 00"), linkv3::kAsyncId) +
                         linkv3::Build(Bytes("A1"));
    std::size_t used = 0;
    ASSERT_EQ(FeedAll(d, stream, &used), linkv3::Decoder::Status::Error);
    stream.erase(0, used);
    ASSERT_EQ(FeedAll(d, stream, &used), linkv3::Decoder::Status::Frame);
    EXPECT_EQ(Hex(d.Body()), "A6 00 55 00");
    stream.erase(0, used);
    ASSERT_EQ(FeedAll(d, stream, &used), linkv3::Decoder::Status::Frame);
    EXPECT_EQ(Hex(d.Body()), "A1");
    EXPECT_FALSE(d.InFrame());
}

// A length of 1000 needs both length bytes. Because 37 is odd, (i * 37) & 0xFF takes every byte
// value within the first 256 steps, FE and FD included, so stuffing runs inside the long body.
TEST(FrameDecoder, LongBodyRoundTrip) {
    std::string body;
    for (int i = 0; i < 1000; ++i) body.push_back(static_cast<char>((i * 37) & 0xFF));
    linkv3::Decoder d;
    ASSERT_EQ(FeedAll(d, linkv3::Build(body)), linkv3::Decoder::Status::Frame);
    EXPECT_EQ(d.Length(), 1000u);
    EXPECT_EQ(d.Body(), body);
}

}  // namespace
