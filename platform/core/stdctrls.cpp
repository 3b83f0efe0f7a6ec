#include "platform/core/stdctrls.h"

#include "platform/core/application.h"

// --- TButtonControl ---------------------------------------------------------

void TButtonControl::SetCaption(const String &Value)
{
    FCaption = Value;
    if (HandleAllocated())
        Peer().SetText(FCaption);
}

void TButtonControl::Click()
{
    RunReported(this, [this] {
        if (FOnClick)
            FOnClick(this);
    });
}

void TButton::CreateWnd()
{
    TPeerParams params;
    params.Text = Caption();
    CreatePeer(pkButton, params);
}

void TCheckBox::SetChecked(bool Value)
{
    FChecked = Value;
    if (HandleAllocated())
        Peer().SetChecked(FChecked);
}

void TCheckBox::CreateWnd()
{
    TPeerParams params;
    params.Text = Caption();
    params.Checked = FChecked;
    CreatePeer(pkCheckBox, params);
}

// --- TListBox ---------------------------------------------------------------

TListBox::TListBox(TComponent *AOwner) : TWinControl(AOwner) {}

TListBox::~TListBox()
{
    // Must run here: by the base destructor, this class's members and overrides are gone.
    DestroyHandle();
}

int TListBox::TListBoxStrings::Count() const
{
    return FListBox.Peer().RowCount();
}

String TListBox::TListBoxStrings::Get(int index) const
{
    return FListBox.Peer().Row(index);
}

void TListBox::TListBoxStrings::Insert(int index, const String &text)
{
    const TProgramChange change(FListBox);
    FListBox.Peer().InsertRow(index, text);
}

void TListBox::TListBoxStrings::Delete(int index)
{
    const TProgramChange change(FListBox);
    FListBox.Peer().DeleteRow(index);
}

void TListBox::TListBoxStrings::Clear()
{
    const TProgramChange change(FListBox);
    FListBox.Peer().ClearRows();
}

int TListBox::ItemIndex()
{
    return Peer().SelectedRow();
}

void TListBox::SetItemIndex(int Value)
{
    if (Value == ItemIndex())
        return;
    const TProgramChange change(*this);
    Peer().SelectRow(Value >= 0 && Value < FItems.Count() ? Value : -1);
}

void TListBox::SetAccessibleName(const String &Value)
{
    FAccessibleName = Value;
    if (HandleAllocated())
        Peer().SetText(FAccessibleName);
}

void TListBox::CreateWnd()
{
    TPeerParams params;
    params.Text = FAccessibleName;
    CreatePeer(pkListBox, params);
    TWindowPeer &peer = Peer();
    {
        const TProgramChange change(*this);
        for (const String &row : FSavedRows)
            peer.InsertRow(peer.RowCount(), row);
        if (FSavedIndex >= 0)
            peer.SelectRow(FSavedIndex);
    }
    FSavedRows.clear();
    // Only a re-created list gets its former extent back: a new one has none,
    // and its window procedure chain sees no extent that nobody set.
    if (FSavedExtent > 0)
        peer.SetHorizontalExtent(FSavedExtent);
}

void TListBox::SaveWindowState()
{
    TWindowPeer &peer = Peer();
    FSavedRows.clear();
    for (int i = 0; i < peer.RowCount(); ++i)
        FSavedRows.push_back(peer.Row(i));
    FSavedIndex = peer.SelectedRow();
    FSavedExtent = peer.HorizontalExtent();
}

void TListBox::WndProc(TMessage &Message)
{
    if (Message.Msg == LB_SETHORIZONTALEXTENT)
        HandleNeeded();
    TWinControl::WndProc(Message);
}

void TListBox::SelectionChanged()
{
    if (FChanging || !FOnClick)
        return;
    RunReported(this, [this] { FOnClick(this); });
}
