// SPDX-License-Identifier: GPL-3.0-or-later
#include "platformtexts.h"

#include "texttable.h"

namespace platformtexts {

namespace {

// The built-in English texts, grouped by the part of the platform layer
// that reports them. "%1".."%n" are filled in by the caller.
constexpr DefaultText kDefaultTexts[] = {
    // Desktop integration: why a file is not written or removed.
    {"sCannotCreateTheFolder", "Cannot create the folder %1"},
    {"sCannotWrite", "Cannot write %1: %2"},
    {"sZandelRunsAsRootItDoesNotWriteIntoTheHome",
     "Zandel runs as root: it does not write into the home folder of another user (%1)."},
    {"sTheProgramsPathCannotBeWrittenIntoADesktop", "The program's path cannot be written into a desktop entry: %1"},
    {"sCannotRead", "Cannot read %1"},
    {"sCannotBeReadAsAListOfDefaultApplicationsIt",
     "%1 cannot be read as a list of default applications; it is left as it is."},
    {"sExistsAndIsNotZandelsItIsLeftAsItIs", "%1 exists and is not Zandel's; it is left as it is."},
    {"sCannotBeReadAsAListOfActionsItIsLeftAsItIs", "%1 cannot be read as a list of actions; it is left as it is."},
    {"sCannotRemove", "Cannot remove %1"},
    {"sExistsAlreadyItIsLeftAsItIs", "%1 exists already; it is left as it is."},
    {"sCannotCreateTheLink", "Cannot create the link %1"},
    {"sCannotRemoveTheLink", "Cannot remove the link %1"},
    // The settings file: why it is not read.
    {"sIniFileNotRegular", "%1 is not a regular file"},
    {"sIniFileTooLarge", "%1 is larger than %2 bytes and was not read"},
};

TextTable& table()
{
    static TextTable texts(kDefaultTexts);
    return texts;
}

}  // namespace

QString text(const char* name)
{
    const QString key = QString::fromLatin1(name);
    return table().text(key).value_or(key);
}

std::optional<QString> find(const QString& name)
{
    return table().text(name);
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

}  // namespace platformtexts
