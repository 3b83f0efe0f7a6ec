// The yardstick for the start-up benchmark: a bare Qt Widgets window, built
// with the same flags as the program.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.show();
    return QApplication::exec();
}
