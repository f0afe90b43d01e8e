#pragma once

#include "host/interpreter/ParseState_p.h"

// A line outside every valid block: when its keyword names a registered
// object (the first of that name, in any letter case), a command to that
// object; otherwise it is ignored. A member the object's kind does not know
// is ignored as well.
void CarryOutObjectCommand(Host& host, ParseState& state, const QString& line);
