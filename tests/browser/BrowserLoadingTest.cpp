// The browser engine comes into the process with the first browser, not
// before: a Moxlet without a browser never loads it.
#include "platform/Controls.h"
#include "platform/qt/BrowserLoader.h"

#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The kernel lists every file mapped into the process in /proc/self/maps, so a library that was
// loaded at run time shows up here by its file name.
bool EngineIsLoaded()
{
    QFile maps("/proc/self/maps");
    EXPECT_TRUE(maps.open(QIODevice::ReadOnly));
    return maps.readAll().contains("libQt6WebEngineCore");
}

QStringList g_warnings;

// A Qt message handler is a plain function and cannot capture, so it hands its warnings to the
// test through g_warnings.
void RecordWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings.append(message);
}

// A real library that has no browser factory.
QString LibraryWithoutFactory()
{
    Dl_info info {};
    // dladdr names the library that holds qVersion. It loads without trouble, so only the lookup
    // of the factory can fail.
    dladdr(reinterpret_cast<void*>(&qVersion), &info);
    return QString::fromLocal8Bit(info.dli_fname);
}

TEST(BrowserLoading, TheEngineArrivesWithTheFirstBrowserAndAPluginThatCannotBeLoadedGivesNone)
{
    QTemporaryDir folder;
    QFile notALibrary(folder.filePath("text.so"));
    ASSERT_TRUE(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a library");
    notALibrary.close();
    QWidget window;
    ASSERT_FALSE(EngineIsLoaded()) << "the engine was loaded before any browser was made";

    const QtMessageHandler previous = qInstallMessageHandler(RecordWarning);
    // The paths fail in different ways: no file, a file that is no library, and a library without
    // the factory.
    for (const QString& path : { folder.filePath("missing.so"), notALibrary.fileName(), LibraryWithoutFactory() }) {
        g_warnings.clear();
        qputenv("ZEL_BROWSER_PLUGIN", path.toLocal8Bit());
        EXPECT_EQ(LoadBrowserControl(&window, 1), nullptr) << path.toStdString();
        // The list is cleared for each path, so one attempt must give exactly one warning, and
        // first() below has an element to read.
        ASSERT_EQ(g_warnings.size(), 1) << path.toStdString();
        EXPECT_TRUE(g_warnings.first().startsWith("The browser cannot be made")) << g_warnings.first().toStdString();
    }
    qInstallMessageHandler(previous);
    EXPECT_FALSE(EngineIsLoaded()) << "a failed attempt loaded the engine";

    // This runs in the same process after the failures, so it also proves that a failure is not
    // remembered.
    qputenv("ZEL_BROWSER_PLUGIN", ZEL_BROWSER_PLUGIN_FILE);
    std::unique_ptr<BrowserControl> browser(LoadBrowserControl(&window, 1));
    ASSERT_NE(browser, nullptr) << "the plugin was not retried after the failures";
    EXPECT_EQ(browser->kind(), ControlKind::Browser);
    EXPECT_TRUE(EngineIsLoaded());
}

} // namespace
