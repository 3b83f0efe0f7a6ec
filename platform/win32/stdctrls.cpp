/*
 * Builds buttons, check boxes and list boxes on the native Win32 controls and drives them with
 * window messages. A list box's rows and selection live in its window, so reads and edits go
 * straight there. SaveWindowState therefore has to run while the old window still exists;
 * CreateWnd then fills the new one from the saved fields. Captions and the check state come from
 * fields of their own.
 */
#include "platform/core/stdctrls.h"

#include "platform/win32/bridge.h"

namespace {

LRESULT Send(TWinControl &Control, UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0)
{
    return SendMessageW(Control.Handle(), Msg, WParam, LParam);
}

} // namespace

// --- TButtonControl ---------------------------------------------------------

void TButtonControl::UpdateCaption()
{
    SetWindowTextW(Handle(), PChar(FCaption));
}

void TButton::CreateWnd()
{
    TWindowBridge::CreateControlWindow(*this, L"BUTTON", Caption(),
                                       WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0);
}

void TCheckBox::UpdateChecked()
{
    Send(*this, BM_SETCHECK, FChecked ? BST_CHECKED : BST_UNCHECKED);
}

void TCheckBox::CreateWnd()
{
    // BS_AUTOCHECKBOX lets the system flip the mark on a click.
    TWindowBridge::CreateControlWindow(*this, L"BUTTON", Caption(),
                                       WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 0);
    SetChecked(FChecked);
}

// --- TListBox ---------------------------------------------------------------

int TListBox::TListBoxStrings::Count() const
{
    return int(Send(FListBox, LB_GETCOUNT));
}

String TListBox::TListBoxStrings::Get(int index) const
{
    const LRESULT length = Send(FListBox, LB_GETTEXTLEN, WPARAM(index));
    // An index out of range ends here, so it reads the same as an empty row.
    if (length == LB_ERR)
        return String();
    // LB_GETTEXTLEN leaves out the terminating null that LB_GETTEXT writes: a row of 3 units needs
    // room for 4, cut back to 3 afterwards.
    std::u16string text(std::size_t(length) + 1, u'\0');
    Send(FListBox, LB_GETTEXT, WPARAM(index), LPARAM(text.data()));
    text.resize(std::size_t(length));
    return String(std::move(text));
}

void TListBox::TListBoxStrings::Insert(int index, const String &text)
{
    const TProgramChange change(FListBox);
    // LB_INSERTSTRING never sorts; an index of -1 appends.
    Send(FListBox, LB_INSERTSTRING, WPARAM(index), LPARAM(PChar(text)));
}

void TListBox::TListBoxStrings::Delete(int index)
{
    const TProgramChange change(FListBox);
    Send(FListBox, LB_DELETESTRING, WPARAM(index));
}

void TListBox::TListBoxStrings::Clear()
{
    const TProgramChange change(FListBox);
    Send(FListBox, LB_RESETCONTENT);
}

int TListBox::ItemIndex()
{
    const LRESULT index = Send(*this, LB_GETCURSEL);
    return index == LB_ERR ? -1 : int(index);
}

void TListBox::SelectRow(int Row)
{
    // Row -1 clears the selection. The message raises no LBN_SELCHANGE, unlike a user's click.
    Send(*this, LB_SETCURSEL, WPARAM(Row));
}

void TListBox::UpdateAccessibleName()
{
    // A list box shows no text of its own: its window text is its name.
    SetWindowTextW(Handle(), PChar(FAccessibleName));
}

void TListBox::CreateWnd()
{
    TWindowBridge::CreateControlWindow(*this, L"LISTBOX", FAccessibleName,
                                       WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL |
                                           LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                       WS_EX_CLIENTEDGE);
    const TProgramChange change(*this);
    // The rows go in before the selection, since LB_SETCURSEL fails on a row that does not exist
    // yet.
    for (const String &row : FSavedRows)
        FItems.Add(row);
    FSavedRows.clear();
    if (FSavedIndex >= 0)
        Send(*this, LB_SETCURSEL, WPARAM(FSavedIndex));
    // Only a re-created list box gets its former extent back: a new one has
    // none, and its window procedure chain sees no extent that nobody set.
    if (FSavedExtent > 0)
        Send(*this, LB_SETHORIZONTALEXTENT, WPARAM(FSavedExtent));
}

void TListBox::SaveWindowState()
{
    FSavedRows.clear();
    for (int i = 0; i < FItems.Count(); ++i)
        FSavedRows.push_back(FItems[i]);
    // Stays -1 when no row is selected, and CreateWnd then selects none.
    FSavedIndex = ItemIndex();
    FSavedExtent = int(Send(*this, LB_GETHORIZONTALEXTENT));
}

void TListBox::WndProc(TMessage &Message)
{
    // The system's list box scrolls over the extent itself.
    TWinControl::WndProc(Message);
}
