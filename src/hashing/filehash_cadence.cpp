// SPDX-License-Identifier: GPL-3.0-or-later
#include "filehash.h"

#include "runcontrol.h"

namespace {

// The piece loop of the CRC-32 and engine routines: after every piece of
// `piece` bytes, the last one short (empty when the size is a multiple).
bool servePieces(HashRunControl& control, const std::string& fileName, std::int64_t size, std::int64_t piece,
                 const TFileHashProgress& onProgress)
{
    const std::int64_t total = control.FileSizeByName(fileName);
    for (std::int64_t position = 0;; position += piece) {
        if (onProgress)
            onProgress(position, total);
        control.ProcessMessages();
        if (!goesOnAfterPump(control))
            return false;
        if (size - position < piece)
            return true;
    }
}

// The MD5 routine counts 64-byte blocks from 1, the one or two of the pad
// included; before every 200th it reports progress in bits and pumps
// messages, before every one it tests for a stop. Flags change only while
// messages run, so testing at the first block and at every pump is the same.
bool serveMd5Blocks(HashRunControl& control, const std::string& fileName, std::int64_t size,
                    const TFileHashProgress& onProgress)
{
    constexpr std::int64_t kBlock = 64;
    constexpr std::int64_t kBlocksPerPump = 200;
    const std::int64_t full = size / kBlock;
    const std::int64_t tail = size % kBlock;
    const std::int64_t blocks = full + (tail < 56 ? 1 : 2);
    if (!goesOnAfterPump(control))
        return false;
    for (std::int64_t block = kBlocksPerPump; block <= blocks; block += kBlocksPerPump) {
        const std::int64_t before = block <= full + 1 ? (block - 1 <= full ? block - 1 : full) * kBlock
                                                      : full * kBlock + tail;
        if (onProgress)
            onProgress(before * 8, control.FileSizeByName(fileName) * 8);
        control.ProcessMessages();
        if (!goesOnAfterPump(control))
            return false;
    }
    return true;
}

} // namespace

bool ServeFileCadence(FileCadence cadence, const std::string& FileName, std::int64_t size,
                      const TFileHashProgress& OnProgress)
{
    HashRunControl& control = hashRunControl();
    switch (cadence) {
    case FileCadence::Crc32: return servePieces(control, FileName, size, 65536, OnProgress);
    case FileCadence::MD5: return serveMd5Blocks(control, FileName, size, OnProgress);
    case FileCadence::Engine: break;
    }
    return servePieces(control, FileName, size, 16384, OnProgress);
}
