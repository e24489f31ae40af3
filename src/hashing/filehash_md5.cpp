// SPDX-License-Identifier: GPL-3.0-or-later
// MD5 of a whole file: R. Rivest, RFC 1321, "The MD5 Message-Digest Algorithm", 1992.
#include "filehash.h"

#include "dcp_hash.h"
#include "filereader.h"
#include "runcontrol.h"
#include "variants.h"

#include <array>
#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kBlock = 64;
// The run is served, and progress reported, every this many blocks.
constexpr std::uint64_t kBlocksPerPump = 200;

// Counts blocks from 1 and serves the run before each, as the MD5 routine
// always has: pending messages and progress at every 200th block, the stop
// test and the pause wait before every block. Since the run's flags change
// only while messages run, a batch of blocks up to the next pump needs one
// test, which keeps the cost off the hashing loop.
class BlockCadence {
public:
    BlockCadence(const std::string& fileName, const TFileHashProgress& onProgress)
        : m_fileName(fileName), m_onProgress(onProgress), m_control(hashRunControl())
    {
    }

    // Begins the next block; answers how many blocks (at least 1, at most
    // `wanted`) may run before the next call, or 0 when the run stops.
    std::size_t begin(std::size_t wanted, std::uint64_t bitsRead)
    {
        ++m_blocks;
        if (m_blocks % kBlocksPerPump == 0) {
            if (m_onProgress)
                m_onProgress(static_cast<std::int64_t>(bitsRead), m_control.FileSizeByName(m_fileName) * 8);
            m_control.ProcessMessages();
        }
        if (!goesOnAfterPump(m_control))
            return 0;
        const std::uint64_t untilPump = kBlocksPerPump - 1 - m_blocks % kBlocksPerPump;
        const std::size_t more = static_cast<std::size_t>(std::min<std::uint64_t>(wanted - 1, untilPump));
        m_blocks += more;
        return more + 1;
    }

private:
    const std::string& m_fileName;
    const TFileHashProgress& m_onProgress;
    HashRunControl& m_control;
    std::uint64_t m_blocks = 0;
};

} // namespace

void FileMD5(bool& OK, const std::string& FileName, std::string& Digest, const TFileHashProgress& OnProgress)
{
    OK = false;
    Digest.clear();
    HashRunControl& control = hashRunControl();
    try {
        FileReader file(FileName);
        if (!file.isOpen()) {
            control.SetLastError(systemErrorText(file.openError()));
            return;
        }
        std::uint32_t state[4] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476};
        BlockCadence cadence(FileName, OnProgress);
        ChunkBuffer chunk;
        std::uint64_t bytesRead = 0;
        bool stopped = false;
        std::size_t tail = 0;  // bytes at the front of the chunk that make no whole block
        for (;;) {
            const std::size_t wanted = ChunkBuffer::kSize - tail;
            // Without a tail to join, bytes already in memory are hashed
            // where they are; `data` holds tail and new bytes together.
            const std::uint8_t* data = chunk.data();
            const ssize_t got = tail == 0 ? file.readView(chunk.data(), wanted, data)
                                          : file.readFull(chunk.data() + tail, wanted);
            if (got < 0) {
                control.SetLastError(systemErrorText(errno));
                return;
            }
            const std::size_t size = tail + static_cast<std::size_t>(got);
            std::size_t offset = 0;
            while (size - offset >= kBlock) {
                const std::size_t run = cadence.begin((size - offset) / kBlock, bytesRead * 8);
                if (run == 0) {
                    stopped = true;
                    break;
                }
                md5BlocksPortable(state, data + offset, run);
                offset += run * kBlock;
                bytesRead += run * kBlock;
            }
            if (stopped)
                break;
            tail = size - offset;
            std::memmove(chunk.data(), data + offset, tail);
            if (static_cast<std::size_t>(got) < wanted)
                break;  // end of file
        }
        if (!stopped) {
            // The pad: 0x80, zeros up to 56 modulo 64, the bit count least
            // significant byte first; one final block, or two when the tail
            // leaves no room for the count.
            std::array<std::uint8_t, 2 * kBlock> last{};
            std::memcpy(last.data(), chunk.data(), tail);
            const std::uint64_t bits = (bytesRead + tail) * 8;
            last[tail] = 0x80;
            const std::size_t blocks = tail < 56 ? 1 : 2;
            for (int i = 0; i < 8; ++i)
                last[blocks * kBlock - 8 + i] = static_cast<std::uint8_t>(bits >> (8 * i));
            for (std::size_t i = 0; i < blocks && !stopped; ++i) {
                stopped = cadence.begin(1, bytesRead * 8) == 0;
                if (!stopped)
                    md5BlocksPortable(state, last.data() + i * kBlock, 1);
                bytesRead += i == 0 ? tail : 0;
            }
        }
        if (stopped)
            return;
        std::array<std::uint8_t, 16> digest{};
        for (int w = 0; w < 4; ++w)
            for (int i = 0; i < 4; ++i)
                digest[static_cast<std::size_t>(4 * w + i)] = static_cast<std::uint8_t>(state[w] >> (8 * i));
        Digest = digestText(digest);
        const RunFlags& flags = control.flags();
        OK = !flags.bAbort && !flags.bSkipFile && fileStayedUnchanged(control, file, FileName);
    } catch (const std::exception& e) {
        OK = false;
        Digest.clear();
        control.SetLastError(e.what());
    }
}
