#include "host/fetch/PictureTable.h"

PictureTable::Entry* PictureTable::find(const QString& location)
{
    for (Entry& entry : m_entries) {
        if (entry.location == location)
            return &entry;
    }
    return nullptr;
}

PictureTable::Entry& PictureTable::append(const QString& location)
{
    m_entries.push_back(Entry { location, QImage() });
    return m_entries.back();
}

void PictureTable::remove(const QString& location)
{
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->location == location) {
            m_entries.erase(it);
            return;
        }
    }
}
