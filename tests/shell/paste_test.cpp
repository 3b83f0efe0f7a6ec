// Files copied in a file manager and pasted into the window arrive as a drop
// on the pair list: the desktops' clipboard formats, the paste keys, the drop
// rules, the files that a drop's or a paste's URLs name, and a clipboard
// without files.
#include <QApplication>
#include <QClipboard>

#include "tests/shell/windowfixture.h"
#include "tests/support/rawurilist.h"

namespace {

class PasteTest : public WindowTest {
protected:
    ~PasteTest() override { QGuiApplication::clipboard()->clear(); }

    // Shows the window and makes it the active one, as the user's is.
    TMainForm &Show()
    {
        TMainForm &form = Create();
        form.Show();
        QApplication::setActiveWindow(WidgetOf(&form));
        return form;
    }

    // Puts the data on the clipboard in one format per pair, as a file
    // manager does.
    static void Copy(const std::vector<std::pair<QString, QByteArray>> &formats)
    {
        auto *data = new QMimeData;
        for (const auto &[format, bytes] : formats)
            data->setData(format, bytes);
        QGuiApplication::clipboard()->setMimeData(data);
    }

    static void CopyFiles(const std::vector<String> &paths)
    {
        QByteArray list;
        for (const String &path : paths)
            list += QUrl::fromLocalFile(QtString(path)).toEncoded() + "\r\n";
        Copy({{"text/uri-list", list}});
    }

    // Presses the key where the focus is, Close by default.
    void Press(Qt::Key key = Qt::Key_V, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        WidgetOf(Form->BtnClose)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        // The drop message is posted, as the shell posts it.
        QCoreApplication::processEvents();
    }
};

TEST_F(PasteTest, EachDesktopsCopiedFilesArePastedAsADropOfThem)
{
    const String a = Dir.MakeFile("a.txt");
    const String b = Dir.MakeFile("b.doc");
    const QByteArray urlA = QUrl::fromLocalFile(QtString(a)).toEncoded();
    const QByteArray urlB = QUrl::fromLocalFile(QtString(b)).toEncoded();
    const QString uriList = "text/uri-list";
    const QString gnome = "x-special/gnome-copied-files";
    struct TCase {
        const char *Desktop;
        std::vector<std::pair<QString, QByteArray>> Formats;
    };
    const TCase cases[] = {
        {"URL list", {{uriList, urlA + "\r\n" + urlB + "\r\n"}}},
        {"GNOME", {{gnome, "copy\n" + urlA + "\n" + urlB}}},
        {"GNOME, cut, ending in a line break", {{gnome, "cut\n" + urlA + "\n" + urlB + "\n"}}},
        {"KDE",
         {{uriList, urlA + "\r\n" + urlB + "\r\n"}, {"application/x-kde-cutselection", "0"}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Desktop);
        TMainForm &form = Show();
        Copy(c.Formats);
        Press();
        EXPECT_EQ(Rows(form.ListBox), (std::vector<String>{b, a}));
        EXPECT_EQ(Rows(form.ListBoxN), (std::vector<String>{Dir.Path("a.doc"), Dir.Path("b.txt")}));
        EXPECT_TRUE(form.BtnClear->Enabled());
        EXPECT_TRUE(form.BtnExecute->Enabled());
    }
}

TEST_F(PasteTest, EveryPasteKeyOfTheDesktopPastes)
{
    const String a = Dir.MakeFile("a.txt");
    struct TCase {
        const char *Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    };
    for (const TCase &c : {TCase{"Ctrl+V", Qt::Key_V, Qt::ControlModifier},
                           TCase{"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}}) {
        SCOPED_TRACE(c.Name);
        TMainForm &form = Show();
        CopyFiles({a});
        Press(c.Key, c.Modifiers);
        EXPECT_EQ(Rows(form.ListBox), std::vector<String>{a});
    }
    // V alone is no paste.
    TMainForm &form = Show();
    Press(Qt::Key_V, Qt::NoModifier);
    EXPECT_EQ(form.ListBox->Items().Count(), 0);
}

TEST_F(PasteTest, APasteFollowsTheRulesOfADrop)
{
    const String a = Dir.MakeFile("a.txt");
    const String b = Dir.MakeFile("b.txt");
    const String c = Dir.MakeFile("c.txt");
    const String folder = Dir.Path("sub");
    ASSERT_TRUE(CreateDir(folder));
    TMainForm &form = Show();

    CopyFiles({a, b});
    Press();
    EXPECT_EQ(Rows(form.ListBox), (std::vector<String>{b, a}));
    // One file goes on top.
    CopyFiles({c});
    Press();
    EXPECT_EQ(Rows(form.ListBox), (std::vector<String>{c, b}));
    // Two replace the pair; a folder is skipped.
    CopyFiles({folder, a});
    Press();
    EXPECT_EQ(Rows(form.ListBox), std::vector<String>{a});
    EXPECT_FALSE(form.BtnExecute->Enabled());
    // A missing file is skipped.
    CopyFiles({Dir.Path("missing.txt")});
    Press();
    EXPECT_EQ(Rows(form.ListBox), std::vector<String>{a});
}

// A URL names the one file that it spells, or none: one that holds a NUL or
// an escaped '/' is skipped (the name cut at the NUL, or the part after the
// slash, would be another file), and one file in two spellings is one entry,
// so 実行 never renames a file that was not given, nor one file twice.
TEST_F(PasteTest, DroppedAndPastedUrlsNameOnlyTheFilesTheySpell)
{
    struct TCase {
        const char *Name;
        QByteArray Urls;                // a URL a line; {P} stands for the folder's path
        std::vector<const char *> Rows; // names in the folder
    };
    const TCase cases[] = {
        {"an escaped NUL", "file://{P}/a.txt%00.evil\r\nfile://{P}/b.txt\r\n", {"b.txt"}},
        {"an escaped NUL alone", "file://{P}/a.txt%00\r\n", {}},
        {"an escaped slash", "file://{P}/sub%2Fx.txt\r\nfile://{P}/b.txt\r\n", {"b.txt"}},
        {"an escaped slash in lower case", "file://{P}/sub%2fx.txt\r\n", {}},
        {"one file in two spellings", "file://{P}/./a.txt\r\nfile:///{P}/a.txt\r\n", {"a.txt"}},
        {"two files in spellings that collapse",
         "file://localhost{P}/.//./a.txt\r\nfile://{P}/%2E/b.txt\r\n",
         {"b.txt", "a.txt"}},
        {"an escaped percent sign", "file://{P}/%252F.txt\r\n", {"%2F.txt"}},
        {"a way back", "file://{P}/sub/../a.txt\r\n", {"sub/../a.txt"}},
    };
    for (const bool paste : {false, true}) {
        for (const TCase &c : cases) {
            SCOPED_TRACE(std::string(paste ? "paste: " : "drop: ") + c.Name);
            const TTempFolder files;
            for (const char *name : {"a.txt", "b.txt", "sub/x.txt", "%2F.txt"})
                files.MakeFile(name);
            const std::vector<String> entries = FolderEntries(files.Path());
            const QByteArray folder =
                QUrl::fromLocalFile(QtString(files.Path())).path(QUrl::FullyEncoded).toUtf8();
            const QByteArray urls = QByteArray(c.Urls).replace("{P}", folder);
            TLines rows;
            for (const char *name : c.Rows)
                rows.push_back(files.Path(name));

            TMainForm &form = Show();
            if (paste) {
                QGuiApplication::clipboard()->setMimeData(new TRawUriList(urls));
                Press();
            } else {
                EXPECT_EQ(DropDataOnPairList(TRawUriList(urls)), !rows.empty());
            }
            EXPECT_EQ(Rows(form.ListBox), rows);
            EXPECT_EQ(form.BtnExecute->Enabled(), rows.size() == 2);
            // Whatever was taken, after 実行 the folder holds the same names: no
            // file is left under its temporary name.
            Click(form.BtnExecute);
            EXPECT_EQ(FolderEntries(files.Path()), entries);
        }
    }
}

TEST_F(PasteTest, AClipboardWithoutLocalFilesChangesNothing)
{
    const String a = Dir.MakeFile("a.txt");
    const String b = Dir.MakeFile("b.txt");
    TMainForm &form = Show();
    ASSERT_TRUE(DropOnPairList({a, b}));
    Click(form.BtnExecute);
    // A drop of no files would still rebuild the preview without the result line.
    const std::vector<String> preview = Rows(form.ListBoxN);
    ASSERT_EQ(preview.size(), 3u);

    const QString gnome = "x-special/gnome-copied-files";
    const std::vector<std::vector<std::pair<QString, QByteArray>>> clipboards = {
        {},
        {{"text/plain", QtString(a).toUtf8()}},
        {{"text/uri-list", "https://example.org/a.txt\r\n"}},
        {{"text/uri-list", "file://elsewhere.example" + QtString(a).toUtf8() + "\r\n"}},
        {{gnome, "copy"}},
        {{gnome, "copy\nsftp://example.org/a.txt"}},
    };
    for (std::size_t i = 0; i < clipboards.size(); ++i) {
        SCOPED_TRACE(i);
        Copy(clipboards[i]);
        Press();
        EXPECT_EQ(Rows(form.ListBox), (std::vector<String>{b, a}));
        EXPECT_EQ(Rows(form.ListBoxN), preview);
    }
    // Files again: the same key pastes them.
    CopyFiles({a, b});
    Press();
    EXPECT_EQ(form.ListBoxN->Items().Count(), 2);
}

} // namespace
