#pragma once

#include "host/interpreter/ParseState_p.h"

// A line that is no statement, while an OBJECT block is open: a property line
// of the block's current record (for FORM, of frmMain). A property the kind
// does not know is ignored. False, with nothing done, when no block of a
// valid kind is open.
bool CarryOutPropertyLine(Host& host, ParseState& state, QStringView keyword, const QString& line);
