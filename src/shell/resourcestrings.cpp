/*
 * Looks up interface texts by name in two tables that are built on first use. defaults() holds the
 * built-in texts and stays constant; current() starts as a copy of it and takes the replacements.
 * resourceString reads the current table, so a replaced text is returned from the next call on,
 * until resetResourceStrings copies the defaults back.
 */
#include "resourcestrings.h"

#include <QHash>

#include <algorithm>

namespace {

struct DefaultText {
    const char* name;
    const char* text;
};

// The built-in English texts, grouped by the part of the program that
// shows them. Add new texts to their group.
constexpr DefaultText kDefaultTexts[] = {
    // Message dialog: captions by dialog type.
    {"sMsgDlgWarning", "Warning"},
    {"sMsgDlgError", "Error"},
    {"sMsgDlgInformation", "Information"},
    {"sMsgDlgConfirm", "Confirm"},
    // Message dialog: button captions. An ampersand marks the accelerator.
    {"sMsgDlgOK", "OK"},
    {"sMsgDlgCancel", "Cancel"},
    {"sMsgDlgAbort", "&Abort"},
    {"sMsgDlgRetry", "&Retry"},
    {"sMsgDlgIgnore", "&Ignore"},
    {"sMsgDlgYes", "&Yes"},
    {"sMsgDlgNo", "&No"},
    {"sMsgDlgAll", "&All"},
    {"sMsgDlgNoToAll", "N&o to All"},
    {"sMsgDlgYesToAll", "Yes to &All"},
    {"sMsgDlgHelp", "&Help"},
    {"sMsgDlgClose", "&Close"},
    // Message dialog: the optional check boxes.
    {"sDontShowDialogAgain", "Don't Show This Dialog Again In Current Session"},
    {"sDontAddDuplicates", "Don't Add Duplicates When Adding ..."},
};

QHash<QString, QString> defaultTable()
{
    QHash<QString, QString> table;
    table.reserve(std::size(kDefaultTexts));
    // A name entered twice in the array would keep its later text, since insert replaces. Names
    // are read as Latin-1 and texts as UTF-8, so only the texts may hold characters beyond
    // Latin-1.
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

// An unknown name comes back as itself: "sMsgDlgNo" gives "&No", while a name in no table is
// returned unchanged.
QString resourceString(const QString& name)
{
    const auto it = current().constFind(name);
    return it == current().constEnd() ? name : it.value();
}

// Replaces a text but never adds a name; an unknown one gives false and changes nothing. Both
// tables therefore keep the same names, which lets resourceStringNames read them from the
// defaults.
bool setResourceString(const QString& name, const QString& text)
{
    auto it = current().find(name);
    if (it == current().end())
        return false;
    it.value() = text;
    return true;
}

bool hasResourceString(const QString& name)
{
    return current().contains(name);
}

// Unlike resourceString, this gives an empty string for an unknown name.
QString defaultResourceString(const QString& name)
{
    return defaults().value(name);
}

QStringList resourceStringNames()
{
    QStringList names = defaults().keys();
    // The hash returns its keys in no fixed order; sorting gives callers a stable list.
    std::sort(names.begin(), names.end());
    return names;
}

void resetResourceStrings()
{
    current() = defaults();
}
