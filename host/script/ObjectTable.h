#pragma once

#include <QString>
#include <deque>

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
    // Grows without copying the entries made so far.
    std::deque<ObjectEntry> m_entries;
};
