// SPDX-License-Identifier: GPL-3.0-or-later
#include "filehash.h"

#include "crc32.h"
#include "filereader.h"
#include "haval.h"
#include "md4.h"
#include "ripemd128.h"
#include "ripemd160.h"
#include "runcontrol.h"
#include "sha1.h"
#include "sha256.h"
#include "sha512.h"
#include "tiger.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace {

// Turns a file's bytes into a checksum for the run, either as a CRC-32 or through one of several
// digest engines. Both paths open a FileReader, pass it to hashPieces with a callback that feeds
// each piece to the running checksum, and map the PieceLoop result to OK. Errors go to the run
// control as text and, like a stop, leave OK false. OK turns true only as the last step, once the
// run's flags are clear and a file read to its end is found unchanged.
enum class PieceLoop { Finished, Stopped, ReadFailed };

// Reads the file in large chunks and hands it to `consume` in pieces of
// `piece` bytes, the last one short (0 bytes when the size is a multiple of
// `piece`). After every piece: progress, pending messages, the stop test and
// the pause wait, as the run expects them.
template <class Consume>
PieceLoop hashPieces(FileReader& file, std::size_t piece, const std::string& fileName,
                     const TFileHashProgress& onProgress, Consume&& consume)
{
    HashRunControl& control = hashRunControl();
    // Used for progress only; where the loop ends is decided by the reads.
    const std::int64_t total = control.FileSizeByName(fileName);
    std::int64_t position = 0;
    ChunkBuffer chunk;
    for (;;) {
        const std::uint8_t* data = nullptr;
        // A count below kSize means the end of the file. As kSize (262144) is a multiple of both
        // piece sizes in use, 16 pieces of 16384 or 4 of 65536, a short piece can occur only at
        // that end.
        const ssize_t got = file.readView(chunk.data(), ChunkBuffer::kSize, data);
        if (got < 0)
            return PieceLoop::ReadFailed;
        const auto size = static_cast<std::size_t>(got);
        std::size_t offset = 0;
        for (;;) {
            const std::size_t count = std::min(piece, size - offset);
            consume(data + offset, count);
            offset += count;
            if (onProgress)
                onProgress(position, total);
            // Advanced after the report, so a 40000-byte file in pieces of 16384 reports 0, 16384
            // and 32768, the last for a piece of 7232 bytes.
            position += static_cast<std::int64_t>(piece);
            control.ProcessMessages();
            // Tested after the pump, where the flags can change, and before the end test, so a
            // stop during the last piece still gives Stopped.
            if (!goesOnAfterPump(control))
                return PieceLoop::Stopped;
            if (count < piece)
                return PieceLoop::Finished;
            // For a file of exactly 16384 bytes the next read returns 0, and one empty piece then
            // ends the loop. ServeFileCadence counts that extra round too.
            if (offset == size)
                break;  // chunk used up on a piece boundary: read on
        }
    }
}

// Engine needs a default constructor, Init, Update on a byte span, Final on an array, and
// kDigestBytes. Digest may be set even when OK is false, so callers must test OK first.
template <class Engine>
void hashFileWithEngine(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress)
{
    constexpr std::size_t kPiece = 16384;
    OK = false;
    HashRunControl& control = hashRunControl();
    try {
        Engine engine;
        engine.Init();
        FileReader file(FileName);
        // Stays Stopped when the file did not open; Digest is then that of no input, and OK is
        // false.
        PieceLoop outcome = PieceLoop::Stopped;
        if (file.isOpen()) {
            outcome = hashPieces(file, kPiece, FileName, OnProgress,
                                 [&engine](const std::uint8_t* data, std::size_t count) {
                                     engine.Update(std::span(data, count));
                                 });
            if (outcome == PieceLoop::ReadFailed) {
                control.SetLastError(systemErrorText(errno));
                return;
            }
        } else {
            control.SetLastError(systemErrorText(file.openError()));
        }
        std::array<std::uint8_t, Engine::kDigestBytes> digest{};
        engine.Final(digest);
        Digest = digestText(digest);
        const RunFlags& flags = control.flags();
        // The order matters: fileStayedUnchanged reports a change to the control, so it is asked
        // only after a complete read that the run did not abort or skip.
        OK = file.isOpen() && !flags.bAbort && !flags.bSkipFile
             && (outcome != PieceLoop::Finished || fileStayedUnchanged(control, file, FileName));
    } catch (const std::exception& e) {
        OK = false;
        control.SetLastError(e.what());
    }
}

} // namespace

std::uint32_t FileCrc32(bool& OK, const std::string& FileName, const TFileHashProgress& OnProgress)
{
    // Must equal the piece size ServeFileCadence uses for Crc32, or served files would pump and
    // report at a different pace.
    constexpr std::size_t kPiece = 65536;
    OK = false;
    HashRunControl& control = hashRunControl();
    try {
        std::uint32_t crc = 0xFFFFFFFF;
        FileReader file(FileName);
        if (!file.isOpen()) {
            control.SetLastError(systemErrorText(file.openError()));
            return crc;
        }
        const PieceLoop outcome = hashPieces(file, kPiece, FileName, OnProgress,
                                             [&crc](const std::uint8_t* data, std::size_t count) {
                                                 crc = UpdateCrc32(crc, data, static_cast<std::int64_t>(count));
                                             });
        if (outcome == PieceLoop::ReadFailed) {
            control.SetLastError(systemErrorText(errno));
            // Also a possible CRC of real data, so only OK tells failure apart.
            return 0xFFFFFFFF;
        }
        const RunFlags& flags = control.flags();
        OK = !flags.bAbort && !flags.bSkipFile
             && (outcome != PieceLoop::Finished || fileStayedUnchanged(control, file, FileName));
        // The register starts with all bits set and is inverted here; an empty file therefore
        // gives 0.
        return ~crc;
    } catch (const std::exception& e) {
        control.SetLastError(e.what());
        return 0xFFFFFFFF;
    }
}

// This routine and those below differ only in their engine, so they share the 16384-byte pace of
// FileCadence::Engine.
void FileMD4(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress)
{
    hashFileWithEngine<TDCP_md4>(OK, FileName, Digest, OnProgress);
}

void FileSHA1(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress)
{
    hashFileWithEngine<TDCP_sha1>(OK, FileName, Digest, OnProgress);
}

void FileSHA256(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress)
{
    hashFileWithEngine<TDCP_sha256>(OK, FileName, Digest, OnProgress);
}

void FileSHA512(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress)
{
    hashFileWithEngine<TDCP_sha512>(OK, FileName, Digest, OnProgress);
}

void FileTiger(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress)
{
    hashFileWithEngine<TDCP_tiger>(OK, FileName, Digest, OnProgress);
}

void FileRipeMD128(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress)
{
    hashFileWithEngine<TDCP_ripemd128>(OK, FileName, Digest, OnProgress);
}

void FileRipeMD160(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress)
{
    hashFileWithEngine<TDCP_ripemd160>(OK, FileName, Digest, OnProgress);
}

void FileHaval(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress)
{
    hashFileWithEngine<TDCP_haval>(OK, FileName, Digest, OnProgress);
}
