// The yardstick for a Moxlet of many objects: a plain Qt program that makes
// the same push buttons on a frameless window of the same size and maps it.
#include "bench/ObjectGrid.h"
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(GridWindowWidth, GridWindowHeight);
    for (int n = 0; n < GridButtonCount; ++n) {
        auto* button = new QPushButton(GridButtonCaption(n), &window);
        button->setGeometry(GridButtonPlace(n));
    }
    window.show();
    return app.exec();
}
