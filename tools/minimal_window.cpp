// The minimal Qt program the benchmark launches beside the program: a maximised main window with
// one line edit, linked to Qt Widgets alone.

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLineEdit);
    window.showMaximized();
    return QApplication::exec();
}
