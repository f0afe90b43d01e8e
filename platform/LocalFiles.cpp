#include "platform/LocalFiles.h"

#include "platform/MemoryPages.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Between a file's name and the writer's process id in its temporary name.
constexpr const char* TemporaryMark = ".~";

enum class EntryKind { Any, Folder };

// Whether the open file, whose size equals that of the bytes, holds them.
bool HoldsBytes(int fd, const QByteArray& bytes)
{
    QByteArray held(bytes.size(), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < held.size()) {
        const ssize_t count = ::read(fd, held.data() + filled, static_cast<size_t>(held.size() - filled));
        if (count <= 0)
            return false;
        filled += count;
    }
    return held == bytes;
}

// The entry of folder whose name equals component without regard to case:
// the exact name when it is there, else the first in sorted order.
std::optional<QString> MatchComponent(const QString& folder, const QString& component, EntryKind kind)
{
    QDir::Filters filters = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    filters |= kind == EntryKind::Folder ? QDir::Dirs : QDir::AllEntries;
    QStringList names = QDir(folder).entryList(filters, QDir::Unsorted);
    if (names.contains(component))
        return component;
    std::sort(names.begin(), names.end());
    for (const QString& name : names) {
        if (name.compare(component, Qt::CaseInsensitive) == 0)
            return name;
    }
    return std::nullopt;
}

QString JoinPath(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (folder.endsWith(QLatin1Char('/')))
        return folder + name;
    return folder + QLatin1Char('/') + name;
}

std::optional<QString> MatchWithoutCase(const QString& path)
{
    const QStringList components = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString matched = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < components.size(); ++i) {
        const QString& component = components[i];
        const QString folder = matched.isEmpty() ? QStringLiteral(".") : matched;
        if (component == QLatin1String(".") || component == QLatin1String("..")) {
            matched = JoinPath(matched, component);
            continue;
        }
        const bool last = i + 1 == components.size();
        const auto name = MatchComponent(folder, component, last ? EntryKind::Any : EntryKind::Folder);
        if (!name)
            return std::nullopt;
        matched = JoinPath(matched, *name);
    }
    if (path.endsWith(QLatin1Char('/')) && !matched.endsWith(QLatin1Char('/')))
        matched += QLatin1Char('/');
    return matched;
}

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. The five bytes it
// leaves undefined keep their C1 control code, as Windows itself maps them.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
};

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte <= 0x9F ? QChar(Cp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

std::optional<QString> DecodeValidUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

constexpr char Utf8Bom[] = "\xEF\xBB\xBF";

// A text file is read and decoded in pieces of this size, so that a large
// one is never held as its bytes and its text at once.
constexpr qsizetype TextPieceSize = 64 * 1024;

// How many bytes at the end of a piece begin a UTF-8 sequence that only the
// next piece completes: they are decoded with that piece.
qsizetype UnfinishedSequence(QByteArrayView piece)
{
    const qsizetype size = piece.size();
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, size); ++back) {
        const auto byte = static_cast<unsigned char>(piece[size - back]);
        if ((byte & 0xC0) == 0x80)
            continue;
        const qsizetype length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? back : 0;
    }
    return 0;
}

// The file's text when it is valid UTF-8 from its start on (a BOM dropped);
// nullopt at the first broken sequence or when it cannot be read. The
// decoder of the first piece drops a BOM at its start, as DecodeText does
// after the one that marks the file; the later pieces keep every character.
std::optional<QString> ReadValidUtf8Pieces(QFile& file)
{
    QStringDecoder first(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QStringDecoder later(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QByteArray piece(TextPieceSize, Qt::Uninitialized);
    QString text;
    text.reserve(file.size());
    PrepareForWriting(text.data(), size_t(text.capacity()) * sizeof(QChar));
    qsizetype carried = 0;
    for (QStringDecoder* decoder = &first;; decoder = &later) {
        const qint64 count = file.read(piece.data() + carried, piece.size() - carried);
        if (count < 0)
            return std::nullopt;
        QByteArrayView bytes(piece.constData(), carried + count);
        const qsizetype unfinished = count == 0 ? 0 : UnfinishedSequence(bytes);
        if (decoder == &first && bytes.startsWith(Utf8Bom))
            bytes = bytes.sliced(3);
        const qsizetype at = text.size();
        text.resize(at + bytes.size());
        const QChar* end = decoder->appendToBuffer(text.data() + at, bytes.first(bytes.size() - unfinished));
        text.resize(end - text.constData());
        if (decoder->hasError())
            return std::nullopt;
        if (count == 0)
            return text;
        std::memmove(piece.data(), bytes.constData() + bytes.size() - unfinished, size_t(unfinished));
        carried = unfinished;
    }
}

// Tries this many random names before giving up: a clash means someone
// else's file is there, and a few tries get past any that chance made.
constexpr int TemporaryNameAttempts = 16;

// A new file beside target, made with O_EXCL and O_NOFOLLOW under a name
// nobody can guess ahead: target + ".~" + process id + "." + random hex.
int CreateTemporaryBeside(const QByteArray& target, QByteArray& temporary)
{
    for (int attempt = 0; attempt < TemporaryNameAttempts; ++attempt) {
        temporary = target + TemporaryMark + QByteArray::number(::getpid()) + '.'
            + QByteArray::number(QRandomGenerator::system()->generate(), 16);
        int fd;
        do
            fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        while (fd < 0 && errno == EINTR);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

bool WriteAll(int fd, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return false;
        written += count;
    }
    return true;
}

// The rename itself reaches the disk only with its folder.
void SyncFolderOf(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : target.left(slash);
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

}

QString MapLocalPath(const QString& path)
{
    QString slashed = path;
    slashed.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (slashed.isEmpty() || QFileInfo::exists(slashed))
        return slashed;
    return MatchWithoutCase(slashed).value_or(slashed);
}

bool IsPlainLocalFile(const QString& path)
{
    const QFileInfo info(MapLocalPath(path));
    return info.isFile() && !info.fileName().startsWith(QLatin1Char('.'));
}

namespace {

// Only regular files: a folder has no bytes, and a pipe or device could
// block the reader forever.
bool OpenRegularFile(const QString& path, QFile& file)
{
    const QString mapped = MapLocalPath(path);
    if (mapped.isEmpty() || !QFileInfo(mapped).isFile())
        return false;
    file.setFileName(mapped);
    return file.open(QIODevice::ReadOnly);
}

}

std::optional<QByteArray> ReadLocalFile(const QString& path, qint64 limit)
{
    QFile file;
    if (!OpenRegularFile(path, file))
        return std::nullopt;
    // One byte past the limit tells a file that is too large, whatever its
    // size said before it was opened.
    QByteArray bytes = limit < 0 ? file.readAll() : file.read(limit + 1);
    if (file.error() != QFileDevice::NoError || (limit >= 0 && bytes.size() > limit))
        return std::nullopt;
    return bytes;
}

QString DecodeText(const QByteArray& bytes)
{
    // A BOM declares UTF-8 outright; a broken sequence after it is replaced,
    // not read as another code page.
    if (bytes.startsWith(Utf8Bom)) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        return decoder.decode(QByteArrayView(bytes).sliced(3));
    }
    if (auto text = DecodeValidUtf8(bytes))
        return *text;
    return DecodeWindows1252(bytes);
}

std::optional<QString> ReadLocalTextFile(const QString& path)
{
    QFile file;
    if (!OpenRegularFile(path, file))
        return std::nullopt;
    if (std::optional<QString> text = ReadValidUtf8Pieces(file))
        return text;
    // Not UTF-8 throughout, or marked so with a broken sequence: decoded
    // from its whole bytes.
    if (file.error() != QFileDevice::NoError || !file.seek(0))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return DecodeText(bytes);
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, SyncToDisk sync, mode_t mode)
{
    if (path.isEmpty())
        return false;
    const QByteArray target = QFile::encodeName(path);
    QByteArray temporary;
    const int fd = CreateTemporaryBeside(target, temporary);
    if (fd < 0)
        return false;
    bool done = WriteAll(fd, bytes) && ::fchmod(fd, mode) == 0 && (sync == SyncToDisk::No || ::fsync(fd) == 0);
    done = ::close(fd) == 0 && done;
    done = done && ::rename(temporary.constData(), target.constData()) == 0;
    if (!done) {
        const int error = errno;
        ::unlink(temporary.constData());
        errno = error;
        return false;
    }
    if (sync == SyncToDisk::Yes)
        SyncFolderOf(target);
    return true;
}

bool IsOrphanedTemporaryFile(const QString& fileName)
{
    const qsizetype mark = fileName.lastIndexOf(QLatin1String(TemporaryMark));
    if (mark < 0)
        return false;
    // The writer's process id, then (since names became unpredictable) a
    // "." and random letters.
    QStringView rest = QStringView(fileName).sliced(mark + qstrlen(TemporaryMark));
    const qsizetype dot = rest.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        rest.truncate(dot);
    bool isNumber = false;
    const qint64 pid = rest.toLongLong(&isNumber);
    if (!isNumber || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
        return false;
    // EPERM: the process lives, under another user.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

std::optional<QDateTime> ModifiedIfHolding(const QString& path, const QByteArray& bytes)
{
    // Opening a pipe for reading would wait for a writer; O_NONBLOCK returns
    // at once, and the type check below turns it away.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat status { };
    const bool same
        = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size == bytes.size() && HoldsBytes(fd, bytes);
    ::close(fd);
    if (!same)
        return std::nullopt;
    const qint64 milliseconds = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

bool MarkModifiedNow(const QString& path)
{
    const struct timespec times[2] = { { 0, UTIME_OMIT }, { 0, UTIME_NOW } };
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}
