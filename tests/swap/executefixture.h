// The fixture of the Execute tests: every file under the temporary folder, and
// the table of where each file stands after a swap.
#pragma once

#include <map>

#include "platform/core/files.h"
#include "tests/swap/swapfixture.h"

inline const String Stamp = "(2024/03/05 14:07:09)";
inline const String Success = "成功しました";
inline const String Failure = "失敗しました";

class ExecuteTest : public SwapTest {
protected:
    // Every file under the temporary folder, by its path relative to it.
    std::map<String, TBytes> Files() const
    {
        std::map<String, TBytes> files;
        AddFiles(files, String());
        return files;
    }

    // Runs every case of the table in turn in the emptied folder.
    void CheckSwapCases();

private:
    void AddFiles(std::map<String, TBytes> &files, const String &folder) const
    {
        for (const String &name : FolderEntries(FDir.Path(folder))) {
            const String relative = folder.IsEmpty() ? name : folder + u'/' + name;
            if (DirectoryExists(FDir.Path(relative)))
                AddFiles(files, relative);
            else
                files[relative] = Content(FDir.Path(relative));
        }
    }
};

struct SwapCase {
    const char *name;
    const char *path0, *path1; // pair rows 0 and 1
    const char *blocker;       // an unrelated file already there, or null
    const char *at0, *at1;     // where file 0 and file 1 stand afterwards
    bool success;
    bool executeAfter;
};

inline const SwapCase SwapCases[] = {
    {"one folder, one extension", "a.txt", "b.txt", nullptr, "b.txt", "a.txt", true, true},
    {"different extensions", "a.txt", "b.doc", nullptr, "b.txt", "a.doc", true, false},
    {"different folders", "one/a.txt", "two/b.doc", nullptr, "one/b.txt", "two/a.doc", true, false},
    {"temporary path taken", "a.txt", "b.txt", "b.txt.temp", "a.txt", "b.txt", false, true},
    {"new path 0 taken", "a.txt", "b.doc", "b.txt", "a.txt", "b.doc.temp", false, false},
    {"new path 1 taken", "a.txt", "b.doc", "a.doc", "b.txt", "b.doc.temp", false, false},
};

inline void ExecuteTest::CheckSwapCases()
{
    for (const SwapCase &c : SwapCases) {
        SCOPED_TRACE(c.name);
        EmptyFolder(FDir.Path());
        const String path0 = FDir.MakeFile(c.path0, "file 0");
        const String path1 = FDir.MakeFile(c.path1, "file 1");
        if (c.blocker)
            FDir.MakeFile(c.blocker, "blocker");
        Pair(path0, path1);
        std::vector<String> preview = LinesOf(FPreviewList);
        ASSERT_TRUE(FView.Execute);

        FSwap.BtnExecuteClick();

        std::map<String, TBytes> expected{{c.at0, "file 0"}, {c.at1, "file 1"}};
        if (c.blocker)
            expected[c.blocker] = "blocker";
        EXPECT_EQ(Files(), expected);
        EXPECT_EQ(LinesOf(FPairList), (std::vector<String>{path0, path1}));
        preview.push_back((c.success ? Success : Failure) + Stamp);
        EXPECT_EQ(LinesOf(FPreviewList), preview);
        EXPECT_EQ(FView.Execute, c.executeAfter);
        EXPECT_TRUE(FView.Clear);
    }
}
