// SPDX-License-Identifier: GPL-3.0-or-later
#include "targetnaming.h"

#include "checksumtypes.h"
#include "rowwriters.h"
#include "runvalues.h"
#include "testtree.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <ostream>

// Failures show texts as text.
static void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Answers the creation's questions from a script and records each one. A
// question the script does not answer is cancelled, as by a user who closes
// the dialog.
class ScriptedQuestions : public CreationQuestions {
public:
    // Takes the next scripted save answer. The whole request is kept for checks on its fields, and
    // a text goes into the call list shared with the overwrite questions, so their order can be
    // checked.
    std::optional<QString> askSavePath(const SaveDialogRequest& request, int& FilterIndex) override
    {
        requests.push_back(request);
        calls << QStringLiteral("save ") + request.FileName;
        if (saveAnswers.empty())
            return std::nullopt;
        const std::optional<QString> answer = saveAnswers.front();
        saveAnswers.pop_front();
        // The chosen filter is handed back only with a file name. A cancelled dialog leaves the
        // caller's index untouched, whether the cancel was scripted as nullopt or came from an
        // empty script.
        if (answer)
            FilterIndex = chosenFilterIndex;
        return answer;
    }

    // Takes the next scripted button. An empty script gives mrCancel and not mrNone, so a test of
    // an unanswered question has to script mrNone itself.
    int askOverwrite(const QString& text) override
    {
        calls << QStringLiteral("overwrite ") + text;
        if (overwriteAnswers.empty())
            return mrCancel;
        const int answer = overwriteAnswers.front();
        overwriteAnswers.pop_front();
        return answer;
    }

    std::deque<std::optional<QString>> saveAnswers;
    std::deque<int> overwriteAnswers;
    int chosenFilterIndex = 1;
    std::vector<SaveDialogRequest> requests;
    QStringList calls;
};

// The progress log as new rows with their images.
class LogRows : public ResultRowWriter {
public:
    // A call starts a new row when it adds or clears a line or when no row exists yet; otherwise
    // its text joins the last row and its iErr is dropped. Code 8 with no text gives "8 ". The
    // comment is filled in after the number, so a percent sign and digit in a path are not taken
    // for a placeholder.
    void AddToMemo(const QString& sComment, const QString&, const QString&, const QString&, bool bAddLine,
                   bool bClearLine, int iErr) override
    {
        if (bAddLine || bClearLine || rows.isEmpty())
            rows << QStringLiteral("%1 %2").arg(iErr).arg(sComment);
        else
            rows.last() += sComment;
    }
    // Naming is checked through the log rows alone, so the other writers do nothing and the
    // summary reads as empty.
    void AddToMemoSFV(eWarnInfo, const QString&, int, int, int, int, int, int, int, int, qint64, qint64, qint64,
                      qint64, int, const QString&, bool) override
    {
    }
    void AddOrUpdateSubItems(int, int, const QVariant&) override {}
    void AddToMemoBMF(const QString&, const QString&, const QString&, const QString&, eBMFResult) override {}
    int logRowCount() const override { return static_cast<int>(rows.size()); }
    QString lastLogCaption() const override { return rows.isEmpty() ? QString() : rows.last(); }
    void removeLastLogRow() override
    {
        if (!rows.isEmpty())
            rows.removeLast();
    }
    void clearProgressLog() override { rows.clear(); }
    int summaryRowCount() const override { return 0; }
    SummaryRowFacts summaryRow(int) const override { return {}; }
    int summaryRowOfChecksumFile(const QString&) const override { return -1; }
    void setSummaryStateImage(int, int) override {}
    void setSummaryTotalTime(int, qint64) override {}
    void setSummaryWarningMarker(int, int) override {}
    void clearBadMissing() override {}

    QStringList rows;
};

// googletest builds a new fixture for each test, so the tree, the scripts and the log start empty.
// The run values and the type table outlive it and are therefore reset before and after.
class NamingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetRunValues();
        resetChecksumTypeTable();
        ASSERT_TRUE(tree.isValid());
        naming.startRequest();
        options.cbAlwaysPromptForFilename = false;
    }
    void TearDown() override
    {
        resetRunValues();
        resetChecksumTypeTable();
    }

    // The folder serves as creation root and as the only item, so without an nfo file in it the
    // proposal repeats its name: Set gives Set/Set.sfv.
    TargetNamingOutcome nameFolder(const QString& rel, eChecksumType type = ecsSFV)
    {
        return naming.nameTarget(type, tree.path(rel), {tree.path(rel)}, options);
    }

    QString skipRow(const QString& rel) const
    {
        return QStringLiteral("2 File creation skipped, requested by user (%1) ...").arg(tree.path(rel));
    }

    TestTree tree;
    ScriptedQuestions questions;
    LogRows log;
    // Declared after questions and log because its initialiser uses them: members are built in
    // this order and destroyed in reverse.
    TargetNaming naming{questions, log};
    TargetNamingOptions options;
};

struct ProposalCase {
    const char* name;
    eChecksumType type;
    const char* files;     // files made in the tree, separated by "|"
    const char* startDir;  // the creation root
    const char* items;     // the request's items, separated by "|"
    bool autoFileName;
    bool withoutHidden;
    // The target expected, relative to the tree. It must not be among files, or a save dialog
    // would open.
    const char* proposal;
};

// googletest finds this by argument-dependent lookup, so it has to stand in the namespace of the
// type; without it a failure would print the raw bytes of the row.
void PrintTo(const ProposalCase& row, std::ostream* os)
{
    *os << row.name;
}

// With AutoFileName an nfo file lends its base name: the first by name, not by writing order
// (a-first before b-second), with the extension matched in either case. The one-letter x.nfo gives
// way to the lower-cased folder name, film. The Set.one rows differ in their items: the single
// folder keeps its whole name and becomes Set.one.md5, while two items below it replace what
// follows the dot and give Set.md5.
const ProposalCase kProposalCases[] = {
    {"NfoFile", ecsSFV, "Movies/Film/film-info.nfo|Movies/Film/a.avi", "Movies/Film", "Movies/Film", true, false,
     "Movies/Film/film-info.sfv"},
    {"ShortNfoTakesTheFolderInLowerCase", ecsSFV, "Movies/Film/x.nfo", "Movies/Film", "Movies/Film", true, false,
     "Movies/Film/film.sfv"},
    {"NfoIgnoredWithoutAutoFileName", ecsSFV, "Movies/Film/film-info.nfo", "Movies/Film", "Movies/Film", false,
     false, "Movies/Film/Film.sfv"},
    {"FirstNfoInOrder", ecsMD5, "R/b-second.nfo|R/a-first.NFO", "R", "R", true, false, "R/a-first.md5"},
    {"HiddenNfoLeftOut", ecsSFV, "R/.hidden.nfo", "R", "R", true, true, "R/R.sfv"},
    {"HiddenNfoTaken", ecsSFV, "R/.hidden.nfo", "R", "R", true, false, "R/.hidden.sfv"},
    {"FolderNamedNfoIsNoFile", ecsSFV, "R/dir.nfo/x", "R", "R", true, false, "R/R.sfv"},
    {"OneFolderItemAppends", ecsMD5, "Set.one/f", "Set.one", "Set.one", true, false, "Set.one/Set.one.md5"},
    {"SeveralItemsReplace", ecsMD5, "Set.one/a/f|Set.one/b/f", "Set.one", "Set.one/a|Set.one/b", true, false,
     "Set.one/Set.md5"},
    {"SingleFileItem", ecsSHA1, "a/movie.avi", "a", "a/movie.avi", true, false, "a/movie.sha1"},
    {"RootNamesAFile", ecsSHA256, "a/movie.avi", "a/movie.avi", "a/movie.avi|a", true, false, "a/movie.sha256"},
};

class ProposalTest : public NamingTest, public ::testing::WithParamInterface<ProposalCase> {};

TEST_P(ProposalTest, ProposesTheTargetName)
{
    const ProposalCase& row = GetParam();
    for (const QString& file : QString::fromLatin1(row.files).split(u'|'))
        tree.write(file, "x");
    QStringList items;
    for (const QString& item : QString::fromLatin1(row.items).split(u'|'))
        items << tree.path(item);
    options.AutoFileName = row.autoFileName;
    options.cbDontAddHiddenFilesFolders = row.withoutHidden;

    const TargetNamingOutcome outcome = naming.nameTarget(row.type, tree.path(row.startDir), items, options);
    EXPECT_EQ(outcome.decision, TargetDecision::Write);
    EXPECT_EQ(outcome.target, tree.path(row.proposal));
    EXPECT_EQ(LastCheckedFile, tree.path(row.proposal));
    // No question at all: prompting is off and the proposed file does not exist.
    EXPECT_TRUE(questions.calls.isEmpty());
}

// The row name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Names, ProposalTest, ::testing::ValuesIn(kProposalCases),
                         [](const ::testing::TestParamInfo<ProposalCase>& info) { return std::string(info.param.name); });

TEST_F(NamingTest, SaveDialogStartsWithTheProposalAndKeepsItsFilter)
{
    tree.mkdir(QStringLiteral("Set"));
    options.cbAlwaysPromptForFilename = true;
    options.DialogIndex = 2;
    questions.saveAnswers = {tree.path(QStringLiteral("Set/chosen.md5"))};
    questions.chosenFilterIndex = 3;
    LastCheckedFolder = tree.path(QStringLiteral("Set/"));

    const TargetNamingOutcome outcome = nameFolder(QStringLiteral("Set"), ecsMD5);
    ASSERT_EQ(questions.requests.size(), 1u);
    const SaveDialogRequest& request = questions.requests.front();
    EXPECT_EQ(request.InitialDir, tree.path(QStringLiteral("Set")));
    EXPECT_EQ(request.FileName, tree.path(QStringLiteral("Set/Set.md5")));
    EXPECT_EQ(request.Filter, aCHTypes[ecsMD5].sFilter);
    EXPECT_EQ(request.DefaultExt, QStringLiteral(".md5"));
    EXPECT_EQ(request.FilterIndex, 2);
    EXPECT_EQ(outcome.decision, TargetDecision::Write);
    EXPECT_EQ(outcome.target, tree.path(QStringLiteral("Set/chosen.md5")));
    EXPECT_EQ(outcome.DialogIndex, 3);
    EXPECT_EQ(LastCheckedFile, tree.path(QStringLiteral("Set/chosen.md5")));
    EXPECT_TRUE(LastCheckedFolder.isEmpty());
}

// The prompt option stays off here; the existing Set.sfv is enough to open the dialog. The new
// name does not exist, so the save question is the only call.
TEST_F(NamingTest, ExistingProposalOpensTheSaveDialog)
{
    tree.write(QStringLiteral("Set/Set.sfv"), "old");
    questions.saveAnswers = {tree.path(QStringLiteral("Set/new.sfv"))};
    const TargetNamingOutcome outcome = nameFolder(QStringLiteral("Set"));
    EXPECT_EQ(questions.calls, QStringList{QStringLiteral("save ") + tree.path(QStringLiteral("Set/Set.sfv"))});
    EXPECT_EQ(outcome.decision, TargetDecision::Write);
    EXPECT_EQ(outcome.target, tree.path(QStringLiteral("Set/new.sfv")));
}

TEST_F(NamingTest, CancelledSaveDialogLeavesTheFileOutSilently)
{
    tree.mkdir(QStringLiteral("Set"));
    options.cbAlwaysPromptForFilename = true;
    // A marker value, so that an emptied LastCheckedFile can be told from one left alone.
    LastCheckedFile = QStringLiteral("/before");
    const TargetNamingOutcome outcome = nameFolder(QStringLiteral("Set"));
    EXPECT_EQ(outcome.decision, TargetDecision::Skip);
    EXPECT_TRUE(outcome.target.isEmpty());
    EXPECT_FALSE(outcome.DialogIndex.has_value());
    EXPECT_EQ(LastCheckedFile, QStringLiteral("/before"));
    EXPECT_EQ(naming.SkippedChecksumFiles, 0);
    EXPECT_TRUE(log.rows.isEmpty());
}

// A folder whose name ends with a dot gives two dots before the extension;
// only the end of the file name is mended.
TEST_F(NamingTest, DropsTheSecondDotBeforeTheExtension)
{
    // The name would be "Set." plus ".sfv", that is Set..sfv, and comes out as Set.sfv, while the
    // two dots in the folder a..b stay.
    tree.mkdir(QStringLiteral("a..b/Set."));
    EXPECT_EQ(nameFolder(QStringLiteral("a..b/Set.")).target, tree.path(QStringLiteral("a..b/Set./Set.sfv")));
    // The dot in x.y belongs to a folder, not to the file name, so the extension is added at the
    // end instead of cutting the path at /x.
    EXPECT_EQ(ChangeFileExt(QStringLiteral("/x.y/name"), QStringLiteral(".md5")), QStringLiteral("/x.y/name.md5"));
}

// The proposal exists, so the dialog opens, and picking the same file leads to the overwrite
// question. The old file stays in place, so the second call meets the same situation, and a plain
// Yes does not carry over to it.
TEST_F(NamingTest, AsksBeforeOverwritingAndHonoursEachAnswer)
{
    tree.write(QStringLiteral("Set/Set.sfv"), "old");
    questions.saveAnswers = {tree.path(QStringLiteral("Set/Set.sfv")), tree.path(QStringLiteral("Set/Set.sfv"))};
    questions.overwriteAnswers = {mrYes, mrNo};

    const TargetNamingOutcome yes = nameFolder(QStringLiteral("Set"));
    EXPECT_EQ(yes.decision, TargetDecision::Write);
    EXPECT_EQ(questions.calls.last(),
              QStringLiteral("overwrite The File Already Exists! Overwrite The File?\r\n\r\n")
                  + tree.path(QStringLiteral("Set/Set.sfv")));

    const TargetNamingOutcome no = nameFolder(QStringLiteral("Set"));
    EXPECT_EQ(no.decision, TargetDecision::Skip);
    EXPECT_EQ(naming.SkippedChecksumFiles, 1);
    // One skip writes two rows: the message with code 2 and an empty row with code 8.
    EXPECT_EQ(log.rows, (QStringList{skipRow(QStringLiteral("Set/Set.sfv")), QStringLiteral("8 ")}));
}

// Cancel still counts the file as skipped, but unlike No it logs nothing. The answer stays
// readable in LastOverwriteAnswer.
TEST_F(NamingTest, CancelStopsTheRequestWithoutASkipRow)
{
    tree.write(QStringLiteral("Set/Set.sfv"), "old");
    questions.saveAnswers = {tree.path(QStringLiteral("Set/Set.sfv"))};
    questions.overwriteAnswers = {mrCancel};
    EXPECT_EQ(nameFolder(QStringLiteral("Set")).decision, TargetDecision::Cancel);
    EXPECT_EQ(naming.LastOverwriteAnswer, mrCancel);
    EXPECT_EQ(naming.SkippedChecksumFiles, 1);
    EXPECT_TRUE(log.rows.isEmpty());
}

TEST_F(NamingTest, RetryReopensTheSaveDialog)
{
    tree.write(QStringLiteral("Set/Set.sfv"), "old");
    questions.saveAnswers = {tree.path(QStringLiteral("Set/Set.sfv")), tree.path(QStringLiteral("Set/other.sfv"))};
    // One overwrite answer is enough: other.sfv does not exist, so the second dialog's choice is
    // taken without a question.
    questions.overwriteAnswers = {mrRetry};
    const TargetNamingOutcome outcome = nameFolder(QStringLiteral("Set"));
    EXPECT_EQ(outcome.decision, TargetDecision::Write);
    EXPECT_EQ(outcome.target, tree.path(QStringLiteral("Set/other.sfv")));
    const QString existing = tree.path(QStringLiteral("Set/Set.sfv"));
    ASSERT_EQ(questions.calls.size(), 3);
    EXPECT_EQ(questions.calls[0], QStringLiteral("save ") + existing);
    EXPECT_TRUE(questions.calls[1].startsWith(QStringLiteral("overwrite ")));
    EXPECT_EQ(questions.calls[2], QStringLiteral("save ") + existing);
}

// A question nobody answers never overwrites.
TEST_F(NamingTest, UnansweredQuestionCountsAsNo)
{
    tree.write(QStringLiteral("Set/Set.sfv"), "old");
    questions.saveAnswers = {tree.path(QStringLiteral("Set/Set.sfv"))};
    questions.overwriteAnswers = {mrNone};
    EXPECT_EQ(nameFolder(QStringLiteral("Set")).decision, TargetDecision::Skip);
    EXPECT_EQ(naming.LastOverwriteAnswer, mrNo);
    EXPECT_EQ(log.rows.first(), skipRow(QStringLiteral("Set/Set.sfv")));
}

struct ForAllCase {
    const char* name;
    int answer;
    TargetDecision existingDecision;
    int skipped;
};

void PrintTo(const ForAllCase& row, std::ostream* os)
{
    *os << row.name;
}

// A re-create run over four folders whose first, second and fourth target
// exist: the answer to the first question decides the later ones, without
// any save dialog, even with cbAlwaysPromptForFilename.
class ForAllTest : public NamingTest, public ::testing::WithParamInterface<ForAllCase> {};

TEST_P(ForAllTest, AnswerHoldsForTheRestOfTheRequest)
{
    const ForAllCase& row = GetParam();
    const QStringList folders{QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"), QStringLiteral("F4")};
    for (const QString& folder : folders)
        tree.mkdir(folder);
    // F3 is left without a file, so it must be written whatever the answer was.
    for (const QString& folder : {folders[0], folders[1], folders[3]})
        tree.write(folder + u'/' + folder + QStringLiteral(".md5"), "old");
    // With prompting on, each folder would open a dialog of its own unless the for-all answer
    // holds it back. A second dialog would show as a third call.
    options.cbAlwaysPromptForFilename = true;
    questions.saveAnswers = {tree.path(QStringLiteral("F1/F1.md5"))};
    questions.overwriteAnswers = {row.answer};

    std::vector<TargetDecision> decisions;
    for (const QString& folder : folders)
        decisions.push_back(nameFolder(folder, ecsMD5).decision);

    EXPECT_EQ(questions.calls.size(), 2);  // one dialog, one question
    const std::vector<TargetDecision> expected{row.existingDecision, row.existingDecision, TargetDecision::Write,
                                               row.existingDecision};
    EXPECT_EQ(decisions, expected);
    EXPECT_EQ(naming.SkippedChecksumFiles, row.skipped);
    // Two rows per skip, so three skips give six rows, and index 2 is the message for the second
    // skipped folder, F2.
    EXPECT_EQ(log.rows.size(), static_cast<qsizetype>(row.skipped * 2));
    if (row.skipped > 0) {
        EXPECT_EQ(log.rows[2], skipRow(QStringLiteral("F2/F2.md5")));
    }

    // The next request asks again.
    naming.startRequest();
    // startRequest forgets the answer and the count, so F1 goes through dialog and question again
    // and the calls rise from 2 to 4.
    EXPECT_EQ(naming.LastOverwriteAnswer, mrNone);
    EXPECT_EQ(naming.SkippedChecksumFiles, 0);
    questions.saveAnswers = {tree.path(QStringLiteral("F1/F1.md5"))};
    questions.overwriteAnswers = {mrNo};
    nameFolder(folders[0], ecsMD5);
    EXPECT_EQ(questions.calls.size(), 4);
}

const ForAllCase kForAllCases[] = {
    {"NoToAll", mrNoToAll, TargetDecision::Skip, 3},
    {"YesToAll", mrYesToAll, TargetDecision::Write, 0},
};

INSTANTIATE_TEST_SUITE_P(Answers, ForAllTest, ::testing::ValuesIn(kForAllCases),
                         [](const ::testing::TestParamInfo<ForAllCase>& info) { return std::string(info.param.name); });

}  // namespace
