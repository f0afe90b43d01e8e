#include "host/interpreter/EventBlocks_p.h"

#include "host/Host.h"
#include "host/script/GlobalFuncs.h"
#include <QLatin1String>

namespace {

// Columns are 1-based: EVENT fills 1 to 5, a blank stands at 6, and the name starts at 7.
constexpr int EventNameColumn = 7;

template <typename Record> struct EventField {
    QLatin1String kind;
    QLatin1String event;
    EventScript Record::*field;
};

const EventField<ButtonRecord> ButtonEvents[] = {
    { QLatin1String("BUTTON"), QLatin1String("CLICK"), &ButtonRecord::clickScript },
    { QLatin1String("BUTTON"), QLatin1String("MOUSEOVER"), &ButtonRecord::mouseOverScript },
    { QLatin1String("BUTTON"), QLatin1String("DOUBLECLICK"), &ButtonRecord::doubleClickScript },
    { QLatin1String("BUTTON"), QLatin1String("MOUSEDOWN"), &ButtonRecord::mouseDownScript },
    { QLatin1String("BUTTON"), QLatin1String("MOUSEUP"), &ButtonRecord::mouseUpScript },
};

const EventField<InputBoxRecord> InputBoxEvents[] = {
    { QLatin1String("INPUTBOX"), QLatin1String("CHANGED"), &InputBoxRecord::changedScript },
};

const EventField<BrowserRecord> BrowserEvents[] = {
    { QLatin1String("BROWSER"), QLatin1String("BEFORENAVIGATE"), &BrowserRecord::beforeNavigateScript },
    { QLatin1String("BROWSER"), QLatin1String("AFTERNAVIGATE"), &BrowserRecord::afterNavigateScript },
};

// The body ends at the first line whose first word is ENDEVENT, or with the
// text; lines keep their comments, which the script's own run removes. Each
// body line keeps its origin, as the run will split the body: a line left
// empty by the trim disappears there, unless it is the first.
EventScript ReadBody(ParseState& state)
{
    QString text;
    LineOrigins origins;
    while (state.lineNumber < state.lineCount) {
        ++state.lineNumber;
        const QStringView bodyLine = TrimBlanks(state.lineView(state.lineNumber));
        int position = 1;
        if (IsKeyword(NextUpperTokenView(bodyLine, position, state.keyword), QLatin1String("ENDEVENT")))
            break;
        if (!bodyLine.isEmpty() || text.isEmpty())
            origins.append(state.origin(state.lineNumber));
        text += bodyLine;
        text += QLatin1Char('\n');
    }
    return EventScript(std::move(text), std::move(origins));
}

// The block's record is the last of its table: reading a body runs nothing
// that could add one.
template <typename Record, size_t N>
void StoreScript(RecordTable<Record>& table, const EventField<Record> (&events)[N], const QString& kind, const QString& event,
    const EventScript& body)
{
    for (const EventField<Record>& entry : events) {
        if (kind == entry.kind && event == entry.event) {
            table.back().*entry.field = body;
            return;
        }
    }
}

} // namespace

void ReadEventBlock(Host& host, ParseState& state, const QString& line)
{
    int position = EventNameColumn;
    const QString event = NextToken(line, position).toUpper();
    const EventScript body = ReadBody(state);
    StoreScript(host.buttons, ButtonEvents, state.currentKind, event, body);
    StoreScript(host.inputBoxes, InputBoxEvents, state.currentKind, event, body);
    StoreScript(host.browsers, BrowserEvents, state.currentKind, event, body);
}
