#pragma once

#include "host/script/Value.h"

// Where a name in an operand can get its value from, in the order
// ResolveValue asks: the variable store, a function call, an object property.
// Each answers an empty Value when it knows nothing of the text.
class ValueSources {
public:
    virtual ~ValueSources() = default;
    virtual Value GetVariable(const QString& qualifiedName) = 0;
    virtual Value EvaluateCall(const QString& text) = 0;
    virtual Value ReadObjectProperty(const QString& text) = 0;
};
