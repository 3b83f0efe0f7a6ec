// Drops onto the pair list, the button decisions, the preview and Clear.
#include "platform/core/files.h"
#include "tests/swap/swapfixture.h"

namespace {

using PairListTest = SwapTest;

TEST_F(PairListTest, OneFileOntoTheEmptyListEnablesOnlyClear)
{
    const String a = FDir.MakeFile("a.txt");
    Drop({a});

    EXPECT_EQ(LinesOf(FPairList), std::vector<String>{a});
    EXPECT_TRUE(FView.Clear);
    EXPECT_FALSE(FView.Execute);
    EXPECT_TRUE(LinesOf(FPreviewList).empty());
    EXPECT_EQ(FView.PairFits, 1);
    EXPECT_EQ(FView.PreviewFits, 0);
}

TEST_F(PairListTest, FilesDroppedOneAtATimeStackNewestFirstAndKeepTwo)
{
    const String a = FDir.MakeFile("one/a.txt");
    const String b = FDir.MakeFile("two/b.doc");
    const String c = FDir.MakeFile("c.txt");

    Drop({a});
    Drop({b});
    EXPECT_EQ(LinesOf(FPairList), (std::vector<String>{b, a}));
    EXPECT_TRUE(FView.Clear);
    EXPECT_TRUE(FView.Execute);
    // B's folder with A's base name and B's extension, then the reverse.
    EXPECT_EQ(LinesOf(FPreviewList), (std::vector<String>{Path("two/a.doc"), Path("one/b.txt")}));
    EXPECT_EQ(FView.PreviewFits, 1);

    Drop({c});
    EXPECT_EQ(LinesOf(FPairList), (std::vector<String>{c, b}));
    EXPECT_EQ(LinesOf(FPreviewList), (std::vector<String>{Path("b.txt"), Path("two/c.doc")}));
    EXPECT_EQ(FView.PairFits, 3);
}

TEST_F(PairListTest, DroppingAListedFileAgainKeepsTheOrderButRecomputes)
{
    const String a = FDir.MakeFile("a.txt");
    const String b = FDir.MakeFile("b.doc");
    Drop({a});
    Drop({b});
    FPreviewList.Add("成功しました(earlier)");
    ASSERT_TRUE(RemoveFile(b));

    Drop({a});

    EXPECT_EQ(LinesOf(FPairList), (std::vector<String>{b, a}));
    EXPECT_TRUE(FView.Clear);
    EXPECT_FALSE(FView.Execute);
    EXPECT_TRUE(LinesOf(FPreviewList).empty());
}

TEST_F(PairListTest, TwoDroppedTogetherReplaceThePairSecondOnTop)
{
    const String a = FDir.MakeFile("a.txt");
    const String b = FDir.MakeFile("b.txt");
    Drop({FDir.MakeFile("old.txt")});

    Drop({a, b});
    EXPECT_EQ(LinesOf(FPairList), (std::vector<String>{b, a}));
    EXPECT_TRUE(FView.Execute);

    // The same path twice is taken once.
    Drop({a, a});
    EXPECT_EQ(LinesOf(FPairList), std::vector<String>{a});
    EXPECT_FALSE(FView.Execute);
}

// Items that are not existing files are skipped; a path with a line break
// counts as no file even when one exists under it.
TEST_F(PairListTest, TwoDroppedTogetherSkipWhatIsNotAPlainFile)
{
    const String file = FDir.MakeFile("a.txt");
    const String folder = FDir.MakeFolder("folder");
    const String broken = MakeBrokenFile("line\nbreak.txt");
    const String carriage = MakeBrokenFile("carriage\rreturn.txt");
    struct Case {
        const char *name;
        String first, second;
        std::vector<String> pair;
        bool clear;
    };
    const Case cases[] = {
        {"file and folder", file, folder, {file}, true},
        {"folder and file", folder, file, {file}, true},
        {"two folders", folder, FDir.MakeFolder("other"), {}, false},
        {"missing and file", Path("missing.txt"), file, {file}, true},
        {"line feed", broken, file, {file}, true},
        {"carriage return", file, carriage, {file}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Drop({FDir.MakeFile("x.txt"), FDir.MakeFile("y.txt")});
        Drop({c.first, c.second});
        EXPECT_EQ(LinesOf(FPairList), c.pair);
        EXPECT_EQ(FView.Clear, c.clear);
        EXPECT_FALSE(FView.Execute);
        EXPECT_TRUE(LinesOf(FPreviewList).empty());
    }
}

TEST_F(PairListTest, ASingleFolderOrBrokenPathIsSkipped)
{
    for (const String &path :
         {FDir.MakeFolder("folder"), MakeBrokenFile("a\nb.txt"), Path("missing")}) {
        Drop({path});
        EXPECT_TRUE(LinesOf(FPairList).empty()) << path;
        EXPECT_FALSE(FView.Clear);
    }
}

// Besides CR and LF, many editors break lines at NEL and at the Unicode line
// and paragraph separators: a name holding any of them is no droppable file.
TEST_F(PairListTest, EveryKindOfLineBreakInTheNameSkipsAnExistingFile)
{
    const String file = FDir.MakeFile("a.txt");
    struct Case {
        const char *name;
        char16_t lineBreak;
    };
    std::vector<Case> cases = {
        {"next line (NEL)", u'\u0085'},
        {"line separator", u'\u2028'},
        {"paragraph separator", u'\u2029'},
    };
    if (ControlCharactersInNames)
        cases.insert(cases.begin(), {{"carriage return", u'\r'}, {"line feed", u'\n'}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const String broken = FDir.MakeFile("line" + String(c.lineBreak) + "break.txt");
        ASSERT_TRUE(FileExists(broken));
        FSwap.BtnClearClick();

        Drop({broken});
        EXPECT_TRUE(LinesOf(FPairList).empty());
        EXPECT_FALSE(FView.Clear);

        Drop({file, broken});
        EXPECT_EQ(LinesOf(FPairList), std::vector<String>{file});
        EXPECT_FALSE(FView.Execute);
    }
}

TEST_F(PairListTest, NoneOrThreeDroppedLeaveThePairButRecompute)
{
    const String a = FDir.MakeFile("a.txt");
    const String b = FDir.MakeFile("b.doc");
    Drop({a, b});
    ASSERT_TRUE(FView.Execute);

    Drop({});
    EXPECT_EQ(LinesOf(FPairList), (std::vector<String>{b, a}));
    EXPECT_TRUE(FView.Execute);
    EXPECT_EQ(FPreviewList.Count(), 2);

    ASSERT_TRUE(RemoveFile(a));
    Drop({FDir.MakeFile("c.txt"), FDir.MakeFile("d.txt"), FDir.MakeFile("e.txt")});
    EXPECT_EQ(LinesOf(FPairList), (std::vector<String>{b, a}));
    EXPECT_TRUE(FView.Clear);
    EXPECT_FALSE(FView.Execute);
    EXPECT_TRUE(LinesOf(FPreviewList).empty());
    EXPECT_EQ(FView.PairFits, 3);
}

// Each file keeps its folder and extension and takes the other's base name.
TEST_F(PairListTest, PreviewNames)
{
    struct Case {
        const char *row0, *row1;
        const char *new0, *new1;
        bool execute;
    };
    std::vector<Case> cases = {
        // Same base name in one folder: each would get its own name back.
        {"s/a.txt", "s/a.doc", "s/a.txt", "s/a.doc", false},
        // Base names that differ in letter case only are different names.
        {"c/Report.txt", "c/REPORT.doc", "c/REPORT.txt", "c/Report.doc", true},
        // Same base name in different folders.
        {"f1/a.txt", "f2/a.doc", "f1/a.txt", "f2/a.doc", true},
        {"n/README", "n/notes.txt", "n/notes", "n/README.txt", true},
        {"t/archive.tar.gz", "t/x.doc", "t/x.gz", "t/archive.tar.doc", true},
        {"p/.profile", "p/x.txt", "p/x.profile", "p/.txt", true},
        // A dot in a folder name never counts.
        {"d.old/name", "e/x.y.txt", "d.old/x.y", "e/name.txt", true},
    };
#ifndef _WIN32
    // On Linux '\' and ':' are ordinary characters of a name.
    cases.push_back({"w/C:a\\b.txt", "w/c.doc", "w/c.txt", "w/C:a\\b.doc", true});
#endif
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row0);
        Pair(FDir.MakeFile(c.row0), FDir.MakeFile(c.row1));
        EXPECT_EQ(LinesOf(FPreviewList), (std::vector<String>{Path(c.new0), Path(c.new1)}));
        EXPECT_EQ(FView.Execute, c.execute);
        EXPECT_TRUE(FView.Clear);
    }
}

TEST_F(PairListTest, ClearEmptiesBothListsAndDisablesBothButtons)
{
    Pair(FDir.MakeFile("a.txt"), FDir.MakeFile("b.txt"));
    FPreviewList.Add("成功しました(earlier)");
    const int fits = FView.PairFits + FView.PreviewFits;

    FSwap.BtnClearClick();

    EXPECT_TRUE(LinesOf(FPairList).empty());
    EXPECT_TRUE(LinesOf(FPreviewList).empty());
    EXPECT_FALSE(FView.Clear);
    EXPECT_FALSE(FView.Execute);
    EXPECT_EQ(FView.PairFits + FView.PreviewFits, fits);
}

} // namespace
