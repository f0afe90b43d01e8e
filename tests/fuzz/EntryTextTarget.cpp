#include "tests/fuzz/FuzzTargets.h"

#include "loader/EntryText.h"
#include "platform/LocalFiles.h"
#include <QByteArray>

// The input as the loader's settings file or update information: decoded as
// the loader decodes them, every entry parsed, a key looked up, and the
// lines taken off one by one.
void FuzzEntryText(const uint8_t* data, size_t size)
{
    const QString text = DecodeText(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const Entries entries = ParseEntries(text);
    QString value;
    FindEntry(text, QStringLiteral("UpdateURL"), value);
    if (entries.count() > 0)
        FindEntry(text, entries.keys.back(), value);
    QString rest = text;
    while (!rest.isEmpty())
        NextLine(rest);
}
