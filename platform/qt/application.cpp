#include "platform/core/application.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QSessionManager>
#include <memory>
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
QIcon ProgramIcon()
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
