/*
 * Tests three services against the real system: modal message boxes, detached processes and the
 * network state. Each needs its own trick to be observed: a timer answers the box while the call
 * that shows it blocks, files on disk prove what a detached process received, and the test program
 * starts itself again in a network namespace to be offline.
 */
#include "platform/MessageBox.h"
#include "platform/NetworkState.h"
#include "platform/ProcessStarter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Holds copies of what the box showed, because the checks run after showMessage has returned.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    bool modal = false;
};

// Looks at the box once it runs its own event loop, then presses its button.
void AnswerNextBox(SeenBox& seen)
{
    // The zero timer fires only once an event loop runs, so it must be armed before the blocking
    // showMessage. It keeps a reference, so seen has to outlive the shot. If no message box is the
    // active modal widget, seen keeps its defaults and the checks fail.
    QTimer::singleShot(0, [&seen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.modal = box->isModal();
        // The standard Ok button is recorded as OK whatever its label, which may carry a mnemonic
        // or a translation.
        for (QAbstractButton* button : box->buttons())
            seen.buttons << (box->standardButton(button) == QMessageBox::Ok ? QStringLiteral("OK") : button->text());
        box->button(QMessageBox::Ok)->click();
    });
}

TEST(DialogMessageBoxService, ShowsAModalBoxWithOneOkButton)
{
    struct Case {
        MessageIcon icon;
        QMessageBox::Icon shown;
        const char* name;
    };
    const std::vector<Case> cases = {
        { MessageIcon::None, QMessageBox::NoIcon, "none" },
        { MessageIcon::Critical, QMessageBox::Critical, "critical" },
        { MessageIcon::Exclamation, QMessageBox::Warning, "exclamation" },
        { MessageIcon::Information, QMessageBox::Information, "information" },
    };
    DialogMessageBoxService service;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeenBox seen;
        AnswerNextBox(seen);
        service.showMessage("Jub Error", "Unknown parameter: <b>-z</b>", c.icon);
        EXPECT_EQ(seen.title, "Jub Error");
        EXPECT_EQ(seen.text, "Unknown parameter: <b>-z</b>");
        EXPECT_EQ(seen.icon, c.shown);
        EXPECT_TRUE(seen.modal);
        EXPECT_EQ(seen.buttons, QStringList { "OK" });
        EXPECT_STREQ(MessageIconName(c.icon), c.name);
    }
}

bool WaitForFile(const QString& path)
{
    const QDeadlineTimer deadline(10000);
    while (!QFileInfo::exists(path) && !deadline.hasExpired())
        QThread::msleep(10);
    return QFileInfo::exists(path);
}

TEST(DetachedProcessStarter, PassesArgumentsWithoutAShell)
{
    QTemporaryDir dir;
    // This is one single file name with blanks, a semicolon and a command substitution; a shell
    // would split and expand it.
    const QString odd = dir.path() + "/a b;touch injected $(touch injected2)";
    DetachedProcessStarter starter;
    ASSERT_TRUE(starter.start("/usr/bin/touch", { odd, dir.path() + "/second" }));
    // touch creates its files in argument order, so once second exists the odd one has been
    // handled too.
    ASSERT_TRUE(WaitForFile(dir.path() + "/second"));
    EXPECT_TRUE(QFileInfo::exists(odd));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/injected"));
    EXPECT_FALSE(QFileInfo::exists(dir.path() + "/injected2"));
}

TEST(DetachedProcessStarter, ReportsAProgramThatCannotStart)
{
    DetachedProcessStarter starter;
    EXPECT_FALSE(starter.start("/nonexistent/ZEL", {}));
    EXPECT_FALSE(starter.start(QString(), {}));
}

// Inside a fresh network namespace only a loopback interface exists; it is
// brought up so that it counts as up and running with an address. The test
// runs itself there as a child process.
TEST(SystemNetworkState, OfflineWithOnlyLoopback)
{
    // The variable marks the child; without this branch the child would start unshare again
    // instead of checking.
    if (qEnvironmentVariableIsSet("ZEL_NETWORK_NAMESPACE_CHILD")) {
        EXPECT_FALSE(SystemNetworkState().isOnline());
        return;
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ZEL_NETWORK_NAMESPACE_CHILD", "1");
    child.setProcessEnvironment(environment);
    // After sh -c the first extra argument becomes $0 and the rest $@, so the exec runs this test
    // program with the filter for this one test.
    child.start("unshare",
        { "--net", "/bin/sh", "-c", "ip link set lo up; exec \"$0\" \"$@\"", QCoreApplication::applicationFilePath(),
            "--gtest_filter=SystemNetworkState.OfflineWithOnlyLoopback" });
    if (!child.waitForStarted())
        GTEST_SKIP() << "unshare is not available";
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray errors = child.readAllStandardError();
    // A refused namespace and a failed check both end with a nonzero exit code; the message tells
    // them apart.
    if (errors.contains("unshare failed"))
        GTEST_SKIP() << "no permission for a network namespace";
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().constData() << errors.constData();
}

}
