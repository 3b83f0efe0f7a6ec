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

// The widget of a form's window.
class TFormWidget : public QWidget {
public:
    using QWidget::QWidget;
};

// An empty widget in a form that reads as a notification: a screen reader
// speaks its name when it appears, wherever the focus is.
class TNoticeWidget : public QWidget {
public:
    explicit TNoticeWidget(QWidget *parent) : QWidget(parent) { resize(0, 0); }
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
    QObject::connect(paste, &QShortcut::activated, window, [form] {
        try {
            form->Perform(WM_PASTE);
        } catch (...) {
            Application->HandleException(form);
        }
    });
}
} // namespace

TCustomForm::TCustomForm(TComponent *AOwner) : TWinControl(AOwner) {}

TCustomForm::~TCustomForm()
{
    // So that this class's WndProc still sees the window go.
    DestroyHandle();
}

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
    FKeepOuterWidth = false;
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
        parentWidget, parentWidget ? Qt::Widget : WindowFlags(FBorderStyle, FFormStyle));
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

void TCustomForm::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_QTEVENT && Message.LParam == LPARAM(WindowWidget(this))) {
        auto *event = reinterpret_cast<QEvent *>(Message.WParam);
        switch (event->type()) {
        case QEvent::Close:
            // Stays open unless Close hides it; an exception leaves it open.
            event->ignore();
            Message.Result = 1;
            Close();
            return;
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
            if (!Placing() && !(CurrentFrame() == FFrame))
                QMetaObject::invokeMethod(
                    WindowWidget(this),
                    [this] {
                        try {
                            SyncBounds(false);
                        } catch (...) {
                            Application->HandleException(this);
                        }
                    },
                    Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    TWinControl::WndProc(Message);
}

TCustomForm::TFrame TCustomForm::CurrentFrame() const
{
    const QWidget *widget = WindowWidget(this);
    const QRect outer = widget->frameGeometry();
    const QRect inner = widget->geometry();
    const TFrame frame{inner.left() - outer.left(), inner.top() - outer.top(),
                       outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    // Half built by the window manager, a frame can seem smaller than the window.
    if (std::min({frame.Left, frame.Top, frame.Right, frame.Bottom}) < 0)
        return FFrame;
    return frame;
}

bool TCustomForm::Placing() const
{
    const QWidget *widget = WindowWidget(this);
    return widget->testAttribute(Qt::WA_Moved) && widget->isVisible() &&
           !widget->testAttribute(Qt::WA_Mapped);
}

void TCustomForm::ResizeClient(int AWidth, int AHeight)
{
    QWidget *widget = WindowWidget(this);
    if (widget->testAttribute(Qt::WA_WState_Created) && widget->testAttribute(Qt::WA_Moved))
        widget->setGeometry(QRect(HeldPlace(Left(), Top()) + QPoint(FFrame.Left, FFrame.Top),
                                  QSize(AWidth, AHeight)));
    else
        widget->resize(AWidth, AHeight);
}

void TCustomForm::ApplyConstraints()
{
    const TSizeLimits limits = SizeLimits();
    // The limits are for the outer window; Qt's are for the client area.
    const int frameWidth = FFrame.Left + FFrame.Right;
    const int frameHeight = FFrame.Top + FFrame.Bottom;
    const auto inner = [](int limit, int frame, int none) {
        return limit > 0 ? std::max(0, limit - frame) : none;
    };
    const QSize minSize(inner(limits.MinWidth, frameWidth, 0),
                        inner(limits.MinHeight, frameHeight, 0));
    const QSize maxSize(inner(limits.MaxWidth, frameWidth, QWIDGETSIZE_MAX),
                        inner(limits.MaxHeight, frameHeight, QWIDGETSIZE_MAX));
    QWidget *widget = WindowWidget(this);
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

void TCustomForm::UpdateBounds()
{
    QWidget *widget = WindowWidget(this);
    if (!widget || !widget->isWindow()) {
        TWinControl::UpdateBounds();
        return;
    }
    // The frame as last seen: a frame that changes is taken up by SyncBounds.
    FSyncing = true;
    ApplyConstraints();
    const QPoint place = HeldPlace(Left(), Top());
    if (widget->pos() != place)
        widget->move(place);
    const int frameWidth = FFrame.Left + FFrame.Right;
    if (widget->width() + frameWidth != Width())
        FKeepOuterWidth = true;
    widget->resize(Width() - frameWidth, Height() - FFrame.Top - FFrame.Bottom);
    FSyncing = false;
    // The limits may have held the size back.
    StoreBounds(Left(), Top(), widget->width() + frameWidth,
                widget->height() + FFrame.Top + FFrame.Bottom);
}

void TCustomForm::SyncBounds(bool ForceResize)
{
    QWidget *widget = WindowWidget(this);
    if (FSyncing || !widget->isWindow())
        return;
    FSyncing = true;
    const QSize oldOuter(Width(), Height());
    const QSize oldClient(ClientWidth(), ClientHeight());
    // While a window manager frames the window, it may tell a frame that it
    // is still building (the window yet in its corner): the window would be
    // placed beside its place by it. The frame is taken once on screen.
    const TFrame frame = Placing() ? FFrame : CurrentFrame();
    if (!(frame == FFrame)) {
        FFrame = frame;
        if (FKeepOuterWidth)
            ResizeClient(Width() - FFrame.Left - FFrame.Right, widget->height());
    }
    ApplyConstraints();
    FSyncing = false;
    const QRect outer =
        widget->geometry().adjusted(-FFrame.Left, -FFrame.Top, FFrame.Right, FFrame.Bottom);
    const QPoint place = Placing() ? QPoint(Left(), Top()) : outer.topLeft();
    StoreBounds(place.x(), place.y(), outer.width(), outer.height());
    // A frame that the window system tells late may change the client area alone.
    const bool resized =
        QSize(Width(), Height()) != oldOuter || QSize(ClientWidth(), ClientHeight()) != oldClient;
    if (resized || ForceResize)
        Resized();
}

const TFont &TScreen::MenuFont()
{
    const QFont font = QApplication::font("QMenu");
    FMenuFont.SetName(FromQtString(font.family()));
    FMenuFont.SetSize(font.pointSize() > 0 ? font.pointSize() : qRound(font.pointSizeF()));
    return FMenuFont;
}
