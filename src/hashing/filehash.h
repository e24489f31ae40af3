// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// Progress of a whole-file routine: Position is the amount hashed before the
// piece just processed, Total the file's size (bytes; bits for FileMD5).
using TFileHashProgress = std::function<void(std::int64_t Position, std::int64_t Total)>;

// The ten whole-file checksum routines, one per checksum type. FileName is
// the file's path in the file system's encoding. OK tells whether Digest is
// the digest of the whole file: False when the file cannot be opened (only
// regular files are hashed), a read fails, or the run asked to abort or skip.
// Digest is upper-case hexadecimal text; FileCrc32 returns the CRC-32.
std::uint32_t FileCrc32(bool& OK, const std::string& FileName, const TFileHashProgress& OnProgress = {});
void FileMD4(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress = {});
void FileMD5(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress = {});
void FileSHA1(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress = {});
void FileSHA256(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress = {});
void FileSHA512(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress = {});
void FileTiger(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress = {});
void FileRipeMD128(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress = {});
void FileRipeMD160(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress = {});
void FileHaval(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress = {});

// The cadence of a whole-file routine: how it serves the run while hashing.
enum class FileCadence { Crc32, MD5, Engine };

// Serves the run for a file of `size` bytes exactly as the routine of
// `cadence` would while hashing it, without reading it: the same progress
// reports, message pumps, stop tests and pause waits. For a digest computed
// elsewhere, so that the run behaves as if it were computed here. False when
// the run stopped it (abort or skip), as the routine's OK would be.
bool ServeFileCadence(FileCadence cadence, const std::string& FileName, std::int64_t size,
                      const TFileHashProgress& OnProgress = {});
