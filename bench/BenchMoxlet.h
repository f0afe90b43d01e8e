#pragma once

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

// A skin bitmap (a rounded shape on a magenta background) and a script with
// four buttons on it.
inline QString WriteMoxlet(const QString& folder)
{
    QImage skin(320, 200, QImage::Format_RGB32);
    skin.fill(QColor(255, 0, 255));
    QPainter painter(&skin);
    painter.setBrush(QColor(40, 90, 160));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRect(4, 4, 312, 192), 40, 40);
    painter.end();
    skin.save(folder + "/skin.bmp", "BMP");
    QImage button(48, 24, QImage::Format_RGB32);
    button.fill(QColor(200, 200, 200));
    button.save(folder + "/button.bmp", "BMP");

    QFile script(folder + "/bench.zel");
    script.open(QIODevice::WriteOnly);
    script.write("TITLE 'Start-up bench'\r\n"
                 "OBJECT FORM\r\nNAME main\r\nBITMAP 'skin.bmp'\r\nSETSHAPEBMP\r\nENDOBJECT\r\n");
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i);
        script.write("OBJECT BUTTON\r\nNAME b" + n + "\r\nTYPE " + (i % 2 ? "GRAPHICAL" : "TEXT") + "\r\nCAPTION 'Button " + n
            + "'\r\nLEFT " + QByteArray::number(20 + i * 70) + "\r\nTOP 80\r\n" + (i % 2 ? "BITMAP 'button.bmp'\r\n" : "")
            + "ENDOBJECT\r\n");
    }
    script.close();
    QFile launch(folder + "/bench.txt");
    launch.open(QIODevice::WriteOnly);
    launch.write("bench.zel\r\n");
    return launch.fileName();
}
