/*
 * Runs the tests' window system on Qt: waiting events go through QCoreApplication, and a
 * TTestControl gets a QListWidget as its window.
 */
#include "tests/support/windowsystem.h"

#include <QCoreApplication>
#include <QListWidget>

#include "platform/core/exceptions.h"
#include "platform/qt/handles.h"
#include "tests/support/testcontrol.h"

void ProcessMessages()
{
    QCoreApplication::processEvents();
}

bool AcceptsFiles(HWND Wnd)
{
    return WindowAcceptsFiles(Wnd);
}

void TTestControl::CreateWnd()
{
    // Raised before any widget exists.
    if (FailCreation)
        throw Exception("no window");
    AttachWindow(this, new QListWidget(ParentWindowWidget(this)));
}
