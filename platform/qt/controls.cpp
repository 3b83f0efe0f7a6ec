#include "platform/core/controls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <memory>

#include "platform/core/backenddelete.h"
#include "platform/core/dragdrop.h"
#include "platform/qt/handles.h"

namespace {

// Messages that the layer raises itself arrive as the window system's would:
// an exception goes to the application's report.
void Dispatch(TControl *control, TMessage &message)
{
    RunReported(control, [&] { control->WindowProc()(message); });
}

// A message queued for a window by PostMessage.
class TPostedMessage : public QEvent {
public:
    explicit TPostedMessage(const TMessage &message) : QEvent(Type()), FMessage(message) {}
    TPostedMessage(const TPostedMessage &) = delete;
    TPostedMessage &operator=(const TPostedMessage &) = delete;
    // A drop that never reached its window (it was destroyed first) is released
    // here; once delivered, the receiver releases it.
    ~TPostedMessage() override
    {
        if (!FDelivered && FMessage.Msg == WM_DROPFILES)
            DragFinish(HDROP(FMessage.WParam));
    }

    static QEvent::Type Type()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    TMessage Take()
    {
        FDelivered = true;
        return FMessage;
    }

private:
    TMessage FMessage;
    bool FDelivered = false;
};

} // namespace

// Watches a window's widget (and its viewport, where item views get their
// mouse and drag events) for the messages posted to the window and for the
// drags that the shell takes. Qt's other events stay with Qt.
class TWindowBridge : public QObject {
public:
    explicit TWindowBridge(TWinControl *control) : FControl(control) {}

    static void Attach(TWinControl *Control, QWidget *Window);
    static QWidget *Widget(const TWinControl *Control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == TPostedMessage::Type()) {
            TMessage message = static_cast<TPostedMessage *>(event)->Take();
            Dispatch(FControl, message);
            return true;
        }
        return ShellDragEvent(FControl->FHandle, watched, event);
    }

private:
    TWinControl *FControl;
};

template struct TBackendDelete<TWindowBridge>;

// --- TWinControl ------------------------------------------------------------

void TWindowBridge::Attach(TWinControl *Control, QWidget *Window)
{
    std::unique_ptr<QWidget> widget(Window);
    widget->setEnabled(Control->Enabled());
    widget->setFont(QtFont(Control->Font()));
    if (widget->parentWidget()) {
        widget->setGeometry(Control->Left(), Control->Top(), Control->Width(), Control->Height());
        widget->show();
    }
    Control->FHandle = RegisterWindow(widget.get());
    QWidget *client = WindowClientWidget(Control->FHandle);
    widget.release();

    Control->FBridge.reset(new TWindowBridge(Control));
    Window->installEventFilter(Control->FBridge.get());
    if (client != Window)
        client->installEventFilter(Control->FBridge.get());
}

QWidget *TWindowBridge::Widget(const TWinControl *Control)
{
    return FindWindowWidget(Control->FHandle);
}

void AttachWindow(TWinControl *Control, QWidget *Widget)
{
    TWindowBridge::Attach(Control, Widget);
    TMessage message{WM_CREATE, 0, 0, 0};
    Dispatch(Control, message);
}

QWidget *WindowWidget(const TWinControl *Control)
{
    return TWindowBridge::Widget(Control);
}

QWidget *ParentWindowWidget(const TWinControl *Control)
{
    return Control->Parent() ? WindowWidget(Control->Parent()) : nullptr;
}

void TWinControl::DestroyWnd()
{
    TMessage message{WM_DESTROY, 0, 0, 0};
    Dispatch(this, message);

    SaveWindowState();
    QWidget *widget = WindowWidget(this);
    // No more Qt events for the control, not even those of the widget's own
    // destruction.
    FBridge.reset();
    UnregisterWindow(FHandle);
    FHandle = nullptr;
    delete widget;
}

void TWinControl::CreateWnd()
{
    AttachWindow(this, new QWidget(ParentWindowWidget(this)));
}

void TWinControl::WndProc(TMessage &Message)
{
    // Qt's events are no messages: none comes back to hand to it.
    TControl::WndProc(Message);
}

void TWinControl::UpdateBounds()
{
    if (FHandle && Parent())
        WindowWidget(this)->setGeometry(Left(), Top(), Width(), Height());
}

void TWinControl::EnabledChanged()
{
    if (FHandle)
        WindowWidget(this)->setEnabled(Enabled());
}

void TWinControl::UpdateWindowFont()
{
    if (FHandle)
        WindowWidget(this)->setFont(QtFont(Font()));
}

void TWinControl::ApplyTabChain(const std::vector<HWND> &windows)
{
    std::vector<QWidget *> chain;
    for (const HWND wnd : windows) {
        QWidget *widget = FindWindowWidget(wnd);
        if (widget->focusPolicy() != Qt::NoFocus)
            chain.push_back(widget);
    }
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// --- Messages ----------------------------------------------------------------

BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    QWidget *widget = FindWindowWidget(hWnd);
    if (!widget)
        return false;
    QCoreApplication::postEvent(widget, new TPostedMessage(TMessage{Msg, wParam, lParam, 0}));
    return true;
}
