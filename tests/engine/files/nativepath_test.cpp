// SPDX-License-Identifier: GPL-3.0-or-later
// A path holding U+0000 reaches no file: every POSIX call would stop at the
// NUL and act on the path before it, another file or folder.
#include "nativepath.h"
#include "safefileops.h"
#include "testtree.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <sys/stat.h>

namespace {

struct NulPathCase {
    const char* name;
    QString tail;  // appended to the tree's "victim"
};

void PrintTo(const NulPathCase& c, std::ostream* os)
{
    *os << c.name;
}

const NulPathCase kNulPaths[] = {
    {"NulBeforeASubfolder", QStringLiteral("\u0000/harmless_sub/")},
    {"NulBeforeAName", QStringLiteral("\u0000/x.bin")},
    {"NulAtTheEnd", QStringLiteral("\u0000")},
    {"NulInsideTheName", QStringLiteral("\u0000more")},
};

class NulPathTest : public ::testing::TestWithParam<NulPathCase> {};

TEST_P(NulPathTest, NoCallReachesThePathBeforeTheNul)
{
    TestTree tree;
    tree.write(QStringLiteral("victim/keep.bin"), "keep");
    tree.mkdir(QStringLiteral("target"));
    const QString path = tree.path(QStringLiteral("victim")) + GetParam().tail;
    ASSERT_TRUE(path.contains(QChar(u'\0')));

    struct stat st {};
    EXPECT_NE(::lstat(nativePath(path).c_str(), &st), 0);
    EXPECT_EQ(errno, ENAMETOOLONG);
    // Joined to more, the refused name stays refused.
    EXPECT_NE(::lstat((nativePath(path) + "/x").c_str(), &st), 0);
    EXPECT_EQ(pathKind(path), PathKind::Missing);
    EXPECT_NE(renameNoReplace(path, tree.path(QStringLiteral("target/victim"))), 0);
    EXPECT_NE(::rmdir(nativePath(path).c_str()), 0);
    EXPECT_EQ(tree.read(QStringLiteral("victim/keep.bin")), QByteArray("keep"));
    EXPECT_FALSE(tree.exists(QStringLiteral("target/victim")));
}

INSTANTIATE_TEST_SUITE_P(Cases, NulPathTest, ::testing::ValuesIn(kNulPaths),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
