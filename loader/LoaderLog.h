#pragma once

#include <QString>

// The loader's log: one line per entry, the system's short date, a blank,
// hh:mm:ss, ": " and the message, ended by CR LF. Each entry opens and
// closes the file, so the log is complete whenever the loader ends.
class LoaderLog {
public:
    // Trims the file to its newest whole lines that fit in sizeLimit bytes,
    // then writes an empty entry (when the file holds something) and the
    // start marker. A failed trim leaves logging off for the whole pass.
    void OpenLog(const QString& path, qint64 sizeLimit);
    // Appends one entry when logging is on and level is not above the log
    // level. An entry that cannot be written is dropped, and so is one whose
    // log is not a regular file.
    void WriteLog(const QString& message, int level = 0);

private:
    bool trim();

    QString m_path;
    qint64 m_sizeLimit = 0;
    bool m_enabled = false;
    int m_level = 0;
};

// What an entry carries of a value or of a file's contents: at most 4 KiB,
// a longer text cut there and followed by its size in bytes.
QString LogExcerpt(const QString& text);
