#include "platform/controls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>

#include "platform/application.h"
#include "platform/dragdrop.h"
#include "platform/handles.h"

namespace {

// Messages that the layer raises itself arrive as the window system's would:
// an exception does not leave the dispatch (Qt cannot carry it through its
// event loop) but goes to the application's report.
void Dispatch(TControl *control, TMessage &message)
{
    try {
        control->WindowProc()(message);
    } catch (...) {
        Application->HandleException(control);
    }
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

// Offers every event of a window's widget (and of its viewport, where item
// views get their mouse and drag events) to the control's WindowProc.
class TWindowBridge : public QObject {
public:
    explicit TWindowBridge(TWinControl *control) : FControl(control) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == TPostedMessage::Type()) {
            TMessage message = static_cast<TPostedMessage *>(event)->Take();
            Dispatch(FControl, message);
            return true;
        }
        // Taken unless the end of the chain hands the event back.
        TMessage message{WM_QTEVENT, WPARAM(event), LPARAM(watched), 1};
        Dispatch(FControl, message);
        return message.Result != 0;
    }

private:
    TWinControl *FControl;
};

// --- TControl ---------------------------------------------------------------

TControl::TControl(TComponent *AOwner)
    : TComponent(AOwner), FWindowProc(TWndMethod::Bind<&TControl::WndProc>(this))
{
}

TControl::~TControl()
{
    if (FParent)
        FParent->RemoveControl(this);
}

void TControl::SetParent(TWinControl *AParent)
{
    if (AParent == FParent)
        return;
    if (FParent)
        FParent->RemoveControl(this);
    FParent = AParent;
    if (FParent)
        FParent->InsertControl(this);
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    TMessage message{Msg, WParam, LParam, 0};
    FWindowProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage &) {}

// --- TWinControl ------------------------------------------------------------

TWinControl::TWinControl(TComponent *AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    DestroyHandle();
    // Each child takes itself off the list as it goes.
    while (!FControls.empty())
        delete FControls.back();
}

void TWinControl::SetParent(TWinControl *AParent)
{
    if (AParent == Parent())
        return;
    // The widget lives inside the old parent's widget.
    DestroyHandle();
    TControl::SetParent(AParent);
    if (AParent && AParent->HandleAllocated())
        HandleNeeded();
}

HWND TWinControl::Handle()
{
    HandleNeeded();
    return FHandle;
}

void TWinControl::HandleNeeded()
{
    if (FHandle)
        return;
    // Creating the parent's window creates this one as well.
    if (Parent())
        Parent()->HandleNeeded();
    if (!FHandle)
        CreateHandle();
}

void TWinControl::CreateHandle()
{
    QWidget *parentWidget = Parent() ? FindWindowWidget(Parent()->FHandle) : nullptr;
    std::unique_ptr<QWidget> widget(CreateWidget(parentWidget));
    FHandle = RegisterWindow(widget.get());
    QWidget *client = WindowClientWidget(FHandle);
    widget.release();

    FBridge = std::make_unique<TWindowBridge>(this);
    FindWindowWidget(FHandle)->installEventFilter(FBridge.get());
    if (client != FindWindowWidget(FHandle))
        client->installEventFilter(FBridge.get());

    TMessage message{WM_CREATE, 0, 0, 0};
    Dispatch(this, message);

    for (std::size_t i = 0; i < FControls.size(); ++i) {
        if (auto *child = dynamic_cast<TWinControl *>(FControls[i]))
            child->HandleNeeded();
    }
}

void TWinControl::DestroyHandle()
{
    if (!FHandle)
        return;
    for (TControl *control : FControls) {
        if (auto *child = dynamic_cast<TWinControl *>(control))
            child->DestroyHandle();
    }
    TMessage message{WM_DESTROY, 0, 0, 0};
    Dispatch(this, message);

    QWidget *widget = FindWindowWidget(FHandle);
    // No more Qt events for the control, not even those of the widget's own
    // destruction.
    FBridge.reset();
    UnregisterWindow(FHandle);
    FHandle = 0;
    delete widget;
}

void TWinControl::RecreateWnd()
{
    if (!FHandle)
        return;
    DestroyHandle();
    HandleNeeded();
}

QWidget *TWinControl::CreateWidget(QWidget *ParentWidget)
{
    return new QWidget(ParentWidget);
}

void TWinControl::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_QTEVENT)
        Message.Result = ShellDragMessage(FHandle, Message) ? 1 : 0;
    else
        TControl::WndProc(Message);
}

void TWinControl::InsertControl(TControl *AControl)
{
    FControls.push_back(AControl);
}

void TWinControl::RemoveControl(TControl *AControl)
{
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
}

// --- Forms and messages -------------------------------------------------------

TCustomForm *GetParentForm(TControl *Control)
{
    if (!Control)
        return nullptr;
    while (Control->Parent())
        Control = Control->Parent();
    return dynamic_cast<TCustomForm *>(Control);
}

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    QWidget *widget = FindWindowWidget(Wnd);
    if (!widget)
        return false;
    QCoreApplication::postEvent(widget, new TPostedMessage(TMessage{Msg, WParam, LParam, 0}));
    return true;
}
