// Loaded into an installed program with LD_PRELOAD: prints the title of its
// first exposed window ("exposed: <title>") and ends the program there, so
// that a test sees the window that a user would see.
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <cstdio>
#include <unistd.h>

namespace {

class TExposeReport : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            const auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed()) {
                std::printf("exposed: %s\n", window->title().toUtf8().constData());
                std::fflush(stdout);
                _exit(0);
            }
        }
        return false;
    }
};

void Install()
{
    QCoreApplication::instance()->installEventFilter(new TExposeReport);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
