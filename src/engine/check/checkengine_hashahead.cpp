// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkengine.h"

#include "nativepath.h"

#include <QString>

#include <algorithm>
#include <cstdio>
#include <utility>

#include <sys/stat.h>

namespace {

FileCadence cadenceOf(eChecksumType type)
{
    switch (type) {
    case ecsSFV: return FileCadence::Crc32;
    case ecsMD5: return FileCadence::MD5;
    default: return FileCadence::Engine;
    }
}

} // namespace

std::string fileDigestText(eChecksumType type, const std::string& native, bool& ok, const TFileHashProgress& progress)
{
    ok = false;
    std::string digest;
    switch (type) {
    case ecsSFV: {
        const std::uint32_t crc = FileCrc32(ok, native, progress);
        char text[9];
        std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(crc));
        return std::string(text, 8);
    }
    case ecsMD4: FileMD4(ok, native, digest, progress); break;
    case ecsMD5: FileMD5(ok, native, digest, progress); break;
    case ecsSHA1: FileSHA1(ok, native, digest, progress); break;
    case ecsSHA256: FileSHA256(ok, native, digest, progress); break;
    case ecsSHA512: FileSHA512(ok, native, digest, progress); break;
    case ecsTiger192: FileTiger(ok, native, digest, progress); break;
    case ecsRipe128: FileRipeMD128(ok, native, digest, progress); break;
    case ecsRipe160: FileRipeMD160(ok, native, digest, progress); break;
    case ecsHaval: FileHaval(ok, native, digest, progress); break;
    }
    return digest;
}

void CheckEngine::useDigestPool(const std::optional<DigestPool::Limits>& limits)
{
    m_pool.reset();
    m_poolLimits = limits;
}

DigestPool* CheckEngine::digestPool()
{
    if (m_pool)
        return m_pool.get();
    std::optional<DigestPool::Limits> limits;
    if (m_poolLimits) {
        limits = *m_poolLimits;
    } else if (const unsigned workers = DigestPool::workersWanted(); workers > 0) {
        limits = DigestPool::Limits{};
        limits->workers = workers;
    }
    if (!limits)
        return nullptr;
    // The workers are started from the run's thread, so they take its
    // priority; a later change of the setting reaches every thread.
    m_pool = std::make_unique<DigestPool>(
        [](int kind, const std::string& path, std::string& digest, const TFileHashProgress& progress) {
            bool ok = false;
            digest = fileDigestText(static_cast<eChecksumType>(kind), path, ok, progress);
            return ok;
        },
        *limits);
    if (m_rotationalProbe)
        m_pool->setRotationalProbe(m_rotationalProbe);
    if (m_runFlags.fPaused)
        m_pool->setPaused(true);
    return m_pool.get();
}

bool CheckEngine::hashedAheadAlready(const std::string& native)
{
    m_lookAfterHashing.reset();
    if (!m_hashAhead)
        return false;
    const DigestPool::Turn* turn = m_pool->begin(native);
    return turn && m_pool->finished(turn);
}

void CheckEngine::lookedAfterHashing(const std::string& native, const FileStamp& stamp)
{
    m_lookAfterHashing.emplace(native, stamp);
}

void CheckEngine::forgetHashedAhead()
{
    m_hashAhead = false;
    m_walk.listsAhead.announced.clear();
    if (m_pool)
        m_pool->clear();
}

std::optional<std::string> CheckEngine::digestHashedAhead(const std::string& native, bool& ok,
                                                          const TFileHashProgress& progress)
{
    const auto looked = std::exchange(m_lookAfterHashing, std::nullopt);
    DigestPool& pool = *m_pool;
    DigestPool::Turn* turn = pool.begin(native);
    if (!turn || turn->kind != fbyType)
        return std::nullopt;
    const struct EndTurn {
        DigestPool& pool;
        DigestPool::Turn* turn;
        ~EndTurn() { pool.end(turn); }
    } endTurn{pool, turn};
    if (pool.takeOver(turn))
        return std::nullopt;

    // A worker has the file in hand: the run waits for it as for a routine
    // hashing it here, showing its progress, letting messages run and
    // obeying Skip, Cancel and Pause (which holds the worker).
    while (!pool.waitFinished(turn, 10)) {
        HashProgressCallback(pool.position(turn), DigestPool::kWhole);
        ProcessMessages();
        if (bAbort || bSkipFile) {
            pool.stop(turn);
            ok = false;
            return std::string();
        }
    }
    std::string digest;
    FileStamp hashed;
    if (!pool.result(turn, digest, hashed))
        return std::nullopt;
    // The digest stands for the file only when a look made after the worker
    // was done finds the very file it read, unchanged; anything else is
    // hashed again. The run's own look at the file serves when it came
    // after.
    FileStamp now;
    if (looked && looked->first == native) {
        now = looked->second;
    } else {
        struct stat st {};
        if (::stat(native.c_str(), &st) != 0) {
            pool.noteUsed(false);
            return std::nullopt;
        }
        now = FileStamp::of(st);
    }
    if (!(now == hashed)) {
        pool.noteUsed(false);
        return std::nullopt;
    }
    pool.noteUsed(true);
    m_hashedStamp = hashed;
    ok = ServeFileCadence(cadenceOf(fbyType), native, hashed.size, progress);
    return ok ? digest : std::string();
}
