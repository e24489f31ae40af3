// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "dcp_hash.h"
#include "filehash.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

// The ten checksum algorithms as the tests see them, in checksum-type order.
enum class Algo { Crc32, Md4, Md5, Sha1, Sha256, Sha512, Tiger, Ripemd128, Ripemd160, Haval };

inline constexpr Algo kAllAlgos[] = {Algo::Crc32, Algo::Md4, Algo::Md5, Algo::Sha1, Algo::Sha256,
                                     Algo::Sha512, Algo::Tiger, Algo::Ripemd128, Algo::Ripemd160, Algo::Haval};

const char* algoName(Algo algo);
inline void PrintTo(Algo algo, std::ostream* os) { *os << algoName(algo); }

// The streaming engine of the algorithm; nullptr for CRC-32 and MD5.
std::unique_ptr<TDCP_hash> makeEngine(Algo algo);

// Calls the algorithm's whole-file routine; CRC-32 comes back as 8 digits.
// `initial` is the digest text the caller passes in.
std::string fileDigest(Algo algo, bool& ok, const std::string& path, const TFileHashProgress& progress = {},
                       std::string initial = {});

// The digest of bytes held in memory as upper-case text: through the engine,
// UpdateCrc32, or (MD5) the whole-file routine on a temporary file.
std::string digestOfBytes(Algo algo, const std::vector<std::uint8_t>& bytes);

// A temporary file that removes itself.
class TempFile {
public:
    explicit TempFile(const std::vector<std::uint8_t>& bytes);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// A temporary folder that removes itself and everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

private:
    std::string m_path;
};

// Something a whole-file routine must not read: a missing file, a folder, a
// FIFO (no writer: reading would block) and a device (/dev/zero: it never
// ends). make creates it in the folder and gives its path.
struct Unopenable {
    const char* name;
    std::string (*make)(const TempDir&);
};
extern const std::vector<Unopenable> kUnopenable;
void PrintTo(const Unopenable& row, std::ostream* os);

std::vector<std::uint8_t> bytesOf(const std::string& text);
std::vector<std::uint8_t> repeated(char c, std::size_t count);
// Deterministic pseudo-random bytes.
std::vector<std::uint8_t> randomBytes(std::size_t count, std::uint32_t seed);
