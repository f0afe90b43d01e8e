#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <vector>

class Control;

// One entry per created object, in the order the objects were completed.
// Entries are numbered from 1; nothing is ever removed.
struct ObjectEntry {
    QString name;
    // "FORM", "BROWSER", "INPUTBOX", "SHPBUTTON", "GRFBUTTON", "TGRBUTTON",
    // "TXTBUTTON".
    QString kind;
    // The control that shows the object; nullptr for the FORM, which is
    // frmMain itself (its tag is Host::frmMainTag).
    Control* control = nullptr;
};

class ObjectTable {
public:
    // Appends an entry. An empty name becomes the entry's number followed by
    // "Object", and the caller receives it back.
    void RegisterObject(Control* control, QString& name, const QString& kind);
    // Number of the first entry whose upper-cased name equals upperName, -1
    // when there is none.
    int FindObject(const QString& upperName) const;
    // Entry n (1-based, 1 <= n <= count()).
    const ObjectEntry& entry(int n) const { return m_entries.at(n - 1); }
    int count() const { return static_cast<int>(m_entries.size()); }

private:
    // The first entry of one upper-cased name, with that name's hash.
    struct Slot {
        uint32_t hash = 0;
        // 0 for a free slot.
        int32_t number = 0;
    };
    // Where the slot of the first entry whose name has the hash and passes
    // sameName is, or the free slot where that entry would go.
    template <typename SameName> size_t SlotOf(uint32_t hash, SameName sameName) const;
    void IndexEntry(int number);
    void GrowIndex();

    // Grows without copying the entries made so far.
    std::deque<ObjectEntry> m_entries;
    // Scripts find objects by name at every property read: an open-addressed
    // table of the names' first entries finds one without upper-casing every
    // name. Its size is a power of two, at most three quarters used.
    std::vector<Slot> m_index;
    int m_indexed = 0;
};
