// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmabout.h"
#include "helpfiles.h"

#include "settingsfile.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Tests the about box and the opening of help documents in an external editor. The about box tests
// set the texts, find the labels by object name and send mouse and key events to them. The help
// tests build a temporary folder with documents and a small script as editor, then compare the
// returned result and, in one case, the arguments the script recorded.
TEST(AboutBoxTest, VersionAndReleaseLinesFollowTheBuild)
{
    struct Case {
        bool preRelease;
        const char* version;
        const char* release;
    };
    const Case cases[] = {
        {false, "Zandel v0.1.0", "compiled and released: 2024-05-06."},
        {true, "Zandel v0.1.0BETA", "compiled: 2024-05-06."},
    };
    for (const Case& c : cases) {
        TfrmAbout box;
        box.setTexts(QStringLiteral("Zandel v0.1.0"), c.preRelease, QStringLiteral("2024-05-06"), QString());
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QString::fromLatin1(c.version));
        EXPECT_EQ(box.findChild<QLabel*>(QStringLiteral("lblrelease"))->text(), QString::fromLatin1(c.release));
        // The box is never shown, so isVisible() would be false in any case. isVisibleTo tells
        // whether the label itself was hidden, as it must be for an empty address.
        EXPECT_FALSE(box.findChild<QLabel*>(QStringLiteral("lblWebsite"))->isVisibleTo(&box));
    }
}

TEST(AboutBoxTest, CopyTextMarksTheLabelAndClickOrEscCloses)
{
    // Allocated on the heap because the box deletes itself when it closes.
    auto* box = new TfrmAbout;
    box->setTexts(QStringLiteral("Zandel v0.1.0"), false, QStringLiteral("2024-05-06"),
                  QStringLiteral("https://example.org/zandel/#Zandel"));
    box->show();
    auto* version = box->findChild<QLabel*>(QStringLiteral("lblVersion"));
    auto* website = box->findChild<QLabel*>(QStringLiteral("lblWebsite"));
    // The label drops the fragment after #, while the tooltip keeps the full address.
    EXPECT_EQ(website->text(), QStringLiteral("https://example.org/zandel/"));
    EXPECT_EQ(website->toolTip(), QStringLiteral("https://example.org/zandel/#Zandel"));

    QTest::mousePress(version, Qt::RightButton);
    EXPECT_TRUE(version->font().italic());
    EXPECT_TRUE(version->font().bold());
    auto* menu = box->findChild<QMenu*>(QStringLiteral("pumCopy"));
    // The menu is hidden before its action fires, so the box must still know which label was
    // pressed when the copy runs. The mark goes away only by the end of that.
    menu->hide();
    menu->actions().first()->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Zandel v0.1.0"));
    EXPECT_FALSE(version->font().italic());

    // A closed box is gone: the window's next "About" makes a new one.
    QPointer<TfrmAbout> first = box;
    QTest::mousePress(box->findChild<QLabel*>(QStringLiteral("lblDescription")), Qt::LeftButton);
    // Deferred deletion waits for an event loop that this test doesn't run, so the posted events
    // are delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());

    QPointer<TfrmAbout> second = new TfrmAbout;
    second->show();
    QTest::keyClick(second.data(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
}

// A folder with a help document whose path holds blanks, and editors of
// every kind the setting may name.
class HelpFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(docs());
        write(docs() + QStringLiteral("/readme.nfo"), "readme\n");
        // The script writes the number of its arguments and then each one on its own line, into a
        // file named like itself plus .args.
        write(editor(), "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"$0.args\"\n");
        QFile::setPermissions(editor(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Created without execute permission, to serve as the editor that can't be started.
        write(m_dir.filePath(QStringLiteral("notexec")), "#!/bin/sh\n");
    }

    QString docs() const { return m_dir.filePath(QStringLiteral("Program Files/doc folder")); }
    QString editor() const { return m_dir.filePath(QStringLiteral("fake editor")); }

    static void write(const QString& path, const QByteArray& content)
    {
        // The file closes when it leaves scope, so the script is complete before anything runs it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QTemporaryDir m_dir;
};

TEST_F(HelpFilesTest, EditorGetsThePathAsOneArgument)
{
    const QString document = docs() + QStringLiteral("/readme.nfo");
    ASSERT_EQ(openHelpDocument(document, editor()), HelpOpenResult::Started);
    QFile record(editor() + QStringLiteral(".args"));
    // Started only means that the editor was launched, so its output has to be waited for. The
    // shell creates the file before printf fills it, hence the size check as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return record.exists() && record.size() > 0; }, 5000));
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    // A path split at its blanks would give a count of at least 3, from "Program Files" and "doc
    // folder", instead of 1.
    EXPECT_EQ(QString::fromUtf8(record.readAll()), QStringLiteral("1\n") + document + u'\n');
}

TEST_F(HelpFilesTest, EditorSettingsDecideEnablingAndOutcome)
{
    struct Case {
        const char* what;
        QString setting;
        bool enabled;
        HelpOpenResult present;
    };
    // A bare command name is looked up on PATH, but a relative path with a slash is refused. "sh
    // -c true" is taken as one program name and not split into arguments, so it fails too.
    const Case cases[] = {
        {"absolute executable", editor(), true, HelpOpenResult::Started},
        {"command name on PATH", QStringLiteral("true"), true, HelpOpenResult::Started},
        {"missing path", m_dir.filePath(QStringLiteral("no-such-editor")), false, HelpOpenResult::StartFailed},
        {"not executable", m_dir.filePath(QStringLiteral("notexec")), false, HelpOpenResult::StartFailed},
        {"relative path", QStringLiteral("bin/true"), false, HelpOpenResult::StartFailed},
        {"shell line", QStringLiteral("sh -c true"), false, HelpOpenResult::StartFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(helpItemsEnabled(c.setting), c.enabled);
        EXPECT_EQ(openHelpDocument(docs() + QStringLiteral("/readme.nfo"), c.setting), c.present);
        // shortcuts.nfo is never created. Missing is expected even with an unusable editor, so the
        // document has to be checked before the editor.
        EXPECT_EQ(openHelpDocument(docs() + QStringLiteral("/shortcuts.nfo"), c.setting), HelpOpenResult::Missing);
    }
    // An empty setting, or the default that is not installed, leaves the
    // choice to the desktop.
    EXPECT_TRUE(helpItemsEnabled(QString()));
    EXPECT_TRUE(helpItemsEnabled(defaultEditChecksumFileApp()));
    // A link in the documents folder is not opened.
    QFile::link(QStringLiteral("/etc/hostname"), docs() + QStringLiteral("/changelog.nfo"));
    // The editor works here, so the result comes from the link alone, which is reported like an
    // absent file.
    EXPECT_EQ(openHelpDocument(docs() + QStringLiteral("/changelog.nfo"), editor()), HelpOpenResult::Missing);
    EXPECT_EQ(missingHelpFileMessage(QStringLiteral("readme.nfo")),
              QStringLiteral("Could not locate the requested helpfile 'readme.nfo' among the program's documents. "
                             "Make sure all files were installed into the program folder!"));
}

}  // namespace
