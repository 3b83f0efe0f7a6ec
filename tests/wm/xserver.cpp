#include "tests/wm/xserver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

std::string ServerDisplay;
std::string NoServer;

void Sync(xcb_connection_t *connection)
{
    TXReply<xcb_get_input_focus_reply_t>(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr),
        &std::free);
}

void SyncQt()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Sync(x11->connection());
}

bool WaitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.hasExpired(10000))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

namespace {

// Xvfb on a display of its own; gives its process, or nothing with the reason.
std::optional<pid_t> StartServer()
{
    int pipe[2];
    if (::pipe(pipe) != 0) {
        NoServer = "no pipe for the X server's display number";
        return std::nullopt;
    }
    const pid_t server = fork();
    if (server == 0) {
        close(pipe[0]);
        const std::string fd = std::to_string(pipe[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten",
               "tcp", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(pipe[1]);
    // The number comes as digits, then a line break, in writes of their own.
    std::string number;
    char byte = 0;
    while (server > 0 && read(pipe[0], &byte, 1) == 1 && byte != '\n')
        number += byte;
    close(pipe[0]);
    if (byte != '\n') {
        NoServer = "Xvfb is not installed or did not start";
        if (server > 0)
            waitpid(server, nullptr, 0);
        return std::nullopt;
    }
    ServerDisplay = ':' + number;
    return server;
}

} // namespace

// LeakSanitizer: libdbus, which Qt's X11 platform loads, keeps a buffer of its
// own until the process ends.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    const std::optional<pid_t> server = StartServer();
    if (!server)
        return RUN_ALL_TESTS();
    setenv("DISPLAY", ServerDisplay.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    kill(*server, SIGTERM);
    waitpid(*server, nullptr, 0);
    return result;
}
