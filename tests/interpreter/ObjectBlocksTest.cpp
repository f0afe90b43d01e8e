#include "InterpreterFixture.h"

#include "host/interpreter/parseContent.h"
#include "host/window/Regions.h"
#include "platform/Controls.h"
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <vector>

namespace {

// The form measures its position and size in twips while the controls use pixels, so expected form
// values are multiplied by this: a picture 8 pixels wide gives a form width of 120.
constexpr int TwipsPerPixel = 15;
// LEFT values with a trailing minus are measured back from this width; the matching height, 768,
// is written out in the case that needs it.
constexpr int ScreenWidth = 1024;

// 8 x 6 pixels, white around a red block from (2, 1) to (5, 3), which the
// tracer cuts out.
void WriteShapePicture(const QTemporaryDir& folder, const QString& name)
{
    // A new QImage holds uninitialised pixels, so the white fill has to come before the red block
    // is drawn.
    QImage picture(8, 6, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int y = 1; y <= 3; ++y) {
        for (int x = 2; x <= 5; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    }
    // BMP keeps the colours exact, so the edge between red and white survives the trip through the
    // file. A failed assertion leaves this helper but not the constructor that called it.
    ASSERT_TRUE(picture.save(folder.filePath(name), "BMP"));
}

// The region the tracer cuts from the picture file.
QRegion OutlineRegion(const QTemporaryDir& folder, const QString& name)
{
    // The expected region comes from the real tracer, so comparing a mask with it shows that the
    // mask follows the outline of the right picture, not that the tracing itself is correct.
    return RegionFromOutline(TraceOutline(QImage(folder.filePath(name))));
}

// The constructor prepares what the test bodies rely on: picture files that blocks can load by
// name, and a caption that tells this test's window from other top-level widgets.
class ObjectBlocksTest : public InterpreterTest {
protected:
    ObjectBlocksTest()
    {
        WriteShapePicture(m_folder, "shape.bmp");
        writePicture("small.png");
        run("TITLE 'objects under test'");
    }

    // frmMain's widget: the top-level window with the test's caption (which
    // frmStartUp shares) that carries the ClipChildren1 surface.
    static QWidget* MainWidget()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowTitle() == QLatin1String("objects under test")
                && widget->findChild<QWidget*>("ClipChildren1", Qt::FindDirectChildrenOnly) != nullptr)
                return widget;
        }
        // ControlWidgets turns this null into an empty list; code that uses the widget directly
        // must check it or have made a control first.
        return nullptr;
    }

    // The widgets of the controls on frmMain, in the order they were made.
    template <typename W> static std::vector<W*> ControlWidgets()
    {
        std::vector<W*> found;
        QWidget* main = MainWidget();
        if (main == nullptr)
            return found;
        // Qt lists direct children in the order they were added unless one is raised or lowered,
        // and the tests index the result by that order. The cast yields null for children of other
        // classes, which are skipped.
        for (QObject* child : main->children()) {
            if (auto* widget = dynamic_cast<W*>(child))
                found.push_back(widget);
        }
        return found;
    }

    int entryCount() const { return m_host.objects.count(); }
    // Entries count from 1, so the count is also the number of the newest entry. At least one must
    // exist, which is why callers assert the count first.
    const ObjectEntry& lastEntry() const { return m_host.objects.entry(m_host.objects.count()); }
};

TEST_F(ObjectBlocksTest, ObjectAppendsARecordWithItsCreationValues)
{
    // The four blocks have no ENDOBJECT, so this shows that the OBJECT line alone appends the
    // record with its defaults. The kinds are written in mixed case because case does not matter.
    run("OBJECT BUTTON\nOBJECT inputbox\nOBJECT Browser\nOBJECT form\n");

    ASSERT_EQ(m_host.buttonCount(), 1);
    ASSERT_EQ(m_host.inputBoxCount(), 1);
    ASSERT_EQ(m_host.browserCount(), 1);
    ASSERT_EQ(m_host.formCount(), 1);
    const ButtonRecord& button = m_host.buttons[1];
    EXPECT_EQ(button.type, "TEXT");
    EXPECT_EQ(button.width, 100);
    EXPECT_EQ(button.height, 30);
    EXPECT_TRUE(button.visible);
    EXPECT_FALSE(button.shaped);
    EXPECT_EQ(m_host.inputBoxes[1].width, 200);
    EXPECT_EQ(m_host.inputBoxes[1].height, 20);
    EXPECT_TRUE(m_host.inputBoxes[1].visible);
    // A browser starts without a size, unlike a button at 100 x 30 or an input box at 200 x 20, so
    // a script has to give one to make it cover any area.
    EXPECT_EQ(m_host.browsers[1].width, 0);
    EXPECT_EQ(m_host.browsers[1].height, 0);
    EXPECT_TRUE(m_host.browsers[1].visible);
    EXPECT_FALSE(m_host.browsers[1].jsErrors);
    // Blocks left open at the end of the call make nothing.
    EXPECT_EQ(entryCount(), 0);
    EXPECT_EQ(m_host.txtButtonCount(), 0);
    EXPECT_TRUE(m_messages.messages().empty());
}

// Each row opens a fresh block of its kind and reads one field of the record
// it filled.
TEST_F(ObjectBlocksTest, PropertyLinesFillTheCurrentRecord)
{
    using Field = std::function<QString(const Host&)>;
    const Field buttonName = [](const Host& h) { return h.buttons.back().name; };
    const Field buttonType = [](const Host& h) { return h.buttons.back().type; };
    const Field caption = [](const Host& h) { return h.buttons.back().caption; };
    const Field buttonTop = [](const Host& h) { return QString::number(h.buttons.back().top); };
    const Field buttonLeft = [](const Host& h) { return QString::number(h.buttons.back().left); };
    const Field buttonWidth = [](const Host& h) { return QString::number(h.buttons.back().width); };
    const Field buttonHeight = [](const Host& h) { return QString::number(h.buttons.back().height); };
    const Field bitmaps = [](const Host& h) {
        const ButtonRecord& r = h.buttons.back();
        return r.bitmap.text() + '|' + r.downBitmap.text() + '|' + r.overBitmap.text();
    };
    const Field buttonVisible = [](const Host& h) { return QString::number(h.buttons.back().visible); };
    const Field boxFields = [](const Host& h) {
        const InputBoxRecord& r = h.inputBoxes.back();
        return QStringLiteral("%1 %2 %3,%4 %5x%6 %7")
            .arg(r.name, r.text)
            .arg(r.left)
            .arg(r.top)
            .arg(r.width)
            .arg(r.height)
            .arg(int(r.visible));
    };
    const Field browserFields = [](const Host& h) {
        const BrowserRecord& r = h.browsers.back();
        return QStringLiteral("%1 %2 %3 %4,%5 %6x%7 %8 %9")
            .arg(r.name, r.type, r.mask)
            .arg(r.left)
            .arg(r.top)
            .arg(r.width)
            .arg(r.height)
            .arg(int(r.visible))
            .arg(int(r.jsErrors));
    };
    const Field location = [](const Host& h) { return h.browsers.back().location; };
    const Field formName = [](const Host& h) { return h.forms.back().name; };

    struct Case {
        QString block;
        Field field;
        QString expected;
    };
    const QString base = m_host.baseFolder;
    const Case cases[] = {
        { "OBJECT BUTTON\nNAME okButton", buttonName, "okButton" },
        { "OBJECT BUTTON\nname=okButton more", buttonName, "okButton" },
        { "OBJECT BUTTON\nTYPE graphical", buttonType, "GRAPHICAL" },
        { "OBJECT BUTTON\nCAPTION 'Go on'", caption, "Go on" },
        { "OBJECT BUTTON\nCAPTION = \"A # B\"", caption, "A # B" },
        { "OBJECT BUTTON\nCAPTION none", caption, "" },
        { "OBJECT BUTTON\nTOP 12.5", buttonTop, "12" },
        { "OBJECT BUTTON\nLEFT -7", buttonLeft, "-7" },
        { "OBJECT BUTTON\nWIDTH 40px", buttonWidth, "40" },
        { "OBJECT BUTTON\nHEIGHT tall", buttonHeight, "0" },
        { "OBJECT BUTTON\nBITMAP 'a.png'\nDOWNBITMAP 'b.png'\nOVERBITMAP \"c.png\"", bitmaps, "a.png|b.png|c.png" },
        { "OBJECT BUTTON\nVISIBLE false", buttonVisible, "0" },
        { "OBJECT BUTTON\nVISIBLE yes", buttonVisible, "0" },
        { "OBJECT BUTTON\nVISIBLE TRUE", buttonVisible, "1" },
        // Unknown properties and those of other kinds are ignored.
        { "OBJECT BUTTON\nCOLOR red\nTEXT 'x'\nMASK 'm.bmp'", caption, "" },
        { "OBJECT INPUTBOX\nNAME box\nTEXT 'abc'\nLEFT 3\nTOP 4\nWIDTH 50\nHEIGHT 6\nVISIBLE FALSE\nCAPTION 'no'", boxFields,
            "box abc 3,4 50x6 0" },
        { "OBJECT BROWSER\nNAME web\nTYPE plain\nMASK 'm.bmp'\nLEFT 1\nTOP 2\nWIDTH 30\nHEIGHT 40\nVISIBLE FALSE\nJSERRORS TRUE",
            browserFields, "web PLAIN m.bmp 1,2 30x40 0 1" },
        { "OBJECT BROWSER\nLOCATION 'pages/start.html'", location, base + "pages/start.html" },
        { "OBJECT BROWSER\nLOCATION 'http://example.org/'", location, "http://example.org/" },
        { "OBJECT FORM\nNAME main", formName, "main" },
        // A property line after ENDOBJECT belongs to no block.
        { "OBJECT BUTTON\nTYPE GRAPHICAL\nENDOBJECT\nNAME late", buttonName, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block.toStdString());
        run(c.block);
        EXPECT_EQ(c.field(m_host), c.expected);
    }
    EXPECT_TRUE(m_messages.messages().empty());
}

// Follows one block through all its results: the control in txtButton, the registry entry that
// points to it, and the push button on the form.
TEST_F(ObjectBlocksTest, TextButtonBlockCreatesARegisteredPushButton)
{
    run("OBJECT BUTTON\n  NAME ok\n  CAPTION 'OK'\nENDOBJECT\n");

    ASSERT_EQ(m_host.txtButtonCount(), 1);
    Control* button = m_host.txtButton[1];
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->kind(), ControlKind::TxtButton);
    EXPECT_EQ(button->index(), 1);
    // The index numbers the control among its own kind and the tag is its record number. They
    // agree here only because this is the first button; later tests make them differ.
    EXPECT_EQ(button->tag(), 1);
    EXPECT_EQ(QRect(button->left(), button->top(), button->width(), button->height()), QRect(0, 0, 100, 30));
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->caption(), "OK");

    ASSERT_EQ(entryCount(), 1);
    EXPECT_EQ(lastEntry().name, "ok");
    EXPECT_EQ(lastEntry().kind, "TXTBUTTON");
    EXPECT_EQ(lastEntry().control, button);
    // The lookup ignores case, so "OK" finds the entry named "ok", and it answers with the entry
    // number.
    EXPECT_EQ(m_host.objects.FindObject("OK"), 1);

    const std::vector<QPushButton*> widgets = ControlWidgets<QPushButton>();
    ASSERT_EQ(widgets.size(), 1u);
    EXPECT_EQ(widgets[0]->text(), "OK");
    EXPECT_EQ(widgets[0]->geometry(), QRect(0, 0, 100, 30));
    // isHidden reports the widget's own state, whereas isVisible would also depend on the window
    // around it being shown.
    EXPECT_FALSE(widgets[0]->isHidden());
}

// The type and the bitmap decide the control kind; the record's geometry is
// applied except to a shaped button, which takes its picture's size.
TEST_F(ObjectBlocksTest, ButtonTypeAndBitmapChooseTheControl)
{
    struct Case {
        QString properties;
        QString kind; // "" when nothing is created
        QRect geometry;
        QString caption;
        QString picture;
        bool visible;
    };
    // A TEXT button with a bitmap becomes a TGRBUTTON and without one a TXTBUTTON, while the
    // GRAPHICAL and SHAPED types need a bitmap to become anything. The shaped row asks for 300 x
    // 200 but gets 8 x 6 from its picture and still keeps its position 3, 4. A caption given to a
    // graphical button does not reach its control.
    const Case cases[] = {
        { "TYPE TEXT\nCAPTION 'Both'\nBITMAP 'small.png'\nLEFT 5\nTOP 6\nWIDTH 70\nHEIGHT 40", "TGRBUTTON", QRect(5, 6, 70, 40),
            "Both", "small.png", true },
        { "CAPTION 'Plain'\nLEFT 1\nTOP 2\nVISIBLE FALSE", "TXTBUTTON", QRect(1, 2, 100, 30), "Plain", "", false },
        { "TYPE graphical\nBITMAP 'small.png'\nLEFT 9\nTOP 8\nWIDTH 20\nHEIGHT 10\nCAPTION 'unused'", "GRFBUTTON",
            QRect(9, 8, 20, 10), "", "small.png", true },
        { "TYPE SHAPED\nBITMAP 'shape.bmp'\nLEFT 3\nTOP 4\nWIDTH 300\nHEIGHT 200", "SHPBUTTON", QRect(3, 4, 8, 6), "",
            "shape.bmp", true },
        { "TYPE GRAPHICAL\nCAPTION 'no bitmap'", "", {}, "", "", false },
        { "TYPE SHAPED", "", {}, "", "", false },
        { "TYPE ROUND\nBITMAP 'small.png'", "", {}, "", "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.properties.toStdString());
        // The rows share one host, so a row is judged by how many entries it adds: one for a
        // control, none for a combination that creates nothing.
        const int entriesBefore = entryCount();
        run("OBJECT BUTTON\n" + c.properties + "\nENDOBJECT\n");
        if (c.kind.isEmpty()) {
            EXPECT_EQ(entryCount(), entriesBefore);
            continue;
        }
        ASSERT_EQ(entryCount(), entriesBefore + 1);
        EXPECT_EQ(lastEntry().kind, c.kind);
        const Control* control = lastEntry().control;
        ASSERT_NE(control, nullptr);
        // The record of this block is the newest, so its number equals the button count even when
        // earlier rows left records without controls.
        EXPECT_EQ(control->tag(), m_host.buttonCount());
        EXPECT_EQ(QRect(control->left(), control->top(), control->width(), control->height()), c.geometry);
        EXPECT_EQ(control->caption(), c.caption);
        EXPECT_EQ(control->pictureLocation(), c.picture);
        EXPECT_EQ(control->picture().isNull(), c.picture.isEmpty());
        EXPECT_EQ(control->isVisible(), c.visible);
    }
    EXPECT_EQ(m_host.tgrButtonCount(), 1);
    EXPECT_EQ(m_host.txtButtonCount(), 1);
    EXPECT_EQ(m_host.grfButtonCount(), 1);
    EXPECT_EQ(m_host.shpButtonCount(), 1);
    // Seven records stand against four controls: the three rows that create nothing still keep the
    // record their OBJECT line made.
    EXPECT_EQ(m_host.buttonCount(), 7);

    // The picture-and-caption button shows its picture at the picture's size.
    const std::vector<QPushButton*> buttons = ControlWidgets<QPushButton>();
    // The kinds with a caption, TGRBUTTON and TXTBUTTON, are push buttons. The graphical and
    // shaped ones use another widget class and so are not in this list.
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->text(), "Both");
    EXPECT_FALSE(buttons[0]->icon().isNull());
    // The icon keeps the 4 x 3 pixels of small.png although the button itself is 70 x 40.
    EXPECT_EQ(buttons[0]->iconSize(), QSize(4, 3));
    EXPECT_TRUE(buttons[1]->icon().isNull());

    // Only the shaped button is cut, to its picture's outline.
    const Control* shaped = m_host.shpButton[1];
    ASSERT_TRUE(shaped->mask().has_value());
    // Without this check the comparison below would also pass if the tracer returned an empty
    // region on both sides.
    EXPECT_FALSE(shaped->mask()->isEmpty());
    EXPECT_EQ(*shaped->mask(), OutlineRegion(m_folder, "shape.bmp"));
    EXPECT_FALSE(m_host.grfButton[1]->mask().has_value());
}

TEST_F(ObjectBlocksTest, RegistrationOrderGeneratedNamesAndTags)
{
    // Six blocks give five entries, since the GRAPHICAL button without a bitmap is dropped. The
    // form is the fifth block but the fourth entry, so its generated name is "4Object": the number
    // counts entries, not blocks or records.
    run("OBJECT BUTTON\nENDOBJECT\n"
        "OBJECT INPUTBOX\nNAME box\nENDOBJECT\n"
        "OBJECT BUTTON\nTYPE GRAPHICAL\nENDOBJECT\n"
        "OBJECT BUTTON\nNAME pic\nTYPE GRAPHICAL\nBITMAP 'small.png'\nENDOBJECT\n"
        "OBJECT FORM\nENDOBJECT\n"
        "OBJECT BUTTON\nNAME BOX\nENDOBJECT\n");

    const std::vector<std::pair<QString, QString>> expected {
        { "1Object", "TXTBUTTON" },
        { "box", "INPUTBOX" },
        { "pic", "GRFBUTTON" },
        { "4Object", "FORM" },
        { "BOX", "TXTBUTTON" },
    };
    ASSERT_EQ(entryCount(), int(expected.size()));
    for (int n = 1; n <= entryCount(); ++n) {
        EXPECT_EQ(m_host.objects.entry(n).name, expected[n - 1].first) << n;
        EXPECT_EQ(m_host.objects.entry(n).kind, expected[n - 1].second) << n;
    }
    // Generated names are written back into the records.
    EXPECT_EQ(m_host.buttons[1].name, "1Object");
    EXPECT_EQ(m_host.forms[1].name, "4Object");
    EXPECT_EQ(m_host.frmMainTag, 1);
    // A form is registered without a control, so code that walks the entries must expect a null
    // here.
    EXPECT_EQ(m_host.objects.entry(4).control, nullptr);
    // The button arrays count their instances apart; the tags hold the
    // number in the common button table.
    EXPECT_EQ(m_host.grfButton[1]->index(), 1);
    // The dropped graphical button holds record 2, which makes this one record 3, while it is
    // still the first control in its own array.
    EXPECT_EQ(m_host.grfButton[1]->tag(), 3);
    EXPECT_EQ(m_host.txtButton[2]->index(), 2);
    EXPECT_EQ(m_host.txtButton[2]->tag(), 4);
    EXPECT_EQ(m_host.inputBox[1]->tag(), 1);
    // Names alike: the one registered first is found.
    EXPECT_EQ(m_host.objects.FindObject("BOX"), 2);
}

TEST_F(ObjectBlocksTest, InvalidObjectIsAParseErrorAndItsLinesAreNoProperties)
{
    // The lines after the rejected OBJECT have no block to go to, and their ENDOBJECT creates
    // nothing. The next OBJECT line starts afresh, so "after" is the first button record and the
    // first entry.
    run("OBJECT WINDOW   # not a kind\n"
        "NAME x\n"
        "CAPTION 'lost'\n"
        "ENDOBJECT\n"
        "OBJECT button\n"
        "NAME after\n"
        "ENDOBJECT\n");

    ASSERT_EQ(m_messages.messages().size(), 1u);
    EXPECT_EQ(m_messages.messages()[0].title, "Parse Error");
    // The message quotes the script line with its trailing comment and the blanks before it
    // removed.
    EXPECT_EQ(m_messages.messages()[0].text, "OBJECT WINDOW\n\nInvalid Object");
    EXPECT_EQ(m_messages.messages()[0].icon, MessageIcon::Exclamation);
    ASSERT_EQ(m_host.buttonCount(), 1);
    EXPECT_EQ(m_host.buttons[1].name, "after");
    ASSERT_EQ(entryCount(), 1);
    EXPECT_EQ(lastEntry().name, "after");
}

TEST_F(ObjectBlocksTest, InputBoxIsAlwaysShownAndHoldsItsText)
{
    run("OBJECT INPUTBOX\nNAME query\nTEXT 'abc'\nLEFT 10\nTOP 20\nWIDTH 120\nHEIGHT 24\nVISIBLE FALSE\nENDOBJECT\n");

    ASSERT_EQ(m_host.inputBoxCount(), 1);
    // The record keeps the FALSE from the script while the control is shown regardless, so the two
    // must not be expected to agree for input boxes.
    EXPECT_FALSE(m_host.inputBoxes[1].visible);
    Control* box = m_host.inputBox[1];
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->kind(), ControlKind::InputBox);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), "abc");
    EXPECT_EQ(box->tag(), 1);
    EXPECT_EQ(lastEntry().kind, "INPUTBOX");

    const std::vector<QLineEdit*> edits = ControlWidgets<QLineEdit>();
    ASSERT_EQ(edits.size(), 1u);
    EXPECT_EQ(edits[0]->text(), "abc");
    EXPECT_EQ(edits[0]->geometry(), QRect(10, 20, 120, 24));
    EXPECT_FALSE(edits[0]->isHidden());
}

// An input box block left open keeps its record and instance number: the
// next box takes the number of its own record.
TEST_F(ObjectBlocksTest, InputBoxInstanceNumberIsItsRecordNumber)
{
    run("OBJECT INPUTBOX\nNAME abandoned\n");
    run("OBJECT INPUTBOX\nNAME second\nENDOBJECT\n");

    ASSERT_EQ(m_host.inputBoxCount(), 2);
    // The array holds slot 0, an empty slot for the abandoned record and the new box in slot 2.
    // Keeping the gap lets instance and record numbers match, at the price of null pointers inside
    // the array.
    ASSERT_EQ(m_host.inputBox.size(), 3u);
    EXPECT_EQ(m_host.inputBox[1], nullptr);
    ASSERT_NE(m_host.inputBox[2], nullptr);
    EXPECT_EQ(m_host.inputBox[2]->index(), 2);
    EXPECT_EQ(m_host.inputBox[2]->tag(), 2);
}

TEST_F(ObjectBlocksTest, FormTopAndLeftAreScreenPositions)
{
    struct Case {
        QString line;
        int left;
        int top;
    };
    // A trailing minus counts from the far edge: "100-" on a screen 1024 wide is 924 pixels, or
    // 13860 twips, and "8-" on a height of 768 is 760 pixels, or 11400 twips.
    const Case cases[] = {
        { "LEFT 100-", (ScreenWidth - 100) * TwipsPerPixel, 3000 },
        { "LEFT 20", 20 * TwipsPerPixel, 3000 },
        { "TOP 0", 1500, 0 },
        { "TOP 8-", 1500, (768 - 8) * TwipsPerPixel },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // Both edges are set to known values before each run, so the row also shows that the edge
        // its script does not mention stays where it was.
        m_host.frmMain->setLeft(1500);
        m_host.frmMain->setTop(3000);
        run("OBJECT FORM\n" + c.line + "\nENDOBJECT\n");
        EXPECT_EQ(m_host.frmMain->left(), c.left);
        EXPECT_EQ(m_host.frmMain->top(), c.top);
    }
}

// SETSHAPEBMP applies the bitmap as it stands; the alpha bitmap given after
// it has no effect, so the window is cut from the bitmap (mode 1).
TEST_F(ObjectBlocksTest, FormShapeUsesTheBitmapsGivenBeforeIt)
{
    run("OBJECT FORM\nNAME skin\nBITMAP 'shape.bmp'\nSETSHAPEBMP\nALPHABLENDBITMAP 'small.png'\nENDOBJECT\n");

    EXPECT_EQ(m_host.backgroundMode, 1);
    // The form takes the size of its picture, here 8 x 6 pixels, which is 120 x 90 twips.
    EXPECT_EQ(m_host.frmMain->width(), 8 * TwipsPerPixel);
    EXPECT_EQ(m_host.frmMain->height(), 6 * TwipsPerPixel);
    ASSERT_TRUE(m_host.frmMain->mask().has_value());
    EXPECT_EQ(*m_host.frmMain->mask(), OutlineRegion(m_folder, "shape.bmp"));
    EXPECT_EQ(m_host.frmMain->picture().size(), QSize(8, 6));
    EXPECT_EQ(lastEntry().kind, "FORM");
    EXPECT_EQ(lastEntry().name, "skin");
    EXPECT_TRUE(m_host.diagnostics.empty());
}

TEST_F(ObjectBlocksTest, UnloadablePictureLeavesTheRecordAndNoControl)
{
    // A location fails once; later requests for it give no picture at once,
    // so every row has locations of its own.
    const QString kinds[] = { "TEXT", "GRAPHICAL", "SHAPED" };
    // Each type meets both kinds of failure, a file that does not exist and one that holds no
    // picture, because either has to end the block in the same way.
    for (const QString& type : kinds) {
        SCOPED_TRACE(type.toStdString());
        writeFile("notapicture-" + type + ".png", "this is text, not a picture");
        const int buttonsBefore = m_host.buttonCount();
        const size_t diagnosticsBefore = m_host.diagnostics.size();
        // The CAPTION line comes after the failed ENDOBJECT on purpose. If the failure left the
        // block open, the text would land in the record, whose caption is expected to be empty
        // below.
        run("OBJECT BUTTON\nNAME broken\nTYPE " + type + "\nBITMAP 'missing-" + type
            + ".png'\nENDOBJECT\nCAPTION 'after the block'\n");
        run("OBJECT BUTTON\nNAME broken\nTYPE " + type + "\nBITMAP 'notapicture-" + type + ".png'\nENDOBJECT\n");
        EXPECT_EQ(m_host.buttonCount(), buttonsBefore + 2);
        EXPECT_EQ(m_host.buttons[buttonsBefore + 1].name, "broken");
        EXPECT_EQ(m_host.buttons[buttonsBefore + 1].caption, "");
        ASSERT_EQ(m_host.diagnostics.size(), diagnosticsBefore + 2);
        // The failure is reported against the line that tries to make the control, not against the
        // BITMAP line that named the file.
        EXPECT_EQ(m_host.diagnostics.back().line, "ENDOBJECT");
    }
    EXPECT_EQ(entryCount(), 0);
    EXPECT_EQ(m_host.tgrButtonCount() + m_host.grfButtonCount() + m_host.shpButtonCount(), 0);
    QWidget* main = MainWidget();
    ASSERT_NE(main, nullptr);
    // A push button may be left over from a failed attempt; what matters is that the user cannot
    // see it.
    for (QObject* child : main->children()) {
        if (auto* widget = dynamic_cast<QPushButton*>(child)) {
            EXPECT_TRUE(widget->isHidden());
        }
    }
    EXPECT_TRUE(m_messages.messages().empty());

    // The block ended with the failing line: the next one works as usual.
    run("OBJECT BUTTON\nCAPTION 'fine'\nENDOBJECT\n");
    // The failed buttons took record numbers but no place in this array, so the first working text
    // button is number 1.
    ASSERT_EQ(m_host.txtButtonCount(), 1);
    EXPECT_EQ(m_host.txtButton[1]->caption(), "fine");
}

// An event script runs the same interpreter: each run of a block makes a new
// control, and a block left open in one call does not reach the next.
TEST_F(ObjectBlocksTest, BlocksInLaterCallsCreateMoreControls)
{
    const QString block = "OBJECT BUTTON\nNAME again\nCAPTION 'Again'\nENDOBJECT\n";
    run(block);
    // The same block goes straight to the interpreter on the same host, adding a second control
    // beside the first instead of replacing it, although both have the same name.
    parseContent(m_host, block);
    run("OBJECT BUTTON\nNAME open\n");
    // This call starts without an open block, so its ENDOBJECT does nothing. The button "open"
    // remains as a third record with no control and no entry.
    run("ENDOBJECT\n");

    ASSERT_EQ(m_host.txtButtonCount(), 2);
    EXPECT_NE(m_host.txtButton[1], m_host.txtButton[2]);
    EXPECT_EQ(m_host.txtButton[2]->tag(), 2);
    EXPECT_EQ(m_host.buttonCount(), 3);
    EXPECT_EQ(entryCount(), 2);
    EXPECT_EQ(ControlWidgets<QPushButton>().size(), 2u);
}

// The controls pass the events of their real widgets on: mouse positions in
// the control's pixels, the key before it changes the text, 13 for Enter.
TEST_F(ObjectBlocksTest, ControlsForwardTheirWidgetsEvents)
{
    run("OBJECT BUTTON\nCAPTION 'Go'\nENDOBJECT\n"
        "OBJECT BUTTON\nTYPE GRAPHICAL\nBITMAP 'small.png'\nLEFT 200\nENDOBJECT\n"
        "OBJECT INPUTBOX\nTEXT 'ab'\nTOP 100\nENDOBJECT\n");
    m_host.frmMain->setWidth(400 * TwipsPerPixel);
    m_host.frmMain->setHeight(200 * TwipsPerPixel);
    m_host.frmMain->show();

    std::vector<QString> seen;
    const auto recorder = [&seen](const QString& who, Control* control) {
        ControlEvents events;
        events.mouseDown = [&seen, who](int, int b, int x, int y) {
            seen.push_back(QStringLiteral("%1 down %2 %3,%4").arg(who).arg(b).arg(x).arg(y));
        };
        events.mouseUp = [&seen, who](int, int b, int x, int y) {
            seen.push_back(QStringLiteral("%1 up %2 %3,%4").arg(who).arg(b).arg(x).arg(y));
        };
        events.mouseMove = [&seen, who](int, int b, int x, int y) {
            seen.push_back(QStringLiteral("%1 move %2 %3,%4").arg(who).arg(b).arg(x).arg(y));
        };
        events.click = [&seen, who](int) { seen.push_back(who + " click"); };
        events.doubleClick = [&seen, who](int) { seen.push_back(who + " doubleclick"); };
        events.keyPress = [&seen, who, control](int, int key) {
            seen.push_back(QStringLiteral("%1 key %2 %3").arg(who).arg(key).arg(control->text()));
        };
        control->setEvents(std::make_shared<const ControlEvents>(events));
    };
    recorder("txt", m_host.txtButton[1]);
    recorder("grf", m_host.grfButton[1]);
    recorder("box", m_host.inputBox[1]);
    ControlEvents formEvents;
    formEvents.mouseDown
        = [&seen](int, int b, int x, int y) { seen.push_back(QStringLiteral("form down %1 %2,%3").arg(b).arg(x).arg(y)); };
    m_host.frmMain->setFormEvents(formEvents);

    const auto mouse = [](QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    };
    const auto key = [](QWidget* widget, int code, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(widget, &event);
    };
    QPushButton* button = ControlWidgets<QPushButton>().at(0);
    QLineEdit* edit = ControlWidgets<QLineEdit>().at(0);
    QWidget* picture = nullptr;
    for (QObject* child : MainWidget()->children()) {
        if (auto* widget = dynamic_cast<QWidget*>(child); widget && widget->x() == 200)
            picture = widget;
    }
    ASSERT_NE(picture, nullptr);

    mouse(button, QEvent::MouseButtonPress, { 3, 4 }, Qt::LeftButton, Qt::LeftButton);
    mouse(button, QEvent::MouseButtonRelease, { 3, 4 }, Qt::LeftButton, Qt::NoButton);
    mouse(picture, QEvent::MouseMove, { 1, 2 }, Qt::NoButton, Qt::RightButton);
    mouse(picture, QEvent::MouseButtonPress, { 2, 1 }, Qt::LeftButton, Qt::LeftButton);
    mouse(picture, QEvent::MouseButtonRelease, { 2, 1 }, Qt::LeftButton, Qt::NoButton);
    mouse(picture, QEvent::MouseButtonDblClick, { 2, 1 }, Qt::LeftButton, Qt::LeftButton);
    mouse(picture, QEvent::MouseButtonRelease, { 2, 1 }, Qt::LeftButton, Qt::NoButton);
    key(edit, Qt::Key_C, "c");
    key(edit, Qt::Key_Return, "\r");
    key(edit, Qt::Key_Shift, "");
    mouse(MainWidget(), QEvent::MouseButtonPress, { 150, 60 }, Qt::RightButton, Qt::RightButton);

    const std::vector<QString> expected {
        "txt down 1 3,4",
        "txt up 1 3,4",
        "txt click",
        "grf move 2 1,2",
        "grf down 1 2,1",
        "grf up 1 2,1",
        "grf click",
        "grf doubleclick",
        "grf up 1 2,1",
        "box key 99 ab",
        "box key 13 abc",
        "form down 2 150,60",
    };
    EXPECT_EQ(seen, expected);
}

} // namespace

// Sizes and positions the window system cannot hold reach the control
// clamped, with a diagnostic; the record keeps what the script wrote, so
// property reads are unchanged. A browser is at most 8192 pixels a side;
// one without a size stays 0 x 0.
TEST_F(ObjectBlocksTest, ClampsWhatAWindowCannotHold)
{
    // Left, top, width, height, without a QRect's arithmetic on them.
    using Geometry = std::array<int32_t, 4>;
    struct Case {
        const char* name;
        QString script;
        Geometry geometry;
        Geometry record;
        int diagnostics;
    };
    const Case cases[] = {
        { "button far right and down", "OBJECT BUTTON\nNAME b\nLEFT 2147483647\nTOP -2147483647\nENDOBJECT",
            Geometry { 32767, -32767, 100, 30 }, Geometry { 2147483647, -2147483647, 100, 30 }, 2 },
        { "button too wide", "OBJECT BUTTON\nNAME b\nWIDTH 2147483647\nHEIGHT 40000\nENDOBJECT", Geometry { 0, 0, 32767, 32767 },
            Geometry { 0, 0, 2147483647, 40000 }, 2 },
        { "button at the edge of the range", "OBJECT BUTTON\nNAME b\nLEFT -32767\nWIDTH 32767\nENDOBJECT",
            Geometry { -32767, 0, 32767, 30 }, Geometry { -32767, 0, 32767, 30 }, 0 },
        { "browser of absurd height", "OBJECT BROWSER\nNAME b\nHEIGHT 10000000\nWIDTH 2147483647\nENDOBJECT",
            Geometry { 0, 0, 8192, 8192 }, Geometry { 0, 0, 2147483647, 10000000 }, 2 },
        { "browser without a size", "OBJECT BROWSER\nNAME b\nENDOBJECT", Geometry { 0, 0, 0, 0 }, Geometry { 0, 0, 0, 0 }, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_host.diagnostics.clear();
        run(c.script);
        Control* control = nullptr;
        Geometry record;
        if (c.script.contains("BROWSER")) {
            ASSERT_FALSE(m_host.Browser.size() < 2 || m_host.Browser.back() == nullptr)
                << "the browser plugin could not be loaded";
            control = m_host.Browser.back();
            const BrowserRecord& r = m_host.browsers.back();
            record = Geometry { r.left, r.top, r.width, r.height };
        } else {
            control = m_host.txtButton.back();
            const ButtonRecord& r = m_host.buttons.back();
            record = Geometry { r.left, r.top, r.width, r.height };
        }
        ASSERT_NE(control, nullptr);
        EXPECT_EQ((Geometry { control->left(), control->top(), control->width(), control->height() }), c.geometry);
        EXPECT_EQ(record, c.record);
        EXPECT_EQ(static_cast<int>(m_host.diagnostics.size()), c.diagnostics);
    }
}

// The form's edges come from the screen: one beyond what a window can hold
// is noted; the edges of the range are not.
TEST_F(ObjectBlocksTest, NotesAFormEdgeBeyondWhatAWindowCanHold)
{
    // The first form goes beyond the range with both edges and the second lies exactly on its
    // ends. Two notes in total therefore belong to the first, in the order of its lines, and the
    // final position is the second form's.
    run("OBJECT FORM\nLEFT 100000\nTOP -40000\nENDOBJECT\nOBJECT FORM\nLEFT -32767\nTOP 32767\nENDOBJECT");
    ASSERT_EQ(m_host.diagnostics.size(), 2u);
    EXPECT_TRUE(m_host.diagnostics[0].message.contains("LEFT"));
    EXPECT_TRUE(m_host.diagnostics[1].message.contains("TOP"));
    EXPECT_EQ(m_host.frmMain->left(), -32767 * TwipsPerPixel);
    EXPECT_EQ(m_host.frmMain->top(), 32767 * TwipsPerPixel);
}
