/*
 * Stands in for a toolkit's windows by recording what controls set and calling back through their
 * events. Each peer lists itself in the window system, which finds peers by handle to answer
 * questions of focus. A top-level window's size passes through the form's limits and is reported
 * back, while a child's is just stored. The window system must outlive its peers, since their
 * destructors take them off its list.
 */
#include "tests/support/fakewindows.h"

#include <algorithm>
#include <cstdint>

TFakePeer::TFakePeer(TFakeWindowSystem &System, TPeerKind Kind, TWindowEvents &Events)
    : System(System), Kind(Kind), Events(Events)
{
    System.Peers.push_back(this);
}

TFakePeer::~TFakePeer()
{
    std::erase(System.Peers, this);
}

void TFakePeer::Create(TWindowPeer *AParent, const TPeerParams &Params)
{
    // Never reused, as a window system's handles are not while a test runs.
    static std::uintptr_t last = 0;
    Parent = static_cast<TFakePeer *>(AParent);
    Enabled = Params.Enabled;
    Text = Params.Text;
    Checked = Params.Checked;
    // Goes through SetFont, so FontsTaken is already 1 after the first creation.
    SetFont(*Params.Font);
    // Set before WM_CREATE so that a handler can already use the handle; counting starts at 1, as
    // null means no window.
    FHandle = reinterpret_cast<HWND>(++last);
    TMessage message{WM_CREATE, 0, 0, 0};
    Events.Message(message);
    if (Parent) {
        Bounds = Params.Bounds;
        MadeAt = Params.Bounds;
    } else {
        // The form learns its frame before Place asks for its size limits and reports the bounds.
        Events.FrameChanged(System.Frame);
        Place(Params.Bounds, true);
    }
}

void TFakePeer::Destroy()
{
    TMessage message{WM_DESTROY, 0, 0, 0};
    // Sent while the handle is still valid; it is cleared only afterwards.
    Events.Message(message);
    if (System.Focus == FHandle)
        System.Focus = nullptr;
    FHandle = nullptr;
}

void TFakePeer::SetBounds(const TBounds &Value)
{
    if (Parent)
        Bounds = Value;
    else
        Place(Value, false);
}

void TFakePeer::SetFont(const TFont &Value)
{
    FontName = Value.Name();
    FontSize = Value.Size();
    ++FontsTaken;
}

bool TFakePeer::Focused() const
{
    // Climbs from the focused window through its parents, so a form counts as focused when a child
    // has the focus.
    for (const TFakePeer *peer = System.Find(System.Focus); peer; peer = peer->Parent) {
        if (peer == this)
            return true;
    }
    return false;
}

void TFakePeer::SetFocus()
{
    System.Focus = FHandle;
}

void TFakePeer::Show()
{
    Shown = true;
    // Showing a window applies its size limits, and tells its size.
    if (!Parent)
        Place(Bounds, true);
}

int TFakePeer::Density() const
{
    return System.PPI;
}

void TFakePeer::UserResize(int Width, int Height)
{
    Place({Bounds.Left, Bounds.Top, Width, Height}, true);
}

void TFakePeer::Place(TBounds Value, bool Resized)
{
    const TSizeLimits limits = Events.SizeLimits();
    if (limits.MinWidth > 0)
        Value.Width = std::max(Value.Width, limits.MinWidth);
    if (limits.MinHeight > 0)
        Value.Height = std::max(Value.Height, limits.MinHeight);
    // Applied after the minimum, so the maximum wins a conflict: width 100 with minimum 300 and
    // maximum 200 ends at 200. Zero means no limit.
    if (limits.MaxWidth > 0)
        Value.Width = std::min(Value.Width, limits.MaxWidth);
    if (limits.MaxHeight > 0)
        Value.Height = std::min(Value.Height, limits.MaxHeight);
    Bounds = Value;
    Events.BoundsChanged(Bounds, Resized);
}

TFakeWindowSystem::TFakeWindowSystem() : FFormer(SetWindowSystem(this)) {}

TFakeWindowSystem::~TFakeWindowSystem()
{
    SetWindowSystem(FFormer);
}

TFakePeer *TFakeWindowSystem::Find(HWND Wnd) const
{
    for (TFakePeer *peer : Peers) {
        // Without the test of Wnd, a null handle would match a peer not yet created or already
        // destroyed.
        if (Wnd && peer->Handle() == Wnd)
            return peer;
    }
    return nullptr;
}

std::unique_ptr<TWindowPeer> TFakeWindowSystem::CreatePeer(TPeerKind Kind, TWindowEvents &Events)
{
    return std::make_unique<TFakePeer>(*this, Kind, Events);
}

void TFakeWindowSystem::SetTabOrder(const std::vector<TWindowPeer *> &Chain)
{
    ++TabOrderSets;
    TabOrder.clear();
    for (const TWindowPeer *peer : Chain)
        TabOrder.push_back(peer->Handle());
}

void TFakeWindowSystem::ReadMenuFont(TFont &Font) const
{
    Font.SetName("Menu Sans");
    Font.SetSize(9);
}
