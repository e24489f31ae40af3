#include "enginetexts.h"

#include <QHash>

#include <iterator>

namespace enginetexts {

namespace {

struct DefaultText {
    const char* name;
    const char* text;
};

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

QHash<QString, QString> defaultTable()
{
    QHash<QString, QString> table;
    table.reserve(std::size(kDefaultTexts));
    for (const DefaultText& entry : kDefaultTexts)
        table.insert(QString::fromLatin1(entry.name), QString::fromUtf8(entry.text));
    return table;
}

const QHash<QString, QString>& defaults()
{
    static const QHash<QString, QString> table = defaultTable();
    return table;
}

QHash<QString, QString>& current()
{
    static QHash<QString, QString> table = defaults();
    return table;
}

}  // namespace

QString text(const char* name)
{
    return text(QString::fromLatin1(name));
}

QString text(const QString& name)
{
    const auto it = current().constFind(name);
    return it == current().constEnd() ? name : it.value();
}

bool set(const QString& name, const QString& value)
{
    auto it = current().find(name);
    if (it == current().end())
        return false;
    it.value() = value;
    return true;
}

std::optional<QString> english(const QString& name)
{
    const auto it = defaults().constFind(name);
    if (it == defaults().constEnd())
        return std::nullopt;
    return it.value();
}

QStringList names()
{
    return defaults().keys();
}

void reset()
{
    current() = defaults();
}

}  // namespace enginetexts
