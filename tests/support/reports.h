// Collects what TApplication::HandleException reports while it lives, in
// place of the standard report.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/application.h"

struct TReports : TObject {
    std::vector<std::pair<TObject *, String>> Items;

    TReports() { Application->SetOnException(TExceptionEvent::Bind<&TReports::Add>(this)); }
    ~TReports() override { Application->SetOnException({}); }
    TReports(const TReports &) = delete;
    TReports &operator=(const TReports &) = delete;

    void Add(TObject *Sender, const Exception &E) { Items.emplace_back(Sender, E.Message()); }
};
