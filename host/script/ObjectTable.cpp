/*
 * Keeps the objects in an append-only list searched from the front, so of two objects with the
 * same name the earlier one is found.
 */
#include "host/script/ObjectTable.h"

void ObjectTable::RegisterObject(Control* control, QString& name, const QString& kind)
{
    const int number = count() + 1;
    // The third object, if unnamed, becomes "3Object".
    if (name.isEmpty())
        name = QString::number(number) + QLatin1String("Object");
    m_entries.push_back(ObjectEntry { name, kind, control });
}

int ObjectTable::FindObject(const QString& upperName) const
{
    for (int n = 1; n <= count(); ++n) {
        if (entry(n).name.toUpper() == upperName)
            return n;
    }
    return -1;
}
