// SPDX-License-Identifier: GPL-3.0-or-later
#include "algorithms.h"

#include "crc32.h"
#include "haval.h"
#include "md4.h"
#include "ripemd128.h"
#include "ripemd160.h"
#include "sha1.h"
#include "sha256.h"
#include "sha512.h"
#include "tiger.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// A message is either a text or `count` copies of "a".
struct KnownAnswer {
    // Becomes the suffix of the generated test name, so it must be unique within the table and
    // hold nothing but letters, digits and underscores; googletest refuses other names at
    // start-up.
    const char* name;
    Algo algo;
    // A null pointer, not an empty string, selects the repeated form. "" is a text in its own
    // right and gives the zero-byte message.
    const char* text;
    // Read only when `text` is null; rows with a text carry 0 here, and it has no effect on them.
    std::size_t count;
    // Upper-case hex without separators. The comparison is by exact text, so a lower-case digit
    // would fail the row even if the bytes agree.
    const char* expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `KnownAnswer`. Without it a failing row would be shown as a dump of the struct's bytes.
void PrintTo(const KnownAnswer& row, std::ostream* os)
{
    *os << row.name;
}

// Builds the message anew on each call, so the million-byte rows exist only while their own test
// runs.
std::vector<std::uint8_t> messageOf(const KnownAnswer& row)
{
    // For example {"Crc32A55", ..., nullptr, 55} yields 55 bytes of 0x61, while {"Crc32Empty",
    // ..., "", 0} takes the first branch and yields none.
    return row.text ? bytesOf(row.text) : repeated('a', row.count);
}

constexpr const char* kAlphabet = "abcdefghijklmnopqrstuvwxyz";
// 56 bytes, or 448 bits. With one pad byte and the 8-byte length that makes 65, one more than a
// 64-byte block holds, so padding spills into a second block.
constexpr const char* kSha448 = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
// The same case for SHA-512: 112 bytes, or 896 bits, plus one pad byte and a 16-byte length make
// 129, one over its 128-byte block.
constexpr const char* kSha896 =
    "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu";
// 26 + 26 + 10 + 2 = 64 characters, exactly one Tiger block, so the padding gets a block of its
// own.
constexpr const char* kTiger64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";
// 62 characters: the text above without its last two signs.
constexpr const char* kAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Published vectors, and for the block boundaries and the million "a" the
// answers of independent implementations. HAVAL uses the pad byte 0x80.
const KnownAnswer kKnownAnswers[] = {
    {"Crc32Empty", Algo::Crc32, "", 0, "00000000"},
    {"Crc32Check", Algo::Crc32, "123456789", 0, "CBF43926"},
    {"Crc32Abc", Algo::Crc32, "abc", 0, "352441C2"},
    {"Crc32A55", Algo::Crc32, nullptr, 55, "AADFE34E"},
    {"Crc32A56", Algo::Crc32, nullptr, 56, "79790D37"},
    {"Crc32A63", Algo::Crc32, nullptr, 63, "6824C5DE"},
    {"Crc32A64", Algo::Crc32, nullptr, 64, "89B46555"},
    {"Crc32Million", Algo::Crc32, nullptr, 1000000, "DC25BFBC"},

    {"Md4Empty", Algo::Md4, "", 0, "31D6CFE0D16AE931B73C59D7E0C089C0"},
    {"Md4Abc", Algo::Md4, "abc", 0, "A448017AAF21D8525FC10AE87AA6729D"},
    {"Md4Alphabet", Algo::Md4, kAlphabet, 0, "D79E1C308AA5BBCDEEA8ED63DF412DA9"},
    {"Md4A55", Algo::Md4, nullptr, 55, "C889C81DD86C4D2E025778944EA02881"},
    {"Md4A56", Algo::Md4, nullptr, 56, "D5F9A9E9257077A5F08B0B92F348B0AD"},
    {"Md4A63", Algo::Md4, nullptr, 63, "7EA3DA77432D44C323671097D1348FC8"},
    {"Md4A64", Algo::Md4, nullptr, 64, "52F5076FABD22680234A3FA9F9DC5732"},
    {"Md4Million", Algo::Md4, nullptr, 1000000, "BBCE80CC6BB65E5C6745E30D4EECA9A4"},

    {"Md5Empty", Algo::Md5, "", 0, "D41D8CD98F00B204E9800998ECF8427E"},
    {"Md5Abc", Algo::Md5, "abc", 0, "900150983CD24FB0D6963F7D28E17F72"},
    {"Md5Check", Algo::Md5, "123456789", 0, "25F9E794323B453885F5181F1B624D0B"},
    {"Md5A55", Algo::Md5, nullptr, 55, "EF1772B6DFF9A122358552954AD0DF65"},
    {"Md5A56", Algo::Md5, nullptr, 56, "3B0C8AC703F828B04C6C197006D17218"},
    {"Md5A63", Algo::Md5, nullptr, 63, "B06521F39153D618550606BE297466D5"},
    {"Md5A64", Algo::Md5, nullptr, 64, "014842D480B571495A4A0363793F7367"},
    {"Md5Million", Algo::Md5, nullptr, 1000000, "7707D6AE4E027C70EEA2A935C2296F21"},

    {"Sha1Empty", Algo::Sha1, "", 0, "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
    {"Sha1Abc", Algo::Sha1, "abc", 0, "A9993E364706816ABA3E25717850C26C9CD0D89D"},
    {"Sha1TwoBlocks", Algo::Sha1, kSha448, 0, "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
    {"Sha1A55", Algo::Sha1, nullptr, 55, "C1C8BBDC22796E28C0E15163D20899B65621D65A"},
    {"Sha1A56", Algo::Sha1, nullptr, 56, "C2DB330F6083854C99D4B5BFB6E8F29F201BE699"},
    {"Sha1A63", Algo::Sha1, nullptr, 63, "03F09F5B158A7A8CDAD920BDDC29B81C18A551F5"},
    {"Sha1A64", Algo::Sha1, nullptr, 64, "0098BA824B5C16427BD7A1122A5A442A25EC644D"},
    {"Sha1Million", Algo::Sha1, nullptr, 1000000, "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},

    {"Sha256Empty", Algo::Sha256, "", 0, "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
    {"Sha256Abc", Algo::Sha256, "abc", 0, "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
    {"Sha256TwoBlocks", Algo::Sha256, kSha448, 0, "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
    {"Sha256A55", Algo::Sha256, nullptr, 55, "9F4390F8D30C2DD92EC9F095B65E2B9AE9B0A925A5258E241C9F1E910F734318"},
    {"Sha256A56", Algo::Sha256, nullptr, 56, "B35439A4AC6F0948B6D6F9E3C6AF0F5F590CE20F1BDE7090EF7970686EC6738A"},
    {"Sha256A63", Algo::Sha256, nullptr, 63, "7D3E74A05D7DB15BCE4AD9EC0658EA98E3F06EEECF16B4C6FFF2DA457DDC2F34"},
    {"Sha256A64", Algo::Sha256, nullptr, 64, "FFE054FE7AE0CB6DC65C3AF9B61D5209F439851DB43D0BA5997337DF154668EB"},
    {"Sha256Million", Algo::Sha256, nullptr, 1000000, "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},

    {"Sha512Empty", Algo::Sha512, "", 0,
     "CF83E1357EEFB8BDF1542850D66D8007D620E4050B5715DC83F4A921D36CE9CE47D0D13C5D85F2B0FF8318D2877EEC2F63B931BD47417A81A538327AF927DA3E"},
    {"Sha512Abc", Algo::Sha512, "abc", 0,
     "DDAF35A193617ABACC417349AE20413112E6FA4E89A97EA20A9EEEE64B55D39A2192992A274FC1A836BA3C23A3FEEBBD454D4423643CE80E2A9AC94FA54CA49F"},
    {"Sha512TwoBlocks", Algo::Sha512, kSha896, 0,
     "8E959B75DAE313DA8CF4F72814FC143F8F7779C6EB9F7FA17299AEADB6889018501D289E4900F7E4331B99DEC4B5433AC7D329EEB6DD26545E96E55B874BE909"},
    {"Sha512A111", Algo::Sha512, nullptr, 111,
     "FA9121C7B32B9E01733D034CFC78CBF67F926C7ED83E82200EF86818196921760B4BEFF48404DF811B953828274461673C68D04E297B0EB7B2B4D60FC6B566A2"},
    {"Sha512A112", Algo::Sha512, nullptr, 112,
     "C01D080EFD492776A1C43BD23DD99D0A2E626D481E16782E75D54C2503B5DC32BD05F0F1BA33E568B88FD2D970929B719ECBB152F58F130A407C8830604B70CA"},
    {"Sha512A127", Algo::Sha512, nullptr, 127,
     "828613968B501DC00A97E08C73B118AA8876C26B8AAC93DF128502AB360F91BAB50A51E088769A5C1EFF4782ACE147DCE3642554199876374291F5D921629502"},
    {"Sha512A128", Algo::Sha512, nullptr, 128,
     "B73D1929AA615934E61A871596B3F3B33359F42B8175602E89F7E06E5F658A243667807ED300314B95CACDD579F3E33ABDFBE351909519A846D465C59582F321"},
    {"Sha512Million", Algo::Sha512, nullptr, 1000000,
     "E718483D0CE769644E2E42C7BC15B4638E1F98B13B2044285632A803AFA973EBDE0FF244877EA60A4CB0432CE577C31BEB009C5C2C49AA2E4EADB217AD8CC09B"},

    {"TigerEmpty", Algo::Tiger, "", 0, "3293AC630C13F0245F92BBB1766E16167A4E58492DDE73F3"},
    {"TigerAbc", Algo::Tiger, "abc", 0, "2AAB1484E8C158F2BFB8C5FF41B57A525129131C957B5F93"},
    {"TigerAlnum64", Algo::Tiger, kTiger64, 0, "F71C8583902AFB879EDFE610F82C0D4786A3A534504486B5"},
    {"TigerA55", Algo::Tiger, nullptr, 55, "EC03564F7FF39BFBA848B5AB3ECDF21A1EA371549A7A62E3"},
    {"TigerA56", Algo::Tiger, nullptr, 56, "45FDD791E96900F7EC26C2923A86F8109A67FB45E50C16C9"},
    {"TigerA63", Algo::Tiger, nullptr, 63, "9366604EA109E48ED763CAABB2D5633B4946EB295EF5781A"},
    {"TigerA64", Algo::Tiger, nullptr, 64, "7503F313BBEA92EDDCA90C5D3FCC4368237457DF366FB76E"},
    {"TigerMillion", Algo::Tiger, nullptr, 1000000, "6DB0E2729CBEAD93D715C6A7D36302E9B3CEE0D2BC314B41"},

    {"Ripemd128Empty", Algo::Ripemd128, "", 0, "CDF26213A150DC3ECB610F18F6B38B46"},
    {"Ripemd128A", Algo::Ripemd128, "a", 0, "86BE7AFA339D0FC7CFC785E72F578D33"},
    {"Ripemd128Abc", Algo::Ripemd128, "abc", 0, "C14A12199C66E4BA84636B0F69144C77"},
    {"Ripemd128Alphabet", Algo::Ripemd128, kAlphabet, 0, "FD2AA607F71DC8F510714922B371834E"},
    {"Ripemd128A55", Algo::Ripemd128, nullptr, 55, "418486955C126B27903AA01FEF5D5D15"},
    {"Ripemd128A56", Algo::Ripemd128, nullptr, 56, "6356EBD92CD62EE084789C6EC8EB3DE3"},
    {"Ripemd128A63", Algo::Ripemd128, nullptr, 63, "F90233A12D38EE10C156DB5554FEEFD2"},
    {"Ripemd128A64", Algo::Ripemd128, nullptr, 64, "680716AC638F0D601982C696D37E5E56"},
    {"Ripemd128Million", Algo::Ripemd128, nullptr, 1000000, "4A7F5723F954EBA1216C9D8F6320431F"},

    {"Ripemd160Empty", Algo::Ripemd160, "", 0, "9C1185A5C5E9FC54612808977EE8F548B2258D31"},
    {"Ripemd160A", Algo::Ripemd160, "a", 0, "0BDC9D2D256B3EE9DAAE347BE6F4DC835A467FFE"},
    {"Ripemd160Abc", Algo::Ripemd160, "abc", 0, "8EB208F7E05D987A9B044A8E98C6B087F15A0BFC"},
    {"Ripemd160Alphabet", Algo::Ripemd160, kAlphabet, 0, "F71C27109C692C1B56BBDCEB5B9D2865B3708DBC"},
    {"Ripemd160A55", Algo::Ripemd160, nullptr, 55, "0D8A8C9063A48576A7C97E9F95253A6E53FF6765"},
    {"Ripemd160A56", Algo::Ripemd160, nullptr, 56, "E72334B46C83CC70BEF979E15453706C95B888BE"},
    {"Ripemd160A63", Algo::Ripemd160, nullptr, 63, "E640041293FE663B9BF3F8C21FFECAC03819E6B2"},
    {"Ripemd160A64", Algo::Ripemd160, nullptr, 64, "9DFB7D374AD924F3F88DE96291C33E9ABED53E32"},
    {"Ripemd160Million", Algo::Ripemd160, nullptr, 1000000, "52783243C1697BDBE16D37F97F68F08325DC1528"},

    {"HavalEmpty", Algo::Haval, "", 0, "5981D3F8CCE7F5674752595F4AD24C184BA1C738C986D4D2EDDF2BD86C3F8679"},
    {"HavalAbc", Algo::Haval, "abc", 0, "4ABAEF95A29102E6CA3C47F0EBACD3FB7AFC6CA2D14305D7A08A470CCDE62185"},
    {"HavalAlphabet", Algo::Haval, kAlphabet, 0, "1A1DC8099BDAA7F35B4DA4E805F1A28FEE909D8DEE920198185CBCAED8A10A8D"},
    {"HavalAlnum", Algo::Haval, kAlnum, 0, "C5647FC6C1877FFF96742F27E9266B6874894F41A08F5913033D9D532AEDDB39"},
    {"HavalA111", Algo::Haval, nullptr, 111, "54ABD9DB55DB101C7A229B8A8CD0124330D4763C2DEDAD90C1D805244F1F8F57"},
    {"HavalA112", Algo::Haval, nullptr, 112, "DBEDC136A04734AF10259153603A56975DE768AE5010E211A7763911B1B9F8FC"},
    {"HavalA117", Algo::Haval, nullptr, 117, "9162113CD45D74EF93B936C553E3B9DF9B551462F2243D826E45E4E7E0ABC16C"},
    {"HavalA118", Algo::Haval, nullptr, 118, "1157D39B89A1498DB92B5F220FA529C9F79500D089D57B379FF501EE1B5829A9"},
    {"HavalA127", Algo::Haval, nullptr, 127, "C92BCFBFAB75B0F4E98D421D09C3815F36E88AA118AFC122EA4B32A4CFEE07A1"},
    {"HavalA128", Algo::Haval, nullptr, 128, "D21AF8967B0F8301DA7A7C0035D6BB1D576C675525201A733B5774ACB863542C"},
    {"HavalMillion", Algo::Haval, nullptr, 1000000, "6D0EFCB27421A2C45C14DD66F5DE5E289893360CA2089C26EF491C01BD94B21A"},
};

class KnownAnswers : public ::testing::TestWithParam<KnownAnswer> {
};

// Hashes the message in memory in one call, which separates errors in the algorithm from errors in
// file reading or in splitting.
TEST_P(KnownAnswers, DigestMatches)
{
    EXPECT_EQ(digestOfBytes(GetParam().algo, messageOf(GetParam())), GetParam().expected);
}

// Takes the same rows through the disk. The "Empty" rows become files of zero bytes, which must
// count as read successfully and not as a failed open.
TEST_P(KnownAnswers, WholeFileRoutineMatches)
{
    TempFile file(messageOf(GetParam()));
    // Starts as the opposite of the expected result, so the check below also proves that the
    // routine sets it.
    bool ok = false;
    EXPECT_EQ(fileDigest(GetParam().algo, ok, file.path()), GetParam().expected);
    EXPECT_TRUE(ok);
}

// A fixture of its own because its rows are a subset: `makeEngine` is called here just for
// algorithms that have an engine.
class StreamingKnownAnswers : public ::testing::TestWithParam<KnownAnswer> {
};

// Feeding the message in uneven pieces, empty ones among them, must not
// change the digest: every row is split at a few fixed patterns.
TEST_P(StreamingKnownAnswers, AnySplitGivesSameDigest)
{
    // One engine serves all eight splits, so the test also shows that Init after Final gives a
    // clean start.
    auto engine = makeEngine(GetParam().algo);
    const auto message = messageOf(GetParam());
    // GetHashSize counts bits, Final wants bytes: 160 bits give a buffer of 20.
    std::vector<std::uint8_t> digest(static_cast<std::size_t>(engine->GetHashSize() / 8));
    // The sizes lie on and around the 64-byte block and around the 128-byte block, where a partly
    // filled buffer must be completed, flushed or carried over. 16384 covers many blocks in one
    // call.
    for (const std::size_t step : {1u, 3u, 63u, 64u, 65u, 127u, 129u, 16384u}) {
        engine->Init();
        std::size_t pos = 0;
        // The end depends on `pos`, not on `i`. Odd turns take at least one byte while any are
        // left, so the loop ends even for step 1, whose even turns take nothing. An empty message
        // skips the loop.
        for (std::size_t i = 0; pos < message.size(); ++i) {
            // Even turns take half a step, odd turns a whole one, capped at what is left. With
            // step 3 and 8 bytes the pieces are 1, 3, 1, 3; with step 65 and 64 bytes they are 32
            // and 32.
            const std::size_t take = std::min(message.size() - pos, i % 2 ? step : step / 2);
            engine->Update(std::span(message.data() + pos, take));
            pos += take;
        }
        // An empty piece after the last byte must not disturb the buffered tail or the length. For
        // the empty message this is the only Update.
        engine->Update({});
        engine->Final(digest);
        // The step is added to the message because one test case covers all eight; the row name
        // alone would not tell which split failed.
        EXPECT_EQ(digestText(digest), GetParam().expected) << "pieces of " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Digests, KnownAnswers, ::testing::ValuesIn(kKnownAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows of the eight streaming engines (CRC-32 and MD5 are not engines).
std::vector<KnownAnswer> streamingRows()
{
    // Filtering the shared table keeps a single copy of each expected digest, so a row added for
    // an engine algorithm is streamed as well.
    std::vector<KnownAnswer> rows;
    for (const KnownAnswer& row : kKnownAnswers)
        if (row.algo != Algo::Crc32 && row.algo != Algo::Md5)
            rows.push_back(row);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Digests, StreamingKnownAnswers, ::testing::ValuesIn(streamingRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// The values an engine must report about itself, kept apart from the digests because they are
// checked once per engine.
struct EngineFacts {
    Algo algo;
    int id;
    const char* algorithm;
    // In bits; the tests below divide by 8 to size their buffers.
    int hashSize;
};

void PrintTo(const EngineFacts& row, std::ostream* os)
{
    *os << algoName(row.algo);
}

const EngineFacts kEngineFacts[] = {
    {Algo::Sha1, 2, "SHA1", 160},
    {Algo::Sha256, 28, "SHA256", 256},
    {Algo::Sha512, 30, "SHA512", 512},
    {Algo::Md4, 17, "MD4", 128},
    {Algo::Ripemd128, 27, "RipeMD-128", 128},
    {Algo::Ripemd160, 10, "RipeMD-160", 160},
    {Algo::Tiger, 18, "Tiger", 192},
    {Algo::Haval, 14, "Haval (256bit, 5 passes)", 256},
};

class Engines : public ::testing::TestWithParam<EngineFacts> {
};

// Needs no Init: these answers must be available from an engine that has not been started.
TEST_P(Engines, AnswersItsClassValues)
{
    auto engine = makeEngine(GetParam().algo);
    EXPECT_EQ(engine->Id(), GetParam().id);
    EXPECT_EQ(engine->Algorithm(), GetParam().algorithm);
    EXPECT_EQ(engine->HashSize(), GetParam().hashSize);
}

TEST_P(Engines, SelfTestPasses)
{
    // Runs on a fresh temporary engine without Init, so the self-test has to do its own
    // initialization.
    EXPECT_TRUE(makeEngine(GetParam().algo)->SelfTest());
}

// Walks through the three ways to be uninitialized: never started, finished, and burned. Final
// therefore ends a message for good, and a second Final is refused too.
TEST_P(Engines, RefusesUpdateAndFinalWhenNotInitialized)
{
    auto engine = makeEngine(GetParam().algo);
    // Has the full digest size, so that a refusal by Final comes from the engine's state and not
    // from the buffer length.
    std::vector<std::uint8_t> digest(static_cast<std::size_t>(GetParam().hashSize / 8));
    const std::uint8_t byte = 'x';
    // Captures by reference, so each call looks at the current state of the same engine. It can be
    // repeated because a refused call must leave the engine uninitialized.
    const auto expectRefused = [&] {
        EXPECT_FALSE(engine->Initialized());
        // Written out by hand because the message text is checked as well, which EXPECT_THROW
        // cannot do. An exception of another type leaves the lambda and fails the test.
        try {
            engine->Update(std::span(&byte, 1));
            // Reached only if Update returned normally.
            ADD_FAILURE() << "Update accepted";
        } catch (const EDCP_hash& e) {
            EXPECT_STREQ(e.what(), "Hash not initialized");
        }
        EXPECT_THROW(engine->Final(digest), EDCP_hash);
    };
    expectRefused();  // fresh
    // Final directly after Init is legal and digests the empty message; what matters here is the
    // state it leaves.
    engine->Init();
    engine->Final(digest);
    expectRefused();  // after Final
    // Init is needed again, since otherwise Burn would act on an engine that is already
    // uninitialized and the last check would prove nothing.
    engine->Init();
    engine->Burn();
    expectRefused();  // after Burn
}

TEST_P(Engines, InitStartsAFreshMessage)
{
    auto engine = makeEngine(GetParam().algo);
    std::vector<std::uint8_t> digest(static_cast<std::size_t>(GetParam().hashSize / 8));
    engine->Init();
    // 35 bytes, less than a block, so they are still waiting in the engine's buffer when the next
    // Init comes. Init must drop them and the length counted so far, or the result would be that
    // of a 38-byte message.
    engine->UpdateStr("left over from an abandoned message");
    engine->Init();
    engine->UpdateStr("abc");
    engine->Final(digest);
    EXPECT_EQ(digestText(digest), digestOfBytes(GetParam().algo, bytesOf("abc")));
}

TEST_P(Engines, FinalRefusesAWronglySizedDigest)
{
    auto engine = makeEngine(GetParam().algo);
    // One byte short, for example 19 for a 160-bit digest.
    std::vector<std::uint8_t> tooSmall(static_cast<std::size_t>(GetParam().hashSize / 8 - 1));
    // Without this the uninitialized state would be a second reason to refuse, and the size check
    // might not be what is tested.
    engine->Init();
    EXPECT_THROW(engine->Final(tooSmall), std::length_error);
}

TEST_P(Engines, UpdateStrFeedsLowBytesOfWideText)
{
    auto engine = makeEngine(GetParam().algo);
    std::vector<std::uint8_t> digest(static_cast<std::size_t>(GetParam().hashSize / 8));
    engine->Init();
    // Each UTF-16 unit contributes one byte: 0x0161, 0x0062, 0x0063 become 61 62 63. Feeding both
    // bytes of a unit would hash six bytes and miss the digest of "abc".
    engine->UpdateStr(std::u16string_view(u"\u0161bc"));  // low byte of U+0161 is 0x61, "a"
    engine->Final(digest);
    EXPECT_EQ(digestText(digest), digestOfBytes(GetParam().algo, bytesOf("abc")));
}

// The algorithm name serves as the test name here, so each algorithm may appear only once in the
// table.
INSTANTIATE_TEST_SUITE_P(All, Engines, ::testing::ValuesIn(kEngineFacts),
                         [](const auto& info) { return std::string(algoName(info.param.algo)); });

// Two entries stand for the whole table. Entry 1 goes through the reflected polynomial 0xEDB88320:
// its first shift drops a set bit and leaves the polynomial itself, and seven more shifts turn
// that into 0x77073096.
TEST(Crc32, TableIsTheReflectedPolynomial)
{
    EXPECT_EQ(Crc32Table[1], 0x77073096u);
    EXPECT_EQ(Crc32Table[255], 0x2D02EF8Du);
}

// The count is signed, so a negative one must end at once like zero instead of turning into a huge
// length. The register comes back exactly as passed, with no final inversion.
TEST(Crc32, NonPositiveCountLeavesRegister)
{
    // A real byte is supplied, so if the routine did read it the register would change and the
    // test would notice.
    const std::uint8_t byte = 1;
    EXPECT_EQ(UpdateCrc32(0x12345678, &byte, 0), 0x12345678u);
    EXPECT_EQ(UpdateCrc32(0x12345678, &byte, -5), 0x12345678u);
}

} // namespace
