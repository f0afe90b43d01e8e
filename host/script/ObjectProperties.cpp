#include "host/script/ObjectProperties.h"

#include "host/records/RecordTables.h"
#include "host/script/GlobalFuncs.h"
#include "host/script/ObjectTable.h"
#include "platform/Controls.h"
#include <span>
#include <variant>

namespace {

// One readable property: its upper-case name and the record field it shows.
// The field's type decides the kind of value read: text, number or flag.
template <typename Record> struct Property {
    QLatin1StringView name;
    std::variant<QString Record::*, SeldomText Record::*, int32_t Record::*, bool Record::*> field;
};

template <typename Record> Value fieldValue(const Record& record, const Property<Record>& property)
{
    if (const auto text = std::get_if<QString Record::*>(&property.field))
        return Value::string(record.**text);
    if (const auto text = std::get_if<SeldomText Record::*>(&property.field))
        return Value::string(record.**text);
    if (const auto number = std::get_if<int32_t Record::*>(&property.field))
        return Value::integer(record.**number);
    return Value::boolean(record.*std::get<bool Record::*>(property.field));
}

using namespace Qt::Literals::StringLiterals;

// The kinds TXTBUTTON, TGRBUTTON and GRFBUTTON.
const Property<ButtonRecord> ButtonProperties[] = {
    { "NAME"_L1, &ButtonRecord::name },
    { "TYPE"_L1, &ButtonRecord::type },
    { "CAPTION"_L1, &ButtonRecord::caption },
    { "BITMAP"_L1, &ButtonRecord::bitmap },
    { "DOWNBITMAP"_L1, &ButtonRecord::downBitmap },
    { "OVERBITMAP"_L1, &ButtonRecord::overBitmap },
    { "TOP"_L1, &ButtonRecord::top },
    { "LEFT"_L1, &ButtonRecord::left },
    { "WIDTH"_L1, &ButtonRecord::width },
    { "HEIGHT"_L1, &ButtonRecord::height },
    { "SHAPED"_L1, &ButtonRecord::shaped },
    { "VISIBLE"_L1, &ButtonRecord::visible },
};

// A field without a row, such as changedScript, reads as empty.
const Property<InputBoxRecord> InputBoxProperties[] = {
    { "NAME"_L1, &InputBoxRecord::name },
    { "TEXT"_L1, &InputBoxRecord::text },
    { "TOP"_L1, &InputBoxRecord::top },
    { "LEFT"_L1, &InputBoxRecord::left },
    { "WIDTH"_L1, &InputBoxRecord::width },
    { "HEIGHT"_L1, &InputBoxRecord::height },
    { "VISIBLE"_L1, &InputBoxRecord::visible },
};

// jsErrors and the two navigate scripts have no row, so a script cannot read them here.
const Property<BrowserRecord> BrowserProperties[] = {
    { "NAME"_L1, &BrowserRecord::name },
    { "TYPE"_L1, &BrowserRecord::type },
    { "MASK"_L1, &BrowserRecord::mask },
    { "LOCATION"_L1, &BrowserRecord::location },
    { "TARGETURL"_L1, &BrowserRecord::targetUrl },
    { "TOP"_L1, &BrowserRecord::top },
    { "LEFT"_L1, &BrowserRecord::left },
    { "WIDTH"_L1, &BrowserRecord::width },
    { "HEIGHT"_L1, &BrowserRecord::height },
    { "SHAPED"_L1, &BrowserRecord::shaped },
    { "VISIBLE"_L1, &BrowserRecord::visible },
};

// The record whose number the control carries as its tag; nullptr when the
// tag names no record of the table (element 0 is no record).
template <typename Record> const Record* recordOf(const RecordTable<Record>& table, const Control* control)
{
    if (!control)
        return nullptr;
    const int tag = control->tag();
    if (tag < 1 || tag >= static_cast<int>(table.size()))
        return nullptr;
    return &table[static_cast<size_t>(tag)];
}

template <typename Record>
Value readProperty(const RecordTable<Record>& table, std::span<const Property<Record>> properties, const Control* control,
    const QString& propertyName)
{
    const Record* record = recordOf(table, control);
    if (!record)
        return {};
    for (const Property<Record>& property : properties) {
        if (property.name == propertyName)
            return fieldValue(*record, property);
    }
    return {};
}

// FORM and SHPBUTTON objects have no readable properties.
Value readProperty(const RecordTables& records, const ObjectEntry& entry, const QString& propertyName)
{
    const QString& kind = entry.kind;
    // The three button kinds share one table, so their tags count through the same numbering.
    if (kind == "TXTBUTTON"_L1 || kind == "TGRBUTTON"_L1 || kind == "GRFBUTTON"_L1)
        return readProperty<ButtonRecord>(records.buttons, ButtonProperties, entry.control, propertyName);
    if (kind == "INPUTBOX"_L1)
        return readProperty<InputBoxRecord>(records.inputBoxes, InputBoxProperties, entry.control, propertyName);
    if (kind == "BROWSER"_L1)
        return readProperty<BrowserRecord>(records.browsers, BrowserProperties, entry.control, propertyName);
    return {};
}

} // namespace

Value ReadObjectProperty(const ObjectTable& objects, const RecordTables& records, const QString& text, int position)
{
    const QString objectToken = NextToken(text, position);
    const int number = objects.FindObject(objectToken.toUpper());
    // Has to be checked before entry() is called, which accepts numbers from 1 only.
    if (number == -1)
        return {};
    // The property is the word after the delimiter that follows the name.
    int propertyPosition = position + static_cast<int>(objectToken.size()) + 1;
    // NextToken has moved position to the start of the object's name. For "okButton.Width" read
    // from 1, the property starts at 1 + 8 + 1 = 10, the "W". Without a second word the name is
    // empty and matches no property.
    const QString propertyName = NextToken(text, propertyPosition).toUpper();
    return readProperty(records, objects.entry(number), propertyName);
}
