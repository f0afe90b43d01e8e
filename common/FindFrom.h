#pragma once

#include "common/CompareMode.h"
#include <QString>

// Position (1-based) of the first occurrence of search at or after start, 0
// when there is none. The text is searched in windows of 32,768 characters
// whose starts lie 16,384 characters apart.
int FindFrom(int start, const QString& text, const QString& search, CompareMode mode);
