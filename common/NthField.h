#pragma once

#include "common/CompareMode.h"
#include <QString>

// The n-th piece (n from 1) of text split at separator; "" when there are
// fewer pieces. A CR LF ending the piece is removed.
QString NthField(const QString& text, int n, const QString& separator, CompareMode mode);
