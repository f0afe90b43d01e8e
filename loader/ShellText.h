#pragma once

#include "common/CompareMode.h"
#include <QString>
#include <QStringList>

// The text without leading and trailing spaces, ending with separator; an
// empty text becomes the separator alone.
QString EnsureTrailing(const QString& text, const QString& separator);

// Position (from 1) of the last occurrence of search in text, 0 when absent.
int LastIndexOf(const QString& text, const QString& search, bool ignoreCase);

// The fields of text between the separators, in order; an empty text gives
// one empty field.
QStringList SplitFields(const QString& text, const QString& separator);

// Non-overlapping occurrences of search in text; an empty search occurs
// nowhere.
int CountOccurrences(const QString& text, const QString& search, CompareMode mode);

// Every occurrence of search replaced, scanning on after each replacement.
QString ReplaceText(const QString& text, const QString& search, const QString& replacement, bool caseSensitive);

// A plain file exists at path.
bool FileExists(const QString& path);

// Position (from 1) of the first item equal to key (whole) or beginning with
// it, -1 when there is none.
int FindInList(const QStringList& list, const QString& key, bool whole, bool caseSensitive);
