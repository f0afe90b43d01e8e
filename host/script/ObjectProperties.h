#pragma once

#include "host/script/Value.h"

class Host;

// The value of an operand written as OBJECT.PROPERTY, read from the object's
// record; empty for an unknown object, an unknown property or one the
// object's kind does not have.
Value ReadObjectProperty(const Host& host, const QString& text, int position);
