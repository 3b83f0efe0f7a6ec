/*
 * Backs the toolkit-neutral test helpers with Qt.
 */
#include "tests/support/windowsystem.h"

#include <QCoreApplication>

#include "platform/qt/winapi.h"

void ProcessMessages()
{
    // Without a wait flag, this returns even when nothing is pending.
    QCoreApplication::processEvents();
}

bool AcceptsFiles(HWND Wnd)
{
    return WindowAcceptsFiles(Wnd);
}
