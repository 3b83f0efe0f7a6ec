#include "tests/support/testcontrol.h"

#include <QListWidget>

#include "platform/core/exceptions.h"

std::string MessageTag(UINT Msg)
{
    switch (Msg) {
    case WM_CREATE:
        return "create";
    case WM_DESTROY:
        return "destroy";
    case WM_DROPFILES:
        return "dropfiles";
    default:
        return std::to_string(Msg);
    }
}

QWidget *TTestControl::CreateWidget(QWidget *ParentWidget)
{
    if (FailCreation)
        throw Exception(QStringLiteral("no window"));
    return new QListWidget(ParentWidget);
}
