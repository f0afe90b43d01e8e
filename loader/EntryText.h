#pragma once

#include <QString>
#include <QStringList>

// The entries of an entry text in the order they were completed; keys and
// values stand at the same index.
struct Entries {
    QStringList keys;
    QStringList values;
    int count() const { return static_cast<int>(keys.size()); }
};

// The text's first line, ended by the first CR or LF. The text loses the
// line and every CR and LF after it, so empty lines are skipped; a text that
// begins with a line break gives an empty line.
QString NextLine(QString& text);

// The value of the first complete entry whose key equals key, ignoring
// letter case; value is left as it was when there is none.
bool FindEntry(const QString& text, const QString& key, QString& value);

// Every complete entry of the text.
Entries ParseEntries(const QString& text);
