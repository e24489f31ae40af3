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

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// The names also go into googletest parameter names, so they keep to letters and digits. The
// switch has no default, so a compiler can warn about an enumerator left out; the question mark is
// reached only by a value outside the enumeration.
const char* algoName(Algo algo)
{
    switch (algo) {
    case Algo::Crc32: return "Crc32";
    case Algo::Md4: return "Md4";
    case Algo::Md5: return "Md5";
    case Algo::Sha1: return "Sha1";
    case Algo::Sha256: return "Sha256";
    case Algo::Sha512: return "Sha512";
    case Algo::Tiger: return "Tiger";
    case Algo::Ripemd128: return "Ripemd128";
    case Algo::Ripemd160: return "Ripemd160";
    case Algo::Haval: return "Haval";
    }
    return "?";
}

std::unique_ptr<TDCP_hash> makeEngine(Algo algo)
{
    switch (algo) {
    case Algo::Md4: return std::make_unique<TDCP_md4>();
    case Algo::Sha1: return std::make_unique<TDCP_sha1>();
    case Algo::Sha256: return std::make_unique<TDCP_sha256>();
    case Algo::Sha512: return std::make_unique<TDCP_sha512>();
    case Algo::Tiger: return std::make_unique<TDCP_tiger>();
    case Algo::Ripemd128: return std::make_unique<TDCP_ripemd128>();
    case Algo::Ripemd160: return std::make_unique<TDCP_ripemd160>();
    case Algo::Haval: return std::make_unique<TDCP_haval>();
    case Algo::Crc32:
    case Algo::Md5: return nullptr;
    }
    return nullptr;
}

// The routine gets digest as an output that already holds initial, so a test can see what becomes
// of old text. CRC-32 returns from inside the switch, so initial plays no part there.
std::string fileDigest(Algo algo, bool& ok, const std::string& path, const TFileHashProgress& progress,
                       std::string initial)
{
    std::string digest = std::move(initial);
    switch (algo) {
    case Algo::Crc32: {
        // Eight hex digits and the closing null; %08X pads with zeros, so 0x1A becomes 0000001A.
        char text[9];
        std::snprintf(text, sizeof text, "%08X", FileCrc32(ok, path, progress));
        return text;
    }
    case Algo::Md4: FileMD4(ok, path, digest, progress); break;
    case Algo::Md5: FileMD5(ok, path, digest, progress); break;
    case Algo::Sha1: FileSHA1(ok, path, digest, progress); break;
    case Algo::Sha256: FileSHA256(ok, path, digest, progress); break;
    case Algo::Sha512: FileSHA512(ok, path, digest, progress); break;
    case Algo::Tiger: FileTiger(ok, path, digest, progress); break;
    case Algo::Ripemd128: FileRipeMD128(ok, path, digest, progress); break;
    case Algo::Ripemd160: FileRipeMD160(ok, path, digest, progress); break;
    case Algo::Haval: FileHaval(ok, path, digest, progress); break;
    }
    return digest;
}

std::string digestOfBytes(Algo algo, const std::vector<std::uint8_t>& bytes)
{
    if (algo == Algo::Crc32) {
        char text[9];
        // The CRC register starts with all bits set and is inverted at the end; UpdateCrc32 leaves
        // both to its caller. No bytes at all give 00000000.
        std::snprintf(text, sizeof text, "%08X",
                      ~UpdateCrc32(0xFFFFFFFF, bytes.data(), static_cast<std::int64_t>(bytes.size())));
        return text;
    }
    if (algo == Algo::Md5) {
        TempFile file(bytes);
        bool ok = false;
        return fileDigest(algo, ok, file.path());
    }
    auto engine = makeEngine(algo);
    // CRC-32 and MD5 have returned above, so makeEngine gives an engine here. GetHashSize counts
    // bits: 160 for SHA-1 makes a buffer of 20 bytes.
    std::vector<std::uint8_t> digest(static_cast<std::size_t>(engine->GetHashSize() / 8));
    engine->Init();
    engine->Update(bytes);
    engine->Final(digest);
    return digestText(digest);
}

namespace {

// Creates an empty file or a folder and returns its path; removal is the caller's task. mkdtemp
// and mkstemp overwrite the six X in place, so pattern itself holds the final name. An empty
// TMPDIR counts as unset.
std::string makeTemp(bool folder)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zandel-test-XXXXXX";
    if (folder) {
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
    } else {
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0)
            throw std::runtime_error("mkstemp failed");
        ::close(fd);
    }
    return pattern;
}

void writeAll(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace

TempFile::TempFile(const std::vector<std::uint8_t>& bytes)
    : m_path(makeTemp(false))
{
    writeAll(m_path, bytes);
}

TempFile::~TempFile()
{
    std::remove(m_path.c_str());
}

TempDir::TempDir()
    : m_path(makeTemp(true))
{
}

TempDir::~TempDir()
{
    std::error_code ec;
    // With an error code a failed removal is not thrown; an exception leaving a destructor would
    // end the program.
    std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::file(const std::string& name, const std::vector<std::uint8_t>& bytes) const
{
    // The name may hold slashes: for sub/a the folder sub is made first. An existing file of that
    // name is replaced.
    const std::string path = m_path + "/" + name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    writeAll(path, bytes);
    return path;
}

std::vector<std::uint8_t> bytesOf(const std::string& text)
{
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> repeated(char c, std::size_t count)
{
    return std::vector<std::uint8_t>(count, static_cast<std::uint8_t>(c));
}

std::vector<std::uint8_t> randomBytes(std::size_t count, std::uint32_t seed)
{
    // The standard fixes the output of mt19937, so a seed gives the same bytes on every platform;
    // each byte is the low eight bits of one draw.
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> bytes(count);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(rng());
    return bytes;
}

// The lambdas capture nothing, so they convert to the plain function pointers in Unopenable. Each
// runs when a test calls it with its own folder, not when the table is built.
const std::vector<Unopenable> kUnopenable = {
    {"MissingFile", [](const TempDir& dir) { return dir.path() + "/no such file"; }},
    {"Folder", [](const TempDir& dir) { return dir.path(); }},
    {"Fifo",
     [](const TempDir& dir) {
         const std::string path = dir.path() + "/fifo";
         ::mkfifo(path.c_str(), 0600);
         return path;
     }},
    {"Device", [](const TempDir&) { return std::string("/dev/zero"); }},
};

void PrintTo(const Unopenable& row, std::ostream* os)
{
    *os << row.name;
}
