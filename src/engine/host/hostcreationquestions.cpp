// SPDX-License-Identifier: GPL-3.0-or-later
#include "hostcreationquestions.h"

#include "runhost.h"

// Passes a creation's two questions on to the run's host and returns its answers unchanged; the
// host is held by reference and must outlive this object.
HostCreationQuestions::HostCreationQuestions(RunHost& host)
    : m_host(host)
{
}

std::optional<QString> HostCreationQuestions::askSavePath(const SaveDialogRequest& request, int& FilterIndex)
{
    return m_host.askSavePath(request, FilterIndex);
}

int HostCreationQuestions::askOverwrite(const QString& text)
{
    return m_host.askQuestion(text, mtConfirmation, overwriteQuestionButtons, false);
}
