// SPDX-License-Identifier: GPL-3.0-or-later
#include "kwztnthistory.h"

#include <QSignalBlocker>

#include <algorithm>
#include <stdexcept>

TKWZTntHistory::TKWZTntHistory(QObject* parent)
    : QObject(parent)
{
}

// A known item is never added twice: it moves to the top or keeps its place, with its stored
// spelling, and OnChange is emitted either way. With a limit of 3 and a, b, c in the list, a new d
// gives a, b, d under m_placeLast and d, a, b otherwise.
void TKWZTntHistory::AddItem(const QString& Item)
{
    if (Item.isEmpty())
        return;
    const int index = IndexOf(Item);
    if (index >= 0) {
        if (m_placeFirst)
            m_items.move(index, 0);
    } else if (m_placeLast) {
        while (!m_items.isEmpty() && m_items.size() >= m_maxItems)
            m_items.removeLast();
        m_items.append(Item);
    } else {
        m_items.prepend(Item);
        while (m_items.size() > m_maxItems)
            m_items.removeLast();
    }
    Changed();
}

void TKWZTntHistory::Clear()
{
    m_items.clear();
    Changed();
}

// An index out of range is ignored without a signal. DeteteItem relies on this, since IndexOf
// gives -1 for an unknown item.
void TKWZTntHistory::DeleteItem(int Index)
{
    if (Index < 0 || Index >= m_items.size())
        return;
    m_items.removeAt(Index);
    Changed();
}

void TKWZTntHistory::DeteteItem(const QString& Item)
{
    DeleteItem(IndexOf(Item));
}

int TKWZTntHistory::IndexOf(const QString& value) const
{
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        if (m_items[i].compare(value, m_caseSensitivity) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Unlike DeleteItem, a bad index throws here.
QString TKWZTntHistory::GetItem(int Index) const
{
    if (Index < 0 || Index >= m_items.size())
        throw std::out_of_range(QString::asprintf("Index out of bounds (%d)", Index).toStdString());
    return m_items[Index];
}

void TKWZTntHistory::SetMaxItems(int Value)
{
    // A negative limit could never be reached by deleting entries.
    Value = std::max(Value, 0);
    if (Value == m_maxItems)
        return;
    // The size test matters: resize on a shorter list would pad it with empty strings. Entries are
    // cut from the end.
    if (m_items.size() > Value) {
        m_items.resize(Value);
        Changed();
    }
    m_maxItems = Value;
}

void TKWZTntHistory::Changed()
{
    emit OnChange();
}

void loadHistoryEntries(TKWZTntHistory& history, int maxCount, const QStringList& entries)
{
    // Listeners hear nothing of the load, neither of its steps nor of its result.
    const QSignalBlocker blocker(history);
    // The limit must be set before the entries are added, as AddItem trims to it.
    history.SetMaxItems(std::clamp(maxCount, 0, historyMaxCount));
    history.Clear();
    // Adding the oldest first leaves the newest on top.
    for (auto it = entries.crbegin(); it != entries.crend(); ++it)
        history.AddItem(*it);
}

QStringList historyEntries(const TKWZTntHistory& history)
{
    return history.items();
}
