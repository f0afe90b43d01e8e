#include "loader/LoaderLog.h"

#include "platform/LocalFiles.h"
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qsizetype ExcerptBytes = 4096;
constexpr mode_t NewLogMode = 0644;

QString EntryLine(const QString& message)
{
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ')
        + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(": ") + message + QStringLiteral("\r\n");
}

// Neither a link nor a pipe is ever opened: a pipe would hold the loader
// until someone reads it, and a link would send the log elsewhere.
int OpenRegularFile(const QByteArray& path, int flags)
{
    int fd;
    do
        fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, NewLogMode);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat status { };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The file's last bytes, at most count of them; nullopt when it cannot be
// read as a regular file.
std::optional<QByteArray> ReadTail(const QByteArray& path, qint64 count)
{
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return std::nullopt;
    struct stat status { };
    ::fstat(fd, &status);
    const qint64 size = std::min<qint64>(status.st_size, count);
    QByteArray bytes(size, Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < size) {
        const ssize_t read = ::pread(fd, bytes.data() + filled, size_t(size - filled), status.st_size - size + filled);
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        filled += read;
    }
    ::close(fd);
    if (filled < size)
        return std::nullopt;
    return bytes;
}

// The newest whole lines whose bytes, line breaks included, fit within the
// limit. The text holds one byte more than the limit where there is one, to
// tell whether the first kept byte begins a line.
QByteArray NewestLines(const QByteArray& text, qint64 limit)
{
    if (limit < 1 || text.size() <= limit)
        return text;
    const qsizetype cut = text.size() - limit;
    if (text[cut - 1] == '\n')
        return text.mid(cut);
    const qsizetype lineEnd = text.indexOf('\n', cut);
    return lineEnd < 0 ? QByteArray() : text.mid(lineEnd + 1);
}

struct FileState {
    bool exists = false;
    bool regular = false;
    qint64 size = 0;
    mode_t mode = NewLogMode;
};

FileState StateOf(const QByteArray& path)
{
    struct stat status { };
    if (::lstat(path.constData(), &status) != 0)
        return {};
    return { true, S_ISREG(status.st_mode), status.st_size, mode_t(status.st_mode & 07777) };
}

} // namespace

QString LogExcerpt(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() <= ExcerptBytes)
        return text;
    // Cut on a character's first byte.
    qsizetype end = ExcerptBytes;
    while (end > 0 && (static_cast<unsigned char>(bytes[end]) & 0xC0) == 0x80)
        --end;
    return QString::fromUtf8(bytes.left(end)) + QStringLiteral(" [cut at %1 of %2 bytes]").arg(end).arg(bytes.size());
}

void LoaderLog::OpenLog(const QString& path, qint64 sizeLimit)
{
    m_path = path;
    m_sizeLimit = sizeLimit;
    if (!trim())
        return;
    m_enabled = true;
    m_level = 0;
    const FileState existing = StateOf(QFile::encodeName(path));
    if (existing.regular && existing.size != 0)
        WriteLog(QString());
    WriteLog(QStringLiteral("===== Log Started ====="));
}

// The copy goes to a new file renamed over the log, so the log is never
// missing or partial. An ".org" that an earlier pass left (a pass of a
// version that trimmed by renaming, ended in the middle) holds the older
// lines: they are put back before the log's own, then it goes.
bool LoaderLog::trim()
{
    const QByteArray log = QFile::encodeName(m_path);
    const QByteArray original = log + ".org";
    const FileState logState = StateOf(log);
    const FileState originalState = StateOf(original);
    if (originalState.exists && !originalState.regular)
        return false;
    if (logState.exists && !logState.regular)
        return true;
    const qint64 total = logState.size + originalState.size;
    if (!originalState.exists && (m_sizeLimit < 1 || m_sizeLimit >= total))
        return true;
    const qint64 wanted = m_sizeLimit < 1 ? total : m_sizeLimit + 1;
    QByteArray text;
    if (logState.exists) {
        const std::optional<QByteArray> newest = ReadTail(log, wanted);
        if (!newest)
            return false;
        text = *newest;
    }
    if (originalState.exists && text.size() < wanted) {
        const std::optional<QByteArray> older = ReadTail(original, wanted - text.size());
        if (!older)
            return false;
        const bool joinsLine = !older->isEmpty() && !older->endsWith('\n') && !text.isEmpty();
        text = *older + (joinsLine ? QByteArray("\r\n") : QByteArray()) + text;
    }
    const mode_t mode = logState.exists ? logState.mode : NewLogMode;
    if (!WriteFileAtomically(m_path, NewestLines(text, m_sizeLimit), SyncToDisk::Yes, mode))
        return false;
    return !originalState.exists || ::unlink(original.constData()) == 0;
}

void LoaderLog::WriteLog(const QString& message, int level)
{
    if (m_path.isEmpty() || !m_enabled || m_level < level)
        return;
    const int fd = OpenRegularFile(QFile::encodeName(m_path), O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return;
    const QByteArray entry = EntryLine(message).toUtf8();
    qsizetype written = 0;
    while (written < entry.size()) {
        const ssize_t count = ::write(fd, entry.constData() + written, size_t(entry.size() - written));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        written += count;
    }
    ::close(fd);
}
