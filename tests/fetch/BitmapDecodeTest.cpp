#include "host/fetch/Pictures.h"

#include "host/script/ScriptError.h"
#include "tests/fetch/TestHost.h"
#include <QBuffer>
#include <QImageReader>
#include <QtEndian>

namespace {

// A picture with a different colour in every pixel, saved as a BMP in the
// format given; the reader writes 1-, 8-, 24- and 32-bit files.
QByteArray BitmapBytes(QImage::Format format, const QSize& size = QSize(13, 7))
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 19, y * 37, (x + y) * 11, 255 - x));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(format).save(&buffer, "BMP");
    return bytes;
}

// The same file with its rows stored top-down, as a negative height says.
QByteArray TopDown(QByteArray bytes)
{
    const qint32 height = qFromLittleEndian<qint32>(bytes.constData() + 22);
    qToLittleEndian<qint32>(-height, bytes.data() + 22);
    return bytes;
}

// What the reader alone makes of the bytes: the picture, or the reason.
std::pair<QImage, QString> ReaderDecode(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    QImage picture = reader.read();
    return { picture, picture.isNull() ? reader.errorString() : QString() };
}

}

// A bitmap decodes into an image made ready from its header: every kind of
// BMP gives the reader's own picture, format and pixels, and every broken
// one the reader's own reason. A file cut short in its pixels gives the
// rows it holds (bottom-up, so all but the top one here); the reader leaves
// the others as it found them.
TEST(GetPicture, DecodesABitmapAsTheReaderDoes)
{
    const QByteArray colour = BitmapBytes(QImage::Format_RGB32);
    struct Case {
        const char* name;
        QByteArray bytes;
        int rowsLeftOut = 0;
    };
    const std::vector<Case> cases = {
        { "24-bit", colour },
        { "24-bit top-down", TopDown(colour) },
        { "32-bit with alpha", BitmapBytes(QImage::Format_ARGB32) },
        { "8-bit palette", BitmapBytes(QImage::Format_Indexed8) },
        { "1-bit", BitmapBytes(QImage::Format_Mono) },
        { "a picture of 1000 x 800", BitmapBytes(QImage::Format_RGB32, QSize(1000, 800)) },
        { "cut short in its pixels", colour.left(colour.size() - 40), 1 },
        { "only its headers", colour.left(54) },
        { "cut short in its header", colour.left(30) },
        { "a header claiming a huge picture",
            [&] {
                QByteArray bytes = colour.left(54);
                qToLittleEndian<qint32>(60000, bytes.data() + 18);
                qToLittleEndian<qint32>(60000, bytes.data() + 22);
                return bytes;
            }() },
        { "only the signature", "BM" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHost t;
        const QString path = t.write("skin.bmp", c.bytes);
        const auto [expected, reason] = ReaderDecode(c.bytes);
        if (reason.isEmpty()) {
            const QImage picture = GetPicture(t.host, path);
            const QRect held(0, c.rowsLeftOut, expected.width(), expected.height() - c.rowsLeftOut);
            EXPECT_EQ(picture.format(), expected.format());
            EXPECT_EQ(picture.size(), expected.size());
            EXPECT_EQ(picture.copy(held), expected.copy(held));
            continue;
        }
        try {
            GetPicture(t.host, path);
            ADD_FAILURE() << "no error";
        } catch (const ScriptError& error) {
            EXPECT_EQ(error.message(), QStringLiteral("The picture file %1 could not be read: %2").arg(path, reason));
        }
    }
}
