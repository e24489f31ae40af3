// SPDX-License-Identifier: GPL-3.0-or-later
#include "zandelmainfrm.h"

#include "languagetable.h"
#include "resourcestrings.h"
#include "windowharness.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Every settings page, in every language, at the smallest window the
// program is made for: nothing is cut and no page scrolls sideways.
//
// With ZANDEL_SETTINGS_SHOTS naming a folder, each page is also saved there
// as a picture ("<language>-<page>.png"), to look at.
class SettingsLayoutTest : public WindowFixture, public ::testing::WithParamInterface<int> {
protected:
    // The strings are reset after the base teardown, so one language's texts do not carry over
    // into the next test.
    void TearDown() override
    {
        WindowFixture::TearDown();
        resetResourceStrings();
    }

    // The language is chosen through the settings file and the copied language files, so both have
    // to be in place before the window is constructed. The helper returns a reference, which rules
    // out ASSERT macros here.
    TZandelMainFrm& openIn(int language)
    {
        const QString folder = path(QStringLiteral("languages"));
        QDir().mkpath(folder);
        for (int row = 0; row < kLanguageRows; ++row) {
            const QString name = languageFileName(row);
            EXPECT_TRUE(QFile::copy(QStringLiteral(ZANDEL_TEST_LANGUAGE_DIR "/") + name, folder + u'/' + name));
        }
        EXPECT_TRUE(writeTestFile(iniPath(), "[Options]\nLanguage=" + QByteArray::number(language) + "\n"));
        QDir().mkpath(path(QStringLiteral("program")));
        TZandelMainFrm::StartParameters start;
        start.iniLocation.programFilePath = path(QStringLiteral("program/zandel"));
        start.iniLocation.configHome = path(QStringLiteral("config"));
        start.iniLocation.folderWritable = [](const QString&) { return true; };
        start.languageFolder = folder;
        m_window = std::make_unique<TZandelMainFrm>(std::move(start));
        // Sized before it is shown, so the first layout already works with the small window;
        // waiting for exposure makes the measured sizes real ones.
        m_window->resize(1024, 700);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        return *m_window;
    }
};

// Controls whose text is drawn in one line: narrower than their text wants,
// they cut it.
bool showsOneLineOfText(const QWidget* widget)
{
    // Wrapped labels are judged by their height in clippedControls instead, and a label with a
    // picture has no line of text to cut.
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return !label->wordWrap() && !label->text().isEmpty() && label->pixmap().isNull();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return !button->text().isEmpty();
    return qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QComboBox*>(widget);
}

// What is cut on a page, one line per control.
QStringList clippedControls(QWidget* page)
{
    QStringList cut;
    QScrollArea* area = qobject_cast<QScrollArea*>(page);
    // In a scroll area the content is measured, not the area, since the area always fits its page.
    QWidget* content = area ? area->widget() : page;
    if (area && area->horizontalScrollBar()->isVisible())
        cut << QStringLiteral("%1 scrolls sideways: %2 wide in %3")
                   .arg(page->objectName())
                   .arg(content->minimumSizeHint().width())
                   .arg(area->viewport()->width());
    // Catches content that is too wide even where no sideways scroll bar is shown.
    if (content->width() > page->width())
        cut << QStringLiteral("%1 is wider than its page").arg(content->objectName());
    for (QWidget* widget : content->findChildren<QWidget*>()) {
        // Hidden controls have no meaningful size, and a separate window's geometry is not
        // relative to its parent.
        if (!widget->isVisibleTo(content) || widget->isWindow())
            continue;
        // The inner parts of lists, combo boxes and spin boxes are theirs.
        bool inner = false;
        for (QWidget* up = widget->parentWidget(); up && up != content; up = up->parentWidget()) {
            if (qobject_cast<QAbstractItemView*>(up) || qobject_cast<QComboBox*>(up)
                || qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QLineEdit*>(up))
                inner = true;
        }
        if (inner)
            continue;
        const QString name = QStringLiteral("%1 %2").arg(QString::fromLatin1(widget->metaObject()->className()),
                                                          widget->objectName());
        // The geometry is in the parent's coordinates: in a parent 200 wide, a child at x 150 and
        // 60 wide ends at 209, past the last column 199, and is reported.
        if (!widget->parentWidget()->rect().contains(widget->geometry()))
            cut << name + QStringLiteral(" lies outside its parent");
        if (showsOneLineOfText(widget) && widget->width() < widget->minimumSizeHint().width())
            cut << name + QStringLiteral(" is %1 wide, its text wants %2")
                              .arg(widget->width())
                              .arg(widget->minimumSizeHint().width());
        // A list's columns, but for the last, which takes the rest.
        if (const auto* tree = qobject_cast<const QTreeView*>(widget); tree && !tree->isHeaderHidden()) {
            // With three columns this looks at 0 and 1; a single column is never measured.
            for (int column = 0; column + 1 < tree->header()->count(); ++column) {
                // QTreeView makes this function protected while QAbstractItemView has it public,
                // hence the cast. It measures the rows and not the header text.
                const int wanted = static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(column);
                if (tree->columnWidth(column) < wanted)
                    cut << name + QStringLiteral(" cuts column %1: %2 wide, its rows want %3")
                                      .arg(column)
                                      .arg(tree->columnWidth(column))
                                      .arg(wanted);
            }
        }
        if (const auto* label = qobject_cast<const QLabel*>(widget);
            label && label->wordWrap() && label->height() < label->heightForWidth(label->width()))
            cut << name + QStringLiteral(" is cut at the bottom");
    }
    return cut;
}

TEST_P(SettingsLayoutTest, EveryPageFitsTheSmallestWindow)
{
    TZandelMainFrm& window = openIn(GetParam());
    // Without this check a language that failed to load would let the test measure another
    // language's texts and pass.
    ASSERT_EQ(window.iActiveLanguageIndex(), GetParam());
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pcMain"));
    auto* settingsPages = window.findChild<QTabWidget*>(QStringLiteral("pcSettings"));
    // The settings tab has to be the current one, as pages of a hidden tab are not laid out.
    pages->setCurrentWidget(window.findChild<QWidget*>(QStringLiteral("tsSettings")));
    const QString shots = qEnvironmentVariable("ZANDEL_SETTINGS_SHOTS");
    // Takes the part between the first and second dot of the language file's name for the
    // picture's name.
    const QString language = QString::fromLatin1(languageRows()[static_cast<size_t>(GetParam())].LngFilename)
                                 .section(u'.', 1, 1);
    for (int index = 0; index < settingsPages->count(); ++index) {
        settingsPages->setCurrentIndex(index);
        QWidget* page = settingsPages->widget(index);
        // Let every layout settle, the scroll area's bars included.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QTest::qWait(0);
        }
        SCOPED_TRACE(page->objectName().toStdString());
        const QStringList cut = clippedControls(page);
        // EXPECT lets the loop go on, so one run reports the cut controls of all pages.
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            EXPECT_TRUE(window.grab().save(QStringLiteral("%1/%2-%3.png").arg(shots, language).arg(index + 1)));
        }
    }
    // A layout may force the window to grow beyond the size asked for; the pages would then have
    // been measured with too much room.
    EXPECT_EQ(window.size(), QSize(1024, 700));
}

// Range leaves out its end, so the parameters run from 0 to kLanguageRows - 1, the valid rows of
// the table.
INSTANTIATE_TEST_SUITE_P(Languages, SettingsLayoutTest, ::testing::Range(0, kLanguageRows),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string name = languageRows()[static_cast<size_t>(info.param)].LngFilename;
                             // Drops the first character and everything from the next dot on: for
                             // a name of the form ".abc.x" the dot is found at 4, and the 3
                             // characters from 1 give "abc". gtest allows only letters, digits and
                             // underscores in these names.
                             name = name.substr(1, name.find('.', 1) - 1);
                             // Plain ASCII arithmetic that expects a lowercase first letter: 'd'
                             // is 100 - 97 + 65 = 68, which is 'D'.
                             name[0] = static_cast<char>(name[0] - 'a' + 'A');
                             return name;
                         });

}  // namespace
