#include "host/interpreter/PropertyLines_p.h"

#include "host/Host.h"
#include "host/commandline/CommandLine.h"
#include "host/fetch/Locations.h"
#include "host/interpreter/EventBlocks_p.h"
#include "host/script/GlobalFuncs.h"
#include "host/script/KeywordIndex.h"
#include "host/script/Value.h"
#include "host/window/Background.h"
#include "host/window/Placement.h"
#include <QLatin1String>

namespace {

// The operand readers of property lines; columns count from the start of
// the line.
QString WordAt(const QString& line, int column)
{
    // A local variable for NextToken to work on, so the caller's column stays as it is.
    int position = column;
    return NextToken(line, position);
}

// For operands later compared with upper-case constants: "type graphical" has to be stored as
// GRAPHICAL for CreateButton to recognise it.
QString UpperWordAt(const QString& line, int column) { return WordAt(line, column).toUpper(); }

// The types a button knows are kept as literals, which cost no copy.
QString ButtonTypeAt(const QString& line, int column)
{
    int position = column;
    QString upperCased;
    const QStringView type = NextUpperTokenView(line, position, upperCased);
    if (IsKeyword(type, QLatin1String("TEXT")))
        return QStringLiteral("TEXT");
    if (IsKeyword(type, QLatin1String("GRAPHICAL")))
        return QStringLiteral("GRAPHICAL");
    if (IsKeyword(type, QLatin1String("SHAPED")))
        return QStringLiteral("SHAPED");
    return type.toString();
}

int32_t IntegerWordAt(const QString& line, int column)
{
    int position = column;
    return IntegerConversion(NextTokenView(line, position));
}

bool FlagAt(const QString& line, int column)
{
    int position = column;
    return TokenIsTrue(line, position);
}

template <typename Record> struct RecordProperty {
    QLatin1String keyword;
    // 1-based start of the operand: the keyword's length plus 2 for the blank and the step past
    // it. NAME has 4 letters, so 6; DOWNBITMAP has 10, so 12.
    int column;
    // A plain function pointer, so the lambdas in the tables must not capture anything; what they
    // need comes in as arguments.
    void (*apply)(Host& host, Record& record, const QString& line, int column);
};

using ButtonProperty = RecordProperty<ButtonRecord>;
using InputBoxProperty = RecordProperty<InputBoxRecord>;
using BrowserProperty = RecordProperty<BrowserRecord>;

constexpr ButtonProperty ButtonProperties[] = {
    { QLatin1String("NAME"), 6, [](Host&, ButtonRecord& r, const QString& l, int c) { r.name = WordAt(l, c); } },
    { QLatin1String("TYPE"), 6, [](Host&, ButtonRecord& r, const QString& l, int c) { r.type = ButtonTypeAt(l, c); } },
    { QLatin1String("CAPTION"), 9, [](Host&, ButtonRecord& r, const QString& l, int c) { r.caption = QuotedText(l, c); } },
    { QLatin1String("TOP"), 5, [](Host&, ButtonRecord& r, const QString& l, int c) { r.top = IntegerWordAt(l, c); } },
    { QLatin1String("LEFT"), 6, [](Host&, ButtonRecord& r, const QString& l, int c) { r.left = IntegerWordAt(l, c); } },
    { QLatin1String("WIDTH"), 7, [](Host&, ButtonRecord& r, const QString& l, int c) { r.width = IntegerWordAt(l, c); } },
    { QLatin1String("HEIGHT"), 8, [](Host&, ButtonRecord& r, const QString& l, int c) { r.height = IntegerWordAt(l, c); } },
    { QLatin1String("BITMAP"), 8, [](Host&, ButtonRecord& r, const QString& l, int c) { r.bitmap = QuotedText(l, c); } },
    { QLatin1String("DOWNBITMAP"), 12, [](Host&, ButtonRecord& r, const QString& l, int c) { r.downBitmap = QuotedText(l, c); } },
    { QLatin1String("OVERBITMAP"), 12, [](Host&, ButtonRecord& r, const QString& l, int c) { r.overBitmap = QuotedText(l, c); } },
    { QLatin1String("VISIBLE"), 9, [](Host&, ButtonRecord& r, const QString& l, int c) { r.visible = FlagAt(l, c); } },
};
constexpr KeywordIndex ButtonPropertyIndex(ButtonProperties);
static_assert(ButtonPropertyIndex.holdsAll());

constexpr InputBoxProperty InputBoxProperties[] = {
    { QLatin1String("NAME"), 6, [](Host&, InputBoxRecord& r, const QString& l, int c) { r.name = WordAt(l, c); } },
    { QLatin1String("TEXT"), 6, [](Host&, InputBoxRecord& r, const QString& l, int c) { r.text = QuotedText(l, c); } },
    { QLatin1String("TOP"), 5, [](Host&, InputBoxRecord& r, const QString& l, int c) { r.top = IntegerWordAt(l, c); } },
    { QLatin1String("LEFT"), 6, [](Host&, InputBoxRecord& r, const QString& l, int c) { r.left = IntegerWordAt(l, c); } },
    { QLatin1String("WIDTH"), 7, [](Host&, InputBoxRecord& r, const QString& l, int c) { r.width = IntegerWordAt(l, c); } },
    { QLatin1String("HEIGHT"), 8, [](Host&, InputBoxRecord& r, const QString& l, int c) { r.height = IntegerWordAt(l, c); } },
    { QLatin1String("VISIBLE"), 9, [](Host&, InputBoxRecord& r, const QString& l, int c) { r.visible = FlagAt(l, c); } },
};
constexpr KeywordIndex InputBoxPropertyIndex(InputBoxProperties);
static_assert(InputBoxPropertyIndex.holdsAll());

constexpr BrowserProperty BrowserProperties[] = {
    { QLatin1String("NAME"), 6, [](Host&, BrowserRecord& r, const QString& l, int c) { r.name = WordAt(l, c); } },
    { QLatin1String("TYPE"), 6, [](Host&, BrowserRecord& r, const QString& l, int c) { r.type = UpperWordAt(l, c); } },
    { QLatin1String("MASK"), 6, [](Host&, BrowserRecord& r, const QString& l, int c) { r.mask = QuotedText(l, c); } },
    { QLatin1String("LOCATION"), 10,
        [](Host& h, BrowserRecord& r, const QString& l, int c) { r.location = ResolveLocation(h, QuotedText(l, c)); } },
    { QLatin1String("TOP"), 5, [](Host&, BrowserRecord& r, const QString& l, int c) { r.top = IntegerWordAt(l, c); } },
    { QLatin1String("LEFT"), 6, [](Host&, BrowserRecord& r, const QString& l, int c) { r.left = IntegerWordAt(l, c); } },
    { QLatin1String("WIDTH"), 7, [](Host&, BrowserRecord& r, const QString& l, int c) { r.width = IntegerWordAt(l, c); } },
    { QLatin1String("HEIGHT"), 8, [](Host&, BrowserRecord& r, const QString& l, int c) { r.height = IntegerWordAt(l, c); } },
    { QLatin1String("VISIBLE"), 9, [](Host&, BrowserRecord& r, const QString& l, int c) { r.visible = FlagAt(l, c); } },
    { QLatin1String("JSERRORS"), 10, [](Host&, BrowserRecord& r, const QString& l, int c) { r.jsErrors = FlagAt(l, c); } },
};
constexpr KeywordIndex BrowserPropertyIndex(BrowserProperties);
static_assert(BrowserPropertyIndex.holdsAll());

// The current record of a block is always the last record of its table.
template <typename Record, size_t N>
void ApplyRecordProperty(Host& host, RecordTable<Record>& table, const KeywordIndex<RecordProperty<Record>, N>& properties,
    QStringView keyword, const QString& line)
{
    if (const RecordProperty<Record>* property = properties.find(keyword))
        property->apply(host, table.back(), line, property->column);
}

// A screen position in pixels, with a trailing "-" counting from the far
// edge; frmMain holds twips. One beyond what a window can hold is noted.
int32_t FormLeftTwips(Host& host, const QString& line, int column)
{
    // Pixels in, twips out: at 15 twips per pixel, an operand of 100 gives 1500.
    const int32_t twips = ReadScreenX(host, TrimBlanks(WordAt(line, column)), ScreenUnit::Pixels, ScreenUnit::Twips);
    // Checks the converted value, hence the twips-per-pixel factor; the position returned is not
    // altered by it.
    CheckFormEdge(host, "LEFT", twips, host.platform.screen.twipsPerPixelX);
    return twips;
}

int32_t FormTopTwips(Host& host, const QString& line, int column)
{
    // The vertical axis has its own factor, which need not equal the horizontal one.
    const int32_t twips = ReadScreenY(host, TrimBlanks(WordAt(line, column)), ScreenUnit::Pixels, ScreenUnit::Twips);
    CheckFormEdge(host, "TOP", twips, host.platform.screen.twipsPerPixelY);
    return twips;
}

// Form properties act on frmMain and on the running call at once; only the
// name goes into the record.
struct FormProperty {
    QLatin1String keyword;
    int column;
    void (*apply)(Host& host, ParseState& state, const QString& line, int column);
};

constexpr FormProperty FormProperties[] = {
    { QLatin1String("NAME"), 6, [](Host& h, ParseState&, const QString& l, int c) { h.forms.back().name = WordAt(l, c); } },
    // A pinned place takes precedence over the script's.
    { QLatin1String("TOP"), 5,
        [](Host& h, ParseState&, const QString& l, int c) {
            const int32_t twips = FormTopTwips(h, l, c);
            if (!h.pinnedPosition)
                h.frmMain->setTop(twips);
        } },
    { QLatin1String("LEFT"), 6,
        [](Host& h, ParseState&, const QString& l, int c) {
            const int32_t twips = FormLeftTwips(h, l, c);
            if (!h.pinnedPosition)
                h.frmMain->setLeft(twips);
        } },
    { QLatin1String("BITMAP"), 8,
        [](Host& h, ParseState& s, const QString& l, int c) { KeepFormBitmap(h, s, QuotedText(l, c)); } },
    { QLatin1String("ALPHABLENDBITMAP"), 18,
        [](Host&, ParseState& s, const QString& l, int c) { s.alphaBitmap = QuotedText(l, c); } },
    // No operand. The bitmaps as they stand at this line; later ones have no
    // effect on it.
    { QLatin1String("SETSHAPEBMP"), 0,
        [](Host& h, ParseState& s, const QString&, int) {
            s.shapeApplied = true;
            ApplyBackground(h, s.formBitmap, s.alphaBitmap);
        } },
};
constexpr KeywordIndex FormPropertyIndex(FormProperties);
static_assert(FormPropertyIndex.holdsAll());

void ApplyFormProperty(Host& host, ParseState& state, QStringView keyword, const QString& line)
{
    if (const FormProperty* property = FormPropertyIndex.find(keyword))
        property->apply(host, state, line, property->column);
}

// EVENT opens an event block of a button, input box or browser; to a form
// it is an unknown property like any other.
template <typename Record, size_t N>
void ApplyRecordLine(Host& host, ParseState& state, RecordTable<Record>& table,
    const KeywordIndex<RecordProperty<Record>, N>& properties, QStringView keyword, const QString& line)
{
    if (IsKeyword(keyword, QLatin1String("EVENT")))
        ReadEventBlock(host, state, line);
    else
        ApplyRecordProperty(host, table, properties, keyword, line);
}

} // namespace

bool CarryOutPropertyLine(Host& host, ParseState& state, QStringView keyword, const QString& line)
{
    switch (state.blockKind()) {
    case ParseState::BlockKind::Button:
        ApplyRecordLine(host, state, host.buttons, ButtonPropertyIndex, keyword, line);
        return true;
    case ParseState::BlockKind::InputBox:
        ApplyRecordLine(host, state, host.inputBoxes, InputBoxPropertyIndex, keyword, line);
        return true;
    case ParseState::BlockKind::Browser:
        ApplyRecordLine(host, state, host.browsers, BrowserPropertyIndex, keyword, line);
        return true;
    case ParseState::BlockKind::Form:
        ApplyFormProperty(host, state, keyword, line);
        return true;
    case ParseState::BlockKind::Invalid:
        break;
    }
    return false;
}
