#include "tests/fuzz/FuzzHost.h"
#include "tests/fuzz/FuzzTargets.h"

#include "host/fetch/DocumentLoader.h"
#include "host/interpreter/parseContent.h"
#include <QImage>

// The script may include itself, a second script and a picture by name, so
// that includes, shapes and buttons are reached without a server.
void FuzzScript(const uint8_t* data, size_t size)
{
    FuzzHost fuzz;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QImage picture(9, 7, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(4, 3, qRgb(0, 0, 0));
    picture.save(fuzz.host().baseFolder + "p.bmp", "BMP");
    fuzz.write("inc.zel", "OBJECT BUTTON\nNAME b\nCAPTION 'x'\nENDOBJECT\n%INCLUDE 'm.zel'\n");
    const QString script = fuzz.write("m.zel", bytes);
    parseContent(fuzz.host(), LoadDocument(fuzz.host(), script));
}
