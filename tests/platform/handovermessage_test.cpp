// SPDX-License-Identifier: GPL-3.0-or-later
#include "handovermessage.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Checks that a message turned into a frame comes back from the reader unchanged, and that both
// the reader and the encoder refuse what breaks the format. Messages for the encoder come from a
// small builder, while broken frames are put together field by field without it, so a mistake in
// the encoder cannot hide one in the reader. Case lists feed parameterized tests for round trips,
// refused bytes and refused messages, and one more test pins the layout. A frame is a four-byte
// marker, a big-endian body length, then the body with code, count and length-prefixed parameters.
// The tests share no state.
QByteArray be32(std::uint32_t value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    return QByteArray(bytes, 4);
}

// A frame put together by hand, so that each field can be made wrong on
// its own. The body length is counted unless given.
QByteArray rawFrame(std::uint32_t code, std::uint32_t count, const QByteArrayList& strings,
                    const QByteArray& extraBody = {}, std::optional<std::uint32_t> declared = std::nullopt,
                    const QByteArray& magic = QByteArrayLiteral("ZHO1"))
{
    // For code 42 and the one parameter "/x" the body is 4 + 4 + 4 + 2 = 14 bytes, and 14 is the
    // length that goes into the header.
    QByteArray body = be32(code) + be32(count);
    for (const QByteArray& s : strings)
        body += be32(static_cast<std::uint32_t>(s.size())) + s;
    body += extraBody;
    // The length is taken only here, once the extra bytes are in the body, so extra bytes alone
    // never make the header wrong; a wrong length has to be passed in.
    return magic + be32(declared.value_or(static_cast<std::uint32_t>(body.size()))) + body;
}

HandOverMessage message(int code, QByteArrayList params)
{
    return HandOverMessage{code, std::move(params)};
}

// Numbered texts differ from each other, so a parameter lost, doubled or moved on the way shows up
// in the comparison.
QByteArrayList manyParams(qsizetype count)
{
    QByteArrayList params;
    for (qsizetype i = 0; i < count; ++i)
        params.append("/p/" + QByteArray::number(i));
    return params;
}

// ---- Round trip ----

struct RoundTripCase {
    std::string name;
    HandOverMessage message;
};

// GoogleTest calls this to show the case when a test fails; without it the struct would be dumped
// as raw bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<RoundTripCase> roundTripCases()
{
    // The largest single parameter that still fits: the body holds the code,
    // the count and the parameter's length before its bytes.
    const qsizetype largest = maxHandOverBodyBytes - 12;
    return {
        {"ShowWindowWithoutParameters", message(WM_RESTOREINSTANCE, {})},
        {"OneFolder", message(WM_REMOTECOMMANDLINE, {"/home/user/Some Folder"})},
        {"BlanksQuotesAndTabsStayInside",
         message(WM_REMOTECOMMANDLINE, {"/a b/\"c\"\td", "\"quoted\"", " lead and trail "})},
        {"EmptyParameters", message(WM_REMOTECOMMANDLINE, {"", "/x", ""})},
        {"NameThatIsNotUtf8", message(WM_REMOTECOMMANDLINE, {"/tmp/\xff\xfe name", "\xc3("})},
        {"LongerThanOneShortText", message(WM_REMOTECOMMANDLINE, {"/" + QByteArray(300, 'a'), QByteArray(70000, 'b')})},
        {"MostParameters", message(WM_REMOTECOMMANDLINE, manyParams(maxHandOverParams))},
        {"LargestBody", message(WM_REMOTECOMMANDLINE, {QByteArray(largest, 'z')})},
    };
}

class HandOverRoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(HandOverRoundTrip, ArrivesUnchanged)
{
    const QByteArray frame = encodeHandOverFrame(GetParam().message);
    ASSERT_FALSE(frame.isEmpty());
    HandOverMessage read;
    qsizetype used = 0;
    ASSERT_EQ(readHandOverFrame(frame, read, &used), HandOverFrameStatus::Complete);
    EXPECT_EQ(read, GetParam().message);
    // The byte count tells a caller where the next frame would start, so it has to cover the
    // header as well as the body.
    EXPECT_EQ(used, frame.size());
}

TEST_P(HandOverRoundTrip, WaitsForTheLastByte)
{
    const QByteArray frame = encodeHandOverFrame(GetParam().message);
    ASSERT_FALSE(frame.isEmpty());
    // Every cut inside the header and the first and last bytes of the body.
    std::vector<qsizetype> cuts;
    // The smallest frame, without parameters, has 16 bytes and is cut at 0 to 15 here. Cut 0
    // matters too: no bytes at all means waiting, not an error.
    for (qsizetype n = 0; n <= std::min<qsizetype>(frame.size() - 1, 40); ++n)
        cuts.push_back(n);
    // Starts at 41 at the earliest, so no cut is tried twice and short frames skip this loop.
    // Cutting the largest frames at every byte would copy them far too often.
    for (qsizetype n = std::max<qsizetype>(41, frame.size() - 40); n < frame.size(); ++n)
        cuts.push_back(n);
    for (qsizetype n : cuts) {
        HandOverMessage read;
        EXPECT_EQ(readHandOverFrame(frame.left(n), read), HandOverFrameStatus::Incomplete) << "cut at " << n;
    }
}

TEST_P(HandOverRoundTrip, IgnoresBytesAfterTheFrame)
{
    const QByteArray frame = encodeHandOverFrame(GetParam().message);
    HandOverMessage read;
    qsizetype used = 0;
    // The extra bytes begin with the marker, as a following frame would, and still must not be
    // counted or read into this message.
    ASSERT_EQ(readHandOverFrame(frame + "ZHO1garbage", read, &used), HandOverFrameStatus::Complete);
    EXPECT_EQ(read, GetParam().message);
    EXPECT_EQ(used, frame.size());
}

// The case name becomes part of the test name, so it may hold only letters, digits and underscores
// and must be unique in its list.
INSTANTIATE_TEST_SUITE_P(Messages, HandOverRoundTrip, ::testing::ValuesIn(roundTripCases()),
                         [](const auto& info) { return info.param.name; });

// ---- Received bytes that are not a frame ----

struct GarbageCase {
    std::string name;
    QByteArray bytes;
};

void PrintTo(const GarbageCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<GarbageCase> garbageCases()
{
    const QByteArrayList one{"/x"};
    // Apart from the cases about the marker and the header, each frame has a correct body length,
    // so the refusal must come from the one field that is wrong. Two wrong bytes such as "ZX" are
    // already Invalid rather than Incomplete, since no further byte could make them a frame.
    return {
        {"WrongMarker", rawFrame(42, 1, one, {}, std::nullopt, "XHO1")},
        {"WrongMarkerSeenAtTheFirstBytes", QByteArrayLiteral("ZX")},
        {"HttpRequest", QByteArrayLiteral("GET / HTTP/1.1\r\nHost: x\r\n\r\n")},
        {"TextHandOverOfOldTimes", QByteArrayLiteral("\"/a\"\t\"/b\"")},
        // Only the header: refused before any body is read.
        {"DeclaredLengthOverTheLimit", QByteArrayLiteral("ZHO1") + be32(maxHandOverBodyBytes + 1)},
        {"DeclaredLengthHuge", QByteArrayLiteral("ZHO1") + be32(0xFFFFFFFFu)},
        {"BodyShorterThanCodeAndCount", QByteArrayLiteral("ZHO1") + be32(4) + be32(42)},
        {"UnknownCode", rawFrame(44, 1, one)},
        {"CodeOutOfRange", rawFrame(0xFFFFFFFFu, 1, one)},
        {"ShowWindowWithParameters", rawFrame(43, 1, one)},
        {"ParametersMessageWithoutParameters", rawFrame(42, 0, {})},
        {"CountOverTheLimit", rawFrame(42, static_cast<std::uint32_t>(maxHandOverParams + 1), {})},
        {"CountBeyondTheBody", rawFrame(42, 2, one)},
        {"ParameterLengthBeyondTheBody", rawFrame(42, 1, {}, be32(100) + "/short")},
        {"ParameterLengthCutInHalf", rawFrame(42, 2, one, QByteArray(2, '\0'))},
        {"BytesLeftInTheBody", rawFrame(42, 1, one, QByteArrayLiteral("xyz"))},
        {"NulInsideAParameter", rawFrame(42, 1, {QByteArrayLiteral("/a\0b")})},
    };
}

class HandOverGarbage : public ::testing::TestWithParam<GarbageCase> {};

TEST_P(HandOverGarbage, IsRefused)
{
    HandOverMessage read;
    EXPECT_EQ(readHandOverFrame(GetParam().bytes, read), HandOverFrameStatus::Invalid);
    // A refused frame must leave nothing behind, not even a code or parameters read before the
    // fault was met.
    EXPECT_EQ(read, HandOverMessage{});
}

INSTANTIATE_TEST_SUITE_P(Bytes, HandOverGarbage, ::testing::ValuesIn(garbageCases()),
                         [](const auto& info) { return info.param.name; });

// ---- Messages that must not be sent ----

struct UnsendableCase {
    std::string name;
    HandOverMessage message;
};

void PrintTo(const UnsendableCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<UnsendableCase> unsendableCases()
{
    // A single parameter of the limit minus 11 bytes makes the body 12 + limit - 11, one byte too
    // many. Two halves each fit alone, but with 16 bytes of code, count and lengths their sum does
    // not.
    return {
        {"TooManyParameters", message(WM_REMOTECOMMANDLINE, manyParams(maxHandOverParams + 1))},
        {"BodyOverTheLimit", message(WM_REMOTECOMMANDLINE, {QByteArray(maxHandOverBodyBytes - 11, 'z')})},
        {"ManyParametersOverTheLimit",
         message(WM_REMOTECOMMANDLINE, QByteArrayList(2, QByteArray(maxHandOverBodyBytes / 2, 'z')))},
        {"NulInsideAParameter", message(WM_REMOTECOMMANDLINE, {QByteArrayLiteral("/a\0b")})},
        {"ShowWindowWithParameters", message(WM_RESTOREINSTANCE, {"/x"})},
        {"ParametersMessageWithoutParameters", message(WM_REMOTECOMMANDLINE, {})},
        {"UnknownCode", message(7, {"/x"})},
    };
}

class HandOverUnsendable : public ::testing::TestWithParam<UnsendableCase> {};

TEST_P(HandOverUnsendable, GivesNoFrame)
{
    // The check and the encoder are asked separately, so that they cannot drift apart about what
    // may be sent.
    EXPECT_FALSE(isValidHandOverMessage(GetParam().message));
    EXPECT_TRUE(encodeHandOverFrame(GetParam().message).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Messages, HandOverUnsendable, ::testing::ValuesIn(unsendableCases()),
                         [](const auto& info) { return info.param.name; });

// The layout is what another build of the program reads: pinned byte for byte.
TEST(HandOverFrame, LayoutIsFixed)
{
    // QByteArrayLiteral takes the length from the literal, so the zero bytes do not end it. The
    // pieces must stay separate strings: joined, "\x03" and "b c" would be read as the one escape
    // \x03b.
    const QByteArray expected = QByteArrayLiteral("ZHO1"
                                                  "\x00\x00\x00\x15"  // body: 8 + 4 + 2 + 4 + 3
                                                  "\x00\x00\x00\x2a"  // 42
                                                  "\x00\x00\x00\x02"
                                                  "\x00\x00\x00\x02"
                                                  "/a"
                                                  "\x00\x00\x00\x03"
                                                  "b c");
    EXPECT_EQ(encodeHandOverFrame(message(WM_REMOTECOMMANDLINE, {"/a", "b c"})), expected);
}

}  // namespace
