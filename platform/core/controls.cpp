/*
 * Keeps a tree of controls and brings the windows of the window system in line with it. Bounds,
 * font and enabled state are stored in the control first and passed to its peer only while there
 * is one; CreatePeer hands over the stored values when a window is made later. Windows are made
 * from the parent down and destroyed from the children up. A change of bounds runs through
 * SetBounds to the parent's Realign and, when the size differs, to the control's own children.
 * Messages from a peer enter through Message and WindowProc and end in WndProc, which returns them
 * to the peer.
 */
#include "platform/core/controls.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include "platform/core/application.h"

namespace {

TWindowSystem *InstalledWindowSystem = nullptr;

} // namespace

TWindowSystem &WindowSystem()
{
    return InstalledWindowSystem ? *InstalledWindowSystem : NativeWindowSystem();
}

TWindowSystem *SetWindowSystem(TWindowSystem *System)
{
    // Gives back the system installed before, so that a caller can restore it; nullptr brings the
    // native one back.
    return std::exchange(InstalledWindowSystem, System);
}

// FromPPI must not be zero. Going from 96 to 144, 5 gives 7.5 and so 8, and -5 gives -8. The
// product is taken in double, where it cannot overflow an int.
int ScaleBetween(int Value, int FromPPI, int ToPPI)
{
    // Rounded half away from zero, as the window system scales.
    return int(std::lround(double(Value) * ToPPI / FromPPI));
}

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
    // The parent is set before the calls below, since ParentFontChanged reads the font through
    // FParent.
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
    // The new bounds are stored before this call because UpdateBounds reads them from the control
    // and may store others in their place.
    UpdateBounds();
    if (FParent)
        FParent->Realign();
    // Compared last, against what is stored now: UpdateBounds or the parent's alignment may have
    // changed the size again. A control that goes from 30 to 50 wide and is put back to 30 by its
    // parent raises nothing more here.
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

void TControl::FontChange(TObject *)
{
    // A change made by ParentFontChanged leaves the control following its parent; any other change
    // ends that.
    if (!FTakingParentFont)
        FParentFont = false;
    FontChanged();
}

// Needs a parent. The flag is up during the assignment so that FontChange can tell an inherited
// font from one set on the control itself.
void TControl::ParentFontChanged()
{
    FTakingParentFont = true;
    FFont.Assign(FParent->Font());
    FTakingParentFont = false;
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam)
{
    // Result starts at 0, which is what the caller gets when nothing in the chain sets it.
    TMessage message{Msg, WParam, LParam, 0};
    FWindowProc(message);
    return message.Result;
}

void TControl::WndProc(TMessage &) {}

// --- TWinControl ------------------------------------------------------------

TWinControl::TWinControl(TComponent *AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl()
{
    // The windows go while the children are still whole, so their own WndProc overrides see
    // WM_DESTROY.
    DestroyHandle();
    // Each child takes itself off the list as it goes.
    while (!FControls.empty())
        delete FControls.back();
}

void TWinControl::SetParent(TWinControl *AParent)
{
    if (AParent == Parent())
        return;
    // The window lives inside the old parent's window.
    DestroyHandle();
    TControl::SetParent(AParent);
    // The control is in the new parent's list by now, so its window is made inside the right one.
    // Under a parent without a window it waits until one is needed.
    if (AParent && AParent->HandleAllocated())
        HandleNeeded();
}

void TWinControl::CreateHandle()
{
    CreateWnd();
    // The children's windows are made where they stand in this one as it was
    // made, which may be larger than designed: not made at the designed
    // places and moved when loading ends. The bounds are the designed ones
    // while loading, so the order from each edge is still theirs.
    AlignControls();
    CreateChildHandles();
}

void TWinControl::DestroyHandle()
{
    if (!HandleAllocated())
        return;
    // A child's DestroyHandle does the same for its own children, so the innermost windows go
    // first.
    DestroyChildHandles();
    DestroyWnd();
}

void TWinControl::CreateWnd()
{
    CreatePeer(pkPlain);
}

void TWinControl::CreatePeer(TPeerKind Kind, TPeerParams Params)
{
    Params.Bounds = {Left(), Top(), Width(), Height()};
    Params.Enabled = Enabled();
    Params.Font = &Font();
    // The peer is stored before its window is created: messages that arrive during Create then
    // find it in WndProc, and HandleNeeded does not start a second one.
    FPeer = WindowSystem().CreatePeer(Kind, *this);
    try {
        FPeer->Create(Parent() ? Parent()->FPeer.get() : nullptr, Params);
    } catch (...) {
        // Without this a peer with no window would stay behind, and HandleNeeded would take it for
        // a finished one and never try again.
        FPeer.reset();
        throw;
    }
}

void TWinControl::DestroyWnd()
{
    // The order matters: the state is read while the window exists, and the peer is released only
    // after Destroy, so that the last messages still reach its default handling.
    SaveWindowState();
    FPeer->Destroy();
    FPeer.reset();
}

TWindowPeer &TWinControl::Peer()
{
    HandleNeeded();
    return *FPeer;
}

HWND TWinControl::Handle()
{
    return Peer().Handle();
}

void TWinControl::HandleNeeded()
{
    // A window under way (its first messages) counts as there.
    if (FPeer)
        return;
    // Creating the parent's window creates this one as well.
    if (Parent())
        Parent()->HandleNeeded();
    // When the parent already had its window, nothing was made for this control above, and it
    // creates its own now.
    if (FPeer)
        return;
    CreateHandle();
    // Once for all the windows just made.
    UpdateTabChain();
}

void TWinControl::RecreateWnd()
{
    if (!HandleAllocated())
        return;
    DestroyHandle();
    HandleNeeded();
}

void TWinControl::WndProc(TMessage &Message)
{
    // Without a peer the message is dropped and its Result stays as it was.
    if (FPeer)
        FPeer->DefaultHandler(Message);
}

void TWinControl::Message(TMessage &Message)
{
    // Unlike Perform, an exception stops here and is reported with this control as the sender.
    RunReported(this, [&] { WindowProc()(Message); });
}

void TWinControl::UpdateBounds()
{
    // Only a window inside a parent is moved here. Without a window the stored bounds wait for
    // CreatePeer.
    if (HandleAllocated() && Parent())
        FPeer->SetBounds({Left(), Top(), Width(), Height()});
}

void TWinControl::EnabledChanged()
{
    if (!HandleAllocated())
        return;
    // A window system may take the focus from a window that it disables and
    // give it to none: keys then reach no control. The focus goes on to the
    // next enabled control in tab order first.
    if (!Enabled() && FPeer->Focused())
        PassFocus();
    FPeer->SetEnabled(Enabled());
}

bool TWinControl::CanFocus() const
{
    // One disabled control or missing window on the way up is enough to refuse. The first round
    // checks this control, so FPeer is set when the loop ends.
    for (const TWinControl *control = this; control; control = control->Parent()) {
        if (!control->Enabled() || !control->HandleAllocated())
            return false;
    }
    return FPeer->TakesFocus();
}

void TWinControl::PassFocus()
{
    TWinControl *top = this;
    while (top->Parent())
        top = top->Parent();
    std::vector<TWinControl *> chain;
    top->CollectTabControls(chain);
    const auto at = std::find(chain.begin(), chain.end(), this);
    // After this control, round to the start. This control and those inside
    // it are disabled by now.
    std::rotate(chain.begin(), at, chain.end());
    for (TWinControl *control : chain) {
        if (control->CanFocus()) {
            control->FPeer->SetFocus();
            return;
        }
    }
    top->FPeer->SetFocus();
}

void TWinControl::Resized()
{
    Realign();
}

void TWinControl::AfterLoad()
{
    // The base clears csLoading; before that Realign would do nothing.
    TControl::AfterLoad();
    Realign();
}

void TWinControl::Realign()
{
    // While the properties are loaded, the designed bounds decide the order
    // from each edge.
    if (!(ComponentState() & csLoading))
        AlignControls();
}

void TWinControl::AlignControls()
{
    // Placing a child asks its parent to realign again.
    if (FAligning)
        return;
    // The flag is lowered by a destructor, so an exception from a child's SetBounds cannot leave
    // alignment switched off.
    FAligning = true;
    struct TDone {
        bool &Flag;
        ~TDone() { Flag = false; }
    } done{FAligning};

    // The free rectangle shrinks with each child placed. In a client area of 100 by 80, a bottom
    // child 20 high gets (0, 60, 100, 20), a left one 30 wide (0, 0, 30, 60), a right one 10 wide
    // (90, 0, 10, 60), and the client child the remaining (30, 0, 60, 60).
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
            // Smaller keys go first. The far edges are negated so that the child reaching furthest
            // down or right comes first: bottom edges at 80 and 60 give -80 and -60.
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
            // Children that take more than there is leave a size of 0, not a negative one.
            const int width = std::max(0, right - left);
            const int height = std::max(0, bottom - top);
            switch (align) {
            case alBottom:
                c->SetBounds(left, bottom - c->Height(), width, c->Height());
                // The height is read again after SetBounds, because the control may have stored
                // another one.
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

void TWinControl::SetTabOrder(int Value)
{
    if (!Parent())
        return;
    auto &list = Parent()->FTabList;
    list.erase(std::find(list.begin(), list.end(), this));
    // The control is out of the list by now, so the largest place is the number of its siblings:
    // among three controls, 9 becomes 2, the last.
    Value = std::clamp(Value, 0, int(list.size()));
    list.insert(list.begin() + Value, this);
    UpdateTabChain();
}

void TWinControl::InsertControl(TControl *AControl)
{
    FControls.push_back(AControl);
    // Only controls with windows take part in the tab order; a new one goes to its end.
    if (auto *control = dynamic_cast<TWinControl *>(AControl))
        FTabList.push_back(control);
}

void TWinControl::RemoveControl(TControl *AControl)
{
    // Pointers are only compared here: when called from ~TControl, the control's derived parts are
    // already destroyed.
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), AControl), FTabList.end());
}

void TWinControl::FontChanged()
{
    if (HandleAllocated())
        FPeer->SetFont(Font());
    // Each child that takes the font runs its own FontChanged, which carries it down the tree. A
    // child with a font of its own stops it for its branch.
    for (std::size_t i = 0; i < FControls.size(); ++i) {
        if (FControls[i]->ParentFont())
            FControls[i]->ParentFontChanged();
    }
}

void TWinControl::UpdateTabChain()
{
    TWinControl *top = this;
    while (top->Parent())
        top = top->Parent();
    // The order is rebuilt for the whole tree from the top control, which is not itself part of
    // the chain. Without a top window there is nothing to order yet.
    if (!top->HandleAllocated())
        return;
    std::vector<TWinControl *> controls;
    top->CollectTabControls(controls);
    std::vector<TWindowPeer *> chain;
    for (const TWinControl *control : controls)
        chain.push_back(control->FPeer.get());
    WindowSystem().SetTabOrder(chain);
}

void TWinControl::CollectTabControls(std::vector<TWinControl *> &Chain) const
{
    // Each child is followed by those inside it before the next sibling comes. A child without a
    // window is left out with its whole branch.
    for (TWinControl *child : FTabList) {
        if (!child->HandleAllocated())
            continue;
        Chain.push_back(child);
        child->CollectTabControls(Chain);
    }
}

void TWinControl::ScaleChildren(int FromPPI, int ToPPI)
{
    const auto scale = [&](int value) { return ScaleBetween(value, FromPPI, ToPPI); };
    for (TControl *child : FControls) {
        child->SetBounds(scale(child->Left()), scale(child->Top()), scale(child->Width()),
                         scale(child->Height()));
        if (auto *windowed = dynamic_cast<TWinControl *>(child)) {
            windowed->ScaleChildren(FromPPI, ToPPI);
            // The font itself has not changed, so no FontChanged would pass it on; the peer is
            // given it again for the new density.
            if (windowed->HandleAllocated())
                windowed->FPeer->SetFont(windowed->Font());
        }
    }
}

void TWinControl::CreateChildHandles()
{
    for (std::size_t i = 0; i < FControls.size(); ++i) {
        // A child can have its peer already, when its handle was asked for while this window was
        // being created.
        if (auto *child = dynamic_cast<TWinControl *>(FControls[i]); child && !child->FPeer)
            child->CreateHandle();
    }
}

void TWinControl::DestroyChildHandles()
{
    for (TControl *control : FControls) {
        if (auto *child = dynamic_cast<TWinControl *>(control))
            child->DestroyHandle();
    }
}
