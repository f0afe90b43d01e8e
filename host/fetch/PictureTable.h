#pragma once

#include <QHash>
#include <QImage>
#include <QString>
#include <list>

// The pictures decoded in this process, by resolved location. An entry whose
// picture is null stands for a location that failed and is not tried again.
class PictureTable {
public:
    struct Entry {
        QString location;
        QImage picture;
    };
    // The entry for that exact (case-sensitive) location, nullptr if none.
    Entry* find(const QString& location);
    // A new entry without a picture, at the end, for a location that has none.
    Entry& append(const QString& location);
    // Takes the entry of that location out again (an uncached remote picture
    // while offline is asked for anew later).
    void remove(const QString& location);
    int count() const { return static_cast<int>(m_entries.size()); }

private:
    // A list, because an event handler may add entries while a caller still
    // holds one (transfers let events run).
    std::list<Entry> m_entries;
    // Each location has at most one entry; the index finds it without a scan
    // of every picture the Moxlet has used.
    QHash<QString, std::list<Entry>::iterator> m_index;
};
