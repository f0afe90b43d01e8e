#include "host/window/CursorFiles.h"

#include <QBuffer>
#include <QImageReader>

namespace {

// Bounds on what a file from any server can make the reader do.
constexpr uint32_t LargestFrameCount = 128;
constexpr int LargestCursorSide = 256;
// A jiffy is 1/60 second; steps shorter than one are taken as one.
constexpr int MillisecondsPerJiffy = 1000 / 60;

// Little-endian fields; a field past the end of the file reads as 0, so no
// caller can read beyond it.
template <typename Field> Field ReadField(const QByteArray& bytes, qsizetype at)
{
    if (at < 0 || at > bytes.size() - qsizetype(sizeof(Field)))
        return 0;
    Field value = 0;
    for (qsizetype i = qsizetype(sizeof(Field)) - 1; i >= 0; --i)
        value = Field((value << 8) | uchar(bytes.at(at + i)));
    return value;
}
uint32_t Read32(const QByteArray& bytes, qsizetype at) { return ReadField<uint32_t>(bytes, at); }
uint16_t Read16(const QByteArray& bytes, qsizetype at) { return ReadField<uint16_t>(bytes, at); }

// A .cur or .ico file: the first picture, and for a cursor the hot spot of
// its first directory entry (its planes and bit-count fields).
std::optional<CursorFrame> ReadStillCursor(const QByteArray& bytes)
{
    if (bytes.size() < 22 || Read16(bytes, 0) != 0 || Read16(bytes, 4) == 0)
        return std::nullopt;
    const uint16_t type = Read16(bytes, 2);
    if (type != 1 && type != 2)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, type == 2 ? "cur" : "ico");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (picture.isNull() || picture.width() > LargestCursorSide || picture.height() > LargestCursorSide)
        return std::nullopt;
    CursorFrame frame { picture, QPoint(0, 0), 0 };
    if (type == 2)
        frame.hotSpot = QPoint(
            std::min<int>(Read16(bytes, 10), picture.width() - 1), std::min<int>(Read16(bytes, 12), picture.height() - 1));
    return frame;
}

struct Chunk {
    QByteArray id;
    qsizetype data;
    qsizetype size;
};

// The chunks between from and end; each is padded to an even size. A chunk
// that runs past the end is cut to it.
std::vector<Chunk> ReadChunks(const QByteArray& bytes, qsizetype from, qsizetype end)
{
    std::vector<Chunk> chunks;
    qsizetype at = from;
    while (at + 8 <= end) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = std::min<qsizetype>(Read32(bytes, at + 4), end - (at + 8));
        chunks.push_back({ id, at + 8, size });
        at += 8 + size + (size & 1);
    }
    return chunks;
}

std::optional<std::vector<CursorFrame>> ReadAnimatedCursor(const QByteArray& bytes)
{
    const qsizetype end = std::min<qsizetype>(bytes.size(), qsizetype(Read32(bytes, 4)) + 8);
    // The header's display rate, for steps without a rate of their own.
    uint32_t defaultJiffies = 0;
    std::vector<CursorFrame> pictures;
    std::vector<uint32_t> rates;
    std::vector<uint32_t> sequence;
    for (const Chunk& chunk : ReadChunks(bytes, 12, end)) {
        if (chunk.id == "anih" && chunk.size >= 36) {
            defaultJiffies = Read32(bytes, chunk.data + 28);
        } else if ((chunk.id == "rate" || chunk.id == "seq ") && chunk.size / 4 <= LargestFrameCount) {
            std::vector<uint32_t>& list = chunk.id == "rate" ? rates : sequence;
            for (qsizetype i = 0; i + 4 <= chunk.size; i += 4)
                list.push_back(Read32(bytes, chunk.data + i));
        } else if (chunk.id == "LIST" && chunk.size >= 4 && bytes.mid(chunk.data, 4) == "fram") {
            for (const Chunk& icon : ReadChunks(bytes, chunk.data + 4, chunk.data + chunk.size)) {
                if (icon.id != "icon")
                    continue;
                if (pictures.size() >= LargestFrameCount)
                    return std::nullopt;
                const std::optional<CursorFrame> frame = ReadStillCursor(bytes.mid(icon.data, icon.size));
                if (!frame)
                    return std::nullopt;
                pictures.push_back(*frame);
            }
        }
    }
    if (pictures.empty())
        return std::nullopt;
    // The steps show the pictures in the sequence's order, or in their own.
    const size_t steps = sequence.empty() ? pictures.size() : std::min<size_t>(sequence.size(), LargestFrameCount);
    std::vector<CursorFrame> frames;
    for (size_t step = 0; step < steps; ++step) {
        const uint32_t index = sequence.empty() ? uint32_t(step) : sequence[step];
        if (index >= pictures.size())
            return std::nullopt;
        CursorFrame frame = pictures[index];
        const uint32_t jiffies = step < rates.size() ? rates[step] : defaultJiffies;
        frame.durationMs = static_cast<int>(std::clamp<uint32_t>(jiffies, 1, 6000)) * MillisecondsPerJiffy;
        frames.push_back(frame);
    }
    // A single step does not move.
    if (frames.size() == 1)
        frames.front().durationMs = 0;
    return frames;
}

}

std::optional<std::vector<CursorFrame>> ReadCursorFile(const QByteArray& bytes)
{
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "ACON")
        return ReadAnimatedCursor(bytes);
    const std::optional<CursorFrame> still = ReadStillCursor(bytes);
    if (!still)
        return std::nullopt;
    return std::vector<CursorFrame> { *still };
}
