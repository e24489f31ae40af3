// SPDX-License-Identifier: GPL-3.0-or-later
#include "retranslate.h"

#include "resourcestrings.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QVariant>

namespace {

// Ties captions to string table names and writes the current texts into whatever kind of object
// carries them. The bind functions store a name in a dynamic property of the object and apply its
// text at once, while bindBuiltInTexts stores names only, found by matching the English text on
// show. retranslateTree later reads the same properties back and applies them again, so the
// properties and the string table are the state these functions share. A new language must
// therefore be in the table before retranslateTree runs, and bindBuiltInTexts must run while the
// captions are still English.
const char* const kTextName = "textName";
const char* const kHintName = "hintName";
const char* const kItemNames = "itemNames";
const char* const kPlaceholderName = "placeholderName";

QString withoutAccelerators(QString text)
{
    // A doubled ampersand stands for a visible one, so it is parked as \x01 while the single
    // accelerator marks are removed: "Save && E&xit" becomes "Save & Exit".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// A page of a tab widget sits in the tab widget's stack.
QTabWidget* tabsOfPage(QWidget* page)
{
    QWidget* stack = page->parentWidget();
    return stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
}

// Several of these types are widgets too, so the plain QWidget branch has to stay last; placed
// earlier it would take menus, buttons and labels for tab pages. A widget that is no tab page is
// left unchanged.
void applyText(QObject* target, const QString& text)
{
    if (auto* menu = qobject_cast<QMenu*>(target)) {
        menu->setTitle(text);
    } else if (auto* item = qobject_cast<QAction*>(target)) {
        // The shortcut is read at this moment, so one given to the action later appears in the
        // text column only when the text is applied again.
        item->setText(withShortcutColumn(text, item->shortcut()));
        item->setStatusTip(withoutAccelerators(text));
    } else if (auto* group = qobject_cast<QGroupBox*>(target)) {
        // Some titles keep the blanks that once padded them in their frame.
        group->setTitle(text.trimmed());
    } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(target)) {
        // Plain text keeps Qt from reading markup into a table text that happens to contain angle
        // brackets.
        label->setTextFormat(Qt::PlainText);
        label->setText(text);
    } else if (auto* bar = qobject_cast<QToolBar*>(target)) {
        bar->setWindowTitle(text);
    } else if (auto* page = qobject_cast<QWidget*>(target)) {
        if (QTabWidget* tabs = tabsOfPage(page))
            tabs->setTabText(tabs->indexOf(page), text);
    }
}

// Applies whichever of the four names the object carries; an absent property is an invalid
// QVariant, and that caption stays as it is.
void applyBound(QObject* target)
{
    const QVariant textName = target->property(kTextName);
    if (textName.isValid())
        applyText(target, resourceString(textName.toString()));
    const QVariant hintName = target->property(kHintName);
    if (hintName.isValid()) {
        const QString hint = resourceString(hintName.toString());
        if (auto* item = qobject_cast<QAction*>(target))
            item->setToolTip(hint);
        else if (auto* widget = qobject_cast<QWidget*>(target))
            widget->setToolTip(hint);
    }
    const QVariant itemNames = target->property(kItemNames);
    // Names and items are paired by position and the shorter list ends the loop, so a box should
    // be filled before its items are bound. An empty name leaves its item alone, and setItemText
    // does not touch the selection.
    if (auto* box = qobject_cast<QComboBox*>(target); box && itemNames.isValid()) {
        const QStringList names = itemNames.toStringList();
        for (int i = 0; i < names.size() && i < box->count(); ++i) {
            if (names[i].isEmpty())
                continue;
            QString text;
            for (const QString& part : names[i].split(u'|'))
                text += resourceString(part);
            box->setItemText(i, text);
        }
    }
    const QVariant placeholderName = target->property(kPlaceholderName);
    // This comes after the hint step, so a line edit with both names ends up with the placeholder
    // as its tool tip.
    if (auto* edit = qobject_cast<QLineEdit*>(target); edit && placeholderName.isValid()) {
        edit->setPlaceholderText(resourceString(placeholderName.toString()));
        edit->setToolTip(edit->placeholderText());
    }
}

}  // namespace

void bindText(QObject* target, const QString& textName)
{
    target->setProperty(kTextName, textName);
    applyText(target, resourceString(textName));
}

void bindHint(QObject* target, const QString& hintName)
{
    target->setProperty(kHintName, hintName);
    applyBound(target);
}

void bindItems(QObject* target, const QStringList& itemNames)
{
    // The property is set first because applyBound reads the names from there; it also refreshes
    // the object's other bound texts.
    target->setProperty(kItemNames, itemNames);
    applyBound(target);
}

void bindPlaceholder(QObject* target, const QString& placeholderName)
{
    target->setProperty(kPlaceholderName, placeholderName);
    applyBound(target);
}

// Tests the types in the same order as applyText, so it reads the property that one writes. An
// action's text may include the tab and shortcut, and an object of no handled kind gives an empty
// string.
QString boundTextOf(const QObject* target)
{
    if (const auto* menu = qobject_cast<const QMenu*>(target))
        return menu->title();
    if (const auto* item = qobject_cast<const QAction*>(target))
        return item->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(target))
        return group->title();
    if (const auto* button = qobject_cast<const QAbstractButton*>(target))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(target))
        return label->text();
    if (const auto* bar = qobject_cast<const QToolBar*>(target))
        return bar->windowTitle();
    if (const auto* page = qobject_cast<const QWidget*>(target))
        if (QTabWidget* tabs = tabsOfPage(const_cast<QWidget*>(page)))
            return tabs->tabText(tabs->indexOf(const_cast<QWidget*>(page)));
    return {};
}

void bindBuiltInTexts(QObject* root)
{
    // English text -> name; of two names with one text the first wins,
    // which shows the same English and a fitting translation.
    QHash<QString, QString> names;
    for (const QString& name : resourceStringNames()) {
        const QString english = defaultResourceString(name);
        // Blank texts are left out, as they would match captions that merely look empty. The key
        // is the exact English text, accelerator marks included.
        if (!english.trimmed().isEmpty() && !names.contains(english))
            names.insert(english, name);
    }
    QList<QObject*> objects = root->findChildren<QObject*>();
    // findChildren returns descendants only, so the root is added by hand.
    objects.prepend(root);
    for (QObject* object : objects) {
        if (auto* box = qobject_cast<QComboBox*>(object)) {
            if (box->property(kItemNames).isValid())
                continue;
            QStringList itemNames;
            bool any = false;
            for (int i = 0; i < box->count(); ++i) {
                // An unknown item adds an empty name, which keeps the list in step with the items:
                // if only the second of three is known, the list is empty, name, empty, and
                // applyBound skips the outer two.
                itemNames << names.value(box->itemText(i));
                any = any || !itemNames.constLast().isEmpty();
            }
            // With no match the box stays unbound, so a later call can examine it again.
            if (any)
                box->setProperty(kItemNames, itemNames);
            continue;
        }
        if (!object->property(kTextName).isValid()) {
            const QString shown = boundTextOf(object);
            // The shortcut column is cut off before the lookup, since the table holds the caption
            // alone: "Open", tab, "Ctrl+O" is looked up as "Open".
            const auto it = names.constFind(shown.section(u'\t', 0, 0));
            if (!shown.isEmpty() && it != names.constEnd())
                object->setProperty(kTextName, it.value());
        }
        if (!object->property(kHintName).isValid()) {
            QString hint;
            if (auto* item = qobject_cast<QAction*>(object))
                hint = item->toolTip();
            else if (auto* widget = qobject_cast<QWidget*>(object))
                hint = widget->toolTip();
            const auto it = names.constFind(hint);
            if (!hint.isEmpty() && it != names.constEnd())
                object->setProperty(kHintName, it.value());
        }
    }
}

void retranslateTree(QObject* root)
{
    applyBound(root);
    for (QObject* child : root->findChildren<QObject*>())
        applyBound(child);
}

QString withShortcutColumn(const QString& text, const QKeySequence& shortcut)
{
    // A menu shows what follows a tab in place of its own shortcut text;
    // only needed when the language has words of its own for the keys.
    const QString localized = LocalizedShortCutToText(shortcut);
    // If the table turns "Ctrl+" into "Strg+", "Save" with Ctrl+S becomes "Save", a tab and
    // "Strg+S"; if both forms are equal, Qt's own shortcut display is enough.
    if (shortcut.isEmpty() || localized == shortcut.toString(QKeySequence::PortableText))
        return text;
    return text + u'\t' + localized;
}

QString LocalizedShortCutToText(const QKeySequence& shortcut)
{
    // Portable text has the English key names whatever the system language, so the searches below
    // can rely on them. The key words double as their own resource names.
    QString text = shortcut.toString(QKeySequence::PortableText);
    const QString ctrl = QStringLiteral("Ctrl+");
    const QString shift = QStringLiteral("Shift+");
    const qsizetype ctrlAt = text.indexOf(ctrl);
    if (ctrlAt >= 0)
        text.replace(ctrlAt, ctrl.size(), resourceString(ctrl));
    // Searched only after the first replacement, which may have moved it: with a longer word for
    // "Ctrl+", a position taken earlier in "Ctrl+Shift+A" would be wrong.
    const qsizetype shiftAt = text.indexOf(shift);
    if (shiftAt >= 0)
        text.replace(shiftAt, shift.size(), resourceString(shift));
    return text;
}
