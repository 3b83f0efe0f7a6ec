// A window system without a toolkit, for the tests of the controls' own
// logic: each peer keeps what its control gave it, and the test plays the
// window system's part (a monitor's density, the frame a window manager adds,
// the user's resizing).
#pragma once

#include <ostream>
#include <vector>

#include "platform/core/graphics.h"
#include "platform/core/windowpeer.h"

class TFakeWindowSystem;

// For the tests' messages: "left, top width x height".
inline std::ostream &operator<<(std::ostream &Stream, const TBounds &Bounds)
{
    return Stream << Bounds.Left << ", " << Bounds.Top << " " << Bounds.Width << " x "
                  << Bounds.Height;
}

class TFakePeer : public TWindowPeer {
public:
    TFakePeer(TFakeWindowSystem &System, TPeerKind Kind, TWindowEvents &Events);
    ~TFakePeer() override;

    void Create(TWindowPeer *Parent, const TPeerParams &Params) override;
    HWND Handle() const override { return FHandle; }
    void Destroy() override;
    void DefaultHandler(TMessage &) override {}
    void SetBounds(const TBounds &Value) override;
    void SetEnabled(bool Value) override { Enabled = Value; }
    void SetFont(const TFont &Value) override;
    void SetText(const String &Value) override { Text = Value; }
    bool Focused() const override;
    bool TakesFocus() const override { return Kind != pkPlain && Kind != pkForm; }
    void SetFocus() override;
    bool Visible() const override { return Shown; }
    void Show() override;
    void Hide() override { Shown = false; }
    int Density() const override;
    void SetChecked(bool Value) override { Checked = Value; }
    int RowCount() const override { return int(Rows.size()); }
    String Row(int Index) const override
    {
        return Index >= 0 && Index < RowCount() ? Rows[std::size_t(Index)] : String();
    }
    void InsertRow(int Index, const String &Value) override
    {
        Rows.insert(Rows.begin() + Index, Value);
    }
    void DeleteRow(int Index) override { Rows.erase(Rows.begin() + Index); }
    void ClearRows() override { Rows.clear(); }
    int SelectedRow() const override { return Selected; }
    void SelectRow(int Index) override { Selected = Index; }
    int HorizontalExtent() const override { return Extent; }
    void SetHorizontalExtent(int Value) override { Extent = Value; }

    // The user drags the window's edges: the window keeps to the form's size
    // limits, as a window manager does.
    void UserResize(int Width, int Height);

    TFakeWindowSystem &System;
    const TPeerKind Kind;
    TWindowEvents &Events;
    TFakePeer *Parent = nullptr;
    // A top-level window's are the outer window's; a child's, where its
    // window was made.
    TBounds Bounds;
    TBounds MadeAt;
    bool Enabled = true;
    String FontName;
    int FontSize = 0;
    // How many fonts the window has been given.
    int FontsTaken = 0;
    String Text;
    bool Checked = false;
    bool Shown = false;
    std::vector<String> Rows;
    int Selected = -1;
    int Extent = 0;

private:
    // A top-level window within the form's limits, told to the form.
    void Place(TBounds Value, bool Resized);

    HWND FHandle = nullptr;
};

class TFakeWindowSystem : public TWindowSystem {
public:
    // Puts itself in place of the backend's window system for its life.
    TFakeWindowSystem();
    ~TFakeWindowSystem() override;
    TFakeWindowSystem(const TFakeWindowSystem &) = delete;
    TFakeWindowSystem &operator=(const TFakeWindowSystem &) = delete;

    // The peer of the window, or nullptr.
    TFakePeer *Find(HWND Wnd) const;

    void Initialize(TMethod<bool()>) override {}
    std::unique_ptr<TWindowPeer> CreatePeer(TPeerKind Kind, TWindowEvents &Events) override;
    TFrame FormFrame(TFormBorderStyle, TFormStyle) const override { return Frame; }
    void SetTabOrder(const std::vector<TWindowPeer *> &Chain) override;
    std::vector<TBounds> WorkAreas() const override { return Areas; }
    void ReadMenuFont(TFont &Font) const override;
    // Eight pixels a character at any font.
    int TextWidth(const TFont &, const String &Text) const override { return 8 * Text.Length(); }
    void Run() override {}
    void Quit() override {}
    void Finish() override {}
    void ShowErrorBox(const String &, const String &) override {}

    // The monitor's density where the program scales (as on Windows).
    int PPI = DesignPPI;
    // The frame of every top-level window.
    TFrame Frame{4, 24, 4, 4};
    std::vector<TBounds> Areas{{0, 0, 1280, 800}};
    // The windows in the tab order last set, and how often it was set.
    std::vector<HWND> TabOrder;
    int TabOrderSets = 0;
    HWND Focus = nullptr;
    std::vector<TFakePeer *> Peers;

private:
    TWindowSystem *FFormer;
};
