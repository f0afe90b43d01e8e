#include "host/script/ObjectTable.h"

#include <QHashFunctions>
#include <QVarLengthArray>
#include <algorithm>

namespace {

constexpr size_t SmallestIndex = 16;

// A name's upper-cased form; made on the stack for a name of ASCII
// characters, which upper-case one for one.
class UpperName {
public:
    explicit UpperName(const QString& name)
    {
        for (const QChar c : name) {
            const char16_t unit = c.unicode();
            if (unit >= 0x80) {
                m_other = name.toUpper();
                m_view = m_other;
                return;
            }
            m_ascii.append(unit >= u'a' && unit <= u'z' ? char16_t(unit - (u'a' - u'A')) : unit);
        }
        m_view = QStringView(m_ascii.constData(), m_ascii.size());
    }
    UpperName(const UpperName&) = delete;
    UpperName& operator=(const UpperName&) = delete;

    QStringView view() const { return m_view; }

private:
    QVarLengthArray<char16_t, 32> m_ascii;
    QString m_other;
    QStringView m_view;
};

uint32_t NameHash(QStringView upperName) { return static_cast<uint32_t>(qHash(upperName, QHashSeed::globalSeed())); }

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
    const int number = m_index[SlotOf(NameHash(upperName), upperName)].number;
    return number == 0 ? -1 : number;
}

size_t ObjectTable::SlotOf(uint32_t hash, QStringView upperName) const
{
    const size_t mask = m_index.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Slot& slot = m_index[at];
        if (slot.number == 0 || (slot.hash == hash && UpperName(entry(slot.number).name).view() == upperName))
            return at;
    }
}

// A later entry of a name already indexed is never found by it.
void ObjectTable::IndexEntry(int number)
{
    if ((m_indexed + 1) * size_t(4) > m_index.size() * 3)
        GrowIndex();
    const UpperName upperName(entry(number).name);
    const uint32_t hash = NameHash(upperName.view());
    Slot& slot = m_index[SlotOf(hash, upperName.view())];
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
