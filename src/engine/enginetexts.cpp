#include "enginetexts.h"

#include "texttable.h"

namespace enginetexts {

namespace {

// The built-in English texts of the log, grouped by the run that writes
// them. "%1".."%n" are filled in by the engine; a translation keeps them.
constexpr DefaultText kDefaultTexts[] = {
    // Checks: start, count, progress and end.
    {"sLogStarting", " Starting ... Press ESC To Cancel!"},
    {"sLogCountingFiles", "Counting Files: %1 Checksum/Hash File(s) Found."},
    {"sLogCheckingAllFound", " Checking All Found Checksum/Hash File(s) Now ..."},
    {"sLogNothingToCheck", "Nothing To Check!"},
    {"sLogCheckingExistance", " Checking File(s) Existance Now ..."},
    {"sLogCheckingFilesNow", " Checking The File(s) Now ..."},
    {"sLogFileExists", "File %1 Exists ..."},
    {"sLogAborting", "Aborting ..."},
    {"sLogFinished", "Finished!"},
    {"sLogCancelled", "Cancelled!"},
    // Creations.
    {"sLogCountingRelevantFiles", "Counting Relevant Files First ..."},
    {"sLogCountedRelevantFiles", "Counted %1 Relevant File(s) ... Starting To Add ..."},
    {"sLogNoRelevantFiles", "No Relevant File(s) Found ..."},
    {"sLogAddingFile", "Adding The Following File: %1 ..."},
    {"sLogSkippingZeroByteFile", "Skipping 0 Byte File: %1"},
    {"sLogPressEscToCancel", "Press ESC To Cancel This ..."},
    // The kind column of the bad-and-missing list.
    {"sKindFailed", "Failed"},
    {"sKindMissing", "Missing"},
    {"sKindSkipped", "Skipped"},
};

TextTable& table()
{
    static TextTable texts(kDefaultTexts);
    return texts;
}

}  // namespace

QString text(const char* name)
{
    return text(QString::fromLatin1(name));
}

QString text(const QString& name)
{
    return table().text(name).value_or(name);
}

bool set(const QString& name, const QString& value)
{
    return table().set(name, value);
}

std::optional<QString> english(const QString& name)
{
    return table().english(name);
}

QStringList names()
{
    return table().names();
}

void reset()
{
    table().reset();
}

}  // namespace enginetexts
