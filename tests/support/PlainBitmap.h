#pragma once

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QRgb>

// An uncompressed 24-bit BMP of one colour, written byte by byte as Windows
// programs write them.
inline QByteArray PlainBitmap(int width, int height, QRgb colour = qRgb(0x50, 0x50, 0x50))
{
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("BM", 2);
    out << quint32(54 + rowBytes * height) << quint32(0) << quint32(54);
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(24) << quint32(0) << quint32(rowBytes * height)
        << qint32(2835) << qint32(2835) << quint32(0) << quint32(0);
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < width; ++x) {
        row[x * 3] = char(qBlue(colour));
        row[x * 3 + 1] = char(qGreen(colour));
        row[x * 3 + 2] = char(qRed(colour));
    }
    for (int y = 0; y < height; ++y)
        out.writeRawData(row.constData(), row.size());
    return bytes;
}
