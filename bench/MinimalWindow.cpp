// The yardstick for ZEL's start-up: a Qt program that maps one frameless
// window and nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(200, 150);
    window.show();
    return app.exec();
}
