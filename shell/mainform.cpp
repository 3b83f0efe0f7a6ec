#include "shell/mainform.h"

#include <algorithm>
#include <initializer_list>

#include "platform/core/dragdrop.h"
#include "platform/core/inifile.h"
#include "tolvik/tolvik.h"

TMainForm *MainForm = nullptr;

namespace {

String SettingsPath()
{
    return UserDataPath + "Ralvesto.ini";
}

const String SectionWindow = "Window";
const String SectionOption = "Option";

// The outer height that the window keeps, in pixels.
constexpr int WindowHeight = 200;
// The client width as designed at 96 dots per inch, at which every control
// shows whole.
constexpr int DesignedClientWidth = 592;

// A control of the window's description, loaded until the whole window is.
template <class T> T *Create(TComponent *owner, TWinControl *parent)
{
    auto *control = new T(owner);
    control->BeginLoad();
    control->SetParent(parent);
    return control;
}

} // namespace

TMainForm::TMainForm(TComponent *AOwner) : TForm(AOwner)
{
    // The window as designed at 96 dots per inch; the platform scales it to
    // the density of the monitor it is on.
    // Aligned controls keep their designed order once all are loaded.
    BeginLoad();
    SetCaption("Ralvesto");
    SetBorderStyle(bsSizeToolWin);
    SetFormStyle(fsStayOnTop);
    SetClientWidth(DesignedClientWidth);
    SetClientHeight(168);
    Font().SetName("Tahoma");
    Font().SetSize(8);
    // The height is held from the window's making on: the window is made at
    // that height, and the controls at their places in it.
    SetOnConstrainedResize(TConstrainedResizeEvent::Bind<&TMainForm::FormConstrainedResize>(this));

    Panel1 = Create<TPanel>(this, this);
    Panel1->SetBounds(0, 127, 592, 41);
    Panel1->SetAlign(alBottom);
    Panel1->SetTabOrder(0);

    const auto button = [this](int left, TAlign align, const String &caption, bool enabled,
                               int tabOrder, TNotifyEvent onClick) {
        auto *result = Create<TButton>(this, Panel1);
        result->SetBounds(left, 0, 150, 41);
        result->SetAlign(align);
        result->SetCaption(caption);
        result->SetEnabled(enabled);
        result->SetTabOrder(tabOrder);
        result->SetOnClick(onClick);
        return result;
    };
    BtnExecute = button(150, alLeft, "実行", false, 0,
                        TNotifyEvent::Bind<&TMainForm::BtnExecuteClick>(this));
    BtnClear =
        button(0, alLeft, "クリア", false, 1, TNotifyEvent::Bind<&TMainForm::BtnClearClick>(this));
    BtnClose =
        button(442, alRight, "終了", true, 2, TNotifyEvent::Bind<&TMainForm::BtnCloseClick>(this));

    ChkLog = Create<TCheckBox>(this, Panel1);
    ChkLog->SetBounds(300, 0, 142, 41);
    ChkLog->SetAlign(alClient);
    ChkLog->SetCaption("ログを有効にする");
    ChkLog->SetChecked(true);
    ChkLog->SetTabOrder(3);

    ListBox = Create<TListBox>(this, this);
    ListBox->SetBounds(0, 0, 300, 127);
    ListBox->SetAlign(alLeft);
    ListBox->SetTabOrder(1);
    ListBox->SetOnClick(TNotifyEvent::Bind<&TMainForm::ListBoxClick>(this));
    ListBox->SetAccessibleName("入れ替えるファイル");

    ListBoxN = Create<TListBox>(this, this);
    ListBoxN->SetBounds(300, 0, 292, 127);
    ListBoxN->SetAlign(alClient);
    ListBoxN->SetTabOrder(2);
    ListBoxN->SetOnClick(TNotifyEvent::Bind<&TMainForm::ListBoxNClick>(this));
    ListBoxN->SetAccessibleName("新しい名前");

    DropDst = new TDropDst(this);
    DropDst->BeginLoad();
    DropDst->SetControl(ListBox);
    DropDst->SetTarget(htControl);
    DropDst->SetOnFileDrop(TFileDropEvent::Bind<&TMainForm::DropDstFileDrop>(this));

    for (int i = 0; i < ComponentCount(); ++i)
        Components(i)->AfterLoad();
    AfterLoad();

    FNameSwap = std::make_unique<TNameSwap>(ListBox->Items(), ListBoxN->Items(),
                                            static_cast<TNameSwapView &>(*this));

    SetOnCreate(TNotifyEvent::Bind<&TMainForm::FormCreate>(this));
    SetOnCloseQuery(TCloseQueryEvent::Bind<&TMainForm::FormCloseQuery>(this));
    SetOnResize(TNotifyEvent::Bind<&TMainForm::FormResize>(this));
    DoCreate();
}

void TMainForm::FormCreate(TObject *)
{
    {
        const TMemIniFile ini(SettingsPath());
        // Each default is the window's value once the previous one is applied.
        SetTop(ini.ReadInteger(SectionWindow, "Top", Top()));
        SetLeft(ini.ReadInteger(SectionWindow, "Left", Left()));
        SetWidth(ini.ReadInteger(SectionWindow, "Width", Width()));
        // A place where the user could not take hold of the window goes to the
        // window manager, as when none is stored.
        if (!TitleBarOnScreen())
            SetDefaultPlace();
        ChkLog->SetChecked(ini.ReadBool(SectionOption, "Check", true));
    }
    // The desktop's menu face at the designed size; the lists and the buttons
    // at 10 points.
    Font().SetName(Screen->MenuFont().Name());
    for (TControl *control :
         std::initializer_list<TControl *>{ListBox, ListBoxN, BtnExecute, BtnClear, BtnClose})
        control->Font().SetSize(10);
}

void TMainForm::FormCloseQuery(TObject *, bool &)
{
    TMemIniFile ini(SettingsPath());
    ini.WriteInteger(SectionWindow, "Top", Top());
    ini.WriteInteger(SectionWindow, "Left", Left());
    ini.WriteInteger(SectionWindow, "Width", Width());
    ini.WriteBool(SectionOption, "Check", ChkLog->Checked());
    ini.UpdateFile();
}

void TMainForm::FormConstrainedResize(TObject *, int &MinWidth, int &MinHeight, int &,
                                      int &MaxHeight)
{
    // The panel spans the client area; narrower than designed, the buttons
    // would cover the log switch. Measuring its caption instead would load
    // the font database before the window first shows, at a cost to the start.
    // The design scales with the monitor's density, the frame is what it is.
    MinWidth = std::max(MinWidth, ScaleValue(DesignedClientWidth) + Width() - ClientWidth());
    MinHeight = WindowHeight;
    MaxHeight = WindowHeight;
}

void TMainForm::FormResize(TObject *)
{
    ListBox->SetWidth(Width() / 2);
}

void TMainForm::ListBoxClick(TObject *)
{
    ListBoxN->SetItemIndex(ListBox->ItemIndex());
}

void TMainForm::ListBoxNClick(TObject *)
{
    ListBox->SetItemIndex(ListBoxN->ItemIndex());
}

void TMainForm::BtnExecuteClick(TObject *)
{
    FNameSwap->BtnExecuteClick();
}

void TMainForm::BtnClearClick(TObject *)
{
    FNameSwap->BtnClearClick();
}

void TMainForm::BtnCloseClick(TObject *)
{
    Close();
}

void TMainForm::DropDstFileDrop(TObject *, TStrings &Files, int, int)
{
    FNameSwap->DropDstFileDrop(Files);
}

void TMainForm::WndProc(TMessage &Message)
{
    if (Message.Msg == WM_PASTE)
        PasteFileDrop(ListBox->Handle());
    else
        TForm::WndProc(Message);
}

void TMainForm::SetClearEnabled(bool value)
{
    BtnClear->SetEnabled(value);
}

bool TMainForm::ExecuteEnabled() const
{
    return BtnExecute->Enabled();
}

void TMainForm::SetExecuteEnabled(bool value)
{
    BtnExecute->SetEnabled(value);
}

void TMainForm::FitPairListExtent()
{
    FitHorizontalExtent(*ListBox);
}

void TMainForm::FitPreviewListExtent()
{
    FitHorizontalExtent(*ListBoxN);
}

void TMainForm::AnnounceResult(const String &line)
{
    Announce(line);
}

bool TMainForm::LogChecked() const
{
    return ChkLog->Checked();
}
