// The program's window on real windows: built, shown and driven as a person
// drives it, down to the files on disk.
#include <gtest/gtest.h>
#include <stdexcept>

#include <cstdlib>

#include "platform/core/exceptions.h"
#include "platform/core/paths.h"
#include "shell/mainform.h"
#include "tests/support/errorboxes.h"
#include "tests/support/tempfolder.h"
#include "tests/win32gui/traced.h"
#include "tolvik/tolvik.h"

namespace {

// The name as the system's file calls take it without any rule applied: the
// tests make and read their files this way.
String Verbatim(const String &path)
{
    return u"\\\\?\\" + path;
}

bool Exists(const String &path)
{
    return ::GetFileAttributesW(PChar(Verbatim(path))) != INVALID_FILE_ATTRIBUTES;
}

// The content of the file, or "<none>" when there is no file.
TBytes Content(const String &path)
{
    try {
        return ReadBytes(Verbatim(path));
    } catch (const std::runtime_error &) {
        return "<none>";
    }
}

class MainFormTest : public testing::Test {
protected:
    MainFormTest()
    {
        UserDataPath = Data.Path() + u'\\';
        Form = new TMainForm(nullptr);
    }
    ~MainFormTest() override
    {
        delete Form;
        UserDataPath = String();
    }

    // Files dropped on the pair list as the shell drops them.
    void Drop(std::vector<String> Files)
    {
        PostMessageW(Form->ListBox->Handle(), WM_DROPFILES,
                     WPARAM(CreateFileDrop(std::move(Files), {10, 10})), 0);
        ProcessMessages();
    }

    std::vector<String> PairRows() const
    {
        std::vector<String> rows;
        for (int i = 0; i < Form->ListBox->Items().Count(); ++i)
            rows.push_back(Form->ListBox->Items()[i]);
        return rows;
    }

    TTempFolder Data;
    TTempFolder Work;
    TErrorBoxes Boxes;
    TMainForm *Form = nullptr;
};

TEST_F(MainFormTest, DroppingTwoFilesAndClickingExecuteSwapsTheirNamesOnDisk)
{
    WriteBytes(Work.Path("a.txt"), "first");
    WriteBytes(Work.Path("b.doc"), "second");
    Form->Show();

    Drop({Work.Path("a.txt"), Work.Path("b.doc")});
    ASSERT_EQ(Form->ListBox->Items().Count(), 2);
    EXPECT_EQ(Form->ListBoxN->Items()[0], Work.Path("a.doc"));
    EXPECT_EQ(Form->ListBoxN->Items()[1], Work.Path("b.txt"));
    EXPECT_TRUE(IsWindowEnabled(Form->BtnExecute->Handle()));

    SendMessageW(Form->BtnExecute->Handle(), BM_CLICK, 0, 0);

    EXPECT_EQ(ReadBytes(Work.Path("b.txt")), "first");
    EXPECT_EQ(ReadBytes(Work.Path("a.doc")), "second");
    ASSERT_EQ(Form->ListBoxN->Items().Count(), 3);
    EXPECT_EQ(Form->ListBoxN->Items()[2].SubString(0, 7), String("成功しました("));
    EXPECT_FALSE(IsWindowEnabled(Form->BtnExecute->Handle()));
    EXPECT_TRUE(Boxes.Items.empty());
}

TEST_F(MainFormTest, TheWindowKeepsItsHeightAndGivesThePairListHalfItsWidth)
{
    Form->Show();
    const HWND wnd = Form->Handle();
    RECT rect{};
    GetWindowRect(wnd, &rect);
    EXPECT_EQ(rect.bottom - rect.top, 200);

    Form->SetWidth(907);
    Form->SetBounds(Form->Left(), Form->Top(), Form->Width(), 400);
    GetWindowRect(wnd, &rect);
    EXPECT_EQ(rect.right - rect.left, 907);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    EXPECT_EQ(Form->ListBox->Width(), 453);
    RECT list{};
    GetWindowRect(Form->ListBox->Handle(), &list);
    EXPECT_EQ(list.right - list.left, 453);
}

TEST_F(MainFormTest, FocusMovesThroughTheControlsInTabOrder)
{
    Form->BtnExecute->SetEnabled(true);
    Form->BtnClear->SetEnabled(true);
    const HWND form = Form->Handle();
    std::vector<HWND> chain;
    HWND wnd = nullptr;
    for (int i = 0; i < 6; ++i)
        chain.push_back(wnd = GetNextDlgTabItem(form, wnd, FALSE));
    EXPECT_EQ(chain, (std::vector<HWND>{Form->BtnExecute->Handle(), Form->BtnClear->Handle(),
                                        Form->BtnClose->Handle(), Form->ChkLog->Handle(),
                                        Form->ListBox->Handle(), Form->ListBoxN->Handle()}));
}

TEST_F(MainFormTest, CloseButtonSavesTheSettingsAndHidesTheWindow)
{
    Form->Show();
    SendMessageW(Form->BtnClose->Handle(), BM_CLICK, 0, 0);
    EXPECT_FALSE(Form->Visible());
    const TBytes settings = ReadBytes(UserDataPath + "Ralvesto.ini");
    EXPECT_NE(settings.find("Width=" + std::to_string(Form->Width())), TBytes::npos);
}

// A folder in the settings file's place is no missing file: the start-up says
// that it cannot be read, and the window opens all the same, the log on.
TEST_F(MainFormTest, SettingsThatAreAFolderShowTheOpenErrorAtStartUp)
{
    delete Form;
    Form = nullptr;
    const String settings = UserDataPath + "Ralvesto.ini";
    ASSERT_TRUE(CreateDirectoryW(PChar(Verbatim(settings)), nullptr));
    Form = new TMainForm(nullptr);
    ASSERT_EQ(Boxes.Items.size(), 1u);
    EXPECT_EQ(Boxes.Items[0].second, "ファイル " + settings + " は開けません。 " +
                                         SystemErrorText(ERROR_ACCESS_DENIED) + u' ');
    EXPECT_TRUE(Form->ChkLog->Checked());
    Form->Show();
    EXPECT_TRUE(Form->Visible());
    EXPECT_TRUE(Exists(settings));
}

// The window at the density of the run: 96 in the suite's own prefix, 144
// and 192 where the density script sets the prefix's (win32gui/densities.sh).
class MainFormDensityTest : public MainFormTest {
protected:
    // The density that the run set up; a setting that Wine ignored fails the
    // test instead of testing 96 again.
    static UINT ExpectedDpi()
    {
        const char *value = std::getenv("RALVESTO_EXPECTED_DPI");
        return value ? UINT(std::atoi(value)) : 96;
    }

    static int OuterWidth(HWND Wnd)
    {
        RECT rect{};
        GetWindowRect(Wnd, &rect);
        return rect.right - rect.left;
    }

    static int OuterHeight(HWND Wnd)
    {
        RECT rect{};
        GetWindowRect(Wnd, &rect);
        return rect.bottom - rect.top;
    }

    // The frame's share of the width.
    static int FrameWidth(HWND Wnd)
    {
        RECT client{};
        GetClientRect(Wnd, &client);
        return OuterWidth(Wnd) - client.right;
    }
};

// Made as narrow as the system lets it, by the program or by a drag (both
// ask the window for its limits), the window keeps the designed client width
// scaled to its density, also after moving to a monitor of another density;
// the height stays 200 device pixels at any density.
TEST_F(MainFormDensityTest, TheMinimumWidthIsTheDesignScaledToTheDensity)
{
    Form->Show();
    const HWND wnd = Form->Handle();
    const UINT dpi = GetDpiForWindow(wnd);
    ASSERT_EQ(dpi, ExpectedDpi());

    const auto expectMinimum = [&](UINT current) {
        SCOPED_TRACE(testing::Message() << current << " dots per inch");
        const int minimum = MulDiv(592, int(current), 96) + FrameWidth(wnd);
        MINMAXINFO info{};
        SendMessageW(wnd, WM_GETMINMAXINFO, 0, LPARAM(&info));
        EXPECT_EQ(info.ptMinTrackSize.x, minimum);
        EXPECT_EQ(info.ptMinTrackSize.y, 200);
        EXPECT_EQ(info.ptMaxTrackSize.y, 200);

        SetWindowPos(wnd, nullptr, 0, 0, 100, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        EXPECT_EQ(OuterWidth(wnd), minimum);
        EXPECT_EQ(Form->Width(), minimum);
        EXPECT_EQ(OuterHeight(wnd), 200);
    };
    expectMinimum(dpi);
    // Moved to monitors of the other densities, and back.
    UINT current = dpi;
    for (const UINT moved : {96u, 144u, 192u, dpi}) {
        if (moved == current)
            continue;
        RECT suggested{};
        GetWindowRect(wnd, &suggested);
        SendMessageW(wnd, WM_DPICHANGED, MAKEWPARAM(moved, moved), LPARAM(&suggested));
        expectMinimum(current = moved);
    }
}

// A width saved at 96 dots per inch is narrower than the design at 144 or
// 192: the window opens at least at its scaled minimum, and the panel's
// controls stand whole and side by side in the client area.
TEST_F(MainFormDensityTest, AWidthSavedAt96KeepsThePanelsControlsWhole)
{
    delete Form;
    Form = nullptr;
    WriteBytes(UserDataPath + "Ralvesto.ini", "[Window]\r\nWidth=602\r\n");
    Form = new TMainForm(nullptr);
    Form->Show();
    const HWND wnd = Form->Handle();
    const int dpi = int(GetDpiForWindow(wnd));
    ASSERT_EQ(UINT(dpi), ExpectedDpi());
    EXPECT_GE(OuterWidth(wnd), MulDiv(592, dpi, 96) + FrameWidth(wnd));

    RECT client{};
    GetClientRect(wnd, &client);
    struct Case {
        const char *Name;
        TWinControl *Control;
        int Width; // designed, at 96 dots per inch
        bool Fills;
    };
    const Case cases[] = {{"クリア", Form->BtnClear, 150, false},
                          {"実行", Form->BtnExecute, 150, false},
                          {"ログを有効にする", Form->ChkLog, 142, true},
                          {"終了", Form->BtnClose, 150, false}};
    int left = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        RECT rect{};
        GetWindowRect(c.Control->Handle(), &rect);
        MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT *>(&rect), 2);
        EXPECT_GE(rect.left, left);
        EXPECT_LE(rect.right, client.right);
        EXPECT_GE(rect.top, 0);
        EXPECT_LE(rect.bottom, client.bottom);
        const int width = MulDiv(c.Width, dpi, 96);
        if (c.Fills)
            EXPECT_GE(rect.right - rect.left, width);
        else
            EXPECT_EQ(rect.right - rect.left, width);
        left = rect.right;
    }
}

// A folder of 150 units in the work folder, and in it the name that makes a
// path of 300 units.
struct TLongPath {
    explicit TLongPath(const TTempFolder &work)
        : Folder(work.Path(String(std::u16string(150, u'f')))),
          Path(Folder + u'\\' + String(std::u16string(300 - Folder.Length() - 1, u'g')))
    {
        ::CreateDirectoryW(PChar(Verbatim(Folder)), nullptr);
    }
    String Folder;
    String Path;
};

// Names that the Win32 path rules would read as another file's: the file the
// shell named is the one renamed, and the lists and the log show the name as
// it came.
TEST_F(MainFormTest, TheDroppedNameIsTheFileThatIsSwappedAndLogged)
{
    Form->ChkLog->SetChecked(true);
    Form->Show();
    const TLongPath longPath(Work);
    const String b = Work.Path("b.doc");
    const struct {
        const char *Name;
        String Dropped;
        String Beside; // what the Win32 rules would take for the dropped name
        String New0;   // b.doc's new name
        String New1;   // the dropped file's new name
    } cases[] = {
        {"trailing dot", Work.Path("notes."), Work.Path("notes"), Work.Path("notes.doc"),
         Work.Path("b.")},
        {"trailing space", Work.Path("notes "), Work.Path("notes"), Work.Path("notes .doc"),
         Work.Path("b")},
        {"a device's name", Work.Path("nul.txt"), String(), Work.Path("nul.doc"),
         Work.Path("b.txt")},
        {"300 units", longPath.Path, longPath.Path.SubString(0, MAX_PATH),
         Work.Path(ExtractFileName(longPath.Path) + ".doc"), longPath.Folder + u"\\b"},
        {"300 units, nothing at the first 260", longPath.Path, String(),
         Work.Path(ExtractFileName(longPath.Path) + ".doc"), longPath.Folder + u"\\b"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(b, "b");
        WriteBytes(Verbatim(c.Dropped), "dropped");
        if (!c.Beside.IsEmpty())
            WriteBytes(Verbatim(c.Beside), "beside");

        Drop({c.Dropped, b});
        EXPECT_EQ(PairRows(), (std::vector<String>{b, c.Dropped}));
        ASSERT_EQ(Form->ListBoxN->Items().Count(), 2);
        EXPECT_EQ(Form->ListBoxN->Items()[0], c.New0);
        EXPECT_EQ(Form->ListBoxN->Items()[1], c.New1);
        ASSERT_TRUE(IsWindowEnabled(Form->BtnExecute->Handle()));

        SendMessageW(Form->BtnExecute->Handle(), BM_CLICK, 0, 0);
        EXPECT_EQ(Form->ListBoxN->Items()[2].SubString(0, 7), String("成功しました("));
        EXPECT_EQ(Content(c.New0), "b");
        EXPECT_EQ(Content(c.New1), "dropped");
        EXPECT_FALSE(Exists(c.Dropped));
        EXPECT_FALSE(Exists(b));
        if (!c.Beside.IsEmpty()) {
            EXPECT_EQ(Content(c.Beside), "beside");
        }
        const TBytes log = Content(Data.Path("Ralvesto.log"));
        EXPECT_NE(
            log.find(Utf8(b + " -> " + c.New0 + "\r\n" + c.Dropped + " -> " + c.New1 + "\r\n\r\n")),
            TBytes::npos)
            << log;

        for (const String &path : {c.New0, c.New1, c.Beside, Data.Path("Ralvesto.log")})
            ::DeleteFileW(PChar(Verbatim(path)));
    }
    EXPECT_TRUE(Boxes.Items.empty());
}

// Names that the system would normalise before reading them: each names no
// file as it is spelled, so it is skipped like a missing file, and the twin
// that the normalised reading hits is never taken, however it is clicked.
TEST_F(MainFormTest, ANameTheSystemWouldNormaliseIsSkippedAndItsTwinUntouched)
{
    Form->Show();
    const String b = Work.Path("b.doc");
    const String sub = Work.Path("sub");
    ::CreateDirectoryW(PChar(Verbatim(sub)), nullptr);
    const String w = Work.Path();
    const struct {
        const char *Name;
        String Dropped;
        String Twin; // what the normalised reading names
    } cases[] = {
        {"a \"..\" level", sub + u"\\..\\notes.", w + u"\\notes"},
        {"a \"..\" level, plain name", sub + u"\\..\\c.txt", w + u"\\c.txt"},
        {"a \".\" level", w + u"\\.\\notes.", w + u"\\notes"},
        {"a doubled separator", w + u"\\\\notes ", w + u"\\notes"},
        {"a slash", w + u"/c.txt", w + u"\\c.txt"},
        {"a slash in the folder", sub + u"/..\\c.txt", w + u"\\c.txt"},
        {"mixed", sub + u"\\.\\\\..//notes.", w + u"\\notes"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        WriteBytes(b, "b");
        WriteBytes(Verbatim(c.Twin), "twin");

        Drop({c.Dropped, b});
        EXPECT_EQ(PairRows(), std::vector<String>{b});
        EXPECT_FALSE(IsWindowEnabled(Form->BtnExecute->Handle()));
        SendMessageW(Form->BtnExecute->Handle(), BM_CLICK, 0, 0);
        // Dropped alone, after b.doc, it is skipped as well.
        Drop({c.Dropped});
        EXPECT_EQ(PairRows(), std::vector<String>{b});
        EXPECT_EQ(Content(c.Twin), "twin");
        EXPECT_EQ(Content(b), "b");

        ::DeleteFileW(PChar(Verbatim(c.Twin)));
    }
    EXPECT_TRUE(Boxes.Items.empty());
}

// Without a file of that name, nul.txt is nothing to swap, not the device.
TEST_F(MainFormTest, AMissingFileWithADevicesNameIsNotTaken)
{
    Form->Show();
    const String b = Work.Path("b.doc");
    WriteBytes(b, "b");
    Drop({Work.Path("nul.txt"), b});
    EXPECT_EQ(PairRows(), std::vector<String>{b});
    EXPECT_FALSE(IsWindowEnabled(Form->BtnExecute->Handle()));
}

} // namespace
