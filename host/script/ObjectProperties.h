#pragma once

#include "host/script/Value.h"

struct RecordTables;
class ObjectTable;

// The value of an operand written as OBJECT.PROPERTY, read from the object's
// record; empty for an unknown object, an unknown property or one the
// object's kind does not have.
Value ReadObjectProperty(const ObjectTable& objects, const RecordTables& records, const QString& text, int position);
