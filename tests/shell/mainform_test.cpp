// The main window: its controls as designed, keyboard focus, the height lock,
// the pair list's share of the width, the selection kept in step, the fonts
// and the close button.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QPushButton>
#include <algorithm>

#include "tests/shell/windowfixture.h"

namespace {

// The text of the notification that the window shows a screen reader; empty
// when none is shown.
String Notice(TMainForm &form)
{
    // Scans the window's direct accessible children and gives the name of the first visible
    // notification. A hidden notification counts as none, so a test can tell "not announced" from
    // "announced" by comparing with an empty string.
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(WidgetOf(&form));
    for (int i = 0; i < window->childCount(); ++i) {
        QAccessibleInterface *child = window->child(i);
        if (child->role() == QAccessible::Notification && !child->state().invisible)
            return FromQtString(child->text(QAccessible::Name));
    }
    return {};
}

TEST_F(WindowTest, ControlsStartAsDesigned)
{
    TMainForm &form = Create();
    form.Show();
    QWidget *window = WidgetOf(&form);
    EXPECT_EQ(window->windowTitle(), "Ralvesto");
    EXPECT_EQ(window->windowType(), Qt::Tool);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    // Masking with both flags at once gives a non-zero value if either button is present, so this
    // one check rules out both.
    EXPECT_FALSE(window->windowFlags() &
                 (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    QList<int> sizes;
    for (const QSize &size : window->windowIcon().availableSizes())
        sizes << size.width();
    // Sorted first, so the check does not depend on the order in which the icon lists its sizes.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (QList<int>{16, 32, 48, 256}));
    // Decoded when asked for, each size from its own image.
    for (const int size : {16, 48, 256}) {
        // The ratio of 1.0 keeps the pixmap at exactly the requested pixel size, whatever the
        // scaling of the screen.
        const QImage image = window->windowIcon().pixmap(QSize(size, size), 1.0).toImage();
        const QImage compiled(QStringLiteral(":/icons/ralvesto-%1.png").arg(size));
        ASSERT_FALSE(compiled.isNull()) << size;
        // QImage's comparison takes images of different formats as different, so both sides are
        // brought to one format and only the pixels decide.
        EXPECT_EQ(image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  compiled.convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << size;
    }

    // The state that a button has before any file is dropped: only Close can be used, as there is
    // nothing yet to clear or swap.
    struct TButtonCase {
        TButton *Button;
        const char *Caption;
        bool Enabled;
    };
    for (const TButtonCase &c :
         {TButtonCase{form.BtnExecute, "実行", false}, TButtonCase{form.BtnClear, "クリア", false},
          TButtonCase{form.BtnClose, "終了", true}}) {
        auto *button = WidgetOf<QPushButton>(c.Button);
        EXPECT_EQ(button->text(), QString::fromUtf8(c.Caption));
        EXPECT_EQ(button->isEnabled(), c.Enabled) << c.Caption;
        EXPECT_FALSE(button->autoDefault() || button->isDefault()) << c.Caption;
    }
    auto *check = WidgetOf<QCheckBox>(form.ChkLog);
    EXPECT_EQ(check->text(), "ログを有効にする");
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(form.ListBox->Items().Count(), 0);
    EXPECT_EQ(form.ListBoxN->Items().Count(), 0);

    // From left to right along the bottom: Clear, Execute, the check box
    // filling the space between, Close at the right edge; the lists above.
    const auto rect = [](TWinControl *c) { return WidgetOf(c)->geometry(); };
    const int clientWidth = window->width();
    const int clientHeight = window->height();
    EXPECT_EQ(rect(form.Panel1), QRect(0, clientHeight - 41, clientWidth, 41));
    // Geometry is relative to the parent, so the buttons sit at y 0 of the panel although the
    // panel itself starts 41 pixels above the bottom of the window.
    EXPECT_EQ(rect(form.BtnClear), QRect(0, 0, 150, 41));
    EXPECT_EQ(rect(form.BtnExecute), QRect(150, 0, 150, 41));
    // The check box gets what three buttons of 150 pixels leave. In a client area 592 wide it is
    // 142 wide, from 300 to 442, where Close begins.
    EXPECT_EQ(rect(form.ChkLog), QRect(300, 0, clientWidth - 450, 41));
    EXPECT_EQ(rect(form.BtnClose), QRect(clientWidth - 150, 0, 150, 41));
    // The pair list takes half of the outer width, frame included, and not half of the client
    // width. The preview gets the remainder, so with a frame or an odd width the two lists differ
    // in width.
    EXPECT_EQ(rect(form.ListBox), QRect(0, 0, form.Width() / 2, clientHeight - 41));
    EXPECT_EQ(rect(form.ListBoxN),
              QRect(form.Width() / 2, 0, clientWidth - form.Width() / 2, clientHeight - 41));
}

TEST_F(WindowTest, KeyboardFocusVisitsButtonsCheckBoxThenTheLists)
{
    const String a = Dir.MakeFile("a.txt");
    const String b = Dir.MakeFile("b.doc");
    TMainForm &form = Create();
    form.Show();
    // Qt reports a focus widget only within the active window; without this, the focus queries
    // below would have nothing to give.
    QApplication::setActiveWindow(WidgetOf(&form));
    // Focuses the start control, presses Tab the given number of times and records the focus after
    // each press. The result holds one entry more than there were steps, as the start comes first.
    const auto visit = [&](TWinControl *start, int steps) {
        WidgetOf(start)->setFocus();
        // Asks who really has the focus instead of storing the start control, so a control that
        // refuses the focus shows up as a mismatch.
        std::vector<QWidget *> visited{QApplication::focusWidget()};
        for (int i = 0; i < steps; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.push_back(QApplication::focusWidget());
        }
        return visited;
    };
    const auto widgets = [](std::initializer_list<TWinControl *> controls) {
        std::vector<QWidget *> result;
        for (TWinControl *c : controls)
            result.push_back(WidgetOf(c));
        return result;
    };

    // Disabled buttons are skipped.
    EXPECT_EQ(visit(form.BtnClose, 4),
              widgets({form.BtnClose, form.ChkLog, form.ListBox, form.ListBoxN, form.BtnClose}));
    // The drop enables Execute and Clear, which adds two stops to the ring: six presses of Tab are
    // now needed to come back to the start, where four were enough.
    ASSERT_TRUE(DropOnPairList({a, b}));
    ASSERT_TRUE(form.BtnExecute->Enabled());
    EXPECT_EQ(visit(form.BtnExecute, 6),
              widgets({form.BtnExecute, form.BtnClear, form.BtnClose, form.ChkLog, form.ListBox,
                       form.ListBoxN, form.BtnExecute}));
}

TEST_F(WindowTest, OuterHeightStaysAt200AndThePairListTakesHalfTheOuterWidth)
{
    TMainForm &form = Create();
    form.Show();
    QWidget *window = WidgetOf(&form);
    EXPECT_EQ(window->frameGeometry().height(), 200);

    // Compares the form's own numbers with those of the Qt widget, so the two cannot drift apart
    // unnoticed after a change of size.
    const auto check = [&](int outerWidth) {
        EXPECT_EQ(window->frameGeometry().size(), QSize(outerWidth, 200));
        EXPECT_EQ(form.Width(), outerWidth);
        EXPECT_EQ(form.Height(), 200);
        EXPECT_EQ(form.ListBox->Width(), outerWidth / 2);
        EXPECT_EQ(WidgetOf(form.ListBox)->width(), outerWidth / 2);
        // The preview list fills the rest of the client area.
        EXPECT_EQ(form.ListBox->Width() + form.ListBoxN->Width(), window->width());
    };
    // An odd width shows the rounding: 607 / 2 gives 303 for the pair list, and the preview takes
    // the odd pixel.
    form.SetWidth(607);
    check(607);
    EXPECT_EQ(form.ListBox->Width(), 303);
    // Asks for a new height together with the current width: the height of 260 must be refused and
    // the width of 607 kept.
    form.SetBounds(form.Left(), form.Top(), form.Width(), 260);
    check(607);

    // The user drags the frame: the height snaps back, the width follows.
    const int frameWidth = window->frameGeometry().width() - window->width();
    // QWidget::resize sets the size without the frame, so the expected outer width is 721 plus the
    // frame's width. The height is tried both above the lock, here, and below it, with 10.
    window->resize(721, 400);
    check(721 + frameWidth);
    window->resize(600, 10);
    check(600 + frameWidth);
}

TEST_F(WindowTest, AtItsNarrowestTheWindowShowsEveryControlOfThePanelWhole)
{
    TMainForm &form = Create();
    form.Show();
    QWidget *window = WidgetOf(&form);
    // Asks for far less than the window allows and reads back what it settled on, so the test
    // needs no fixed number for the minimum.
    form.SetWidth(1);
    const int narrowest = form.Width();
    EXPECT_EQ(window->frameGeometry().size(), QSize(narrowest, 200));

    // The user drags the frame narrower still: the window keeps its width.
    window->resize(window->width() - 40, 200);
    EXPECT_EQ(form.Width(), narrowest);
    EXPECT_EQ(window->frameGeometry().width(), narrowest);

    std::vector<QRect> rects;
    for (TWinControl *c : std::initializer_list<TWinControl *>{form.BtnClear, form.BtnExecute,
                                                               form.ChkLog, form.BtnClose}) {
        // The controls are mapped into the window's coordinates, as their own positions are
        // relative to the panel and could not be held against the window's rectangle.
        const QRect rect(WidgetOf(c)->mapTo(window, QPoint(0, 0)), WidgetOf(c)->size());
        EXPECT_TRUE(window->rect().contains(rect)) << rect.x() << ',' << rect.width();
        // Each control is compared with those before it, which covers every pair once.
        for (const QRect &other : rects)
            EXPECT_FALSE(rect.intersects(other)) << rect.x() << " meets " << other.x();
        rects.push_back(rect);
    }
    // Lying inside the window is not enough for the check box, which could be squeezed; its size
    // hint is the width that its whole caption needs.
    EXPECT_GE(WidgetOf(form.ChkLog)->width(), WidgetOf(form.ChkLog)->sizeHint().width());

    // Wider is free.
    form.SetWidth(narrowest + 1);
    // One pixel more is accepted at once, so the limit is a minimum and not a fixed width.
    EXPECT_EQ(window->frameGeometry().width(), narrowest + 1);
}

TEST_F(WindowTest, SelectionIsMirroredBothWaysAlsoToAnIndexTheOtherListLacks)
{
    const String a = Dir.MakeFile("a.txt");
    const String b = Dir.MakeFile("b.txt");
    TMainForm &form = Create();
    form.Show();

    // One file, empty preview: index 0 goes to a list without rows.
    ASSERT_TRUE(DropOnPairList({a}));
    ClickRow(form.ListBox, 0);
    EXPECT_EQ(form.ListBox->ItemIndex(), 0);
    // The preview has no row 0 to select, so it stays at -1, and mirroring must not add a row to
    // make the index fit.
    EXPECT_EQ(form.ListBoxN->ItemIndex(), -1);
    EXPECT_EQ(form.ListBoxN->Items().Count(), 0);

    // A pair in one folder with one extension: Execute stays enabled and the
    // preview gets its third row, the result line.
    ASSERT_TRUE(DropOnPairList({a, b}));
    Click(form.BtnExecute);
    ASSERT_EQ(form.ListBoxN->Items().Count(), 3);
    // Kept to prove at the end that selecting a row which this list lacks leaves its contents
    // alone.
    const std::vector<String> pairRows = Rows(form.ListBox);

    ClickRow(form.ListBox, 1);
    EXPECT_EQ(form.ListBoxN->ItemIndex(), 1);
    ClickRow(form.ListBoxN, 0);
    EXPECT_EQ(form.ListBox->ItemIndex(), 0);
    // The keys must mirror like the mouse does: Down in the preview moves both lists from 0 to 1,
    // then Up in the pair list moves both back to 0.
    QTest::keyClick(WidgetOf(form.ListBoxN), Qt::Key_Down);
    EXPECT_EQ(form.ListBoxN->ItemIndex(), 1);
    EXPECT_EQ(form.ListBox->ItemIndex(), 1);
    QTest::keyClick(WidgetOf(form.ListBox), Qt::Key_Up);
    EXPECT_EQ(form.ListBoxN->ItemIndex(), 0);

    // The result line: the pair list has no row 2 and shows no selection.
    ClickRow(form.ListBoxN, 2);
    EXPECT_EQ(form.ListBoxN->ItemIndex(), 2);
    EXPECT_EQ(form.ListBox->ItemIndex(), -1);
    EXPECT_EQ(Rows(form.ListBox), pairRows);
    EXPECT_EQ(form.ListBoxN->Items().Count(), 3);
}

TEST_F(WindowTest, WindowTakesTheMenuFaceAndListsAndButtonsTenPoints)
{
    // The menu font is application-wide state, so it is saved here and put back as soon as the
    // form is built, before any check can fail and leave it changed for later tests.
    const QFont saved = QApplication::font("QMenu");
    QFont menu("IPAGothic");
    // A size unlike any expected below: if the form took the menu's size along with its face, 12
    // would appear in place of 8 or 10.
    menu.setPointSize(12);
    QApplication::setFont(menu, "QMenu");
    TMainForm &form = Create();
    QApplication::setFont(saved, "QMenu");

    EXPECT_EQ(form.Font().Name(), "IPAGothic");
    EXPECT_EQ(form.Font().Size(), 8);
    for (TControl *c :
         {static_cast<TControl *>(form.Panel1), static_cast<TControl *>(form.ChkLog)}) {
        EXPECT_EQ(c->Font().Name(), "IPAGothic");
        EXPECT_EQ(c->Font().Size(), 8);
    }
    for (TWinControl *c : std::initializer_list<TWinControl *>{
             form.ListBox, form.ListBoxN, form.BtnExecute, form.BtnClear, form.BtnClose}) {
        EXPECT_EQ(c->Font().Name(), "IPAGothic");
        // The Qt widget is asked as well as the control, as the widget's font is the one that gets
        // drawn.
        EXPECT_EQ(WidgetOf(c)->font().family(), "IPAGothic");
        EXPECT_EQ(WidgetOf(c)->font().pointSize(), 10);
    }
}

TEST_F(WindowTest, CloseButtonSavesTheSettingsAndClosesTheWindow)
{
    TMainForm &form = Create();
    form.Show();
    form.SetWidth(640);
    // Clicks near the left end, at mid-height of the 41 pixel high control, because a check box
    // answers only to clicks on its indicator and caption and not on the empty space beside them.
    QTest::mouseClick(WidgetOf(form.ChkLog), Qt::LeftButton, {}, QPoint(8, 20));
    // The box starts out checked, so Check=0 in the file below can only come from this click.
    ASSERT_FALSE(form.ChkLog->Checked());

    Click(form.BtnClose);
    EXPECT_FALSE(form.Visible());
    const QRect outer = WidgetOf(&form)->frameGeometry();
    // The whole file is compared byte for byte: CR LF line ends, the order of sections and keys,
    // and a blank line after each section. Width is the outer width that was set above.
    EXPECT_EQ(ReadBytes(SettingsPath()), "[Window]\r\nTop=" + std::to_string(outer.top()) +
                                             "\r\nLeft=" + std::to_string(outer.left()) +
                                             "\r\nWidth=640\r\n\r\n[Option]\r\nCheck=0\r\n\r\n");
}

TEST_F(WindowTest, EnterKeypadEnterAndSpaceClickAFocusedButtonButNotWithModifiersOrOnTheCheckBox)
{
    const String a = Dir.MakeFile("a.txt");
    const String b = Dir.MakeFile("b.txt");
    struct TKey {
        const char *Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    };
    // Keypad Enter arrives with the keypad modifier set, which must not count as a modifier that
    // stops the click.
    for (const TKey &key : {TKey{"Enter", Qt::Key_Return, Qt::NoModifier},
                            TKey{"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                            TKey{"Space", Qt::Key_Space, Qt::NoModifier}}) {
        SCOPED_TRACE(key.Name);
        // Every key gets a new window, as the last press of each round closes it. The files can be
        // used again, since a swap leaves both names in the folder.
        TMainForm &form = Create();
        form.Show();
        QApplication::setActiveWindow(WidgetOf(&form));
        const auto press = [&](TButton *button) {
            WidgetOf(button)->setFocus();
            QTest::keyClick(WidgetOf(button), key.Key, key.Modifiers);
        };
        ASSERT_TRUE(DropOnPairList({a, b}));

        // One folder, one extension: the swap leaves Execute enabled.
        press(form.BtnExecute);
        // Two names and the result line: the third row shows that the key really ran the swap.
        EXPECT_EQ(form.ListBoxN->Items().Count(), 3);
        press(form.BtnClear);
        EXPECT_EQ(form.ListBox->Items().Count(), 0);
        EXPECT_EQ(form.ListBoxN->Items().Count(), 0);
        press(form.BtnClose);
        EXPECT_FALSE(form.Visible());
    }

    // Nor does Enter toggle the check box.
    TMainForm &form = Create();
    form.Show();
    QApplication::setActiveWindow(WidgetOf(&form));
    // Close is the button to try this on, as a click that got through would be seen at once by the
    // window vanishing.
    for (const Qt::KeyboardModifiers modifiers : {Qt::ControlModifier, Qt::AltModifier}) {
        WidgetOf(form.BtnClose)->setFocus();
        QTest::keyClick(WidgetOf(form.BtnClose), Qt::Key_Return, modifiers);
        EXPECT_TRUE(form.Visible());
    }
    WidgetOf(form.ChkLog)->setFocus();
    QTest::keyClick(WidgetOf(form.ChkLog), Qt::Key_Return);
    EXPECT_TRUE(form.ChkLog->Checked());
}

TEST_F(WindowTest, AScreenReaderReadsTheWindowTheListsNamesAndTheResultLine)
{
    const String a = Dir.MakeFile("a.txt");
    const String b = Dir.MakeFile("b.txt");
    TMainForm &form = Create();
    form.Show();
    // Looks the interface up anew on each call, so it reads the control's present widget even
    // after that has been replaced.
    const auto read = [](TWinControl *control, QAccessible::Text text) {
        return QAccessible::queryAccessibleInterface(WidgetOf(control))->text(text);
    };
    EXPECT_EQ(QAccessible::queryAccessibleInterface(WidgetOf(&form))->role(), QAccessible::Window);
    EXPECT_EQ(read(&form, QAccessible::Name), "Ralvesto");
    EXPECT_EQ(read(form.ListBox, QAccessible::Name), "入れ替えるファイル");
    EXPECT_EQ(read(form.ListBoxN, QAccessible::Name), "新しい名前");

    ASSERT_TRUE(DropOnPairList({a, b}));
    EXPECT_EQ(Notice(form), "");
    // The second swap must be announced like the first, and its result line replaces the old one:
    // the preview stays at three rows.
    for (int swap = 0; swap < 2; ++swap) {
        Click(form.BtnExecute);
        ASSERT_EQ(form.ListBoxN->Items().Count(), 3);
        EXPECT_EQ(Notice(form), form.ListBoxN->Items()[2]);
    }
    // The name stays with a new window.
    form.ListBox->RecreateWnd();
    EXPECT_EQ(read(form.ListBox, QAccessible::Name), "入れ替えるファイル");
}

TEST_F(WindowTest, TheResultLineIsSpokenAlsoWhenTheLogFails)
{
    const String a = Dir.MakeFile("a.txt");
    const String b = Dir.MakeFile("b.doc");
    // A folder in the log's place: loading it fails after the result line is shown.
    ASSERT_TRUE(CreateDir(UserDataPath + "Ralvesto.log"));
    TMainForm &form = Create();
    form.Show();
    ASSERT_TRUE(DropOnPairList({a, b}));
    TErrorBoxes boxes;
    Click(form.BtnExecute);
    // Just one box, for the log; the swap itself was done, so it must still be reported as a
    // success in the preview and to the screen reader.
    ASSERT_EQ(boxes.Items.size(), 1u);
    ASSERT_EQ(form.ListBoxN->Items().Count(), 3);
    // Only the start is compared, as the time of the swap follows the bracket.
    EXPECT_TRUE(StartsWith(form.ListBoxN->Items()[2], "成功しました("));
    EXPECT_EQ(Notice(form), form.ListBoxN->Items()[2]);
}

} // namespace
