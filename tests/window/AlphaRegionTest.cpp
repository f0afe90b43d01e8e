// What the colour-keyed frmMain of the alpha pair shows, derived from its
// objects: their shapes, their pictures' key-coloured pixels, their
// visibility and ClipChildren1; and pictures of millions of runs, which the
// windows take simplified, with a diagnostic.
#include "WindowHost.h"
#include "host/interpreter/parseContent.h"
#include "host/script/Constants.h"
#include "platform/Form.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

namespace {

const QRgb MaskRgb = qRgb(254, 1, 254);

void Settle()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 50)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A 120 x 80 PNG, opaque but for its right quarter (x 90 on), which is
// fully transparent.
QImage Skin()
{
    QImage picture(120, 80, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter(&picture).fillRect(QRect(0, 0, 90, 80), QColor(30, 110, 60));
    return picture;
}

// A 20 x 10 picture whose left half is the mask colour.
QImage HalfKeyedPicture()
{
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(QColor(200, 200, 0));
    QPainter(&picture).fillRect(QRect(0, 0, 10, 10), QColor(MaskRgb));
    return picture;
}

struct PairHost : WindowHost {
    PairHost()
        : WindowHost({ 1024, 768, 15, 15 })
    {
        RegisterConstants(host.store);
        host.clipChildren1.setBackColor(QColor(MaskRgb));
        host.clipChildren1.setMaskColor(QColor(MaskRgb));
        host.frmStartUp->load();
        host.frmMain->load();
        EXPECT_TRUE(writePicture("skin.png", Skin(), "PNG"));
        EXPECT_TRUE(writePicture("keyed.bmp", HalfKeyedPicture(), "BMP"));
    }
    void run(const QString& script)
    {
        parseContent(host, script);
        host.frmMain->show();
        Settle();
    }
    QRegion shown() const { return host.frmMain->shownRegion().value_or(QRegion(-1, -1, 1, 1)); }
};

const char* PairForm = "OBJECT FORM\nLEFT 10\nTOP 10\nALPHABLENDBITMAP 'skin.png'\nSETSHAPEBMP\nENDOBJECT\n";
const char* Objects
    = "OBJECT BUTTON\nNAME text\nCAPTION 'T'\nLEFT 5\nTOP 5\nWIDTH 30\nHEIGHT 20\nENDOBJECT\n"
      "OBJECT BUTTON\nNAME picture\nTYPE GRAPHICAL\nBITMAP 'keyed.bmp'\nLEFT 40\nTOP 5\nWIDTH 30\nHEIGHT 20\nENDOBJECT\n"
      "OBJECT INPUTBOX\nNAME box\nLEFT 60\nTOP 50\nWIDTH 50\nHEIGHT 20\nENDOBJECT\n";

// The text button's rectangle; of the picture button only its picture's
// pixels that are not the mask colour; the input box where the PNG is
// opaque, or whole with CLIPOBJECTS FALSE.
TEST(ColorKeyedRegion, IsWhatTheObjectsShow)
{
    for (const bool clip : { true, false }) {
        SCOPED_TRACE(clip);
        PairHost pair;
        pair.run(QStringLiteral("CLIPOBJECTS %1\n").arg(clip ? "TRUE" : "FALSE") + PairForm + Objects);
        QRegion expected = QRegion(5, 5, 30, 20) + QRegion(50, 5, 10, 10);
        expected += clip ? QRegion(60, 50, 30, 20) : QRegion(60, 50, 50, 20);
        EXPECT_TRUE((pair.shown() ^ expected).isEmpty()) << pair.shown().boundingRect().width();
    }
}

// Each change of an object comes to the region; so does a new picture.
TEST(ColorKeyedRegion, FollowsTheObjects)
{
    PairHost pair;
    Host& host = pair.host;
    pair.run(QString(PairForm) + Objects);
    struct Step {
        const char* name;
        std::function<void()> change;
        QRegion expected;
    };
    const QRegion picture(50, 5, 10, 10);
    const QRegion box(60, 50, 30, 20);
    const Step steps[] = {
        { "hidden", [&] { parseContent(host, "text.HIDE\n"); }, picture + box },
        { "moved", [&] { host.grfButton[1]->setTop(40); }, QRegion(50, 40, 10, 10) + box },
        { "resized", [&] { host.inputBox[1]->setWidth(10); }, QRegion(50, 40, 10, 10) + QRegion(60, 50, 10, 20) },
        { "shown", [&] { parseContent(host, "text.SHOW\n"); },
            QRegion(5, 5, 30, 20) + QRegion(50, 40, 10, 10) + QRegion(60, 50, 10, 20) },
        { "re-pictured", [&] { parseContent(host, "picture.BITMAP 'skin.png'\n"); },
            QRegion(5, 5, 30, 20) + QRegion(40, 40, 30, 20) + QRegion(60, 50, 10, 20) },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        Settle();
        EXPECT_TRUE((pair.shown() ^ step.expected).isEmpty());
    }
}

double Distance(QRgb a, QRgb b) { return std::hypot(std::hypot(qRed(a) - qRed(b), qGreen(a) - qGreen(b)), qBlue(a) - qBlue(b)); }

// Under the objects frmMain paints the skin, so not one pixel it shows is
// near the mask colour, the rounded corners of buttons and boxes included.
TEST(ColorKeyedRegion, ShowsNoPixelNearTheMaskColour)
{
    PairHost pair;
    pair.run(QString("CLIPOBJECTS FALSE\n") + PairForm
        + "OBJECT BUTTON\nCAPTION 'One'\nLEFT 5\nTOP 5\nWIDTH 60\nHEIGHT 26\nENDOBJECT\n"
        + "OBJECT INPUTBOX\nTEXT 'Text'\nLEFT 5\nTOP 40\nWIDTH 100\nHEIGHT 24\nENDOBJECT\n");
    const QImage shot = pair.host.frmMain->grabImage();
    int near = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (qAlpha(shot.pixel(x, y)) > 0 && Distance(shot.pixel(x, y), MaskRgb) < 100)
                ++near;
    EXPECT_EQ(near, 0);
    EXPECT_FALSE(pair.shown().isEmpty());
}

// A PNG whose alpha alternates pixel by pixel makes about two million runs,
// in the alpha window's shape and in ClipChildren1's mask: both are
// simplified, the host says so and goes on.
TEST(ColorKeyedRegion, APictureOfMillionsOfRunsIsSimplifiedWithADiagnostic)
{
    PairHost pair;
    QImage checkerboard(2048, 2048, QImage::Format_ARGB32);
    for (int y = 0; y < checkerboard.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(checkerboard.scanLine(y));
        for (int x = 0; x < checkerboard.width(); ++x)
            row[x] = (x + y) % 2 ? qRgba(0, 0, 0, 0) : qRgba(30, 160, 30, 255);
    }
    ASSERT_TRUE(pair.writePicture("checkerboard.png", checkerboard, "PNG"));
    pair.run(QString("OBJECT FORM\nALPHABLENDBITMAP 'checkerboard.png'\nSETSHAPEBMP\nENDOBJECT\n") + Objects);
    Host& host = pair.host;
    ASSERT_EQ(host.backgroundMode, 2);
    const std::optional<QRegion> shape = host.frmStartUp->shownRegion();
    ASSERT_TRUE(shape);
    EXPECT_LE(shape->rectCount(), 65536);
    EXPECT_TRUE(shape->contains(QPoint(0, 0)));
    EXPECT_LE(host.frmMain->shownRegion().value_or(QRegion()).rectCount(), 65536);
    bool startUpSaid = false;
    bool mainSaid = false;
    for (const Diagnostic& diagnostic : host.diagnostics) {
        startUpSaid = startUpSaid || (diagnostic.line == "frmStartUp" && diagnostic.message.contains("2097152"));
        mainSaid = mainSaid || (diagnostic.line == "frmMain" && diagnostic.message.contains("2097152"));
    }
    EXPECT_TRUE(startUpSaid);
    EXPECT_TRUE(mainSaid);
}

} // namespace
