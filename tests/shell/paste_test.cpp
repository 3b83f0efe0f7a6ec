// Files copied in a file manager and pasted into the window arrive as a drop
// on the pair list: the desktops' clipboard formats, the paste keys, the drop
// rules, and a clipboard without files.
#include <QApplication>
#include <QClipboard>

#include "tests/shell/windowfixture.h"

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

    static void CopyFiles(const QStringList &paths)
    {
        QByteArray list;
        for (const QString &path : paths)
            list += QUrl::fromLocalFile(path).toEncoded() + "\r\n";
        Copy({{QStringLiteral("text/uri-list"), list}});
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
    const String a = MakeFile(QStringLiteral("a.txt"));
    const String b = MakeFile(QStringLiteral("b.doc"));
    const QByteArray urlA = QUrl::fromLocalFile(a).toEncoded();
    const QByteArray urlB = QUrl::fromLocalFile(b).toEncoded();
    const QString uriList = QStringLiteral("text/uri-list");
    const QString gnome = QStringLiteral("x-special/gnome-copied-files");
    struct TCase {
        const char *Desktop;
        std::vector<std::pair<QString, QByteArray>> Formats;
    };
    const TCase cases[] = {
        {"URL list", {{uriList, urlA + "\r\n" + urlB + "\r\n"}}},
        {"GNOME", {{gnome, "copy\n" + urlA + "\n" + urlB}}},
        {"GNOME, cut, ending in a line break", {{gnome, "cut\n" + urlA + "\n" + urlB + "\n"}}},
        {"KDE",
         {{uriList, urlA + "\r\n" + urlB + "\r\n"},
          {QStringLiteral("application/x-kde-cutselection"), "0"}}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Desktop);
        TMainForm &form = Show();
        Copy(c.Formats);
        Press();
        EXPECT_EQ(Rows(form.ListBox), (QStringList{b, a}));
        EXPECT_EQ(Rows(form.ListBoxN), (QStringList{Dir.Path(QStringLiteral("a.doc")),
                                                    Dir.Path(QStringLiteral("b.txt"))}));
        EXPECT_TRUE(form.BtnClear->Enabled());
        EXPECT_TRUE(form.BtnExecute->Enabled());
    }
}

TEST_F(PasteTest, EveryPasteKeyOfTheDesktopPastes)
{
    const String a = MakeFile(QStringLiteral("a.txt"));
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
        EXPECT_EQ(Rows(form.ListBox), QStringList{a});
    }
    // V alone is no paste.
    TMainForm &form = Show();
    Press(Qt::Key_V, Qt::NoModifier);
    EXPECT_EQ(form.ListBox->Items().Count(), 0);
}

TEST_F(PasteTest, APasteFollowsTheRulesOfADrop)
{
    const String a = MakeFile(QStringLiteral("a.txt"));
    const String b = MakeFile(QStringLiteral("b.txt"));
    const String c = MakeFile(QStringLiteral("c.txt"));
    const String folder = Dir.Path(QStringLiteral("sub"));
    QDir().mkpath(folder);
    TMainForm &form = Show();

    CopyFiles({a, b});
    Press();
    EXPECT_EQ(Rows(form.ListBox), (QStringList{b, a}));
    // One file goes on top.
    CopyFiles({c});
    Press();
    EXPECT_EQ(Rows(form.ListBox), (QStringList{c, b}));
    // Two replace the pair; a folder is skipped.
    CopyFiles({folder, a});
    Press();
    EXPECT_EQ(Rows(form.ListBox), QStringList{a});
    EXPECT_FALSE(form.BtnExecute->Enabled());
    // A missing file is skipped.
    CopyFiles({Dir.Path(QStringLiteral("missing.txt"))});
    Press();
    EXPECT_EQ(Rows(form.ListBox), QStringList{a});
}

TEST_F(PasteTest, AClipboardWithoutLocalFilesChangesNothing)
{
    const String a = MakeFile(QStringLiteral("a.txt"));
    const String b = MakeFile(QStringLiteral("b.txt"));
    TMainForm &form = Show();
    ASSERT_TRUE(DropOnPairList({a, b}));
    Click(form.BtnExecute);
    // A drop of no files would still rebuild the preview without the result line.
    const QStringList preview = Rows(form.ListBoxN);
    ASSERT_EQ(preview.size(), 3);

    const QString gnome = QStringLiteral("x-special/gnome-copied-files");
    const std::vector<std::vector<std::pair<QString, QByteArray>>> clipboards = {
        {},
        {{QStringLiteral("text/plain"), a.toUtf8()}},
        {{QStringLiteral("text/uri-list"), "https://example.org/a.txt\r\n"}},
        {{QStringLiteral("text/uri-list"), "file://elsewhere.example" + a.toUtf8() + "\r\n"}},
        {{gnome, "copy"}},
        {{gnome, "copy\nsftp://example.org/a.txt"}},
    };
    for (std::size_t i = 0; i < clipboards.size(); ++i) {
        SCOPED_TRACE(i);
        Copy(clipboards[i]);
        Press();
        EXPECT_EQ(Rows(form.ListBox), (QStringList{b, a}));
        EXPECT_EQ(Rows(form.ListBoxN), preview);
    }
    // Files again: the same key pastes them.
    CopyFiles({a, b});
    Press();
    EXPECT_EQ(form.ListBoxN->Items().Count(), 2);
}

} // namespace
