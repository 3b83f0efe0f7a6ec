#include "platform/core/application.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QIconEngine>
#include <QImageReader>
#include <QMessageBox>
#include <QSessionManager>
#include <memory>
#include <optional>
#include <utility>

#include "platform/core/files.h"
#include "platform/core/nativename.h"
#include "platform/core/paths.h"
#include "platform/qt/handles.h"

namespace {

// The toolkit, when Initialize started it.
std::unique_ptr<QApplication> &StartedToolkit()
{
    static std::unique_ptr<QApplication> application;
    return application;
}

// The program's icon: every PNG image compiled in under :/icons/. Read as PNG
// without guessing the format, Qt loads none of its image format plugins.
QIcon DecodedProgramIcon()
{
    QIcon icon;
    const QDir folder(QStringLiteral(":/icons"));
    for (const QString &name : folder.entryList(QDir::Files)) {
        if (!name.endsWith(QStringLiteral(".png")))
            continue;
        QImageReader reader(folder.filePath(name), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

// The program's icon, decoded the first time that someone asks for what it
// holds: a window system that shows it (X11 at the window's creation) decodes
// it then, one that shows none (offscreen) never, and the first paint waits
// for no image that it does not show. Each question goes to the decoded icon
// as it would to the icon itself, at a pixel ratio of 1, as QIcon asks.
class TLazyIconEngine : public QIconEngine {
public:
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return pixmap(size, mode, state).size();
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    bool isNull() override { return Icon().isNull(); }
    QIconEngine *clone() const override { return new TLazyIconEngine(*this); }

private:
    const QIcon &Icon()
    {
        if (!FIcon)
            FIcon = DecodedProgramIcon();
        return *FIcon;
    }

    std::optional<QIcon> FIcon;
};

QIcon ProgramIcon()
{
    return QIcon(new TLazyIconEngine);
}
} // namespace

void TApplication::Initialize()
{
    if (!QCoreApplication::instance()) {
        // The program reads no command line: the toolkit gets the program's
        // name alone.
        static TBytes name = NativeName(ExtractFileName(ExeFileName())).value_or(TBytes());
        static int argc = 1;
        static char *argv[] = {name.data(), nullptr};
        StartedToolkit() = std::make_unique<QApplication>(argc, argv);
    }
    if (std::exchange(FInitialized, true))
        return;
    // The main form's close decides when Run ends, not the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral(RALVESTO_APP_ID));
#if QT_CONFIG(sessionmanager)
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                     [this](QSessionManager &manager) {
                         if (!QueryEndSession())
                             manager.cancel();
                     });
#endif
}

void TApplication::Run()
{
    if (FMainForm) {
        FMainForm->Show();
        if (!FTerminated)
            QApplication::exec();
    }
    DestroyComponents();
    StartedToolkit().reset();
}

void TApplication::Terminate()
{
    FTerminated = true;
    QCoreApplication::quit();
}

void TApplication::ShowErrorBox(const String &Caption, const String &Text)
{
    // Owned by the active window, so that a window that stays on top does not
    // hide it.
    QMessageBox box(QMessageBox::Critical, QtString(Caption), QtString(Text), QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}
