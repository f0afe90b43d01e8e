#include "host/interpreter/ObjectBlocks_p.h"

#include "host/script/GlobalFuncs.h"

namespace {

constexpr int ObjectKindColumn = 8;

} // namespace

void OpenObjectBlock(Host&, ParseState& state, const QString& line)
{
    // An OBJECT line inside an open block simply starts the new block.
    int position = ObjectKindColumn;
    state.currentKind = NextToken(line, position).toUpper();
}

void CloseObjectBlock(Host&, ParseState& state, const QString&)
{
    state.currentKind.clear();
}
