// The settings file as the window uses it: the values applied when the window
// is built, the file written when it closes, and the failures of both.
#include <QDir>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QWindow>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "platform/core/exceptions.h"
#include "tests/shell/windowfixture.h"
#include "tests/support/heldfile.h"
#include "tests/support/posixfiles.h"

namespace {

// What a settings file gives the window, and what closing writes back. In
// Written, %1, %2 and %3 stand for the window's top, left and outer width.
struct TSettingsCase {
    const char *Name;
    QByteArray File;
    std::optional<int> Top; // none: the window is left where the system puts it
    int Left;
    std::optional<int> Width; // none: the designed width
    bool Checked;
    QByteArray Written;
};

const QByteArray NewFile = "[Window]\r\nTop=%1\r\nLeft=%2\r\nWidth=%3\r\n\r\n"
                           "[Option]\r\nCheck=%4\r\n\r\n";

QByteArray Standard(const char *check)
{
    return QString::fromLatin1(NewFile)
        .arg("%1", "%2", "%3", QString::fromLatin1(check))
        .toLatin1();
}

class SettingsTest : public WindowTest, public testing::WithParamInterface<TSettingsCase> {};

TEST_P(SettingsTest, ValuesReachTheWindowAndClosingWritesTheFile)
{
    const TSettingsCase &c = GetParam();
    if (!c.File.isNull())
        WriteBytes(SettingsPath(), c.File.toStdString());
    TErrorBoxes boxes;
    TMainForm &form = Create();
    QWidget *window = WidgetOf(&form);

    EXPECT_EQ(window->testAttribute(Qt::WA_Moved), c.Top.has_value());
    if (c.Top) {
        EXPECT_EQ(form.Top(), *c.Top);
        EXPECT_EQ(form.Left(), c.Left);
        EXPECT_EQ(window->pos(), QPoint(c.Left, *c.Top));
    }
    if (c.Width) {
        EXPECT_EQ(form.Width(), *c.Width);
    } else {
        EXPECT_EQ(form.ClientWidth(), 592);
    }
    EXPECT_EQ(form.ChkLog->Checked(), c.Checked);

    // Shown, the window keeps the stored outer width, frame and all.
    form.Show();
    if (c.Width) {
        EXPECT_EQ(window->frameGeometry().width(), *c.Width);
    }
    EXPECT_EQ(form.ListBox->Width(), form.Width() / 2);
    // The controls fill the client area inside the frame.
    EXPECT_EQ(WidgetOf(form.Panel1)->geometry(),
              QRect(0, window->height() - 41, window->width(), 41));
    Click(form.BtnClose);
    EXPECT_TRUE(boxes.Items.empty());
    EXPECT_FALSE(form.Visible());
    const QByteArray expected = QString::fromLatin1(c.Written)
                                    .arg(form.Top())
                                    .arg(form.Left())
                                    .arg(form.Width())
                                    .toLatin1();
    EXPECT_EQ(ReadBytes(SettingsPath()), expected.toStdString());
}

const TSettingsCase SettingsCases[] = {
    {"NoFile", QByteArray(), std::nullopt, 0, std::nullopt, true, Standard("1")},
    {"StoredPlaceAndWidth", "[Window]\r\nTop=120\r\nLeft=-30\r\nWidth=700\r\n", 120, -30, 700, true,
     Standard("1")},
    // Put against the top edge, a window can be stored a pixel above it.
    {"PlaceAPixelAboveTheTop", "[Window]\r\nTop=-1\r\nLeft=300\r\nWidth=700\r\n", -1, 300, 700,
     true, Standard("1")},
    {"NamesKeepTheirCase", "[window]\nTOP=120\n", 120, 0, std::nullopt, true,
     "[window]\r\nTOP=%1\r\nLeft=%2\r\nWidth=%3\r\n\r\n[Option]\r\nCheck=1\r\n\r\n"},
    {"CheckFalseIsNoNumber", "[Option]\nCheck=False\n", std::nullopt, 0, std::nullopt, true,
     "[Option]\r\nCheck=1\r\n\r\n[Window]\r\nTop=%1\r\nLeft=%2\r\nWidth=%3\r\n\r\n"},
    {"CheckEmpty", "[Option]\r\nCheck=\r\n", std::nullopt, 0, std::nullopt, true,
     "[Option]\r\nCheck=1\r\n\r\n[Window]\r\nTop=%1\r\nLeft=%2\r\nWidth=%3\r\n\r\n"},
    {"CheckZero", "[Option]\r\nCheck=0\r\n", std::nullopt, 0, std::nullopt, false,
     "[Option]\r\nCheck=0\r\n\r\n[Window]\r\nTop=%1\r\nLeft=%2\r\nWidth=%3\r\n\r\n"},
    {"CheckTwo", "[Option]\r\nCheck=2\r\n", std::nullopt, 0, std::nullopt, true,
     "[Option]\r\nCheck=1\r\n\r\n[Window]\r\nTop=%1\r\nLeft=%2\r\nWidth=%3\r\n\r\n"},
    {"CheckMinusOne", "[Option]\r\nCheck=-1\r\n", std::nullopt, 0, std::nullopt, true,
     "[Option]\r\nCheck=1\r\n\r\n[Window]\r\nTop=%1\r\nLeft=%2\r\nWidth=%3\r\n\r\n"},
    {"TopHexWithZeroX", "[Window]\r\nTop=0x64\r\n", 100, 0, std::nullopt, true, Standard("1")},
    {"TopHexWithDollar", "[Window]\r\nTop=$64\r\n", 100, 0, std::nullopt, true, Standard("1")},
    {"TopWithBlanks", "[Window]\r\n Top = 100 \r\n", 100, 0, std::nullopt, true, Standard("1")},
    {"TopWithUnit", "[Window]\r\nTop=100px\r\n", std::nullopt, 0, std::nullopt, true,
     Standard("1")},
    {"TopBeyond32Bits", "[Window]\r\nTop=4294967396\r\n", std::nullopt, 0, std::nullopt, true,
     Standard("1")},
    {"CommentsGoForeignSectionStays",
     "; mine\r\n[Window]\r\n\r\nTop=5\r\n[Other]\r\nkey=value\r\n[Option]\r\nCheck=0\r\n", 5, 0,
     std::nullopt, false,
     "[Window]\r\nTop=%1\r\nLeft=%2\r\nWidth=%3\r\n\r\n[Other]\r\nkey=value\r\n\r\n"
     "[Option]\r\nCheck=0\r\n\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Files, SettingsTest, testing::ValuesIn(SettingsCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// Stored places and widths that would leave the window out of reach. A place
// keeps when a piece of the title bar (its top 20 pixels) 40 pixels wide and
// 10 deep lies on a screen; the one offscreen screen is 800 x 800 pixels, all
// of it work area.
struct TReachCase {
    const char *Name;
    QByteArray File;
    std::optional<QPoint> Place; // none: the window system chooses
    std::optional<int> Width;    // none: the narrowest the window allows
};

class ReachTest : public WindowTest, public testing::WithParamInterface<TReachCase> {};

TEST_P(ReachTest, WindowComesUpWhereTheUserCanReachIt)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 1);
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 800, 800));
    const TReachCase &c = GetParam();
    WriteBytes(SettingsPath(), ("[Window]\r\n" + c.File).toStdString());
    TMainForm &form = Create();
    QWidget *window = WidgetOf(&form);
    EXPECT_EQ(window->testAttribute(Qt::WA_Moved), c.Place.has_value());

    form.Show();
    if (c.Place) {
        EXPECT_EQ(QPoint(form.Left(), form.Top()), *c.Place);
        EXPECT_EQ(window->frameGeometry().topLeft(), *c.Place);
    }
    EXPECT_EQ(window->frameGeometry().width(), form.Width());
    if (c.Width) {
        EXPECT_EQ(form.Width(), *c.Width);
    } else {
        // The log switch, which gives way first, still shows whole.
        EXPECT_GE(WidgetOf(form.ChkLog)->width(), WidgetOf(form.ChkLog)->sizeHint().width());
        const int width = form.Width();
        form.SetWidth(1);
        EXPECT_EQ(form.Width(), width);
    }
}

const TReachCase ReachCases[] = {
    {"OffEveryScreen", "Top=-100000\r\nLeft=-100000\r\nWidth=700\r\n", std::nullopt, 700},
    {"FarBelow", "Top=900000\r\nWidth=700\r\n", std::nullopt, 700},
    {"AtTheEndOfInt", "Top=2147483647\r\nLeft=2147483647\r\nWidth=700\r\n", std::nullopt, 700},
    {"TitleBarAboveTheScreen", "Top=-20\r\nLeft=-1\r\nWidth=700\r\n", std::nullopt, 700},
    {"TopEdgeAtTheTop", "Top=0\r\nLeft=-1\r\nWidth=700\r\n", QPoint(-1, 0), 700},
    {"InTheCornersFrame", "Top=-8\r\nLeft=-8\r\nWidth=700\r\n", QPoint(-8, -8), 700},
    {"GripBelowTheTop", "Top=-10\r\nLeft=100\r\nWidth=700\r\n", QPoint(100, -10), 700},
    {"LessBelowTheTop", "Top=-11\r\nLeft=100\r\nWidth=700\r\n", std::nullopt, 700},
    {"GripAboveTheBottom", "Top=790\r\nLeft=100\r\nWidth=700\r\n", QPoint(100, 790), 700},
    {"LessAboveTheBottom", "Top=791\r\nLeft=100\r\nWidth=700\r\n", std::nullopt, 700},
    {"GripAtTheLeftEdge", "Top=100\r\nLeft=-660\r\nWidth=700\r\n", QPoint(-660, 100), 700},
    {"LessAtTheLeftEdge", "Top=100\r\nLeft=-661\r\nWidth=700\r\n", std::nullopt, 700},
    {"GripAtTheRightEdge", "Top=100\r\nLeft=760\r\nWidth=700\r\n", QPoint(760, 100), 700},
    {"LessAtTheRightEdge", "Top=100\r\nLeft=761\r\nWidth=700\r\n", std::nullopt, 700},
    {"WidthBelowZero", "Top=100\r\nLeft=100\r\nWidth=-5\r\n", QPoint(100, 100), std::nullopt},
    {"WidthZeroNoPlace", "Width=0\r\n", std::nullopt, std::nullopt},
    // The window widened to its narrowest reaches the screen.
    {"WidenedOntoTheScreen", "Top=100\r\nLeft=-500\r\nWidth=1\r\n", QPoint(-500, 100),
     std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(Files, ReachTest, testing::ValuesIn(ReachCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// A window manager that frames a new window may tell passing places before
// the window is on screen (under X11: the window at 0,0 inside its new frame).
// The window system's window is told to go there as it is shown.
class TPassingPlace : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto *widget = qobject_cast<QWidget *>(watched))
                widget->windowHandle()->installEventFilter(this);
            else
                static_cast<QWindow *>(watched)->setFramePosition(QPoint(0, 0));
        }
        return false;
    }
};

TEST_F(WindowTest, PlaceToldWhileTheWindowIsFramedIsPassing)
{
    WriteBytes(SettingsPath(), "[Window]\r\nTop=150\r\nLeft=200\r\nWidth=700\r\n");
    TMainForm &form = Create();
    QWidget *window = WidgetOf(&form);
    TPassingPlace passing;
    window->installEventFilter(&passing);
    form.Show();
    window->removeEventFilter(&passing);
    QCoreApplication::processEvents();
    ASSERT_EQ(window->frameGeometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(QPoint(form.Left(), form.Top()), QPoint(200, 150));

    // What the window is given later goes with its own place.
    form.SetWidth(650);
    EXPECT_EQ(window->frameGeometry(), QRect(200, 150, 650, 200));
    Click(form.BtnClose);
    EXPECT_EQ(ReadBytes(SettingsPath()), "[Window]\r\nTop=150\r\nLeft=200\r\nWidth=650\r\n\r\n"
                                         "[Option]\r\nCheck=1\r\n\r\n");
}

// The start-up showed the one error box that says why the settings could not
// be read, and the window came up as designed: at the system's place, with its
// designed width and fonts (no font set-up) and the log on, and it works.
void ExpectOpenErrorAndTheWindowAsDesigned(const TErrorBoxes &boxes, const String &path, int error,
                                           TMainForm &form)
{
    ASSERT_EQ(boxes.Items.size(), 1u);
    EXPECT_EQ(boxes.Items[0].first, Application->Title());
    EXPECT_EQ(boxes.Items[0].second,
              "ファイル " + path + " は開けません。 " + SystemErrorText(error) + u' ');
    QWidget *window = WidgetOf(&form);
    EXPECT_FALSE(window->testAttribute(Qt::WA_Moved));
    EXPECT_EQ(form.ClientWidth(), 592);
    EXPECT_TRUE(form.ChkLog->Checked());
    EXPECT_EQ(form.Font().Name(), "Tahoma");
    EXPECT_EQ(form.ListBox->Font().Size(), 8);
    EXPECT_EQ(WidgetOf(form.BtnExecute)->font().pointSize(), 8);

    form.Show();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.ListBox->Width(), form.Width() / 2);
}

TEST_F(WindowTest, SettingsHeldAtStartUpLeaveTheWindowAsDesigned)
{
    WriteBytes(SettingsPath(), "[Window]\r\nTop=120\r\nWidth=900\r\n[Option]\r\nCheck=0\r\n");
    TErrorBoxes boxes;
    {
        const THeldFile holder(SettingsPath(), THold::Exclusive);
        Create();
    }
    ExpectOpenErrorAndTheWindowAsDesigned(boxes, SettingsPath(), EWOULDBLOCK, *Form);
}

// A folder, a FIFO or a device in the settings file's place is no missing
// file: the start-up says why it cannot be read, without waiting for a FIFO's
// writer.
TEST_F(WindowTest, SettingsThatAreNoFileShowTheOpenErrorAtStartUp)
{
    const struct {
        const char *Name;
        void (*Make)(const String &path);
        int Error;
    } cases[] = {
        {"folder", [](const String &path) { ASSERT_TRUE(CreateDir(path)); }, EISDIR},
        {"fifo", [](const String &path) { MakeFifo(path, 0600); }, EINVAL},
        {"device", [](const String &path) { MakeLink("/dev/null", path); }, EINVAL},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        c.Make(SettingsPath());
        TErrorBoxes boxes;
        ExpectOpenErrorAndTheWindowAsDesigned(boxes, SettingsPath(), c.Error, Create());
        Form.reset();
        ASSERT_EQ(::remove(NativePath(SettingsPath()).c_str()), 0);
    }
}

TEST_F(WindowTest, SettingsHeldAtClosingKeepTheWindowOpenUntilTheyAreFree)
{
    TMainForm &form = Create();
    form.Show();
    TErrorBoxes boxes;
    WriteBytes(SettingsPath(), "[Window]\r\nTop=1\r\n");
    {
        const THeldFile holder(SettingsPath(), THold::Exclusive);
        Click(form.BtnClose);
        EXPECT_TRUE(form.Visible());
        // The window manager's close box tries again, with the same outcome.
        EXPECT_FALSE(WidgetOf(&form)->close());
        EXPECT_TRUE(form.Visible());
    }
    ASSERT_EQ(boxes.Items.size(), 2u);
    for (const auto &[caption, text] : boxes.Items) {
        EXPECT_EQ(caption, Application->Title());
        EXPECT_EQ(text, "ファイル " + SettingsPath() + " は開けません。 " +
                            SystemErrorText(EWOULDBLOCK) + u' ');
    }
    EXPECT_EQ(ReadBytes(SettingsPath()), "[Window]\r\nTop=1\r\n");

    Click(form.BtnClose);
    EXPECT_FALSE(form.Visible());
    EXPECT_TRUE(ReadBytes(SettingsPath()).starts_with("[Window]\r\nTop="));
    EXPECT_EQ(boxes.Items.size(), 2u);
}

TEST_F(WindowTest, SettingsThatCannotBeCreatedAtClosingShowTheCreateError)
{
    TMainForm &form = Create();
    form.Show();
    QDir(QtString(UserDataPath)).removeRecursively();
    TErrorBoxes boxes;
    Click(form.BtnClose);
    EXPECT_TRUE(form.Visible());
    ASSERT_EQ(boxes.Items.size(), 1u);
    EXPECT_TRUE(
        StartsWith(boxes.Items[0].second, "ファイル \"" + SettingsPath() + "\" を作成できません。"))
        << boxes.Items[0].second;
    EXPECT_EQ(QDir(QtString(UserDataPath)).exists(), false);
}

} // namespace
