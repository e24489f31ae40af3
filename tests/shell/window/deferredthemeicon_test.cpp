// SPDX-License-Identifier: GPL-3.0-or-later
#include "deferredthemeicon.h"

#include <QApplication>
#include <QPixmap>
#include <QStyle>

#include <gtest/gtest.h>

// Qt decides whether to show an icon by asking whether it is null, so a
// deferred icon must answer exactly as the icon it stands for would.
TEST(DeferredThemeIconTest, AnswersAsTheIconItStandsFor)
{
    const QStyle* style = QApplication::style();
    struct Case {
        const char* name;
        int fallback;
        bool null;
    };
    for (const Case& c : {Case{"", -1, true},
                          Case{"zandel-no-such-icon", -1, true},
                          Case{"zandel-no-such-icon", QStyle::SP_DirOpenIcon, false},
                          Case{"", QStyle::SP_FileIcon, false}}) {
        SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(c.fallback));
        const QIcon icon = deferredThemeIcon(QString::fromLatin1(c.name), c.fallback, style);
        EXPECT_EQ(icon.isNull(), c.null);
        if (!c.null) {
            const QIcon copy = icon;
            EXPECT_FALSE(copy.pixmap(16, 16).isNull());
            EXPECT_FALSE(icon.actualSize(QSize(16, 16)).isEmpty());
        }
    }
}
