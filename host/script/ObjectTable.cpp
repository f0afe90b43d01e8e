#include "host/script/ObjectTable.h"

#include <algorithm>

namespace {

constexpr size_t SmallestIndex = 16;

// Names are compared by their upper-cased forms. A name of ASCII characters
// upper-cases one for one and is hashed and compared as it is read; any
// other takes Qt's full upper-casing, which may change its length.
constexpr uint32_t HashStart = 2166136261u;

uint32_t HashStep(uint32_t hash, char16_t unit) { return (hash ^ unit) * 16777619u; }

char16_t AsciiUpper(char16_t unit) { return unit >= u'a' && unit <= u'z' ? char16_t(unit - (u'a' - u'A')) : unit; }

uint32_t HashOfUpperName(QStringView upperName)
{
    uint32_t hash = HashStart;
    for (const QChar c : upperName)
        hash = HashStep(hash, c.unicode());
    return hash;
}

uint32_t HashOfName(const QString& name)
{
    uint32_t hash = HashStart;
    for (const QChar c : name) {
        if (c.unicode() >= 0x80)
            return HashOfUpperName(name.toUpper());
        hash = HashStep(hash, AsciiUpper(c.unicode()));
    }
    return hash;
}

bool NameHasUpperForm(const QString& name, QStringView upperName)
{
    if (name.size() != upperName.size())
        return name.toUpper() == upperName;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (unit >= 0x80)
            return name.toUpper() == upperName;
        if (AsciiUpper(unit) != upperName[i].unicode())
            return false;
    }
    return true;
}

} // namespace

void ObjectTable::RegisterObject(Control* control, QString& name, const QString& kind)
{
    const int number = count() + 1;
    if (name.isEmpty())
        name = QString::number(number) + QLatin1String("Object");
    m_entries.push_back(ObjectEntry { name, kind, control });
    IndexEntry(number);
}

int ObjectTable::FindObject(const QString& upperName) const
{
    if (m_index.empty())
        return -1;
    const auto sameName = [&upperName](const QString& name) { return NameHasUpperForm(name, upperName); };
    const int number = m_index[SlotOf(HashOfUpperName(upperName), sameName)].number;
    return number == 0 ? -1 : number;
}

template <typename SameName> size_t ObjectTable::SlotOf(uint32_t hash, SameName sameName) const
{
    const size_t mask = m_index.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_index[at];
        if (slot.number == 0 || (slot.hash == hash && sameName(entry(slot.number).name)))
            return at;
    }
}

// A later entry of a name already indexed is never found by it.
void ObjectTable::IndexEntry(int number)
{
    if ((m_indexed + 1) * size_t(4) > m_index.size() * 3)
        GrowIndex();
    const QString& name = entry(number).name;
    const uint32_t hash = HashOfName(name);
    // Upper-cased only when a name of the same hash is met.
    const auto sameName = [&name](const QString& other) { return NameHasUpperForm(other, name.toUpper()); };
    Slot& slot = m_index[SlotOf(hash, sameName)];
    if (slot.number != 0)
        return;
    slot = Slot { hash, number };
    ++m_indexed;
}

void ObjectTable::GrowIndex()
{
    std::vector<Slot> old(std::max(SmallestIndex, m_index.size() * 2));
    old.swap(m_index);
    const size_t mask = m_index.size() - 1;
    for (const Slot& slot : old) {
        if (slot.number == 0)
            continue;
        size_t at = slot.hash & mask;
        while (m_index[at].number != 0)
            at = (at + 1) & mask;
        m_index[at] = slot;
    }
}
