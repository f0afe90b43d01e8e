/*
 * Appends entries to a log file and cuts the file down when it is opened. OpenLog must come first,
 * since WriteLog drops entries until a path is set and logging is on. Trimming moves the log
 * aside, copies its newest lines back and then deletes the moved file.
 */
#include "loader/LoaderLog.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>
#include <QTime>

namespace {

QString EntryLine(const QString& message)
{
    return QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ')
        + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(": ") + message + QStringLiteral("\r\n");
}

// Copies the lines of the original whose running total of characters
// (line breaks not counted) exceeds the excess; the lines before are dropped.
bool CopyNewestLines(const QString& originalPath, const QString& path, qint64 excess)
{
    QFile original(originalPath);
    QFile trimmed(path);
    if (!original.open(QIODevice::ReadOnly) || !trimmed.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream in(&original);
    QTextStream out(&trimmed);
    qint64 total = 0;
    QString line;
    while (in.readLineInto(&line)) {
        total += line.size();
        // A line that crosses the excess is kept whole: with an excess of 10 and three lines of 6
        // characters, the totals are 6, 12 and 18, so only the first is dropped.
        if (total > excess)
            out << line << "\r\n";
    }
    // Flushed before the status is read; otherwise a failure to write the buffered rest would go
    // unnoticed.
    out.flush();
    return in.status() == QTextStream::Ok && out.status() == QTextStream::Ok;
}

} // namespace

void LoaderLog::OpenLog(const QString& path, qint64 sizeLimit)
{
    m_path = path;
    m_sizeLimit = sizeLimit;
    if (!trim())
        return;
    m_enabled = true;
    m_level = 0;
    const QFileInfo existing(path);
    if (existing.exists() && existing.size() != 0)
        WriteLog(QString());
    WriteLog(QStringLiteral("===== Log Started ====="));
}

bool LoaderLog::trim()
{
    const QFileInfo log(m_path);
    // A limit below 1 means no limit.
    if (!log.exists() || m_sizeLimit < 1 || m_sizeLimit >= log.size())
        return true;
    const qint64 excess = log.size() - m_sizeLimit;
    const QString originalPath = m_path + QStringLiteral(".org");
    // QFile::rename does not overwrite, so a leftover from an earlier trim has to go first.
    if (QFileInfo::exists(originalPath) && !QFile::remove(originalPath))
        return false;
    if (!QFile::rename(m_path, originalPath))
        return false;
    // The moved file is deleted only after a complete copy.
    return CopyNewestLines(originalPath, m_path, excess) && QFile::remove(originalPath);
}

void LoaderLog::WriteLog(const QString& message, int level)
{
    if (m_path.isEmpty() || !m_enabled || m_level < level)
        return;
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(EntryLine(message).toUtf8());
}
