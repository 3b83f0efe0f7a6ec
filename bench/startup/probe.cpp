// Loaded into a program with LD_PRELOAD, ends it the moment its first window
// has been painted, so that a run measures start-up to the first painted
// window without any change to the program itself. The first expose comes
// before the widgets and their fonts have done their work; the paint that it
// starts draws every widget and hands the window to the screen in one go, and
// the probe ends the program as soon as that is done. With
// RALVESTO_PROBE_DUMP naming a file, it first writes there what the window
// shows (each widget's Qt class, place, caption, font and state), so that two
// programs can be checked to show the same window.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTextStream>
#include <QWidget>
#include <cstdlib>
#include <unistd.h>

namespace {

// The first class of Qt's own that the widget is.
const char *QtClass(const QObject *object)
{
    const QMetaObject *meta = object->metaObject();
    while (meta->superClass() && meta->className()[0] != 'Q')
        meta = meta->superClass();
    return meta->className();
}

void Dump(QTextStream &out, const QWidget *widget, int depth)
{
    const QRect place = widget->geometry();
    out << QString(depth * 2, u' ') << QtClass(widget) << ' ' << place.x() << ',' << place.y()
        << ' ' << place.width() << 'x' << place.height() << " font " << widget->font().toString()
        << (widget->isEnabled() ? "" : " disabled");
    if (widget->isWindow())
        out << " title " << widget->windowTitle() << " flags " << Qt::hex
            << int(widget->windowFlags()) << Qt::dec << " min " << widget->minimumWidth() << 'x'
            << widget->minimumHeight() << " max " << widget->maximumWidth() << 'x'
            << widget->maximumHeight();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        out << " text " << button->text() << (button->isChecked() ? " checked" : "");
    out << '\n';
    for (const QObject *child : widget->children()) {
        const auto *childWidget = qobject_cast<const QWidget *>(child);
        if (childWidget && !childWidget->isWindow() && childWidget->isVisible())
            Dump(out, childWidget, depth + 1);
    }
}

class TFirstPaint : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || FSeen)
            return false;
        const auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || !widget->isWindow())
            return false;
        FSeen = true;
        // Runs once the paint that this event begins, children and the hand-over
        // to the screen included, has returned to the event loop.
        QMetaObject::invokeMethod(
            this,
            [widget] {
                if (const char *path = std::getenv("RALVESTO_PROBE_DUMP")) {
                    QFile file(QString::fromLocal8Bit(path));
                    if (file.open(QIODevice::WriteOnly)) {
                        QTextStream out(&file);
                        Dump(out, widget, 0);
                    }
                }
                _exit(0);
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    bool FSeen = false;
};

// Called as soon as the program has made its QApplication.
void Install()
{
    QCoreApplication::instance()->installEventFilter(new TFirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(Install)
