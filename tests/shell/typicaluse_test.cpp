// The typical use, end to end on the real window: two files dropped together,
// the preview, a click on 実行, the renamed files, the result line and the
// log entry, then クリア.

#include "platform/core/datetime.h"
#include "platform/core/files.h"
#include "tests/shell/windowfixture.h"

namespace {

// Pins the date formats and the clock, so that the stamps in the result line and the log can be
// compared as exact text.
class TypicalUseTest : public WindowTest {
protected:
    TypicalUseTest()
    {
        FSavedFormats = FormatSettings();
        FormatSettings() = {"%Y/%m/%d", "%H:%M:%S"};
        // Every reading gives 2024/03/05 14:07:09; the 123 milliseconds appear in neither format.
        SetClock([] { return TDateTime{2024, 3, 5, 14, 7, 9, 123}; });
    }
    ~TypicalUseTest() override
    {
        // This runs before the base class destroys the window, so the form's teardown already has
        // the clock reset.
        SetClock({});
        FormatSettings() = FSavedFormats;
    }

private:
    TFormatSettings FSavedFormats;
};

TEST_F(TypicalUseTest, DropPreviewExecuteLogThenClear)
{
    const String a = Dir.MakeFile("w/a.txt", "file a");
    const String b = Dir.MakeFile("v/b.doc", "file b");
    const String w = Dir.Path("w/");
    const String v = Dir.Path("v/");
    TMainForm &form = Create();
    form.Show();

    ASSERT_TRUE(DropOnPairList({a, b}));
    // The row order differs from the drop order: b, in v/, comes before a, in w/.
    EXPECT_EQ(Rows(form.ListBox), (std::vector<String>{b, a}));
    // Only the base names change places; folder and extension stay with each file, so v/b.doc
    // becomes v/a.doc.
    EXPECT_EQ(Rows(form.ListBoxN), (std::vector<String>{v + "a.doc", w + "b.txt"}));
    EXPECT_TRUE(form.BtnClear->Enabled());
    ASSERT_TRUE(form.BtnExecute->Enabled());

    Click(form.BtnExecute);
    // Neither new path equals an old one, so both old paths must be gone.
    EXPECT_FALSE(FileExists(a) || FileExists(b));
    EXPECT_EQ(ReadBytes(v + "a.doc"), "file b");
    EXPECT_EQ(ReadBytes(w + "b.txt"), "file a");
    // The result line joins the preview as a third row, after the two new paths.
    EXPECT_EQ(Rows(form.ListBoxN),
              (std::vector<String>{v + "a.doc", w + "b.txt", "成功しました(2024/03/05 14:07:09)"}));
    // The log is compared byte for byte: a UTF-8 byte-order mark, the stamp, one "old -> new" line
    // per file in list order, then an empty line, all with CRLF ends.
    EXPECT_EQ(ReadBytes(UserDataPath + "Ralvesto.log"),
              "\xEF\xBB\xBF" + Utf8("(2024/03/05 14:07:09)\r\n" + b + " -> " + v + "a.doc\r\n" + a +
                                    " -> " + w + "b.txt\r\n\r\n"));
    EXPECT_FALSE(form.BtnExecute->Enabled());
    // Checks the Qt widget itself as well, since the control's own property alone would not show
    // that the two agree.
    EXPECT_FALSE(WidgetOf(form.BtnExecute)->isEnabled());

    Click(form.BtnClear);
    EXPECT_EQ(form.ListBox->Items().Count(), 0);
    EXPECT_EQ(form.ListBoxN->Items().Count(), 0);
    EXPECT_FALSE(form.BtnClear->Enabled());
    EXPECT_FALSE(form.BtnExecute->Enabled());
}

TEST_F(TypicalUseTest, PairListTakesOnlyDragsOfLocalFiles)
{
    TMainForm &form = Create();
    QMimeData text;
    // The text looks like a path but carries no URL, so it must not count as a file.
    text.setText("/not/a/file");
    QWidget *viewport = WidgetOf<QListWidget>(form.ListBox)->viewport();
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    EXPECT_FALSE(enter.isAccepted());
    // Nor does the preview list take files.
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QtString(Dir.MakeFile("a.txt")))});
    QDragEnterEvent onPreview(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(WidgetOf<QListWidget>(form.ListBoxN)->viewport(), &onPreview);
    EXPECT_FALSE(onPreview.isAccepted());
}

} // namespace
