// The second yardstick of the start-up benchmark: the program's window written
// straight in Qt, as a plain Qt program shows it: the same six widgets at the
// same places, with the same captions, fonts and window flags, and nothing
// else (bench/startup.py checks that the two windows match).
#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    window.setWindowTitle(QStringLiteral("Ralvesto"));
    window.setFont(QFont(QApplication::font("QMenu").family(), 8));
    window.resize(592, 196);
    window.setMinimumSize(592, 196);
    window.setMaximumHeight(196);

    QWidget panel(&window);
    panel.setGeometry(0, 155, 592, 41);
    QPushButton execute(QStringLiteral("実行"), &panel);
    execute.setGeometry(150, 0, 150, 41);
    execute.setEnabled(false);
    QPushButton clear(QStringLiteral("クリア"), &panel);
    clear.setGeometry(0, 0, 150, 41);
    clear.setEnabled(false);
    QPushButton close(QStringLiteral("終了"), &panel);
    close.setGeometry(442, 0, 150, 41);
    QCheckBox log(QStringLiteral("ログを有効にする"), &panel);
    log.setGeometry(300, 0, 142, 41);
    log.setChecked(true);
    QListWidget files(&window);
    files.setGeometry(0, 0, 298, 155);
    QListWidget names(&window);
    names.setGeometry(298, 0, 294, 155);
    QFont large = window.font();
    large.setPointSize(10);
    for (QWidget *widget : {static_cast<QWidget *>(&files), static_cast<QWidget *>(&names),
                            static_cast<QWidget *>(&execute), static_cast<QWidget *>(&clear),
                            static_cast<QWidget *>(&close)})
        widget->setFont(large);

    window.show();
    return QApplication::exec();
}
