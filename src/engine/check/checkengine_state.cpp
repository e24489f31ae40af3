// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkengine.h"
#include "enginetexts.h"

#include "autodelete.h"
#include "checkaccounting.h"
#include "creationrun.h"
#include "formatsettings.h"
#include "folderlisting.h"
#include "nativepath.h"
#include "readersink.h"
#include "rowwriters.h"
#include "runhost.h"
#include "runvalues.h"

#include <sys/stat.h>

// Where the reader and the auto-delete list report into the run.
class CheckEngine::RunSink : public ReaderSink, public AutoDeleteSink {
public:
    explicit RunSink(CheckEngine& engine)
        : m_engine(engine)
    {
    }

    void AddToMemo(const QString& sComment, const QString& sPath, const QString& sCRCCalc, const QString& sCRCExpt,
                   bool bAddLine, bool bClearLine, int iErr) override
    {
        m_engine.m_rows.AddToMemo(sComment, sPath, sCRCCalc, sCRCExpt, bAddLine, bClearLine, iErr);
    }

    void SetprCurrent(eProgressResult prNew) override { ::SetprCurrent(prCurrent, prNew); }

    void addToWarnings(const QString& text) override { m_engine.tsWarnings.append(text); }

    void checksumFileUnreadable(int resultIndex) override
    {
        // Set before the index is tested, so that the read error counts even when no result
        // belongs to it.
        m_engine.bAbortReadErr = true;
        if (resultIndex < 0 || resultIndex >= RunResults.iaFileLen)
            return;
        const int row = m_engine.m_rows.summaryRowOfChecksumFile(RunResults.Content[resultIndex].sSFVFilename);
        if (row >= 0)
            m_engine.m_rows.setSummaryStateImage(row, eliPending);
    }

    // Without the leading "::" the call would find this member again and never return.
    bool FileNameInChecksumEntries(const QString& s) const override { return ::FileNameInChecksumEntries(s); }

private:
    CheckEngine& m_engine;
};

// Members are initialised in the order the class declares them, so m_sink has to be declared
// before the two plain pointers taken from it. The sink only stores its reference to the engine
// here, which is allowed while the engine is still being built.
CheckEngine::CheckEngine(RunHost& host, ResultRowWriter& rows, FormatSettings& formats)
    : m_host(host)
    , m_rows(rows)
    , m_formats(formats)
    , m_sink(std::make_unique<RunSink>(*this))
    , m_readerSink(m_sink.get())
    , m_autoDeleteSink(m_sink.get())
    , m_creation(std::make_unique<CreationRun>(host, rows, formats))
{
}

// Defined here, where RunSink is a complete type, as deleting it through its unique_ptr requires.
CheckEngine::~CheckEngine() = default;

// The progress state is reset only when a run starts, so the last outcome remains after it ends.
// The host is told even when the value did not change.
void CheckEngine::SetRunning(bool Value)
{
    if (Value != fRunning) {
        if (!fRunning)
            prCurrent = eprNone;
        fRunning = Value;
    }
    m_host.runningChanged(fRunning);
}

// Passes the pause on to the hashing workers and the read-ahead, if they exist. A pool made during
// a pause takes the flag over in digestPool.
void CheckEngine::SetPaused(bool Value)
{
    m_runFlags.fPaused = Value;
    if (m_pool)
        m_pool->setPaused(Value);
    if (m_readAhead)
        m_readAhead->setPaused(Value);
    m_host.pausedChanged(Value);
}

void CheckEngine::SetLastError(const QString& Value)
{
    if (Value != fLastError)
        fLastError = Value;
}

void CheckEngine::HashProgressCallback(qint64 Position, qint64 Total)
{
    // The division is done in double, since whole numbers would give 0 until the end: 512 of 2048
    // gives 25. The test also prevents a division by zero.
    if (Position != 0 && Total != 0)
        prozFile = static_cast<float>(static_cast<double>(Position) / static_cast<double>(Total) * 100.0);
    else
        prozFile = 0;
}

// A hidden name counts as 0 bytes when the search leaves hidden files out, and so does anything
// that is not a regular file.
qint64 CheckEngine::sizeFromStat(const QString& Filename, const struct stat& st)
{
    if (FileSearchAttr == fileSearchWithoutHidden && isHiddenName(Filename.mid(Filename.lastIndexOf(u'/') + 1)))
        return 0;
    return S_ISREG(st.st_mode) ? static_cast<qint64>(st.st_size) : 0;
}

qint64 CheckEngine::FileSizeByName(const QString& Filename) const
{
    struct stat st {};
    // stat follows links, so a link gives the size of its target. A failure gives 0, just like an
    // empty file.
    if (::stat(nativePath(Filename).c_str(), &st) != 0)
        return 0;
    return sizeFromStat(Filename, st);
}

QString CheckEngine::fSize(const QString& Filename) const
{
    return sizeText(FileSizeByName(Filename), m_formats);
}

void CheckEngine::refreshRunTimeText()
{
    if (RunStartTick != 0 && fRunning)
        RunTimeText = fctFormatTime(tick() - RunStartTick, 0);
    else
        RunTimeText = fctFormatTime(0, 0);
}

void CheckEngine::UpdateStatusbar()
{
    refreshRunTimeText();
    m_host.UpdateStatusbar();
}

std::int64_t CheckEngine::FileSizeByName(const std::string& Filename)
{
    // The file being hashed has its size on record, which saves another look at the disk.
    if (!m_hashedFile.empty() && Filename == m_hashedFile)
        return m_hashedFileSize;
    return FileSizeByName(pathFromNative(Filename));
}

void CheckEngine::SetLastError(const std::string& Value)
{
    SetLastError(QString::fromLocal8Bit(Value.data(), static_cast<qsizetype>(Value.size())));
}

void CheckEngine::fileOpened(const std::string& Filename, const FileStamp& stamp)
{
    // Only the file being hashed sets the stamp, which badFileRefusal later compares with the file
    // on disk.
    if (Filename == m_hashedFile)
        m_hashedStamp = stamp;
}

void CheckEngine::fileChangedWhileRead(const std::string& Filename)
{
    // The flag concerns only the file being hashed, while the error text is set for any file.
    if (Filename == m_hashedFile)
        m_hashedChanged = true;
    SetLastError(enginetexts::text("sTheFileChangedWhileItWasRead"));
}

void CheckEngine::ProcessMessages()
{
    m_host.ProcessMessages();
}

void CheckEngine::Sleep(unsigned milliseconds)
{
    m_host.Sleep(milliseconds);
}

qint64 CheckEngine::tick()
{
    return m_host.tickCount();
}

// memo, memoAppend and memoReplace differ in the two flags they pass for adding and clearing a
// line: true and false here, false and false in memoAppend, false and true in memoReplace.
void CheckEngine::memo(const QString& text, const QString& path, int image)
{
    m_rows.AddToMemo(text, path, QString(), QString(), true, false, image);
}

void CheckEngine::memoAppend(const QString& text, int image, const QString& path)
{
    m_rows.AddToMemo(text, path, QString(), QString(), false, false, image);
}

void CheckEngine::memoReplace(const QString& text, const QString& path, int image, const QString& calculated,
                              const QString& expected)
{
    m_rows.AddToMemo(text, path, calculated, expected, false, true, image);
}
