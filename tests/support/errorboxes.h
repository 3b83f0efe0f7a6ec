// Collects the error boxes that the application would show while it lives,
// in place of the modal boxes.
#pragma once

#include <utility>
#include <vector>

#include "platform/core/application.h"

struct TErrorBoxes : TObject {
    // Caption and text of each box.
    std::vector<std::pair<String, String>> Items;

    TErrorBoxes() { Application->SetOnErrorBox(TErrorBoxEvent::Bind<&TErrorBoxes::Add>(this)); }
    ~TErrorBoxes() override { Application->SetOnErrorBox({}); }
    TErrorBoxes(const TErrorBoxes &) = delete;
    TErrorBoxes &operator=(const TErrorBoxes &) = delete;

    void Add(const String &Caption, const String &Text) { Items.emplace_back(Caption, Text); }
};
