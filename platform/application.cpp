/*
 * Holds the program's one application object and sorts the exception being handled into a report
 * for FOnException or, when that is empty, for stderr; EAbort gets no report.
 */
#include "platform/application.h"

#include <cstdio>
#include <exception>

namespace {
TApplication TheApplication;
}

TApplication *Application = &TheApplication;

TApplication::TApplication() : TComponent(nullptr) {}

void TApplication::HandleException(TObject *Sender)
{
    const auto report = [&](const Exception &E) {
        if (FOnException)
            FOnException(Sender, E);
        else
            ShowException(E);
    };
    // A bare throw with no exception in flight would end the program through std::terminate.
    if (!std::current_exception())
        return;
    try {
        throw;
    } catch (const EAbort &) {
    } catch (const Exception &E) {
        report(E);
    } catch (const std::exception &E) {
        report(Exception(String::fromLocal8Bit(E.what())));
    } catch (...) {
        report(Exception(QStringLiteral("Unknown exception")));
    }
}

void TApplication::ShowException(const Exception &E)
{
    // Until the application has its error box, the report goes to stderr.
    std::fprintf(stderr, "%s\n", E.Message().toLocal8Bit().constData());
}
