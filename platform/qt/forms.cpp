#include "platform/core/forms.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QScreen>
#include <QShortcut>
#include <QWidget>
#include <algorithm>
#include <utility>

#include "platform/core/application.h"
#include "platform/core/backenddelete.h"
#include "platform/qt/handles.h"

namespace {

// Qt holds a window's rectangle in int: a place beyond its size limit is held
// at the limit.
QPoint HeldPlace(int left, int top)
{
    return {std::clamp(left, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
            std::clamp(top, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX)};
}

Qt::WindowFlags WindowFlags(TFormBorderStyle borderStyle, TFormStyle formStyle)
{
    Qt::WindowFlags flags = Qt::Window;
    if (borderStyle == bsSizeToolWin)
        flags =
            Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (formStyle == fsStayOnTop)
        flags |= Qt::WindowStaysOnTopHint;
    return flags;
}

// An empty widget in a form that reads as a notification: a screen reader
// speaks its name when it appears, wherever the focus is.
class TNoticeWidget : public QWidget {
public:
    explicit TNoticeWidget(QWidget *parent) : QWidget(parent) { resize(0, 0); }
};

} // namespace

// The form's side of its window on Qt: takes the window's close request and
// keeps the form's place, size and frame in step with the window's, which a
// window manager may frame and place in steps of its own.
class TFormWindow {
public:
    explicit TFormWindow(TCustomForm &Form) : FForm(Form) {}

    // An event of the widget, before Qt handles it; gives whether it is taken.
    bool WindowEvent(QWidget *Receiver, QEvent *Event);
    // Gives the window the form's bounds, within its size limits.
    void ApplyBounds();
    // The program set the size of the client area, not the outer width.
    void ClientSizeSet() { FKeepOuterWidth = false; }

private:
    QWidget *Widget() const { return WindowWidget(&FForm); }
    void ApplyConstraints();
    // Takes the geometry that the window system or the user gave the window;
    // ForceResize raises the resize handling even when the size stays.
    void SyncBounds(bool ForceResize);
    TCustomForm::TFrame CurrentFrame() const;
    // The window is on its way to the screen at the place the program gave it.
    // Meanwhile a window manager that frames it may tell passing places and
    // frames, which are not the window's.
    bool Placing() const;
    // Sizes the client area; a window that the program placed keeps the place
    // that Left and Top hold, not the last one the window system told.
    void ResizeClient(int AWidth, int AHeight);

    TCustomForm &FForm;
    // The program set the outer width: it stays when the frame becomes known.
    bool FKeepOuterWidth = false;
    // The window is taking the form's bounds: its changes meanwhile are ours.
    bool FSyncing = false;
    bool FShown = false;
};

namespace {

// The widget of a form's window. Its window's events reach the form before Qt
// handles them.
class TFormWidget : public QWidget {
public:
    TFormWidget(TFormWindow &window, QWidget *parent, Qt::WindowFlags flags)
        : QWidget(parent, flags), FWindow(window)
    {
    }

protected:
    bool event(QEvent *event) override
    {
        return FWindow.WindowEvent(this, event) || QWidget::event(event);
    }

private:
    TFormWindow &FWindow;
};

// A form's window reads as a frame to a screen reader; Qt would give a plain
// top-level widget the role of a filler.
QAccessibleInterface *FormAccessible(const QString &, QObject *object)
{
    if (auto *form = dynamic_cast<TFormWidget *>(object); form && form->isWindow())
        return new QAccessibleWidget(form, QAccessible::Window);
    if (auto *notice = dynamic_cast<TNoticeWidget *>(object))
        return new QAccessibleWidget(notice, QAccessible::Notification);
    return nullptr;
}

// The desktop's paste keys anywhere in the window send WM_PASTE to the form.
void AddPasteShortcut(TCustomForm *form, QWidget *window)
{
    auto *paste = new QShortcut(QKeySequence::Paste, window);
    QObject::connect(paste, &QShortcut::activated, window,
                     [form] { RunReported(form, [form] { form->Perform(WM_PASTE); }); });
}

} // namespace

TCustomForm::TCustomForm(TComponent *AOwner) : TWinControl(AOwner), FWindow(new TFormWindow(*this))
{
}

template struct TBackendDelete<TFormWindow>;

void TCustomForm::SetCaption(const String &Value)
{
    FCaption = Value;
    if (QWidget *widget = WindowWidget(this))
        widget->setWindowTitle(QtString(FCaption));
}

void TCustomForm::SetClientSize(int AWidth, int AHeight)
{
    SetBounds(Left(), Top(), AWidth + FFrame.Left + FFrame.Right,
              AHeight + FFrame.Top + FFrame.Bottom);
    FWindow->ClientSizeSet();
}

bool TCustomForm::Visible() const
{
    const QWidget *widget = WindowWidget(this);
    return widget && widget->isVisible();
}

void TCustomForm::Show()
{
    HandleNeeded();
    WindowWidget(this)->show();
}

void TCustomForm::Hide()
{
    if (QWidget *widget = WindowWidget(this))
        widget->hide();
}

void TCustomForm::Announce(const String &Text)
{
    QWidget *widget = WindowWidget(this);
    if (!widget)
        return;
    // A new notice each time, so that a text equal to the last one is spoken
    // too: a screen reader speaks a notice when it appears. (Showing the same
    // one again after hiding it costs Qt a little memory every time.)
    const QString name = QStringLiteral("notice");
    delete widget->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    auto *notice = new TNoticeWidget(widget);
    notice->setObjectName(name);
    notice->setAccessibleName(QtString(Text));
    notice->show();
}

bool TCustomForm::TitleBarOnScreen() const
{
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        if (TitleBarOnArea({area.x(), area.y(), area.width(), area.height()}))
            return true;
    }
    return false;
}

void TCustomForm::SetDefaultPlace()
{
    StoreBounds(0, 0, Width(), Height());
    if (QWidget *widget = WindowWidget(this)) {
        widget->move(0, 0);
        widget->setAttribute(Qt::WA_Moved, false);
    }
}

void TCustomForm::CreateWnd()
{
    // Once, before the first form's window can be read.
    static const bool accessible = (QAccessible::installFactory(FormAccessible), true);
    (void)accessible;
    QWidget *parentWidget = ParentWindowWidget(this);
    auto *widget = new TFormWidget(
        *FWindow, parentWidget, parentWidget ? Qt::Widget : WindowFlags(FBorderStyle, FFormStyle));
    widget->setWindowTitle(QtString(FCaption));
    if (!parentWidget) {
        AddPasteShortcut(this, widget);
        // The frame is not known before the window is shown.
        FFrame = TFrame();
        widget->resize(Width(), Height());
        // Left unplaced, the window system chooses where a new window goes.
        if (Left() != 0 || Top() != 0)
            widget->move(HeldPlace(Left(), Top()));
    }
    AttachWindow(this, widget);
}

void TCustomForm::ApplyFlags()
{
    QWidget *widget = WindowWidget(this);
    if (!widget || !widget->isWindow())
        return;
    const Qt::WindowFlags flags = WindowFlags(FBorderStyle, FFormStyle);
    if (widget->windowFlags() == flags)
        return;
    // Qt hides a window whose flags change.
    const bool visible = widget->isVisible();
    widget->setWindowFlags(flags);
    if (visible)
        widget->show();
}

void TCustomForm::UpdateBounds()
{
    QWidget *widget = WindowWidget(this);
    if (widget && widget->isWindow())
        FWindow->ApplyBounds();
    else
        TWinControl::UpdateBounds();
}

// --- TFormWindow --------------------------------------------------------------

bool TFormWindow::WindowEvent(QWidget *Receiver, QEvent *Event)
{
    // Not while the widget is made or destroyed: the form's window is another
    // widget or none then.
    if (Receiver != Widget())
        return false;
    const bool close = Event->type() == QEvent::Close;
    // Stays open unless Close hides it; an exception leaves it open.
    if (close)
        Event->ignore();
    RunReported(&FForm, [&] {
        switch (Event->type()) {
        case QEvent::Close:
            FForm.Close();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            SyncBounds(false);
            break;
        case QEvent::Show:
            // A window's first showing tells its size, whether it changed or not.
            SyncBounds(!std::exchange(FShown, true));
            break;
        case QEvent::Paint:
            // The window is on screen: a frame held back while the window
            // manager framed it is taken now, once Qt has finished painting.
            if (!Placing() && !(CurrentFrame() == FForm.FFrame))
                QMetaObject::invokeMethod(
                    Receiver, [this] { RunReported(&FForm, [this] { SyncBounds(false); }); },
                    Qt::QueuedConnection);
            break;
        default:
            break;
        }
    });
    return close;
}

TCustomForm::TFrame TFormWindow::CurrentFrame() const
{
    const QRect outer = Widget()->frameGeometry();
    const QRect inner = Widget()->geometry();
    const TCustomForm::TFrame frame{inner.left() - outer.left(), inner.top() - outer.top(),
                                    outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    // Half built by the window manager, a frame can seem smaller than the window.
    if (std::min({frame.Left, frame.Top, frame.Right, frame.Bottom}) < 0)
        return FForm.FFrame;
    return frame;
}

bool TFormWindow::Placing() const
{
    const QWidget *widget = Widget();
    return widget->testAttribute(Qt::WA_Moved) && widget->isVisible() &&
           !widget->testAttribute(Qt::WA_Mapped);
}

void TFormWindow::ResizeClient(int AWidth, int AHeight)
{
    QWidget *widget = Widget();
    const TCustomForm::TFrame &frame = FForm.FFrame;
    if (widget->testAttribute(Qt::WA_WState_Created) && widget->testAttribute(Qt::WA_Moved))
        widget->setGeometry(
            QRect(HeldPlace(FForm.Left(), FForm.Top()) + QPoint(frame.Left, frame.Top),
                  QSize(AWidth, AHeight)));
    else
        widget->resize(AWidth, AHeight);
}

void TFormWindow::ApplyConstraints()
{
    const TCustomForm::TSizeLimits limits = FForm.SizeLimits();
    // The limits are for the outer window; Qt's are for the client area.
    const TCustomForm::TFrame &frame = FForm.FFrame;
    const int frameWidth = frame.Left + frame.Right;
    const int frameHeight = frame.Top + frame.Bottom;
    const auto inner = [](int limit, int frame, int none) {
        return limit > 0 ? std::max(0, limit - frame) : none;
    };
    const QSize minSize(inner(limits.MinWidth, frameWidth, 0),
                        inner(limits.MinHeight, frameHeight, 0));
    const QSize maxSize(inner(limits.MaxWidth, frameWidth, QWIDGETSIZE_MAX),
                        inner(limits.MaxHeight, frameHeight, QWIDGETSIZE_MAX));
    QWidget *widget = Widget();
    // Qt would bring the window within new limits itself, at the place it last
    // heard of: first limits that hold the present size, then the new size.
    const QSize size = widget->size().expandedTo(minSize).boundedTo(maxSize);
    if (size != widget->size()) {
        widget->setMinimumSize(minSize.boundedTo(widget->size()));
        widget->setMaximumSize(maxSize.expandedTo(widget->size()));
        ResizeClient(size.width(), size.height());
    }
    widget->setMinimumSize(minSize);
    widget->setMaximumSize(maxSize);
}

void TFormWindow::ApplyBounds()
{
    QWidget *widget = Widget();
    // The frame as last seen: a frame that changes is taken up by SyncBounds.
    const TCustomForm::TFrame &frame = FForm.FFrame;
    FSyncing = true;
    ApplyConstraints();
    const QPoint place = HeldPlace(FForm.Left(), FForm.Top());
    if (widget->pos() != place)
        widget->move(place);
    const int frameWidth = frame.Left + frame.Right;
    if (widget->width() + frameWidth != FForm.Width())
        FKeepOuterWidth = true;
    widget->resize(FForm.Width() - frameWidth, FForm.Height() - frame.Top - frame.Bottom);
    FSyncing = false;
    // The limits may have held the size back.
    FForm.StoreBounds(FForm.Left(), FForm.Top(), widget->width() + frameWidth,
                      widget->height() + frame.Top + frame.Bottom);
}

void TFormWindow::SyncBounds(bool ForceResize)
{
    QWidget *widget = Widget();
    if (FSyncing || !widget->isWindow())
        return;
    FSyncing = true;
    const QSize oldOuter(FForm.Width(), FForm.Height());
    const QSize oldClient(FForm.ClientWidth(), FForm.ClientHeight());
    // While a window manager frames the window, it may tell a frame that it
    // is still building (the window yet in its corner): the window would be
    // placed beside its place by it. The frame is taken once on screen.
    TCustomForm::TFrame &frame = FForm.FFrame;
    const TCustomForm::TFrame current = Placing() ? frame : CurrentFrame();
    if (!(current == frame)) {
        frame = current;
        if (FKeepOuterWidth)
            ResizeClient(FForm.Width() - frame.Left - frame.Right, widget->height());
    }
    ApplyConstraints();
    FSyncing = false;
    const QRect outer =
        widget->geometry().adjusted(-frame.Left, -frame.Top, frame.Right, frame.Bottom);
    const QPoint place = Placing() ? QPoint(FForm.Left(), FForm.Top()) : outer.topLeft();
    FForm.StoreBounds(place.x(), place.y(), outer.width(), outer.height());
    // A frame that the window system tells late may change the client area alone.
    const bool resized = QSize(FForm.Width(), FForm.Height()) != oldOuter ||
                         QSize(FForm.ClientWidth(), FForm.ClientHeight()) != oldClient;
    if (resized || ForceResize)
        FForm.Resized();
}

const TFont &TScreen::MenuFont()
{
    const QFont font = QApplication::font("QMenu");
    FMenuFont.SetName(FromQtString(font.family()));
    FMenuFont.SetSize(font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF()));
    return FMenuFont;
}
