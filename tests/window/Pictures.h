#pragma once

#include <QImage>
#include <QRgb>
#include <initializer_list>

// A small picture drawn as text, one string per row: '.' white, '#' black,
// 'r' red, 'w' a white one step off in blue.
inline QImage DrawnPicture(std::initializer_list<const char*> rows, QImage::Format format = QImage::Format_RGB32)
{
    const int height = static_cast<int>(rows.size());
    const int width = height == 0 ? 0 : static_cast<int>(qstrlen(*rows.begin()));
    QImage picture(width, height, QImage::Format_RGB32);
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width; ++x) {
            switch (row[x]) {
            case '#':
                picture.setPixel(x, y, qRgb(0, 0, 0));
                break;
            case 'r':
                picture.setPixel(x, y, qRgb(255, 0, 0));
                break;
            case 'w':
                picture.setPixel(x, y, qRgb(255, 255, 254));
                break;
            default:
                picture.setPixel(x, y, qRgb(255, 255, 255));
                break;
            }
        }
        ++y;
    }
    return picture.convertToFormat(format);
}
