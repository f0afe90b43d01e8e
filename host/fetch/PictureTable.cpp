/*
 * Keeps a list of pictures and a hash of iterators into it in step, so append and remove change
 * both.
 */
#include "host/fetch/PictureTable.h"

PictureTable::Entry* PictureTable::find(const QString& location)
{
    const auto found = m_index.constFind(location);
    return found == m_index.cend() ? nullptr : &*found.value();
}

PictureTable::Entry& PictureTable::append(const QString& location)
{
    m_entries.push_back(Entry { location, QImage() });
    m_index.insert(location, std::prev(m_entries.end()));
    return m_entries.back();
}

void PictureTable::remove(const QString& location)
{
    const auto found = m_index.constFind(location);
    if (found == m_index.cend())
        return;
    // The list goes first: erasing the index entry invalidates found, which holds the list
    // position.
    m_entries.erase(found.value());
    m_index.erase(found);
}
