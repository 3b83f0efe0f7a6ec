// Shared set-up of the window tests: the real main window on a data folder in
// a fresh temporary folder, and the ways a person reaches it (drops, clicks).
#pragma once

#include <QCoreApplication>
#include <QDropEvent>
#include <QListWidget>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/files.h"
#include "platform/qt/winapi.h"
#include "shell/mainform.h"
#include "tests/support/errorboxes.h"
#include "tests/support/lines.h"
#include "tests/support/tempfolder.h"
#include "tolvik/tolvik.h"

// Shows places and rectangles readably in failure messages.
inline void PrintTo(const QPoint &point, std::ostream *os)
{
    *os << '(' << point.x() << ", " << point.y() << ')';
}
inline void PrintTo(const QRect &rect, std::ostream *os)
{
    *os << '(' << rect.x() << ", " << rect.y() << ") " << rect.width() << 'x' << rect.height();
}

inline bool StartsWith(const String &text, const String &start)
{
    return std::u16string_view(text).starts_with(start);
}

template <class T = QWidget> T *WidgetOf(TWinControl *control)
{
    return static_cast<T *>(FindWindowWidget(control->Handle()));
}

inline TLines Rows(TListBox *list)
{
    return LinesOf(list->Items());
}

class WindowTest : public testing::Test {
protected:
    WindowTest()
    {
        Application->Initialize();
        CreateDir(Dir.Path("data"));
        FSavedDataPath = UserDataPath;
        UserDataPath = Dir.Path("data") + u'/';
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

    String SettingsPath() const { return UserDataPath + "Ralvesto.ini"; }

    // Drags the files from a file manager onto the pair list and drops them;
    // gives whether the list took the drop.
    bool DropOnPairList(const std::vector<String> &paths)
    {
        QList<QUrl> urls;
        for (const String &path : paths)
            urls << QUrl::fromLocalFile(QtString(path));
        return DropUrlsOnPairList(urls);
    }

    // The same with the file manager's URLs as they are.
    bool DropUrlsOnPairList(const QList<QUrl> &urls)
    {
        QMimeData data;
        data.setUrls(urls);
        return DropDataOnPairList(data);
    }

    // The same with the drag's data as it comes.
    bool DropDataOnPairList(const QMimeData &data)
    {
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
