#include "platform/core/application.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMessageBox>
#include <QSessionManager>
#include <exception>
#include <utility>

#include "platform/core/files.h"
#include "platform/core/nativename.h"

namespace {
TApplication TheApplication;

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

TApplication *Application = &TheApplication;

String TitleFromExeName(const String &ExePath)
{
    String name = QFileInfo(ExePath).fileName();
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    return name.left(1) + name.mid(1).toLower();
}

TApplication::TApplication() : TComponent(nullptr) {}

TApplication::~TApplication()
{
    DestroyComponents();
}

void TApplication::Initialize()
{
    if (!QCoreApplication::instance()) {
        // The program reads no command line: the toolkit gets the program's
        // name alone.
        static QByteArray name =
            NativeName(QFileInfo(ExeFileName()).fileName()).value_or(QByteArray());
        static int argc = 1;
        static char *argv[] = {name.data(), nullptr};
        FQtApplication = std::make_unique<QApplication>(argc, argv);
    }
    if (std::exchange(FInitialized, true))
        return;
    // The main form's close decides when Run ends, not the last window closed.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(ProgramIcon());
#if QT_CONFIG(sessionmanager)
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, qApp,
                     [this](QSessionManager &manager) {
                         if (!QueryEndSession())
                             manager.cancel();
                     });
#endif
}

void TApplication::FormCreated(TCustomForm *Form)
{
    if (!FMainForm)
        FMainForm = Form;
}

void TApplication::Run()
{
    if (FMainForm) {
        FMainForm->Show();
        if (!FTerminated)
            QApplication::exec();
    }
    DestroyComponents();
    FQtApplication.reset();
}

void TApplication::Terminate()
{
    FTerminated = true;
    QCoreApplication::quit();
}

bool TApplication::QueryEndSession()
{
    if (!FMainForm)
        return true;
    try {
        return FMainForm->CloseQuery();
    } catch (...) {
        HandleException(FMainForm);
        return false;
    }
}

String TApplication::Title() const
{
    return TitleFromExeName(ExeFileName());
}

void TApplication::HandleException(TObject *Sender)
{
    const auto report = [&](const Exception &E) {
        if (FOnException)
            FOnException(Sender, E);
        else
            ShowException(E);
    };
    if (!std::current_exception())
        return;
    try {
        throw;
    } catch (const EAbort &) {
    } catch (const Exception &E) {
        report(E);
    } catch (const std::exception &E) {
        report(Exception(String::fromLocal8Bit(E.what())));
    } catch (...) {
        report(Exception(QStringLiteral("Unknown exception")));
    }
}

void TApplication::ShowException(const Exception &E)
{
    String text = E.Message();
    if (!text.isEmpty() && text.back() > u'.')
        text += u'.';
    if (FOnErrorBox) {
        FOnErrorBox(Title(), text);
        return;
    }
    // Owned by the active window, so that a window that stays on top does not
    // hide it.
    QMessageBox box(QMessageBox::Critical, Title(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void TApplication::Notification(TComponent *AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FMainForm)
        FMainForm = nullptr;
}

void TApplication::DestroyComponents()
{
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
}
