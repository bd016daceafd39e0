/*
 * Table tests for the path helpers, which work on the text alone. Each test passes one helper and
 * its pairs of input and expected output to Check. Both kinds of slash count as separators
 * throughout, and empty input is among the cases for most helpers.
 */
#include "Core/File/Path.h"

#include <gtest/gtest.h>

namespace file {
namespace {

struct Case {
    const char16_t* path;
    const char16_t* expected;
};

// Takes a plain function pointer, so it fits helpers that map one string to another. The trace
// names the input that failed.
void Check(base::WString (*function)(const base::WString&), std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(base::ToNarrow(base::ENCODING_UTF8, c.path));
        EXPECT_EQ(function(c.path), c.expected);
    }
}

TEST(Path, GetFileName) {
    Check(GetFileName, {{u"a/b/c.txt", u"c.txt"},
                        {u"a/b\\c.txt", u"c.txt"},
                        {u"a\\b/c.txt", u"c.txt"},
                        {u"c.txt", u"c.txt"},
                        {u"a/b/", u""},
                        {u"", u""}});
}

// Only the last dot counts, and only after the last slash. A dot that starts the name does not
// begin an extension here.
TEST(Path, GetNameWithoutExtension) {
    Check(GetNameWithoutExtension, {{u"dir/name.tar.gz", u"name.tar"},
                                    {u"a.b/c", u"c"},
                                    {u"a.b\\c", u"c"},
                                    {u"dir/.hidden", u".hidden"},
                                    {u".hidden", u".hidden"},
                                    {u"file.", u"file"},
                                    {u"plain", u"plain"},
                                    {u"", u""}});
}

// The dot is part of the result. For .hidden this returns the whole name, as
// GetNameWithoutExtension does, so joining the two does not always rebuild the file name.
TEST(Path, GetExtension) {
    Check(GetExtension, {{u"dir/name.tar.gz", u".gz"},
                         {u"a.b/c", u""},
                         {u"a.b\\c", u""},
                         {u"dir/.hidden", u".hidden"},
                         {u"file.", u"."},
                         {u"x.PNG", u".PNG"},
                         {u"plain", u""}});
}

// The closing slash stays, in the style it was given.
TEST(Path, GetFolder) {
    Check(GetFolder, {{u"a/b/c.txt", u"a/b/"}, {u"a\\b\\c.txt", u"a\\b\\"}, {u"c.txt", u""}, {u"/x", u"/"}});
}

// The rest counts only if a slash follows the colon: C:x/z.dat gives nothing, while C:/ gives the
// slash.
TEST(Path, GetFolderWithoutDrive) {
    Check(GetFolderWithoutDrive, {{u"C:/x/y/z.dat", u"/x/y/"},
                                  {u"C:\\x\\z.dat", u"\\x\\"},
                                  {u"C:x/z.dat", u""},
                                  {u"x/y/z.dat", u"x/y/"},
                                  {u"z.dat", u""},
                                  {u"C:", u""},
                                  {u"C:/", u"/"}});
}

// A path made only of slashes becomes empty, so the root is lost.
TEST(Path, TrimTrailingSlashes) {
    Check(TrimTrailingSlashes,
          {{u"a/b/\\/", u"a/b"}, {u"//", u""}, {u"a/b", u"a/b"}, {u"", u""}, {u"/a", u"/a"}});
}

TEST(Path, SlashesAndFolders) {
    Check(ToForwardSlashes, {{u"a\\b/c\\", u"a/b/c/"}, {u"", u""}});
    // Ends in exactly one slash, except that an empty or all-slash folder stays empty. AppendSlash
    // below makes no such check and turns an empty string into a slash.
    Check(NormalizeFolder, {{u"a\\b\\", u"a/b/"},
                            {u"a/b", u"a/b/"},
                            {u"a/b///", u"a/b/"},
                            {u"", u""},
                            {u"\\/", u""},
                            {u"/abs", u"/abs/"}});
    Check(AppendSlash, {{u"a", u"a/"}, {u"", u"/"}, {u"a/", u"a//"}});
}

}  // namespace
}  // namespace file
