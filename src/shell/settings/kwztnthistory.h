// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// A most-recently-used list of texts with a size limit (the main window's
// MoveHistory of move and copy targets). Texts compare ignoring case unless
// the sensitivity is set otherwise.
class TKWZTntHistory : public QObject {
    Q_OBJECT
    Q_PROPERTY(int MaxItems READ MaxItems WRITE SetMaxItems)
    Q_PROPERTY(bool IfExistsPlaceFirst READ IfExistsPlaceFirst WRITE SetIfExistsPlaceFirst)
    Q_PROPERTY(bool IfNotExistsPlaceLast READ IfNotExistsPlaceLast WRITE SetIfNotExistsPlaceLast)

public:
    explicit TKWZTntHistory(QObject* parent = nullptr);

    // An empty text does nothing. A listed text moves to the top when
    // IfExistsPlaceFirst is set and stays in place otherwise. A new text
    // goes to the top, the oldest dropping out beyond MaxItems; with
    // IfNotExistsPlaceLast it is appended instead, after the last entries
    // made room for it.
    void AddItem(const QString& Item);
    void Clear();
    // An index outside the list does nothing.
    void DeleteItem(int Index);
    void DeteteItem(const QString& Item);
    int IndexOf(const QString& value) const;
    // Throws std::out_of_range "Index out of bounds (%d)" outside the list.
    QString GetItem(int Index) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    QStringList items() const { return m_items; }

    int MaxItems() const { return m_maxItems; }
    // Lowering the limit drops the last entries. A negative limit counts
    // as 0.
    void SetMaxItems(int Value);
    bool IfExistsPlaceFirst() const { return m_placeFirst; }
    void SetIfExistsPlaceFirst(bool value) { m_placeFirst = value; }
    bool IfNotExistsPlaceLast() const { return m_placeLast; }
    void SetIfNotExistsPlaceLast(bool value) { m_placeLast = value; }

    Qt::CaseSensitivity caseSensitivity() const { return m_caseSensitivity; }
    void setCaseSensitivity(Qt::CaseSensitivity sensitivity) { m_caseSensitivity = sensitivity; }

signals:
    void OnChange();

protected:
    virtual void Changed();

private:
    QStringList m_items;
    int m_maxItems = 10;
    bool m_placeFirst = false;
    bool m_placeLast = false;
    Qt::CaseSensitivity m_caseSensitivity = Qt::CaseInsensitive;
};

// The most entries the settings keep.
inline constexpr int historyMaxCount = 10;

// Fills a history that places new texts at the top from the stored
// entries, newest first: MaxItems := maxCount clamped to 0..historyMaxCount,
// then the entries are added oldest first, so the first stored entry ends
// on top and the newest ones are kept. Raises no OnChange: the caller
// updates what shows the history once it is loaded.
void loadHistoryEntries(TKWZTntHistory& history, int maxCount, const QStringList& entries);

// The entries to store, newest first.
QStringList historyEntries(const TKWZTntHistory& history);
