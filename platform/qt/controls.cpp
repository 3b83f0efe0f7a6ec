#include "platform/core/controls.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <algorithm>
#include <initializer_list>

#include "platform/core/application.h"
#include "platform/core/dragdrop.h"
#include "platform/qt/handles.h"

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
    FFont.SetOnChange(TNotifyEvent::Bind<&TControl::FontChange>(this));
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
    if (FParent) {
        FParent->InsertControl(this);
        if (FParentFont)
            ParentFontChanged();
        FParent->Realign();
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    const int oldWidth = FWidth;
    const int oldHeight = FHeight;
    StoreBounds(ALeft, ATop, AWidth, AHeight);
    UpdateBounds();
    if (FParent)
        FParent->Realign();
    if (FWidth != oldWidth || FHeight != oldHeight)
        Resized();
}

void TControl::StoreBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
}

void TControl::SetAlign(TAlign Value)
{
    if (Value == FAlign)
        return;
    FAlign = Value;
    if (FParent)
        FParent->Realign();
}

void TControl::SetEnabled(bool Value)
{
    if (Value == FEnabled)
        return;
    FEnabled = Value;
    EnabledChanged();
}

void TControl::SetParentFont(bool Value)
{
    FParentFont = Value;
    if (FParentFont && FParent)
        ParentFontChanged();
}

void TControl::FontChange(TObject *)
{
    if (!FTakingParentFont)
        FParentFont = false;
    FontChanged();
}

void TControl::ParentFontChanged()
{
    FTakingParentFont = true;
    FFont.Assign(FParent->Font());
    FTakingParentFont = false;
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
    QWidget *parentWidget = Parent() ? Parent()->Widget() : nullptr;
    std::unique_ptr<QWidget> widget(CreateWidget(parentWidget));
    widget->setEnabled(Enabled());
    widget->setFont(QtFont(Font()));
    if (parentWidget) {
        widget->setGeometry(Left(), Top(), Width(), Height());
        widget->show();
    }
    FHandle = RegisterWindow(widget.get());
    QWidget *client = WindowClientWidget(FHandle);
    widget.release();

    FBridge = std::make_unique<TWindowBridge>(this);
    Widget()->installEventFilter(FBridge.get());
    if (client != Widget())
        client->installEventFilter(FBridge.get());

    TMessage message{WM_CREATE, 0, 0, 0};
    Dispatch(this, message);

    for (std::size_t i = 0; i < FControls.size(); ++i) {
        if (auto *child = dynamic_cast<TWinControl *>(FControls[i]))
            child->HandleNeeded();
    }
    UpdateTabChain();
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

    QWidget *widget = Widget();
    SaveWidgetState(widget);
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

QWidget *TWinControl::Widget() const
{
    return FindWindowWidget(FHandle);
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

void TWinControl::UpdateBounds()
{
    if (FHandle && Parent())
        Widget()->setGeometry(Left(), Top(), Width(), Height());
}

void TWinControl::Resized()
{
    Realign();
}

void TWinControl::EnabledChanged()
{
    if (FHandle)
        Widget()->setEnabled(Enabled());
}

void TWinControl::FontChanged()
{
    if (FHandle)
        Widget()->setFont(QtFont(Font()));
    for (std::size_t i = 0; i < FControls.size(); ++i) {
        if (FControls[i]->ParentFont())
            FControls[i]->ParentFontChanged();
    }
}

void TWinControl::AfterLoad()
{
    TControl::AfterLoad();
    Realign();
}

void TWinControl::Realign()
{
    // Placing a child asks its parent to realign again. While the properties
    // are loaded, the designed bounds decide the order from each edge.
    if (FAligning || (ComponentState() & csLoading))
        return;
    FAligning = true;
    struct TDone {
        bool &Flag;
        ~TDone() { Flag = false; }
    } done{FAligning};

    int left = 0;
    int top = 0;
    int right = ClientWidth();
    int bottom = ClientHeight();
    for (const TAlign align : {alBottom, alLeft, alRight, alClient}) {
        std::vector<TControl *> aligned;
        for (TControl *control : FControls) {
            if (control->Align() == align)
                aligned.push_back(control);
        }
        // Those nearest to their edge go first; ties keep the order of the children.
        const auto key = [align](const TControl *c) {
            switch (align) {
            case alBottom:
                return -(c->Top() + c->Height());
            case alLeft:
                return c->Left();
            case alRight:
                return -(c->Left() + c->Width());
            default:
                return 0;
            }
        };
        std::stable_sort(aligned.begin(), aligned.end(),
                         [&](const TControl *a, const TControl *b) { return key(a) < key(b); });
        for (TControl *c : aligned) {
            const int width = std::max(0, right - left);
            const int height = std::max(0, bottom - top);
            switch (align) {
            case alBottom:
                c->SetBounds(left, bottom - c->Height(), width, c->Height());
                bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(left, top, c->Width(), height);
                left += c->Width();
                break;
            case alRight:
                c->SetBounds(right - c->Width(), top, c->Width(), height);
                right -= c->Width();
                break;
            default:
                c->SetBounds(left, top, width, height);
                break;
            }
        }
    }
}

int TWinControl::TabOrder() const
{
    if (!Parent())
        return -1;
    const auto &list = Parent()->FTabList;
    return int(std::find(list.begin(), list.end(), this) - list.begin());
}

void TWinControl::SetTabOrder(int Value)
{
    if (!Parent())
        return;
    auto &list = Parent()->FTabList;
    list.erase(std::find(list.begin(), list.end(), this));
    Value = std::clamp(Value, 0, int(list.size()));
    list.insert(list.begin() + Value, this);
    UpdateTabChain();
}

void TWinControl::UpdateTabChain()
{
    TWinControl *top = this;
    while (top->Parent())
        top = top->Parent();
    if (!top->FHandle)
        return;
    std::vector<QWidget *> chain;
    top->CollectTabChain(chain);
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TWinControl::CollectTabChain(std::vector<QWidget *> &Chain) const
{
    for (const TWinControl *child : FTabList) {
        if (!child->FHandle)
            continue;
        if (child->Widget()->focusPolicy() != Qt::NoFocus)
            Chain.push_back(child->Widget());
        child->CollectTabChain(Chain);
    }
}

void TWinControl::InsertControl(TControl *AControl)
{
    FControls.push_back(AControl);
    if (auto *control = dynamic_cast<TWinControl *>(AControl))
        FTabList.push_back(control);
}

void TWinControl::RemoveControl(TControl *AControl)
{
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), AControl), FTabList.end());
}

// --- Messages ----------------------------------------------------------------

bool PostMessage(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam)
{
    QWidget *widget = FindWindowWidget(Wnd);
    if (!widget)
        return false;
    QCoreApplication::postEvent(widget, new TPostedMessage(TMessage{Msg, WParam, LParam, 0}));
    return true;
}
