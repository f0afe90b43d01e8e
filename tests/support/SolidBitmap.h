#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>

// An uncompressed 24-bit BMP whose every byte of pixel data is the fill:
// a window cut from it keeps its whole rectangle.
inline QByteArray SolidBitmap(int width, int height, char fill)
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << quint32(54 + rowBytes * height) << quint32(0) << quint32(54);
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0) << quint32(rowBytes * height)
        << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    const QByteArray row(rowBytes, fill);
    for (int y = 0; y < height; ++y)
        out.writeRawData(row.constData(), row.size());
    return bytes;
}
