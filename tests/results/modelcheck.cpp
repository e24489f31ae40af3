// SPDX-License-Identifier: GPL-3.0-or-later
#include "modelcheck.h"

#include <cstring>

namespace {

// Gathers the warnings of Qt's model tester in one list that only grows; each CheckedModel
// remembers the length at its start and returns what came after.
QStringList collectedFailures;
QtMessageHandler previousHandler = nullptr;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Debug and info messages, and those of other categories, go on to the earlier handler.
    if (type != QtDebugMsg && type != QtInfoMsg && context.category
        && std::strcmp(context.category, "qt.modeltest") == 0) {
        collectedFailures << message;
        return;
    }
    if (previousHandler)
        previousHandler(type, context, message);
}

}  // namespace

void installModelCheckCollector()
{
    previousHandler = qInstallMessageHandler(collect);
}

CheckedModel::CheckedModel(QAbstractItemModel* model)
    : m_firstFailure(collectedFailures.size())
    , m_tester(model, QAbstractItemModelTester::FailureReportingMode::Warning)
{
}

QStringList CheckedModel::failures() const
{
    return collectedFailures.mid(m_firstFailure);
}
