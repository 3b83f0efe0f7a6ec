// The standard controls: panel, push button, check box and list box.
#pragma once

#include <vector>

#include "platform/core/controls.h"
#include "platform/core/strings.h"

// A plain container without a bevel.
class TPanel : public TWinControl {
public:
    using TWinControl::TWinControl;
};

// A control with a caption that the user clicks. OnClick is raised by the
// user's click; an exception that leaves it is reported through the
// application.
class TButtonControl : public TWinControl {
public:
    using TWinControl::TWinControl;

    const String &Caption() const { return FCaption; }
    void SetCaption(const String &Value);
    void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }

protected:
    void Click();
    void Clicked() override { Click(); }

private:
    String FCaption;
    TNotifyEvent FOnClick;
};

// A push button that is never a default button. Space, Enter and the keypad's
// Enter click it while it has the focus.
class TButton : public TButtonControl {
public:
    using TButtonControl::TButtonControl;

protected:
    void CreateWnd() override;
};

class TCheckBox : public TButtonControl {
public:
    using TButtonControl::TButtonControl;

    bool Checked() const { return FChecked; }
    void SetChecked(bool Value);

protected:
    void CreateWnd() override;
    void Toggled(bool Checked) override { FChecked = Checked; }

private:
    bool FChecked = false;
};

// A list of text rows, unsorted, with at most one selected row. The rows live
// in the window: reading or changing them creates it, and a new window takes
// the rows, the selection and the horizontal extent of the old one.
class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent *AOwner);
    ~TListBox() override;

    TStrings &Items() { return FItems; }
    // The selected row, -1 for none. Setting an index that the list does not
    // have selects nothing and leaves the rows alone; setting the index that is
    // selected already does nothing.
    int ItemIndex();
    void SetItemIndex(int Value);
    // Measures text in the list's font.
    const TCanvas &Canvas() const { return FCanvas; }
    // What a screen reader calls the list.
    void SetAccessibleName(const String &Value);

    // Raised when the user changes the selection with the mouse or the keys,
    // never by the program's changes.
    void SetOnClick(TNotifyEvent Value) { FOnClick = Value; }

protected:
    void CreateWnd() override;
    void SaveWindowState() override;
    // LB_SETHORIZONTALEXTENT makes the window.
    void WndProc(TMessage &Message) override;
    void RowSelected() override { SelectionChanged(); }

private:
    class TListBoxStrings : public TStrings {
    public:
        explicit TListBoxStrings(TListBox &ListBox) : FListBox(ListBox) {}
        int Count() const override;
        String Get(int index) const override;
        void Insert(int index, const String &text) override;
        void Delete(int index) override;
        void Clear() override;

    private:
        TListBox &FListBox;
    };

    // Counts the program's own changes while they run, so that the selection
    // changes they cause do not raise OnClick.
    class TProgramChange {
    public:
        explicit TProgramChange(TListBox &ListBox) : FListBox(ListBox) { ++FListBox.FChanging; }
        ~TProgramChange() { --FListBox.FChanging; }
        TProgramChange(const TProgramChange &) = delete;
        TProgramChange &operator=(const TProgramChange &) = delete;

    private:
        TListBox &FListBox;
    };

    void SelectionChanged();

    TListBoxStrings FItems{*this};
    TCanvas FCanvas{Font()};
    TNotifyEvent FOnClick;
    String FAccessibleName;
    int FChanging = 0;
    // What the next window shows again.
    std::vector<String> FSavedRows;
    int FSavedIndex = -1;
    int FSavedExtent = 0;
};
