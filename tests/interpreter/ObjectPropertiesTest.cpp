#include "InterpreterFixture.h"

#include "host/script/GlobalFuncs.h"
#include "host/script/ObjectProperties.h"
#include "platform/Controls.h"

// Failures show the kind and text of a value instead of its bytes.
static void PrintTo(const Value& value, std::ostream* out)
{
    // The value's kind is used as an index, so the names must stay in the order of its
    // enumeration. GoogleTest finds this printer through the namespace of Value, which is why it
    // stands outside the unnamed one.
    static const char* const kinds[] = { "empty", "integer", "real", "string", "boolean" };
    *out << kinds[static_cast<int>(value.kind())] << " \"" << TextForm(value).toStdString() << '"';
}

namespace {

// Stands for "a control that carries record number n": the property reader
// asks a control for nothing but its tag.
class TaggedControl : public Control {
public:
    TaggedControl(ControlKind kind, int tag)
        : m_kind(kind)
        , m_tag(tag)
    {
    }
    ControlKind kind() const override { return m_kind; }
    int index() const override { return 1; }
    int tag() const override { return m_tag; }
    void setTag(int tag) override { m_tag = tag; }
    int left() const override { return 0; }
    int top() const override { return 0; }
    int width() const override { return 0; }
    int height() const override { return 0; }
    void setLeft(int) override { }
    void setTop(int) override { }
    void setWidth(int) override { }
    void setHeight(int) override { }
    bool isVisible() const override { return false; }
    void setVisible(bool) override { }
    std::optional<QRegion> mask() const override { return std::nullopt; }
    void setMask(const std::optional<QRegion>&) override { }
    QString caption() const override { return {}; }
    void setCaption(const QString&) override { }
    QString text() const override { return {}; }
    void setText(const QString&) override { }
    QString pictureLocation() const override { return {}; }
    QImage picture() const override { return {}; }
    void setPicture(const QString&, const QImage&) override { }
    void setEvents(SharedControlEvents) override { }

private:
    ControlKind m_kind;
    int m_tag;
};

// The operand is the text to read from its first character. A default Value means the empty kind,
// which differs from an empty string.
struct PropertyRow {
    QString operand;
    Value expected;
};

// Records and object entries as finished object blocks leave them, with
// record numbers that differ from the entry numbers.
class ObjectPropertiesTest : public InterpreterTest {
protected:
    ObjectPropertiesTest()
    {
        // A blank record takes number 1, so okButton becomes button record 2 while it is entry 1.
        // A reader that mixed up the two numbers would return the wrong record.
        m_host.buttons.push_back(ButtonRecord {});
        ButtonRecord ok;
        ok.name = "okButton";
        ok.caption = "Cancel";
        ok.top = 12;
        ok.left = -3;
        ok.width = 80;
        ok.height = 24;
        ok.visible = false;
        m_host.buttons.push_back(ok);
        // Width, height and visibility stay unset here so that the reads also cover the defaults,
        // 100 for the width and TRUE for visible.
        ButtonRecord picture;
        picture.name = "pic";
        picture.type = "GRAPHICAL";
        picture.bitmap = "up.bmp";
        picture.downBitmap = "down.bmp";
        picture.overBitmap = "over.bmp";
        m_host.buttons.push_back(picture);
        ButtonRecord both;
        both.name = "both";
        both.caption = "Go";
        both.bitmap = "go.bmp";
        m_host.buttons.push_back(both);
        ButtonRecord shaped;
        shaped.name = "blob";
        shaped.type = "SHAPED";
        shaped.bitmap = "blob.bmp";
        m_host.buttons.push_back(shaped);

        InputBoxRecord input;
        input.name = "entry";
        input.text = "typed";
        input.left = 5;
        input.visible = false;
        m_host.inputBoxes.push_back(input);

        BrowserRecord page;
        page.name = "page";
        page.type = "SHAPED";
        page.mask = "mask.bmp";
        page.location = "http://example.org/";
        // Differs from the location so that a mix-up of the two addresses would be noticed.
        page.targetUrl = "http://example.org/next";
        page.shaped = true;
        page.width = 320;
        page.height = 200;
        m_host.browsers.push_back(page);

        m_host.forms.push_back(FormRecord { "main" });
        m_host.frmMainTag = 1;

        // The tags repeat the positions in the tables above, buttons 2 to 5 and the first input
        // box and browser, so a record inserted earlier means changing them as well.
        add(ControlKind::TxtButton, 2, "okButton", "TXTBUTTON");
        add(ControlKind::GrfButton, 3, "pic", "GRFBUTTON");
        add(ControlKind::TgrButton, 4, "both", "TGRBUTTON");
        add(ControlKind::ShpButton, 5, "blob", "SHPBUTTON");
        add(ControlKind::InputBox, 1, "entry", "INPUTBOX");
        add(ControlKind::Browser, 1, "page", "BROWSER");
        // Registration takes the name as a variable because it can write a generated name back;
        // add gets its own copy of the name for the same purpose.
        QString form = "main";
        m_host.objects.RegisterObject(nullptr, form, "FORM");
    }

    void add(ControlKind kind, int tag, QString name, const QString& objectKind)
    {
        // The registry is given a plain pointer, so the control has to stay alive in m_controls
        // while properties are read. Holding it by unique_ptr keeps its address the same when the
        // vector grows.
        m_controls.push_back(std::make_unique<TaggedControl>(kind, tag));
        m_host.objects.RegisterObject(m_controls.back().get(), name, objectKind);
    }

    void expectReads(const std::vector<PropertyRow>& rows)
    {
        // Positions in an operand count from 1, so this reads from the first character.
        for (const PropertyRow& row : rows)
            EXPECT_EQ(ReadObjectProperty(m_host.objects, m_host, row.operand, 1), row.expected) << row.operand.toStdString();
    }

    std::vector<std::unique_ptr<TaggedControl>> m_controls;
};

TEST_F(ObjectPropertiesTest, ButtonProperties)
{
    // Names match in any case, blanks around the dot are skipped and text after the property is
    // ignored. A field that exists but is blank, like okButton.BITMAP, gives an empty string,
    // while one the kind does not expose gives the empty value.
    expectReads({
        { "okButton.NAME", Value::string("okButton") },
        { "okButton.TYPE", Value::string("TEXT") },
        { "okButton.CAPTION", Value::string("Cancel") },
        { "OKBUTTON.caption", Value::string("Cancel") },
        { "okbutton . caption", Value::string("Cancel") },
        { "okButton.CAPTION and more", Value::string("Cancel") },
        { "okButton.BITMAP", Value::string("") },
        { "okButton.TOP", Value::integer(12) },
        { "okButton.LEFT", Value::integer(-3) },
        { "okButton.WIDTH", Value::integer(80) },
        { "okButton.HEIGHT", Value::integer(24) },
        { "okButton.SHAPED", Value::boolean(false) },
        { "okButton.VISIBLE", Value::boolean(false) },
        { "pic.TYPE", Value::string("GRAPHICAL") },
        { "pic.BITMAP", Value::string("up.bmp") },
        { "pic.DOWNBITMAP", Value::string("down.bmp") },
        { "pic.OVERBITMAP", Value::string("over.bmp") },
        { "pic.WIDTH", Value::integer(100) },
        { "pic.VISIBLE", Value::boolean(true) },
        { "both.CAPTION", Value::string("Go") },
        { "both.BITMAP", Value::string("go.bmp") },
        // Fields the button kinds do not expose.
        { "okButton.TEXT", Value() },
        { "okButton.MASK", Value() },
        { "okButton.LOCATION", Value() },
        { "okButton.TARGETURL", Value() },
        { "okButton.CLICKSCRIPT", Value() },
        { "okButton.COLOR", Value() },
    });
}

TEST_F(ObjectPropertiesTest, InputBoxAndBrowserProperties)
{
    // Which fields can be read depends on the kind of object, not just on the record: a browser
    // record has a jsErrors field, yet page.JSERRORS reads as empty.
    expectReads({
        { "entry.NAME", Value::string("entry") },
        { "entry.TEXT", Value::string("typed") },
        { "entry.LEFT", Value::integer(5) },
        { "entry.WIDTH", Value::integer(200) },
        { "entry.HEIGHT", Value::integer(20) },
        { "entry.VISIBLE", Value::boolean(false) },
        { "entry.TYPE", Value() },
        { "entry.CAPTION", Value() },
        { "entry.SHAPED", Value() },
        { "page.NAME", Value::string("page") },
        { "page.TYPE", Value::string("SHAPED") },
        { "page.MASK", Value::string("mask.bmp") },
        { "page.LOCATION", Value::string("http://example.org/") },
        { "page.TargetUrl", Value::string("http://example.org/next") },
        { "page.WIDTH", Value::integer(320) },
        { "page.HEIGHT", Value::integer(200) },
        { "page.TOP", Value::integer(0) },
        { "page.SHAPED", Value::boolean(true) },
        { "page.VISIBLE", Value::boolean(true) },
        { "page.CAPTION", Value() },
        { "page.TEXT", Value() },
        { "page.BITMAP", Value() },
        { "page.JSERRORS", Value() },
    });
}

TEST_F(ObjectPropertiesTest, WhatReadsAsEmpty)
{
    // An operand without a dot, without a property or without a known object is no error, just an
    // empty value. The shaped button has a valid tag and a filled record, so it is its kind that
    // makes it read as empty.
    expectReads({
        { "okButton", Value() },
        { "okButton.", Value() },
        { "missing.CAPTION", Value() },
        { "", Value() },
        { ".CAPTION", Value() },
        // FORM and SHPBUTTON objects expose nothing.
        { "main.NAME", Value() },
        { "blob.NAME", Value() },
        { "blob.BITMAP", Value() },
        { "blob.VISIBLE", Value() },
    });
}

TEST_F(ObjectPropertiesTest, TheNameStartsAtThePosition)
{
    // "CAPTION " takes eight characters, so the name starts at 9. In the next line position 8 is
    // the first of three blanks, which are skipped. Starting at 2 in the last one asks for
    // "kButton", which does not exist.
    EXPECT_EQ(ReadObjectProperty(m_host.objects, m_host, "CAPTION okButton.CAPTION", 9), Value::string("Cancel"));
    EXPECT_EQ(ReadObjectProperty(m_host.objects, m_host, "CAPTION   entry.TEXT", 8), Value::string("typed"));
    EXPECT_EQ(ReadObjectProperty(m_host.objects, m_host, "okButton.CAPTION", 2), Value());
}

TEST_F(ObjectPropertiesTest, ObjectsFoundByNameComeFirst)
{
    // A second object named alike is never reached.
    ButtonRecord twin;
    twin.name = "OKBUTTON";
    twin.caption = "Twin";
    m_host.buttons.push_back(twin);
    // The twin was appended just before, so the last index, 6, is its record number. With a
    // correct tag it could be read, and only the order of registration keeps it from being found.
    add(ControlKind::TxtButton, static_cast<int>(m_host.buttons.size()) - 1, "OKBUTTON", "TXTBUTTON");
    EXPECT_EQ(ReadObjectProperty(m_host.objects, m_host, "okbutton.CAPTION", 1), Value::string("Cancel"));
}

TEST_F(ObjectPropertiesTest, TagsOutsideTheRecordTableReadAsEmpty)
{
    // Number 0 is the unused first slot and holds no object's record. The input box table ends at
    // record 1, which makes 2 the first number past its end.
    add(ControlKind::TxtButton, 0, "template", "TXTBUTTON");
    add(ControlKind::TxtButton, -1, "negative", "TXTBUTTON");
    add(ControlKind::InputBox, 2, "beyond", "INPUTBOX");
    add(ControlKind::Browser, 1000, "far", "BROWSER");
    QString detached = "detached";
    // The kind is one that can be read, but without a control there is no tag to lead to a record.
    m_host.objects.RegisterObject(nullptr, detached, "TXTBUTTON");
    expectReads({
        { "template.NAME", Value() },
        { "negative.NAME", Value() },
        { "beyond.TEXT", Value() },
        { "far.LOCATION", Value() },
        { "detached.CAPTION", Value() },
    });
}

TEST_F(ObjectPropertiesTest, OperandsReadPropertiesThroughTheHost)
{
    // The typed value is converted to what the caller asks for: a boolean becomes "False" as text
    // and "0" as a number, and the number readers return their result as text.
    EXPECT_EQ(ReadString(m_host, "CAPTION okButton.CAPTION", 9), "Cancel");
    EXPECT_EQ(ReadString(m_host, "CAPTION okButton.VISIBLE", 9), "False");
    EXPECT_EQ(ReadString(m_host, "CAPTION okButton.HEIGHT", 9), "24");
    EXPECT_EQ(ReadLong(m_host, "LEFT okButton.LEFT", 6), "-3");
    EXPECT_EQ(ReadLong(m_host, "LEFT page.SHAPED", 6), "0");
    EXPECT_TRUE(ReadBoolean(m_host, "VISIBLE page.SHAPED", 9));
    EXPECT_FALSE(ReadBoolean(m_host, "VISIBLE entry.VISIBLE", 9));
    // Properties also work as arguments inside a function call, where the name ends at the bracket
    // or comma.
    EXPECT_EQ(ReadString(m_host, "CAPTION UC(okButton.CAPTION)", 9), "CANCEL");
    EXPECT_EQ(ReadLong(m_host, "X ABS(okButton.LEFT)", 3), "3");
    // The red part is the height, 24, and green counts 256 times, so 280 means that ZEL.RMNoMove
    // was read as 1. It has the dotted form of a property but names no registered object.
    EXPECT_EQ(ReadLong(m_host, "X RGB(okButton.HEIGHT, ZEL.RMNoMove, 0)", 3), "280");
}

} // namespace
