// The application object: the toolkit, the main form and the message loop,
// and the report of exceptions that no handler caught.
#pragma once

#include "platform/core/component.h"
#include "platform/core/exceptions.h"
#include "platform/core/forms.h"

// Replaces the standard report: receives the sender and the exception.
using TExceptionEvent = TMethod<void(TObject *Sender, const Exception &E)>;
// Shows an error box with the caption and the text; tests put their own in
// place of the modal box to read what would be shown.
using TErrorBoxEvent = TMethod<void(const String &Caption, const String &Text)>;

class TApplication : public TComponent {
public:
    TApplication();
    ~TApplication() override;

    // Starts the toolkit, unless the process has started it already, with no
    // command line; the program's icon becomes every window's icon; the end of
    // the desktop session asks the main form whether it may close.
    void Initialize();

    // The main form, not a hidden window of the application, stands for the
    // program on the desktop. On Linux there is no hidden window, so the main
    // form always does.
    void SetMainFormOnTaskBar(bool Value) { FMainFormOnTaskBar = Value; }

    // Creates a form owned by the application into Reference; the first form
    // created becomes the main form.
    template <class TFormClass> void CreateForm(TFormClass *&Reference)
    {
        Reference = new TFormClass(this);
        FormCreated(Reference);
    }
    TCustomForm *MainForm() const { return FMainForm; }

    // Shows the main form and processes messages until it closes; then frees
    // the forms and the toolkit that Initialize started, so the program can end.
    void Run();
    // Ends Run's message loop.
    void Terminate();
    // The end of the desktop session: whether the main form may close.
    bool QueryEndSession();

    // The executable's file name without its folder, cut at its first full
    // stop, every character after the first in lower case.
    String Title() const;

    // Reports the exception that is being handled; call it inside a catch
    // block. Goes to OnException when that is set, else to ShowException. A
    // silent abort (EAbort) is reported nowhere.
    void HandleException(TObject *Sender);
    // The standard report of one exception: an error box with the title as its
    // caption and the message, with a full stop added when the message ends in
    // a character above ".".
    void ShowException(const Exception &E);

    void SetOnException(TExceptionEvent Value) { FOnException = Value; }
    void SetOnErrorBox(TErrorBoxEvent Value) { FOnErrorBox = Value; }

protected:
    // Forgets a main form that is destroyed.
    void Notification(TComponent *AComponent, TOperation Operation) override;

private:
    void FormCreated(TCustomForm *Form);
    // The system's modal error box.
    void ShowErrorBox(const String &Caption, const String &Text);
    void DestroyComponents();

    TCustomForm *FMainForm = nullptr;
    bool FMainFormOnTaskBar = false;
    bool FTerminated = false;
    TExceptionEvent FOnException;
    TErrorBoxEvent FOnErrorBox;
};

// The title rule applied to an executable's path.
String TitleFromExeName(const String &ExePath);

extern TApplication *Application;

// Runs the program's handling of something that the window system raised: an
// exception does not leave it (no window system carries one through its
// dispatch) but goes to the application's report.
template <class Action> void RunReported(TObject *Sender, Action &&Run)
{
    try {
        Run();
    } catch (...) {
        Application->HandleException(Sender);
    }
}
