// The clicks of a text button that no input device makes: a program's
// click() and an accessibility client's press action. Each reaches the
// host once.
#include "platform/Form.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QDeadlineTimer>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct ClickCase {
    const char* name;
    std::function<void(QPushButton&)> click;
};

void PressForAccessibility(QPushButton& button)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

TEST(ButtonClick, ClicksWithoutAnInputDeviceReachTheHostOnce)
{
    const ClickCase cases[] = {
        { "click()", [](QPushButton& button) { button.click(); } },
        { "an accessibility client's press", PressForAccessibility },
    };
    QApplication::setQuitOnLastWindowClosed(false);
    ScreenMetrics metrics;
    metrics.twipsPerPixelX = metrics.twipsPerPixelY = 15.0;
    for (const ClickCase& row : cases) {
        SCOPED_TRACE(row.name);
        const std::unique_ptr<Form> form = CreateForm(FormKind::Main, metrics);
        form->setWidth(3000);
        form->setHeight(1500);
        form->show();
        Control* control = form->createControl(ControlKind::TxtButton, 1);
        ASSERT_NE(control, nullptr);
        control->setCaption(QStringLiteral("Go"));
        control->setVisible(true);
        int clicks = 0;
        ControlEvents events;
        events.click = [&clicks](int index) {
            EXPECT_EQ(index, 1);
            ++clicks;
        };
        control->setEvents(std::make_shared<const ControlEvents>(events));
        QPushButton* button = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            for (auto* child : widget->findChildren<QPushButton*>()) {
                if (child->text() == QStringLiteral("Go"))
                    button = child;
            }
        }
        ASSERT_NE(button, nullptr);
        row.click(*button);
        // The press action clicks after the button has shown itself down.
        QDeadlineTimer deadline(2000);
        while (clicks == 0 && !deadline.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        // Nothing clicks a second time.
        QDeadlineTimer settle(300);
        while (!settle.hasExpired())
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_EQ(clicks, 1);
        form->hide();
    }
}

}
