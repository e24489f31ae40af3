// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkengine.h"

#include "checksumentries.h"
#include "checksumreader.h"
#include "creationrun.h"
#include "linegrammar.h"
#include "nativepath.h"
#include "runvalues.h"

#include <algorithm>

#include <sys/stat.h>

namespace {

// Checksum files are read early only up to this size (about a thousand
// lines): reading one costs the run's thread as much again at its turn,
// which a long one does not win back at its start, and what one holds is
// kept until its files are announced.
constexpr qint64 kMostBytesReadEarly = qint64(128) << 10;
// How far past the expected place a checksum file is looked for in the
// plan; one found nowhere near is checked without look-ahead.
constexpr std::size_t kPlanSearch = 64;
// Checksum files read early at most (empty ones announce nothing).
constexpr std::size_t kMostListsAhead = 256;

// The files checksum file `path` of `type` lists, in the order the check
// takes them, read as the reader reads it but with no word to the log and
// nothing changed; false when they cannot be told now. A file named here
// and not by the reader at its turn only costs a read.
bool listedFilesEarly(const QString& path, eChecksumType type, std::vector<std::string>& files)
{
    // A comment expression is state the reader keeps for the checksum file
    // in work; such lists wait for their turn.
    if (!aCHTypes[type].sAddRegExprComment.isEmpty())
        return false;
    struct stat st {};
    if (::stat(nativePath(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMostBytesReadEarly)
        return false;
    ChecksumFileLines read = loadChecksumFileLines(path);
    if (!read.errorText.isEmpty() || read.lossy)
        return false;
    LineStore kept = std::move(read.lines);
    std::vector<bool> usable(static_cast<std::size_t>(kept.size()), false);
    QString line;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        kept.lineInto(i, line);
        bool isComment = false;
        usable[static_cast<std::size_t>(i)] = fTextPosOK(type, line, isComment);
    }
    kept.keepOnly(usable);
    const QString folder = path.left(path.lastIndexOf(u'/') + 1);
    const ChecksumEntries entries = parseChecksumLines(type, kept, folder, path);
    for (std::size_t i = 0; i < entries.size(); ++i)
        files.push_back(nativePath(entries.path(i)));
    return true;
}

}  // namespace

void CheckEngine::announcePlannedFiles()
{
    // The folder and the name only: a whole entry would make its empty
    // digest text as well, for every file.
    announceUpcoming(-1, static_cast<int>(aCSEntries.size()), m_creation->nextAnnounced, [](int k) {
        const auto planned = static_cast<std::size_t>(k);
        return aCSEntries.folder(planned) + aCSEntries.fileName(planned);
    });
}

void CheckEngine::planChecksumFile(const QString& path)
{
    m_walk.listsAhead.plan.push_back(ListsAhead::Planned{path, fbyType});
}

int CheckEngine::announcedBeforeItsTurn(const QString& path, int count, const std::function<QString(int)>& pathOf)
{
    ListsAhead& ahead = m_walk.listsAhead;
    const std::size_t from = ahead.inWork ? *ahead.inWork + 1 : 0;
    ahead.inWork.reset();
    for (std::size_t p = from; p < std::min(ahead.plan.size(), from + kPlanSearch); ++p) {
        if (ahead.plan[p].path == path && ahead.plan[p].type == fbyType) {
            ahead.inWork = p;
            break;
        }
    }
    // Checksum files passed over (one that could not be read) had their
    // files announced for nothing; the pool drops them at this one's first.
    while (!ahead.announced.empty() && ahead.inWork && ahead.announced.front().planIndex < *ahead.inWork)
        ahead.announced.pop_front();
    if (!ahead.announced.empty() && ahead.inWork && ahead.announced.front().planIndex == *ahead.inWork) {
        const ListsAhead::Announced mine = std::move(ahead.announced.front());
        ahead.announced.pop_front();
        bool same = mine.count <= static_cast<std::size_t>(count);
        for (std::size_t k = 0; same && k < mine.count; ++k)
            same = nativePath(pathOf(static_cast<int>(k))) == mine.files[k];
        if (same)
            return static_cast<int>(mine.count);
    }
    // What is queued does not lead into this checksum file.
    ahead.announced.clear();
    if (m_pool)
        m_pool->clear();
    return 0;
}

void CheckEngine::announceFollowingLists()
{
    ListsAhead& ahead = m_walk.listsAhead;
    if (!m_hashAhead || !m_pool || !ahead.inWork)
        return;
    // Pasted lines, a file read in place of a checksum file and a recheck
    // of chosen entries check other lines than the files hold.
    if (m_clipboardContent || !m_explicitTarget.isEmpty()
        || (tsChoseFilesCheckList && !tsChoseFilesCheckList->isEmpty()))
        return;
    DigestPool& pool = *m_pool;
    // In batches, as the files of the checksum file in work.
    if (pool.room() < pool.batch())
        return;
    bool any = false;
    for (;;) {
        if (!ahead.announced.empty()) {
            ListsAhead::Announced& last = ahead.announced.back();
            // Past a checksum file whose files are unknown nothing is
            // announced: they would come before the next one's.
            if (!last.known)
                break;
            if (last.count < last.files.size()) {
                if (!pool.announce(last.files[last.count], ahead.plan[last.planIndex].type))
                    break;
                ++last.count;
                any = true;
                continue;
            }
        }
        const std::size_t next = ahead.announced.empty() ? *ahead.inWork + 1 : ahead.announced.back().planIndex + 1;
        if (next >= ahead.plan.size() || ahead.announced.size() >= kMostListsAhead)
            break;
        ListsAhead::Announced read;
        read.planIndex = next;
        read.known = listedFilesEarly(ahead.plan[next].path, ahead.plan[next].type, read.files);
        ahead.announced.push_back(std::move(read));
    }
    if (any)
        pool.wake();
}

void CheckEngine::endOfListAhead()
{
    const ListsAhead& ahead = m_walk.listsAhead;
    const auto first = std::find_if(ahead.announced.begin(), ahead.announced.end(),
                                    [](const ListsAhead::Announced& list) { return list.count > 0; });
    if (bAbort || bAbortProgress || !m_pool || first == ahead.announced.end()) {
        forgetHashedAhead();
        return;
    }
    // What is left of this checksum file is given up; the files of the next
    // ones stay queued for them.
    m_pool->begin(first->files.front());
    m_hashAhead = false;
}
