#pragma once

#include "host/script/Value.h"
#include <QStringList>

class ValueSources;

// The value of a call of RGB, ABS, UC or LC written as the whole operand
// (text after the closing bracket is ignored); empty when the text is no
// complete call of a known function. Arguments are operands in their own
// right, so calls nest.
Value EvaluateCall(ValueSources& sources, const QString& text);

// The argument texts of an argument list (without the outer brackets),
// split at top-level commas; an empty list when the brackets or quotes do
// not match.
QStringList SplitArguments(const QString& text);
