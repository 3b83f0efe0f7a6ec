/*
 * Starts, runs and ends the program around one main form, and turns caught exceptions into a
 * report. FormCreated keeps the first form, Run shows it and hands control to the window system's
 * loop, and afterwards the owned forms are freed before the window system finishes.
 * HandleException sorts the current exception by type and passes it to FOnException or
 * ShowException.
 */
#include "platform/core/application.h"

#include <exception>

#include "platform/core/files.h"
#include "platform/core/paths.h"

namespace {
TApplication TheApplication;
} // namespace

TApplication *Application = &TheApplication;

String TitleFromExeName(const String &ExePath)
{
    const String name = ExtractFileName(ExePath);
    const String stem = name.SubString(0, name.IndexOf(u'.'));
    return stem.SubString(0, 1) + AnsiLowerCase(stem.SubString(1));
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication()
{
    // The base destructor would free them too, but by then FMainForm and the override of
    // Notification are gone.
    DestroyComponents();
}

void TApplication::FormCreated(TCustomForm *Form)
{
    if (!FMainForm)
        FMainForm = Form;
}

void TApplication::Initialize()
{
    WindowSystem().Initialize(TMethod<bool()>::Bind<&TApplication::QueryEndSession>(this));
}

void TApplication::Run()
{
    if (FMainForm) {
        FMainForm->Show();
        // Showing the form can already have called Terminate; the loop is then not entered.
        if (!FTerminated)
            WindowSystem().Run();
    }
    DestroyComponents();
    WindowSystem().Finish();
}

void TApplication::Terminate()
{
    FTerminated = true;
    WindowSystem().Quit();
}

void TApplication::ShowErrorBox(const String &Caption, const String &Text)
{
    WindowSystem().ShowErrorBox(Caption, Text);
}

bool TApplication::QueryEndSession()
{
    if (!FMainForm)
        return true;
    // An exception from CloseQuery is reported and counts as a refusal.
    try {
        return FMainForm->CloseQuery();
    } catch (...) {
        HandleException(FMainForm);
        return false;
    }
}

String TApplication::Title() const
{
    return TitleFromExeName(ExeFileName());
}

void TApplication::HandleException(TObject *Sender)
{
    const auto report = [&](const Exception &E) {
        if (FOnException)
            FOnException(Sender, E);
        else
            ShowException(E);
    };
    // Rethrowing with no exception in flight would end the process.
    if (!std::current_exception())
        return;
    try {
        throw;
    } catch (const EAbort &) {
    } catch (const Exception &E) {
        report(E);
    } catch (const std::exception &E) {
        report(Exception(E.what()));
    } catch (...) {
        report(Exception("Unknown exception"));
    }
}

void TApplication::ShowException(const Exception &E)
{
    String text = E.Message();
    // "Done" becomes "Done.", while "Done!" stays as it is because "!" sorts below ".".
    if (!text.IsEmpty() && text[text.Length() - 1] > u'.')
        text += u'.';
    if (FOnErrorBox)
        FOnErrorBox(Title(), text);
    else
        ShowErrorBox(Title(), text);
}

void TApplication::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMainForm)
        FMainForm = nullptr;
}

void TApplication::DestroyComponents()
{
    // The newest goes first; the count is read afresh because each component takes itself off the
    // list.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
}
