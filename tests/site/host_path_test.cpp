/*
 * Checks how host paths are joined, trimmed and split, mostly through tables of input and expected
 * text. The separator is an argument, so '/' and '\\' hosts share the same functions, and the root
 * keeps its separator in each of them.
 */
#include "site/host_path.h"

#include <gtest/gtest.h>

namespace {

// ".." removes the last component and stops at the root. A name that is itself absolute replaces
// the folder, and a drive letter counts as absolute even where the separator is '/'. An empty name
// leaves the folder with a separator at its end.
TEST(HostPath, Join) {
    const struct {
        const char* dir;
        const char* name;
        char separator;
        const char* expected;
    } cases[] = {
        {"/a/b", "..", '/', "/a"},       {"/a", "..", '/', "/"},
        {"/", "..", '/', "/"},           {"/a/", "x", '/', "/a/x"},
        {"/a", "x", '/', "/a/x"},        {"/a", "/x", '/', "/x"},
        {"\\a", "c:\\x", '\\', "c:\\x"}, {"\\a", "b", '\\', "\\a\\b"},
        {"\\a\\b", "..", '\\', "\\a"},   {"/a", "c:\\x", '/', "c:\\x"},
        {"/a", "c", '/', "/a/c"},        {"", "x", '/', "/x"},
        {"/a", "", '/', "/a/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinHostPath(c.dir, c.name, c.separator), c.expected) << c.dir << " + " << c.name;
}

TEST(HostPath, TrailingSeparatorsGoButTheRootStays) {
    EXPECT_EQ(WithoutTrailingSeparator("/www/", '/'), "/www");
    EXPECT_EQ(WithoutTrailingSeparator("/www//", '/'), "/www");
    EXPECT_EQ(WithoutTrailingSeparator("/", '/'), "/");
    EXPECT_EQ(WithoutTrailingSeparator("c:\\", '\\'), "c:\\");
    EXPECT_EQ(WithoutTrailingSeparator("\\a\\", '\\'), "\\a");
}

// A path without a separator belongs to the root, and one that ends in a separator has an empty
// leaf.
TEST(HostPath, Split) {
    const struct {
        const char* path;
        char separator;
        const char* folder;
        const char* leaf;
    } cases[] = {
        {"/x.htm", '/', "/", "x.htm"},
        {"/www/img/a.gif", '/', "/www/img", "a.gif"},
        {"\\www\\a.htm", '\\', "\\www", "a.htm"},
        {"/www/", '/', "/www", ""},
        {"plain", '/', "/", "plain"},
    };
    for (const auto& c : cases) {
        const HostPathParts parts = SplitHostPath(c.path, c.separator);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.leaf, c.leaf) << c.path;
    }
}

} // namespace
