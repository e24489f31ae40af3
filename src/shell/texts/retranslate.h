// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QKeySequence>
#include <QString>
#include <QStringList>

class QObject;

// Every caption the window takes from the string table remembers its
// resource name in a dynamic property, so a language switch can apply the
// new texts to everything at once.
//
//  - "textName": the text of an action, button or label, the title of a
//    menu, group box or tool bar, or (on a page of a tab widget) the tab;
//  - "hintName": the tool tip;
//  - "itemNames": the items of a combo box, in order; an item of several
//    names joined by "|" shows their texts one after the other;
//  - "placeholderName": the placeholder text of a line edit, also its tool tip.
void bindText(QObject* target, const QString& textName);
void bindHint(QObject* target, const QString& hintName);
void bindItems(QObject* target, const QStringList& itemNames);
void bindPlaceholder(QObject* target, const QString& placeholderName);

// Binds every caption under root that shows a built-in English text of the
// string table to that text's name (objects already bound keep their
// names). Run once while English is in force, after the window is built,
// so captions made anywhere follow a language switch.
void bindBuiltInTexts(QObject* root);

// The text a bound object shows now (what bindText set), for tests.
QString boundTextOf(const QObject* target);

// Applies the current texts to root and every object below it that has a
// bound name. Combo boxes keep their current item.
void retranslateTree(QObject* root);

// A menu item's text with its shortcut in the language's key words after a
// tab, where they differ from the English ones; the text alone otherwise.
QString withShortcutColumn(const QString& text, const QKeySequence& shortcut);

// The text of a shortcut as menus and hints show it: the key names with
// "Ctrl+" and "Shift+" in the language in use.
QString LocalizedShortCutToText(const QKeySequence& shortcut);
