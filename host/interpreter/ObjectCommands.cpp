#include "host/interpreter/ObjectCommands_p.h"

#include "host/Host.h"
#include "host/commandline/CommandLine.h"
#include "host/fetch/Locations.h"
#include "host/fetch/Pictures.h"
#include "host/interpreter/ObjectBlocks_p.h"
#include "host/script/GlobalFuncs.h"
#include "host/window/Background.h"
#include "platform/Controls.h"
#include <QLatin1String>

namespace {

// What a member acts on. Operand columns count from the start of the text
// after the object's name and its separator, where the member stands.
struct Target {
    Host& host;
    ParseState& state;
    // nullptr for the FORM, which is frmMain itself.
    Control* control;
    QString rest;
};

QString WordAt(const QString& text, int column)
{
    int position = column;
    return NextToken(text, position);
}

bool FlagAt(const QString& text, int column)
{
    int position = column;
    return TokenIsTrue(text, position);
}

struct Member {
    QLatin1String keyword;
    int column;
    void (*apply)(Target& target, int column);
};

void Hide(Target& t, int) { t.control->setVisible(false); }
void Show(Target& t, int) { t.control->setVisible(true); }

// FORM

void FormTop(Target& t, int column)
{
    t.host.frmMain->setTop(ReadScreenY(t.host, TrimBlanks(WordAt(t.rest, column)), ScreenUnit::Pixels, ScreenUnit::Twips));
}

void FormLeft(Target& t, int column)
{
    t.host.frmMain->setLeft(ReadScreenX(t.host, TrimBlanks(WordAt(t.rest, column)), ScreenUnit::Pixels, ScreenUnit::Twips));
}

void FormBitmap(Target& t, int column) { KeepFormBitmap(t.host, t.state, QuotedText(t.rest, column)); }
void FormAlphaBitmap(Target& t, int column) { t.state.alphaBitmap = QuotedText(t.rest, column); }

void FormSetShape(Target& t, int)
{
    t.state.shapeApplied = true;
    ApplyBackground(t.host, t.state.formBitmap, t.state.alphaBitmap);
}

const Member FormMembers[] = {
    { QLatin1String("TOP"), 5, FormTop },
    { QLatin1String("LEFT"), 6, FormLeft },
    { QLatin1String("BITMAP"), 8, FormBitmap },
    { QLatin1String("ALPHABLENDBITMAP"), 18, FormAlphaBitmap },
    { QLatin1String("SETSHAPEBMP"), 0, FormSetShape },
};

// BROWSER

BrowserControl& BrowserOf(const Target& t) { return dynamic_cast<BrowserControl&>(*t.control); }

// A record a control's tag does not name (an instance made outside a block)
// has nothing to update.
template <typename Record> Record* RecordOf(RecordTable<Record>& table, const Control& control)
{
    const int n = control.tag();
    return n >= 1 && n < static_cast<int>(table.size()) ? &table[n] : nullptr;
}

// The browser's history and loading calls fail when there is nothing to go
// to or stop; a script goes on regardless.
template <void (BrowserControl::*call)()> void Navigation(Target& t, int)
{
    try {
        (BrowserOf(t).*call)();
    } catch (const BrowserError&) {
    }
}

// LOCATION: the record keeps the resolved address the browser is sent to.
void BrowserLocation(Target& t, int column)
{
    const QString address = ResolveLocation(t.host, ReadString(t.host, t.rest, column));
    if (BrowserRecord* record = RecordOf(t.host.browsers, *t.control))
        record->location = address;
    BrowserOf(t).Navigate(BrowserAddress(address));
}

// The command sets silent mode to the flag itself, unlike the block's
// property, which makes a browser silent when the flag is false.
void BrowserJsErrors(Target& t, int column)
{
    const bool flag = FlagAt(t.rest, column);
    if (BrowserRecord* record = RecordOf(t.host.browsers, *t.control))
        record->jsErrors = flag;
    BrowserOf(t).setSilent(flag);
}

const Member BrowserMembers[] = {
    { QLatin1String("BACK"), 0, Navigation<&BrowserControl::GoBack> },
    { QLatin1String("FORWARD"), 0, Navigation<&BrowserControl::GoForward> },
    { QLatin1String("REFRESH"), 0, Navigation<&BrowserControl::Refresh> },
    { QLatin1String("STOP"), 0, Navigation<&BrowserControl::Stop> },
    { QLatin1String("LOCATION"), 10, BrowserLocation },
    { QLatin1String("JSERRORS"), 10, BrowserJsErrors },
    { QLatin1String("HIDE"), 0, Hide },
    { QLatin1String("SHOW"), 0, Show },
};

// GRFBUTTON, SHPBUTTON

// The picture is fetched first: a picture that cannot be had leaves the
// button and its record as they were. The fetch may run other scripts, so the
// record is found only after it.
void ButtonBitmap(Target& t, int column)
{
    const QString path = QuotedText(t.rest, column);
    const QImage picture = GetPicture(t.host, path);
    t.control->setPicture(path, picture);
    if (ButtonRecord* record = RecordOf(t.host.buttons, *t.control))
        record->bitmap = path;
}

const Member PictureButtonMembers[] = {
    { QLatin1String("BITMAP"), 8, ButtonBitmap },
    { QLatin1String("HIDE"), 0, Hide },
    { QLatin1String("SHOW"), 0, Show },
};

// TXTBUTTON, TGRBUTTON

const Member TextButtonMembers[] = {
    { QLatin1String("HIDE"), 0, Hide },
    { QLatin1String("SHOW"), 0, Show },
};

// INPUTBOX: the record's text follows only with the next key press.

void InputBoxText(Target& t, int column) { t.control->setText(ReadString(t.host, t.rest, column)); }

const Member InputBoxMembers[] = {
    { QLatin1String("TEXT"), 6, InputBoxText },
    { QLatin1String("HIDE"), 0, Hide },
    { QLatin1String("SHOW"), 0, Show },
};

struct KindMembers {
    QLatin1String kind;
    const Member* begin;
    const Member* end;
};

template <size_t N> KindMembers MembersOf(const char* kind, const Member (&members)[N])
{
    return { QLatin1String(kind), members, members + N };
}

const KindMembers MemberTables[] = {
    MembersOf("FORM", FormMembers),
    MembersOf("BROWSER", BrowserMembers),
    MembersOf("GRFBUTTON", PictureButtonMembers),
    MembersOf("SHPBUTTON", PictureButtonMembers),
    MembersOf("TXTBUTTON", TextButtonMembers),
    MembersOf("TGRBUTTON", TextButtonMembers),
    MembersOf("INPUTBOX", InputBoxMembers),
};

const Member* FindMember(const QString& kind, const QString& member)
{
    for (const KindMembers& table : MemberTables) {
        if (kind != table.kind)
            continue;
        for (const Member* m = table.begin; m != table.end; ++m) {
            if (member == m->keyword)
                return m;
        }
    }
    return nullptr;
}

} // namespace

void CarryOutObjectCommand(Host& host, ParseState& state, const QString& line)
{
    const QString name = WordAt(line, 1);
    const int n = host.objects.FindObject(name.toUpper());
    if (n == -1)
        return;
    // Copied out of the table: the member's action may run scripts that add
    // entries to it.
    const ObjectEntry entry = host.objects.entry(n);
    Target target { host, state, entry.control, line.mid(name.size() + 1) };
    const Member* member = FindMember(entry.kind, WordAt(target.rest, 1).toUpper());
    if (member == nullptr || (target.control == nullptr && entry.kind != QLatin1String("FORM")))
        return;
    member->apply(target, member->column);
}
