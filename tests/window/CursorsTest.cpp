#include "host/window/Cursors.h"
#include "WindowHost.h"
#include "host/interpreter/parseContent.h"
#include "host/script/Constants.h"
#include "host/window/CursorFiles.h"
#include "platform/Form.h"
#include "platform/qt/QtControls.h"
#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QWidget>
#include <QtEndian>
#include <gtest/gtest.h>

namespace {

// A .cur file of a 16 x 16 picture in one colour with its hot spot.
QByteArray CurFile(QColor color, QPoint hotSpot)
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(color);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    EXPECT_TRUE(writer.write(picture));
    QByteArray bytes = buffer.data();
    // An icon file becomes a cursor file by its type and the hot spot in
    // place of its first entry's planes and bit count.
    qToLittleEndian<uint16_t>(2, bytes.data() + 2);
    // The file header takes 6 bytes, so the first entry starts at byte 6 and its planes and bit
    // count lie at bytes 10 and 12.
    qToLittleEndian<uint16_t>(uint16_t(hotSpot.x()), bytes.data() + 10);
    qToLittleEndian<uint16_t>(uint16_t(hotSpot.y()), bytes.data() + 12);
    return bytes;
}

// A RIFF chunk: a four-letter id, the data size in little-endian order, then the data. Data of odd
// length gets a padding byte that the size does not count: 5 bytes of data give a size of 5 and a
// chunk of 4 + 4 + 5 + 1 = 14 bytes. Without the padding the next chunk would start at the wrong
// place.
QByteArray Chunk(const QByteArray& id, const QByteArray& data)
{
    QByteArray chunk = id;
    char size[4];
    qToLittleEndian<uint32_t>(uint32_t(data.size()), size);
    chunk.append(size, 4).append(data);
    if (data.size() % 2)
        chunk.append('\0');
    return chunk;
}

QByteArray Words(std::initializer_list<uint32_t> words)
{
    QByteArray bytes;
    for (const uint32_t word : words) {
        char b[4];
        qToLittleEndian<uint32_t>(word, b);
        bytes.append(b, 4);
    }
    return bytes;
}

// An animated cursor: its frames, an optional step sequence and rates.
QByteArray AniFile(const std::vector<QByteArray>& frames, std::initializer_list<uint32_t> sequence = {},
    std::initializer_list<uint32_t> rates = {})
{
    // The list type comes before the frames and counts as part of the list's data.
    QByteArray list = "fram";
    for (const QByteArray& frame : frames)
        list += Chunk("icon", frame);
    QByteArray body = "ACON";
    // The header is nine words, 36 bytes, and its first word repeats that size. Both counts stay
    // at the number of frames even when a sequence is given: steps 1, 0, 1 over two frames leave
    // them at 2, yet three frames are expected back. The 6 is the rate used for each step when
    // there is no rate chunk.
    body += Chunk("anih", Words({ 36, uint32_t(frames.size()), uint32_t(frames.size()), 16, 16, 32, 1, 6, 1 }));
    if (sequence.size())
        body += Chunk("seq ", Words(sequence));
    if (rates.size())
        body += Chunk("rate", Words(rates));
    body += Chunk("LIST", list);
    return Chunk("RIFF", body);
}

TEST(ReadCursorFile, ReadsStillAndAnimatedCursors)
{
    const QByteArray red = CurFile(Qt::red, QPoint(3, 4));
    const QByteArray blue = CurFile(Qt::blue, QPoint(7, 8));
    struct Row {
        const char* name;
        QByteArray bytes;
        std::vector<QRgb> colours; // empty: no cursor
        std::vector<int> durations;
    };
    // One unit of rate is read as 16 ms: the header's 6 gives 96, and rates 2, 3, 4 give 32, 48,
    // 64. One bad step or frame rejects the whole file. The cut at 120 bytes falls inside the
    // first frame, whose data starts at byte 76: 12 for the RIFF header and type, 44 for the anih
    // chunk, 12 for the list header and type, 8 for the icon header.
    const Row rows[] = {
        { "a .cur file", red, { qRgb(255, 0, 0) }, { 0 } },
        { "an .ani file", AniFile({ red, blue }), { qRgb(255, 0, 0), qRgb(0, 0, 255) }, { 96, 96 } },
        { "steps in sequence with rates", AniFile({ red, blue }, { 1, 0, 1 }, { 2, 3, 4 }),
            { qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(0, 0, 255) }, { 32, 48, 64 } },
        { "a step naming a missing frame", AniFile({ red }, { 0, 5 }), {}, {} },
        { "an .ani file without frames", AniFile({}), {}, {} },
        { "a truncated .ani file", AniFile({ red, blue }).left(120), {}, {} },
        { "a broken frame", AniFile({ red, "not an icon" }), {}, {} },
        { "no cursor at all", "BM not a cursor", {}, {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<std::vector<CursorFrame>> frames = ReadCursorFile(row.bytes);
        if (row.colours.empty()) {
            EXPECT_FALSE(frames);
            continue;
        }
        ASSERT_TRUE(frames);
        ASSERT_EQ(frames->size(), row.colours.size());
        for (size_t i = 0; i < frames->size(); ++i) {
            // A pixel in the middle stands for the whole one-colour picture; the mask drops the
            // alpha byte, which is not under test.
            EXPECT_EQ((*frames)[i].picture.pixel(8, 8) & RGB_MASK, row.colours[i] & RGB_MASK);
            EXPECT_EQ((*frames)[i].durationMs, row.durations[i]);
        }
    }
    EXPECT_EQ(ReadCursorFile(red)->front().hotSpot, QPoint(3, 4));
}

// A window host whose scripts can also use the named constants, such as ZEL.MPHand, because they
// are registered before a test parses anything.
struct CursorHost : WindowHost {
    CursorHost()
        : WindowHost({ 1024, 768, 15, 15 })
    {
        RegisterConstants(host.store);
    }
    // A failed ASSERT leaves only this function, so the test goes on with the failure recorded.
    // The file is closed when it goes out of scope, so the bytes are on disk when the host reads
    // them.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Objects are looked up by upper-case name, so callers pass the name as the script spells it.
    // The object must exist, since the result is used unchecked.
    QWidget& widgetOf(const QString& name)
    {
        return *WidgetOf(*host.objects.entry(host.objects.FindObject(name.toUpper())).control);
    }
};

TEST(Cursors, TheFormCursorThenTheDefaultAgain)
{
    CursorHost window;
    Host& host = window.host;
    parseContent(host, "SETFORMCURSOR ZEL.MPHand");
    for (Form* form : { host.frmMain.get(), host.frmStartUp.get(), host.frmLoading.get() })
        EXPECT_EQ(form->cursor().shape(), Qt::PointingHandCursor);
    // The description gives the cursor's number, not the constant's name that the script used.
    EXPECT_EQ(CursorDescription(host, CursorTarget::Form), "32649");
    parseContent(host, "SETFORMCURSOR ZEL.MPDefault");
    for (Form* form : { host.frmMain.get(), host.frmStartUp.get(), host.frmLoading.get() })
        EXPECT_EQ(form->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(CursorDescription(host, CursorTarget::Form), "default");
}

// A class cursor holds for every object of its kinds, made before or after.
TEST(Cursors, AClassCursorHoldsForEveryObjectOfItsKinds)
{
    CursorHost window;
    Host& host = window.host;
    ASSERT_TRUE(window.writePicture("pic.bmp", QImage(8, 8, QImage::Format_RGB32), "BMP"));
    parseContent(host,
        "OBJECT BUTTON\nNAME first\nENDOBJECT\n"
        "SETTEXTBUTTONCURSOR 32512\nSETGRAPHBUTTONCURSOR 32515\nSETINPUTBOXCURSOR 32514\n"
        "OBJECT BUTTON\nNAME second\nENDOBJECT\n"
        "OBJECT BUTTON\nNAME picture\nBITMAP 'pic.bmp'\nENDOBJECT\n"
        "OBJECT BUTTON\nNAME graph\nTYPE GRAPHICAL\nBITMAP 'pic.bmp'\nENDOBJECT\n"
        "OBJECT BUTTON\nNAME shape\nTYPE SHAPED\nBITMAP 'pic.bmp'\nENDOBJECT\n"
        "OBJECT INPUTBOX\nNAME box\nENDOBJECT\n");
    const std::pair<const char*, Qt::CursorShape> expected[] = {
        { "first", Qt::ArrowCursor },
        { "second", Qt::ArrowCursor },
        { "picture", Qt::ArrowCursor },
        { "graph", Qt::CrossCursor },
        { "shape", Qt::CrossCursor },
        { "box", Qt::WaitCursor },
    };
    for (const auto& [name, shape] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(window.widgetOf(name).cursor().shape(), shape);
    }
    // Restored, each shows its own kind's cursor, never the form's.
    parseContent(host, "SETFORMCURSOR 32649\nSETBUTTONCURSOR ''\nSETINPUTBOXCURSOR ''");
    for (const auto& [name, shape] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(window.widgetOf(name).cursor().shape(), name == std::string("box") ? Qt::IBeamCursor : Qt::ArrowCursor);
    }
}

// Objects made before the form shows a cursor of its own, a system one or
// an animated file, and objects made while it shows one, show their kinds'
// cursors, and keep them through the form's later cursors.
TEST(Cursors, ObjectsMadeBeforeOrUnderAFormCursorShowTheirOwn)
{
    CursorHost window;
    Host& host = window.host;
    window.write("red.ani", AniFile({ CurFile(Qt::red, QPoint(1, 1)), CurFile(Qt::green, QPoint(1, 1)) }));
    parseContent(host, "OBJECT BUTTON\nNAME before\nENDOBJECT\n");
    for (const char* formCursor : { "32649", "'red.ani'" }) {
        SCOPED_TRACE(formCursor);
        const QString made = QStringLiteral("made%1").arg(host.buttonCount() + 1);
        parseContent(host,
            QStringLiteral("SETFORMCURSOR %1\nOBJECT BUTTON\nNAME %2\nENDOBJECT\nOBJECT INPUTBOX\nNAME %2box\nENDOBJECT\n")
                .arg(QLatin1String(formCursor), made));
        for (const char* later : { "", "SETFORMCURSOR ZEL.MPDefault\nSETFORMCURSOR 32515" }) {
            parseContent(host, QLatin1String(later));
            EXPECT_EQ(window.widgetOf("before").cursor().shape(), Qt::ArrowCursor) << later;
            EXPECT_EQ(window.widgetOf(made).cursor().shape(), Qt::ArrowCursor) << later;
            EXPECT_EQ(window.widgetOf(made + "box").cursor().shape(), Qt::IBeamCursor) << later;
        }
        parseContent(host, "SETFORMCURSOR ZEL.MPDefault");
    }
}

TEST(Cursors, AFileCursorReplacedByAnother)
{
    CursorHost window;
    Host& host = window.host;
    window.write("red.ani", AniFile({ CurFile(Qt::red, QPoint(1, 1)), CurFile(Qt::green, QPoint(1, 1)) }));
    window.write("blue.cur", CurFile(Qt::blue, QPoint(2, 3)));
    ASSERT_TRUE(SetFormCursor(host, "red.ani"));
    EXPECT_EQ(CursorDescription(host, CursorTarget::Form), "red.ani");
    EXPECT_TRUE(host.cursors[CursorTarget::Form].animation);
    // Red is the first frame of the animation.
    EXPECT_EQ(host.frmMain->cursor().pixmap().toImage().pixel(8, 8) & RGB_MASK, qRgb(255, 0, 0) & RGB_MASK);

    ASSERT_TRUE(SetFormCursor(host, "blue.cur"));
    EXPECT_EQ(CursorDescription(host, CursorTarget::Form), "blue.cur");
    // The animated cursor went with its timer.
    EXPECT_FALSE(host.cursors[CursorTarget::Form].animation);
    EXPECT_EQ(host.frmMain->cursor().pixmap().toImage().pixel(8, 8) & RGB_MASK, qRgb(0, 0, 255) & RGB_MASK);
    EXPECT_EQ(host.frmMain->cursor().hotSpot(), QPoint(2, 3));
}

TEST(Cursors, ACursorThatCannotBeLoadedChangesNothing)
{
    CursorHost window;
    Host& host = window.host;
    window.write("broken.cur", "not a cursor");
    // Two targets get a cursor and two stay at the default, so a failed call that reset or
    // overwrote any of the four would show.
    parseContent(host, "SETFORMCURSOR ZEL.MPHand\nSETINPUTBOXCURSOR 32513");
    for (const QString& cursorText : { QString("broken.cur"), QString("missing.ani"), QString("12345") }) {
        SCOPED_TRACE(cursorText.toStdString());
        // A failure is reported by the return value. The three texts cover a file with bad
        // content, a missing file and a number that names no cursor.
        EXPECT_FALSE(SetGlobalCursor(host, cursorText));
        EXPECT_EQ(CursorDescription(host, CursorTarget::Form), "32649");
        EXPECT_EQ(CursorDescription(host, CursorTarget::TextButtons), "default");
        EXPECT_EQ(CursorDescription(host, CursorTarget::GraphButtons), "default");
        EXPECT_EQ(CursorDescription(host, CursorTarget::InputBoxes), "32513");
        EXPECT_EQ(host.frmMain->cursor().shape(), Qt::PointingHandCursor);
    }
    // Restoring a target never changed does nothing and succeeds.
    EXPECT_TRUE(SetTextButtonCursor(host, ""));
    EXPECT_EQ(CursorDescription(host, CursorTarget::TextButtons), "default");
}

}
