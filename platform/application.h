// The application object and its report of exceptions that no handler caught.
#pragma once

#include "platform/component.h"
#include "platform/exceptions.h"

// Replaces the standard report: receives the sender and the exception.
using TExceptionEvent = TMethod<void(TObject *Sender, const Exception &E)>;

class TApplication : public TComponent {
public:
    TApplication();

    // Reports the exception that is being handled; call it inside a catch
    // block. Goes to OnException when that is set, else to ShowException. A
    // silent abort (EAbort) is reported nowhere.
    void HandleException(TObject *Sender);
    // The standard report of one exception.
    void ShowException(const Exception &E);

    TExceptionEvent OnException() const { return FOnException; }
    void SetOnException(TExceptionEvent Value) { FOnException = Value; }

private:
    TExceptionEvent FOnException;
};

extern TApplication *Application;
