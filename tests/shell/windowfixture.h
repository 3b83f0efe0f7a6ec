// Shared set-up of the window tests: the real main window on a data folder in
// a fresh temporary folder, and the ways a person reaches it (drops, clicks).
#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

#include "platform/core/application.h"
#include "platform/qt/handles.h"
#include "shell/mainform.h"
#include "tests/support/errorboxes.h"
#include "tests/support/tempfolder.h"
#include "tolvik/tolvik.h"

// Shows texts, places and rectangles readably in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QPoint &point, std::ostream *os)
{
    *os << '(' << point.x() << ", " << point.y() << ')';
}
inline void PrintTo(const QRect &rect, std::ostream *os)
{
    *os << '(' << rect.x() << ", " << rect.y() << ") " << rect.width() << 'x' << rect.height();
}

template <class T = QWidget> T *WidgetOf(TWinControl *control)
{
    return static_cast<T *>(FindWindowWidget(control->Handle()));
}

inline QStringList Rows(TListBox *list)
{
    QStringList rows;
    for (int i = 0; i < list->Items().Count(); ++i)
        rows << list->Items()[i];
    return rows;
}

class WindowTest : public testing::Test {
protected:
    WindowTest()
    {
        Application->Initialize();
        QDir().mkpath(Dir.Path(QStringLiteral("data")));
        FSavedDataPath = UserDataPath;
        UserDataPath = Dir.Path(QStringLiteral("data")) + u'/';
    }
    ~WindowTest() override
    {
        Form.reset();
        UserDataPath = FSavedDataPath;
    }

    // Builds the window, as the start-up does before it shows it.
    TMainForm &Create()
    {
        Form = std::make_unique<TMainForm>(nullptr);
        return *Form;
    }

    String SettingsPath() const { return UserDataPath + QStringLiteral("Ralvesto.ini"); }

    // Creates a file holding `content` in the temporary folder; gives its path.
    String MakeFile(const String &name, const QByteArray &content = "x")
    {
        const String path = Dir.Path(name);
        QDir().mkpath(QFileInfo(path).path());
        WriteBytes(path, content);
        return path;
    }

    // Drags the files from a file manager onto the pair list and drops them;
    // gives whether the list took the drop.
    bool DropOnPairList(const QStringList &paths)
    {
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls << QUrl::fromLocalFile(path);
        return DropUrlsOnPairList(urls);
    }

    // The same with the file manager's URLs as they are.
    bool DropUrlsOnPairList(const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        QWidget *viewport = WidgetOf<QListWidget>(Form->ListBox)->viewport();
        const QPointF point(20, 20);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(point.toPoint(), actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        QDropEvent drop(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        // The shell posts its drop message to the list.
        QCoreApplication::processEvents();
        return enter.isAccepted() && drop.isAccepted();
    }

    void Click(TWinControl *button) { QTest::mouseClick(WidgetOf(button), Qt::LeftButton); }

    // Clicks a row of a list, as the user selects it.
    void ClickRow(TListBox *list, int row)
    {
        auto *widget = WidgetOf<QListWidget>(list);
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                          widget->visualItemRect(widget->item(row)).center());
    }

    TTempFolder Dir;
    std::unique_ptr<TMainForm> Form;

private:
    String FSavedDataPath;
};
