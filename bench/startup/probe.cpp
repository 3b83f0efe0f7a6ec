// Loaded into a program with LD_PRELOAD, ends it the moment its first window
// is exposed, so that a run measures start-up to the first shown window
// without any change to the program itself.
#include <QCoreApplication>
#include <QEvent>
#include <QWindow>
#include <unistd.h>

namespace {

class TFirstExpose : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            const auto *window = qobject_cast<QWindow *>(watched);
            if (window && window->isExposed())
                _exit(0);
        }
        return false;
    }
};

// Called as soon as the program has made its QApplication.
void Install()
{
    QCoreApplication::instance()->installEventFilter(new TFirstExpose);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
