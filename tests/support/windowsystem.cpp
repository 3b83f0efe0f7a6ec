#include "tests/support/windowsystem.h"

#include <QCoreApplication>

#include "platform/qt/handles.h"

void ProcessMessages()
{
    QCoreApplication::processEvents();
}

bool AcceptsFiles(HWND Wnd)
{
    return WindowAcceptsFiles(Wnd);
}
