// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractItemModelTester>
#include <QStringList>

// Routes the complaints of QAbstractItemModelTester into a list the tests
// read, so a broken model fails the test that broke it instead of ending
// the program. Called once, from main.
void installModelCheckCollector();

// A model under QAbstractItemModelTester for the lifetime of this object.
class CheckedModel {
public:
    explicit CheckedModel(QAbstractItemModel* model);

    // What the tester found wrong since this object was made.
    QStringList failures() const;

private:
    qsizetype m_firstFailure;  // before the tester, which checks the model as it is made
    QAbstractItemModelTester m_tester;
};
