// Forms as top-level windows, and the application around them: the close
// request, size limits, the message loop and the standard error box.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/core/application.h"
#include "platform/qt/winapi.h"
#include "tests/support/errorboxes.h"

namespace {

// Drives forms through the layer's own calls and checks what reaches the Qt widget behind them,
// then goes the other way and acts on the widget to see what reaches the form. WidgetOf crosses
// from a control to its widget. TFormEvents supplies handlers whose switches steer the answers and
// whose trace keeps the calls in order. TErrorBoxes collects the title and text of error boxes, so
// a test sets it up before the failure it expects; the last test does without it and lets a real
// box open.
QWidget *WidgetOf(TWinControl &control)
{
    return FindWindowWidget(control.Handle());
}

// Handlers of a form's events, with what they saw.
struct TFormEvents : TObject {
    std::string Trace;
    bool Allow = true;
    bool Fail = false;
    int HeightLimit = 0;

    // The trace is written before the throw, so a query that fails is counted too, and CanClose
    // then keeps the value the caller gave it.
    void CloseQuery(TObject *, bool &CanClose)
    {
        Trace += "query ";
        if (Fail)
            throw std::runtime_error("cannot save");
        CanClose = Allow;
    }
    // Minimum and maximum become the same number, which pins the height: with 200, both 168 and
    // 300 end as 200. The two width limits stay as they were passed.
    void Constrain(TObject *, int &, int &MinHeight, int &, int &MaxHeight)
    {
        MinHeight = MaxHeight = HeightLimit;
    }
    void Resize(TObject *Sender)
    {
        Trace += "resize:" + std::to_string(static_cast<TForm *>(Sender)->Width()) + " ";
    }

    // The events keep a pointer to this object, so it has to outlive the form. The tests declare
    // it before the form, or delete the form themselves.
    void Attach(TForm &form)
    {
        form.SetOnCloseQuery(TCloseQueryEvent::Bind<&TFormEvents::CloseQuery>(this));
        form.SetOnConstrainedResize(TConstrainedResizeEvent::Bind<&TFormEvents::Constrain>(this));
        form.SetOnResize(TNotifyEvent::Bind<&TFormEvents::Resize>(this));
    }
};

TEST(StdCtrlsFormTest, ToolWindowThatStaysOnTopWithOnlyACloseButton)
{
    TForm form(nullptr);
    form.SetCaption("Ralvesto");
    form.SetBorderStyle(bsSizeToolWin);
    form.SetFormStyle(fsStayOnTop);
    QWidget *widget = WidgetOf(form);
    EXPECT_TRUE(widget->isWindow());
    EXPECT_EQ(widget->windowTitle(), "Ralvesto");
    EXPECT_EQ(widget->windowType(), Qt::Tool);
    const Qt::WindowFlags flags = widget->windowFlags();
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    // With this hint Qt leaves out its default title bar buttons, so only those asked for by name
    // appear.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    // The widget pointer fetched earlier is read again below, so the change of style has to keep
    // the same widget.
    form.SetFormStyle(fsNormal);
    EXPECT_FALSE(widget->windowFlags() & Qt::WindowStaysOnTopHint);
}

TEST(StdCtrlsFormTest, SizeLimitsHoldTheOuterHeightForTheProgramAndTheUser)
{
    TFormEvents events;
    events.HeightLimit = 200;
    TForm form(nullptr);
    form.SetClientWidth(592);
    form.SetClientHeight(168);
    events.Attach(form);
    QWidget *widget = WidgetOf(form);

    // Only the width is asked for, but the limits act on the whole size: the height of 168, set
    // before the handlers were attached, is lifted to 200.
    form.SetWidth(607);
    EXPECT_EQ(form.Width(), 607);
    EXPECT_EQ(form.Height(), 200);
    EXPECT_EQ(widget->size(), QSize(607, 200)); // no frame before the window is shown
    form.SetBounds(form.Left(), form.Top(), form.Width(), 300);
    EXPECT_EQ(form.Height(), 200);

    // Shown, the window has a frame (the offscreen platform draws one too):
    // the outer size stays, the client area gives way.
    form.Show();
    const QRect outer = widget->frameGeometry();
    EXPECT_EQ(outer.size(), QSize(607, 200));
    EXPECT_EQ(form.ClientWidth(), widget->width());
    EXPECT_EQ(form.ClientHeight(), widget->height());
    // The form measures itself with the frame and QWidget::resize without it; this difference
    // converts between the two.
    const QSize frame = outer.size() - widget->size();

    // The user drags a frame.
    events.Trace.clear();
    // The size is that of the inside, so the outer width becomes 700 plus the frame, while the
    // height of 450 is brought back to an outer 200. The handler must still run just once, with
    // the final width.
    widget->resize(700, 450);
    EXPECT_EQ(widget->frameGeometry().size(), QSize(700 + frame.width(), 200));
    EXPECT_EQ(form.Width(), 700 + frame.width());
    EXPECT_EQ(form.Height(), 200);
    EXPECT_EQ(events.Trace, "resize:" + std::to_string(form.Width()) + " ");

    // Position only: no resize.
    events.Trace.clear();
    form.SetLeft(40);
    EXPECT_EQ(widget->frameGeometry().left(), 40);
    EXPECT_EQ(events.Trace, "");
}

TEST(StdCtrlsFormTest, AFormNeverPlacedByTheProgramIsLeftToTheWindowSystem)
{
    TForm form(nullptr);
    form.SetWidth(300);
    form.SetTop(0); // unchanged: no placement
    // Qt sets WA_Moved once a window has been given an explicit position; until then the window
    // system may choose the place. Setting a width must not count as placing.
    EXPECT_FALSE(WidgetOf(form)->testAttribute(Qt::WA_Moved));
    form.SetTop(120);
    EXPECT_TRUE(WidgetOf(form)->testAttribute(Qt::WA_Moved));
    EXPECT_EQ(WidgetOf(form)->pos(), QPoint(0, 120));
}

TEST(StdCtrlsFormTest, CloseAsksFirstAndAFailedQueryKeepsTheFormOpen)
{
    TFormEvents events;
    TForm form(nullptr);
    events.Attach(form);
    form.Show();
    QWidget *widget = WidgetOf(form);
    TErrorBoxes boxes;
    // The last check compares the whole trace, so whatever showing the form recorded has to go
    // first.
    events.Trace.clear();

    events.Allow = false;
    form.Close();
    EXPECT_TRUE(form.Visible());
    // The window manager's close request takes the same way.
    EXPECT_FALSE(widget->close());
    EXPECT_TRUE(form.Visible());

    events.Allow = true;
    events.Fail = true;
    // A close called by the program hands the exception to its caller. A close that comes in
    // through Qt has no such caller, so the failure becomes an error box and the close is refused;
    // that is why two failures leave one box.
    EXPECT_THROW(form.Close(), std::runtime_error);
    EXPECT_TRUE(form.Visible());
    EXPECT_FALSE(widget->close());
    EXPECT_TRUE(form.Visible());
    ASSERT_EQ(boxes.Items.size(), 1u);
    EXPECT_EQ(boxes.Items[0].second, "cannot save.");

    events.Fail = false;
    EXPECT_TRUE(widget->isVisible());
    widget->close();
    EXPECT_FALSE(form.Visible());
    // Two refused, two failed and one granted close: each asked exactly once.
    EXPECT_EQ(events.Trace, "query query query query query ");
}

TEST(StdCtrlsFormTest, RunShowsTheMainFormUntilItClosesThenFreesTheForms)
{
    TForm *main = nullptr;
    TForm *other = nullptr;
    Application->CreateForm(main);
    Application->CreateForm(other);
    ASSERT_EQ(Application->MainForm(), main);
    bool shown = false;
    // A zero timer fires only when an event loop runs, so this waits for Run. The main form is
    // closed from a second timer, in a later turn of the loop, which could not come if closing the
    // other form had ended it.
    QTimer::singleShot(0, [&] {
        shown = main->Visible();
        other->Close(); // not the main form: the loop goes on
        QTimer::singleShot(0, [&] { main->Close(); });
    });
    Application->Run();
    EXPECT_TRUE(shown);
    // Run has freed both forms, so the two pointers must not be used from here on.
    EXPECT_EQ(Application->ComponentCount(), 0);
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST(StdCtrlsFormTest, EndOfSessionAsksTheMainForm)
{
    TFormEvents events;
    TForm *main = nullptr;
    Application->CreateForm(main);
    events.Attach(*main);
    TErrorBoxes boxes;
    EXPECT_TRUE(Application->QueryEndSession());
    events.Allow = false;
    EXPECT_FALSE(Application->QueryEndSession());
    events.Fail = true;
    // A query that throws counts as a refusal and is reported in a box; nothing is thrown at the
    // caller.
    EXPECT_FALSE(Application->QueryEndSession());
    EXPECT_EQ(boxes.Items.size(), 1u);
    // Fail is still set, so the final yes shows that the deleted form is no longer asked.
    delete main;
    EXPECT_TRUE(Application->QueryEndSession());
}

TEST(StdCtrlsFormTest, OnCreateFailureIsReportedAndTheFormCarriesOn)
{
    struct TFailingForm : TForm {
        explicit TFailingForm(TComponent *AOwner) : TForm(AOwner)
        {
            SetOnCreate(TNotifyEvent::Bind<&TFailingForm::FormCreate>(this));
            // The handler throws inside this call. The caption set on the next line proves that
            // the exception did not leave DoCreate and cut the constructor short.
            DoCreate();
            SetCaption("built");
        }
        void FormCreate(TObject *) { throw EWriteError(); }
    };
    TErrorBoxes boxes;
    TFailingForm form(nullptr);
    EXPECT_EQ(form.Caption(), "built");
    ASSERT_EQ(boxes.Items.size(), 1u);
    EXPECT_EQ(boxes.Items[0].second, "ストリームへの書き込みエラー.");
}

TEST(StdCtrlsFormTest, TitleIsTheExecutablesNameUpToItsFirstDotWithTheRestInLowerCase)
{
    // The folder goes first, then all from the first dot on. The first letter stays as it is and
    // the others are lowered: "/opt/RALVESTO.EXE" gives "RALVESTO", then "Ralvesto". A name that
    // starts with a dot leaves nothing.
    const std::pair<const char *, const char *> cases[] = {
        {"/usr/bin/ralvesto", "ralvesto"},
        {"/opt/RALVESTO.EXE", "Ralvesto"},
        {"/x/my.app.bin", "my"},
        {"/x/Ärger.Tool", "Ärger"},
        {"relative/SHELL_Tests", "Shell_tests"},
        {"/x/.hidden", ""},
        {"", ""},
    };
    for (const auto &[path, title] : cases)
        EXPECT_EQ(TitleFromExeName(path), title) << path;
    EXPECT_EQ(Application->Title(),
              TitleFromExeName(FromQtString(QCoreApplication::applicationFilePath())));
}

TEST(StdCtrlsFormTest, ErrorBoxAddsAFullStopAfterALastCharacterAboveTheFullStop)
{
    const std::pair<const char *, const char *> cases[] = {
        {"ストリームへの書き込みエラー", "ストリームへの書き込みエラー."},
        {"ends in a blank ", "ends in a blank "},
        {"already.", "already."},
        {"comma,", "comma,"},  // ',' is below '.'
        {"slash/", "slash/."}, // '/' is just above
        {"", ""},
    };
    TErrorBoxes boxes;
    for (const auto &[message, shown] : cases) {
        try {
            throw Exception(message);
        } catch (...) {
            // The exception is not passed as an argument, so the call has to be made inside the
            // catch block, while it is being handled.
            Application->HandleException(nullptr);
        }
    }
    // Fatal on purpose: the loop below indexes the boxes by case and would read past the end if
    // one were missing.
    ASSERT_EQ(boxes.Items.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(boxes.Items[i].first, Application->Title());
        EXPECT_EQ(boxes.Items[i].second, cases[i].second);
    }
}

TEST(StdCtrlsFormTest, TheRealErrorBoxHasTheErrorIconOneOkButtonAndTheTitle)
{
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString caption;
    QString text;
    // ShowException blocks while its box is open, so the box is examined from a timer that fires
    // in the box's own event loop. The values are copied out because the box is not available
    // afterwards, and accept() lets ShowException return.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        icon = box->icon();
        buttons = box->standardButtons();
        caption = box->windowTitle();
        text = box->text();
        box->accept();
    });
    Application->ShowException(EFOpenError("/d/Ralvesto.ini", "x"));
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, QMessageBox::Ok);
    EXPECT_EQ(FromQtString(caption), Application->Title());
    EXPECT_EQ(text, "ファイル /d/Ralvesto.ini は開けません。 x ");
}

} // namespace
