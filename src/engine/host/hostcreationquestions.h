// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "targetnaming.h"

class RunHost;

// The questions of a creation put through the run's host: the save dialog
// as the host's own, the overwrite question as one of the program's message
// dialogs.
class HostCreationQuestions : public CreationQuestions {
public:
    explicit HostCreationQuestions(RunHost& host);

    std::optional<QString> askSavePath(const SaveDialogRequest& request, int& FilterIndex) override;
    int askOverwrite(const QString& text) override;

private:
    RunHost& m_host;
};
