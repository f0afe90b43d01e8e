#include "InterpreterFixture.h"

#include "host/interpreter/frmMainEvents.h"
#include "host/script/GlobalFuncs.h"
#include "platform/UserInput.h"
#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

// Readable failures: texts print as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }
// Both printers stand at global scope, beside QString, because GoogleTest finds PrintTo through
// the namespace of the argument's type; inside the unnamed namespace below they would not be
// found.
inline void PrintTo(const QStringList& texts, std::ostream* os) { *os << '[' << texts.join("\", \"").toStdString() << ']'; }

namespace {

// Doubles as a search key: MainWidget() finds the window by this text, so it returns null once a
// script has set another title.
constexpr const char* MainCaption = "events under test";

class EventsTest : public InterpreterTest {
protected:
    EventsTest()
    {
        for (const char* name : { "a.png", "a_over.png", "a_down.png", "b.png", "b_over.png" })
            writePicture(name);
        run(QStringLiteral("TITLE '%1'").arg(MainCaption));
    }

    // frmMain's widget: the top-level window with the test's caption that
    // carries the ClipChildren1 surface.
    static QWidget* MainWidget()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            // TITLE gives the start-up window the same caption, so the caption alone would be
            // ambiguous; the direct child ClipChildren1 settles which window is meant.
            if (widget->findChild<QWidget*>("ClipChildren1", Qt::FindDirectChildrenOnly) != nullptr
                && widget->windowTitle() == QLatin1String(MainCaption))
                return widget;
        }
        return nullptr;
    }

    // Every caption a script sets, with what snapshot() tells at that very
    // moment: the order of scripts and picture changes within one handler.
    void logCaptions(std::function<QString()> snapshot)
    {
        QWidget* main = MainWidget();
        ASSERT_NE(main, nullptr);
        // The lambda runs inside the call that sets the title, so the snapshot shows the host in
        // the middle of a handler. Qt emits the signal only when the title differs from the
        // current one, so a script setting the same text twice in a row leaves one entry.
        QObject::connect(main, &QWidget::windowTitleChanged, main,
            [this, snapshot](const QString& title) { m_log.append(title + " | " + snapshot()); });
    }

    QString pictures() const
    {
        QStringList shown;
        // Starts at 1 to leave out the template. Graphical buttons come first, then shaped ones,
        // and text buttons are not listed; two graphical buttons at rest give "a.png b.png hovered
        // -1".
        for (size_t i = 1; i < m_host.grfButton.size(); ++i)
            shown.append(m_host.grfButton[i]->pictureLocation());
        for (size_t i = 1; i < m_host.shpButton.size(); ++i)
            shown.append(m_host.shpButton[i]->pictureLocation());
        return shown.join(' ') + " hovered " + QString::number(m_host.hoveredButton);
    }

    QStringList m_log;
};

// A button block whose events are given by body (lines ending in "\n").
QString Button(const QString& type, const QString& pictures, const QString& body)
{
    // The pictures text is inserted as it stands after the TYPE line, so it may carry other
    // properties such as CAPTION, and it too must be empty or end in a line break.
    return "OBJECT BUTTON\nTYPE " + type + "\n" + pictures + body + "ENDOBJECT\n";
}

// The scripts of the last records, field by field; "-" for an empty one.
QString StoredScripts(const Host& host)
{
    auto shown = [](const EventScript& script) { return script.isEmpty() ? QStringLiteral("-") : script.text(); };
    const ButtonRecord& b = host.buttons.back();
    const InputBoxRecord& i = host.inputBoxes.back();
    const BrowserRecord& w = host.browsers.back();
    return QStringList { shown(b.clickScript), shown(b.mouseOverScript), shown(b.doubleClickScript), shown(b.mouseDownScript),
        shown(b.mouseUpScript), shown(i.changedScript), shown(w.beforeNavigateScript), shown(w.afterNavigateScript) }
        .join('|');
}

TEST_F(EventsTest, EventBlocksStoreTheirBodiesUninterpreted)
{
    struct Row {
        const char* name;
        QString script;
        QString stored;
        QString caption;
    };
    const QString unchanged = MainCaption;
    // A stored body loses the blanks around its lines but keeps comments, and each line ends in a
    // line feed. An unknown event name still swallows its body, so its TITLE does not run and the
    // caption stays. Outside a block, or in a form or invalid block, nothing is collected and the
    // lines after EVENT run at once. A missing ENDEVENT lets the body take in ENDOBJECT as well.
    const std::vector<Row> rows {
        { "click body kept with its comment", "OBJECT BUTTON\n EVENT CLICK\n  TITLE 'Clicked' # a comment \nENDEVENT\nENDOBJECT",
            "TITLE 'Clicked' # a comment\n|-|-|-|-|-|-|-", unchanged },
        { "names in any case",
            "OBJECT BUTTON\nevent mouseover\nA\nendevent\nEVENT DoubleClick\nB\nENDEVENT\nEVENT MOUSEDOWN\nC\n"
            "ENDEVENT\nEVENT MOUSEUP\nD\nENDEVENT\nENDOBJECT",
            "-|A\n|B\n|C\n|D\n|-|-|-", unchanged },
        { "unknown name discards the body", "OBJECT BUTTON\nEVENT HOVER\nTITLE 'hover'\nENDEVENT\nENDOBJECT", "-|-|-|-|-|-|-|-",
            unchanged },
        { "the second block of a name wins",
            "OBJECT BUTTON\nEVENT CLICK\nFIRST\nENDEVENT\nEVENT CLICK\nSECOND\nENDEVENT\nENDOBJECT", "SECOND\n|-|-|-|-|-|-|-",
            unchanged },
        { "ENDEVENT with a comment ends, ENDEVENT# does not",
            "OBJECT BUTTON\nEVENT CLICK\nA\nENDEVENT#\nB\nENDEVENT # done\nENDOBJECT", "A\nENDEVENT#\nB\n|-|-|-|-|-|-|-",
            unchanged },
        { "a block without ENDEVENT ends with the text", "OBJECT BUTTON\nEVENT CLICK\nA\nENDOBJECT",
            "A\nENDOBJECT\n|-|-|-|-|-|-|-", unchanged },
        { "input box and browser events",
            "OBJECT INPUTBOX\nEVENT CHANGED\nC\nENDEVENT\nENDOBJECT\nOBJECT BROWSER\n"
            "EVENT BEFORENAVIGATE\nB\nENDEVENT\nEVENT AFTERNAVIGATE\nA\nENDEVENT\nEVENT CLICK\nX\nENDEVENT",
            "-|-|-|-|-|C\n|B\n|A\n", unchanged },
        { "a button event in an input box is discarded", "OBJECT INPUTBOX\nEVENT CLICK\nX\nENDEVENT\nENDOBJECT",
            "-|-|-|-|-|-|-|-", unchanged },
        { "EVENT outside a block: its lines run", "EVENT CLICK\nTITLE 'ran'\nENDEVENT", "-|-|-|-|-|-|-|-", "ran" },
        { "EVENT in a form block: its lines run", "OBJECT FORM\nEVENT CLICK\nTITLE 'form ran'\nENDEVENT\nENDOBJECT",
            "-|-|-|-|-|-|-|-", "form ran" },
        { "EVENT in an invalid block: its lines run", "OBJECT THING\nEVENT CLICK\nTITLE 'thing ran'\nENDEVENT\nENDOBJECT",
            "-|-|-|-|-|-|-|-", "thing ran" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Rows whose lines ran have changed the caption, so it is restored for the ones that
        // expect it unchanged.
        run(QStringLiteral("TITLE '%1'").arg(MainCaption));
        // Each row starts from fresh records, so the last ones are its own.
        m_host.buttons.emplace_back();
        m_host.inputBoxes.emplace_back();
        m_host.browsers.emplace_back();
        run(row.script);
        // A row that opens no block is judged by the empty records just added, which read as eight
        // dashes.
        EXPECT_EQ(StoredScripts(m_host), row.stored);
        EXPECT_EQ(m_host.frmMain->caption(), row.caption);
    }
}

TEST(StatementsFromLinkTest, SplitsAtSemicolonsOutsideQuotes)
{
    struct Row {
        QString link;
        QString lines;
    };
    // Each semicolon outside quotes becomes a line break, even when nothing stands beside it, so
    // two of them give two breaks. Inside one kind of quote the other kind is plain text: in the
    // longest row the double quote within 'a"b;c' opens nothing. A quote left open protects the
    // rest of the link.
    const std::vector<Row> rows {
        { "", "" },
        { "A", "A" },
        { "A;B", "A\r\nB" },
        { ";;", "\r\n\r\n" },
        { "TITLE 'a;b';X", "TITLE 'a;b'\r\nX" },
        { "TITLE \"a;b\";X", "TITLE \"a;b\"\r\nX" },
        { "'a\"b;c';\"d'e;f\";g", "'a\"b;c'\r\n\"d'e;f\"\r\ng" },
        { "'open;quote", "'open;quote" },
    };
    for (const Row& row : rows)
        EXPECT_EQ(StatementsFromLink(row.link), row.lines) << row.link.toStdString();
}

TEST_F(EventsTest, PointerPathSwapsHoverPicturesAndRunsMouseOverOnEntry)
{
    run(Button("GRAPHICAL", "BITMAP 'a.png'\nOVERBITMAP 'a_over.png'\n", "EVENT MOUSEOVER\nTITLE 'over A'\nENDEVENT\n")
        + Button("GRAPHICAL", "BITMAP 'b.png'\nOVERBITMAP 'b_over.png'\n", "EVENT MOUSEOVER\nTITLE 'over B'\nENDEVENT\n"));
    ASSERT_EQ(m_host.grfButtonCount(), 2);
    logCaptions([this] { return pictures(); });
    QStringList after;
    // The path enters A, stays on it, goes straight to B and leaves for the bare window. The
    // repeated move must neither run the script again nor change a picture. The pictures are noted
    // after each step, while m_log holds what the scripts saw during a step.
    const std::vector<std::function<void()>> path {
        [this] { Form_MouseMove(m_host, 0, 5, 5); },
        [this] { grfButton_MouseMove(m_host, 1); },
        [this] { grfButton_MouseMove(m_host, 1); },
        [this] { grfButton_MouseMove(m_host, 2); },
        [this] { Form_MouseMove(m_host, 0, 6, 6); },
    };
    for (const auto& step : path) {
        step();
        after.append(pictures());
    }
    EXPECT_EQ(after,
        QStringList({ "a.png b.png hovered -1", "a_over.png b.png hovered 1", "a_over.png b.png hovered 1",
            "a.png b_over.png hovered 2", "a.png b.png hovered -1" }));
    // Each script ran once, on entry, before the previous button got its
    // normal picture back.
    EXPECT_EQ(m_log, QStringList({ "over A | a_over.png b.png hovered -1", "over B | a_over.png b_over.png hovered 1" }));
}

TEST_F(EventsTest, TextButtonRunsMouseOverOnEachEntry)
{
    run(Button("GRAPHICAL", "BITMAP 'a.png'\nOVERBITMAP 'a_over.png'\n", "")
        + Button("TEXT", "", "EVENT MOUSEOVER\nTITLE 'over T'\nENDEVENT\n")
        + Button("TEXT", "", "EVENT MOUSEOVER\nTITLE 'over U'\nENDEVENT\n"));
    logCaptions([this] { return pictures(); });
    grfButton_MouseMove(m_host, 1);
    txtButton_MouseMove(m_host, 1);
    txtButton_MouseMove(m_host, 1);
    txtButton_MouseMove(m_host, 2);
    txtButton_MouseMove(m_host, 1);
    Form_MouseMove(m_host, 0, 1, 1);
    // The title is still 'over T' here. Without another text in between, the next entry would set
    // the same title and no change would be logged.
    run("TITLE 'bare'");
    txtButton_MouseMove(m_host, 1);
    // The first entry shows the graphical button still in its over picture: the script runs before
    // that button is reset. Later entries show -1, since a text button does not take over
    // hoveredButton. The second of two moves on one button adds nothing.
    EXPECT_EQ(m_log,
        QStringList({ "over T | a_over.png hovered 1", "over U | a.png hovered -1", "over T | a.png hovered -1",
            "bare | a.png hovered -1", "over T | a.png hovered -1" }));
    EXPECT_EQ(pictures(), "a.png hovered -1");
}

// The pointer leaves a text button for an input box (no bare window between)
// and comes back: that is a new entry, with its MOUSEOVER script, as is the
// way back in from outside the window.
TEST_F(EventsTest, TextButtonRunsMouseOverAgainAfterThePointerLeftIt)
{
    run(Button("TEXT", "", "EVENT MOUSEOVER\nTITLE 'over T'\nENDEVENT\n") + "OBJECT INPUTBOX\nNAME box\nLEFT 150\nENDOBJECT\n");
    // Sizes are in twips at 15 to the pixel, so this makes a window of 400 by 100 pixels.
    m_host.frmMain->setWidth(400 * 15);
    m_host.frmMain->setHeight(100 * 15);
    m_host.frmMain->show();
    UserInput user;
    user.point(*m_host.txtButton[1], MouseAction::Move);
    EXPECT_EQ(m_host.frmMain->caption(), "over T");
    // The caption serves as a marker: it stays 'away' while the pointer remains on the button and
    // changes back only if the script runs again.
    run("TITLE 'away'");
    user.point(*m_host.txtButton[1], MouseAction::Move);
    EXPECT_EQ(m_host.frmMain->caption(), "away");
    user.point(*m_host.inputBox[1], MouseAction::Move);
    user.point(*m_host.txtButton[1], MouseAction::Move);
    EXPECT_EQ(m_host.frmMain->caption(), "over T");
}

TEST_F(EventsTest, PressAndReleaseShowDownAndNormalPictures)
{
    struct Row {
        const char* type;
        void (*move)(Host&, int);
        void (*down)(Host&, int);
        void (*up)(Host&, int);
    };
    const std::vector<Row> rows {
        { "GRAPHICAL", grfButton_MouseMove, grfButton_MouseDown, grfButton_MouseUp },
        { "SHAPED", shpButton_MouseMove, shpButton_MouseDown, shpButton_MouseUp },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        run(Button(row.type, "BITMAP 'a.png'\nOVERBITMAP 'a_over.png'\nDOWNBITMAP 'a_down.png'\n",
            "EVENT MOUSEDOWN\nTITLE 'down'\nENDEVENT\nEVENT MOUSEUP\nTITLE 'up'\nENDEVENT\n"));
        const int index = std::string(row.type) == "SHAPED" ? m_host.shpButtonCount() : m_host.grfButtonCount();
        Control* button = std::string(row.type) == "SHAPED" ? m_host.shpButton[index] : m_host.grfButton[index];
        QStringList seen;
        // The lambda refers to locals of this pass, so the connection must be cut before they go
        // out of scope.
        const QMetaObject::Connection logging = QObject::connect(MainWidget(), &QWidget::windowTitleChanged, MainWidget(),
            [&](const QString& title) { seen.append(title + " " + button->pictureLocation()); });
        row.move(m_host, index);
        row.down(m_host, index);
        seen.append(button->pictureLocation());
        row.up(m_host, index);
        seen.append(button->pictureLocation());
        // The pointer has not left: the over picture does not come back.
        row.move(m_host, index);
        seen.append(button->pictureLocation());
        // Both scripts run after the picture has changed: MOUSEDOWN sees a_down.png and MOUSEUP
        // sees a.png.
        EXPECT_EQ(seen, QStringList({ "down a_down.png", "a_down.png", "up a.png", "a.png", "a.png" }));
        Form_MouseMove(m_host, 0, 0, 0);
        QObject::disconnect(logging);
        // MainWidget() needs this caption again in the next pass.
        run(QStringLiteral("TITLE '%1'").arg(MainCaption));
    }
}

TEST_F(EventsTest, ClickScriptCreatesAnObjectAtRunTime)
{
    run(Button("TEXT", "CAPTION 'make'\n",
        "EVENT CLICK\nOBJECT BUTTON\nNAME made\nCAPTION 'new'\nENDOBJECT\nTITLE 'clicked'\nENDEVENT\n"));
    ASSERT_EQ(m_host.txtButtonCount(), 1);
    EXPECT_EQ(m_host.frmMain->caption(), MainCaption);
    // A real click on the button's widget reaches the handler.
    QPushButton* widget = nullptr;
    for (QObject* child : MainWidget()->children()) {
        if (auto* button = qobject_cast<QPushButton*>(child); button != nullptr && button->text() == "make")
            widget = button;
    }
    ASSERT_NE(widget, nullptr);
    widget->click();
    // The widget's click makes button 2 and this direct call makes button 3, so one becomes three.
    txtButton_Click(m_host, 1);
    ASSERT_EQ(m_host.txtButtonCount(), 3);
    EXPECT_EQ(m_host.buttons[2].name, "made");
    EXPECT_EQ(m_host.txtButton[3]->caption(), "new");
    EXPECT_EQ(m_host.frmMain->caption(), "clicked");
    // The made buttons have handlers too, and no script of their own.
    txtButton_Click(m_host, 2);
    EXPECT_EQ(m_host.txtButtonCount(), 3);
}

TEST_F(EventsTest, ExitInAClickScriptEndsTheMoxletAndLaterEventsDoNothing)
{
    run(Button("GRAPHICAL", "BITMAP 'a.png'\nOVERBITMAP 'a_over.png'\n", "EVENT CLICK\nEXIT\nTITLE 'after exit'\nENDEVENT\n"));
    grfButton_Click(m_host, 1);
    EXPECT_TRUE(m_host.moxletClosed);
    EXPECT_FALSE(m_host.frmMain->isVisible());
    // Once the moxlet is closed the handler must leave everything alone; otherwise this move would
    // show a_over.png and set hoveredButton to 1.
    grfButton_MouseMove(m_host, 1);
    EXPECT_EQ(m_host.grfButton[1]->pictureLocation(), "a.png");
    EXPECT_EQ(m_host.hoveredButton, -1);
}

TEST_F(EventsTest, InputBoxTextFollowsEveryKeyAndEnterRunsChanged)
{
    run("OBJECT INPUTBOX\nNAME box\nEVENT CHANGED\nTITLE 'changed'\nENDEVENT\nENDOBJECT");
    QLineEdit* edit = MainWidget()->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    QStringList seen;
    logCaptions([this] { return m_host.inputBoxes[1].text; });
    struct Key {
        int code;
        QString text;
        QString recordAfter;
    };
    const std::vector<Key> keys { { Qt::Key_A, "a", "a" }, { Qt::Key_B, "b", "ab" }, { Qt::Key_C, "c", "abc" },
        { Qt::Key_Backspace, "\b", "ab" }, { Qt::Key_Return, "\r", "ab" } };
    for (const Key& key : keys) {
        QKeyEvent event(QEvent::KeyPress, key.code, Qt::NoModifier, key.text);
        QCoreApplication::sendEvent(edit, &event);
        seen.append(m_host.inputBoxes[1].text);
    }
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(seen.at(static_cast<qsizetype>(i)), keys[i].recordAfter) << i;
    EXPECT_EQ(edit->text(), "ab");
    EXPECT_EQ(m_log, QStringList({ "changed | ab" }));
    // Instance 0 is the template: nothing happens.
    inputBox_KeyPress(m_host, 0, 13);
    EXPECT_EQ(m_log.size(), 1);
}

TEST_F(EventsTest, DragMovesTheWindowWithinTheMoveRestriction)
{
    AttachFormEvents(m_host);
    struct Row {
        const char* mode;
        int leftMoved;
        int topMoved;
    };
    // The pointer travels 3 pixels right and 4 down: 45 and 60 twips.
    const std::vector<Row> rows { { "0", 45, 60 }, { "1", 0, 0 }, { "2", 45, 0 }, { "3", 0, 60 } };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        run(QStringLiteral("RESTRICTMOVE %1").arg(row.mode));
        // Each mode starts from the same place. Mode 0 ends at 1500 + 45 and 3000 + 60, mode 1
        // blocks both directions, 2 keeps the horizontal part and 3 the vertical one.
        m_host.frmMain->setLeft(1500);
        m_host.frmMain->setTop(3000);
        Form_MouseDown(m_host, 2, 10, 20);
        EXPECT_TRUE(m_host.dragging);
        Form_MouseMove(m_host, 2, 13, 24);
        EXPECT_EQ(m_host.frmMain->left(), 1500 + row.leftMoved);
        EXPECT_EQ(m_host.frmMain->top(), 3000 + row.topMoved);
        Form_MouseUp(m_host, 2, 13, 24);
        EXPECT_FALSE(m_host.dragging);
        // After the release a move must no longer shift the window.
        Form_MouseMove(m_host, 0, 30, 40);
        EXPECT_EQ(m_host.frmMain->left(), 1500 + row.leftMoved);
    }
    // A real press on the bare window starts the drag through the attached handlers.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(7, 8), QPointF(7, 8), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(MainWidget(), &press);
    EXPECT_TRUE(m_host.dragging);
    EXPECT_EQ(m_host.dragStartX, 7);
    EXPECT_EQ(m_host.dragStartY, 8);
}

TEST_F(EventsTest, ZelLinkRunsItsStatementsAndCancelsTheNavigation)
{
    run("OBJECT BROWSER\nNAME web\nEVENT BEFORENAVIGATE\nTITLE 'before'\nENDEVENT");
    logCaptions([] { return QString(); });
    bool cancel = false;
    // Quotes protect the first semicolon, so two statements run. They replace the navigation:
    // BEFORENAVIGATE does not run and targetUrl stays empty.
    Browser_BeforeNavigate2(m_host, 1, "zel:TITLE 'a;b';RESTRICTMOVE 2", cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(m_log, QStringList({ "a;b | " }));
    EXPECT_EQ(m_host.moveRestriction, 2);
    EXPECT_EQ(m_host.browsers[1].targetUrl, "");
    // Instance 0 is the template: no statement runs.
    cancel = false;
    Browser_BeforeNavigate2(m_host, 0, "ZEL:TITLE 'zero'", cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(m_log.size(), 1);
}

// Runs events until the condition holds; false when the wait ran out.
template <typename Condition> bool WaitFor(Condition condition)
{
    QDeadlineTimer deadline(20000);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    // Asked once more, so that a condition met in the last round still counts when the time is up.
    return condition();
}

TEST_F(EventsTest, NormalLinkSetsTargetBeforeAndLocationAfterTheScripts)
{
    writeFile("page.html", "<html><body>page</body></html>");
    // Connected before the script runs, since the block's LOCATION may start a navigation at once
    // and its title change would be missed.
    logCaptions([this] { return m_host.browsers.back().targetUrl + " " + m_host.browsers.back().location; });
    run("OBJECT BROWSER\nNAME web\nLOCATION 'page.html'\nWIDTH 200\nHEIGHT 100\n"
        "EVENT BEFORENAVIGATE\nTITLE 'before'\nENDEVENT\nEVENT AFTERNAVIGATE\nTITLE 'after'\nENDEVENT\nENDOBJECT");
    ASSERT_EQ(m_host.Browser.size(), 2u) << "no browser: the browser plugin could not be loaded";
    ASSERT_TRUE(WaitFor([this] { return m_log.size() >= 2; }));
    const QString page = m_host.Browser[1]->LocationURL();
    ASSERT_TRUE(page.endsWith("page.html")) << page.toStdString();
    // The browser's own navigation to the block's page: the target is known
    // before the page loads, the location once it has.
    ASSERT_EQ(m_log.size(), 2);
    EXPECT_TRUE(m_log[0].startsWith("before | ")) << m_log[0].toStdString();
    // An entry reads "before | target location"; cut at blanks and counted from 0, field 2 is the
    // target.
    EXPECT_TRUE(m_log[0].section(' ', 2, 2).endsWith("page.html")) << m_log[0].toStdString();
    EXPECT_EQ(m_log[1], "after | " + m_log[0].section(' ', 2, 2) + " " + page);

    m_log.clear();
    bool cancel = false;
    // Only the handlers are called, so the browser stays on its page. The target changes at once,
    // while the location is still the page's address after completion, because it comes from the
    // browser and not from the target.
    Browser_BeforeNavigate2(m_host, 1, "http://127.0.0.1:9/next", cancel);
    EXPECT_FALSE(cancel);
    run("TITLE 'between'");
    Browser_NavigateComplete2(m_host, 1);
    EXPECT_EQ(m_log,
        QStringList({ "before | http://127.0.0.1:9/next " + page, "between | http://127.0.0.1:9/next " + page,
            "after | http://127.0.0.1:9/next " + page }));
}

} // namespace
