// A browser far larger than any screen, through the real zeltool with the
// real browser engine: its control is clamped to 8192 pixels a side, its
// record keeps the script's values, and the author learns why.
#include "tests/e2e/MoxletFolder.h"
#include "tests/e2e/ZeltoolProcess.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

QJsonObject ObjectNamed(const QJsonObject& state, const QString& name)
{
    for (const QJsonValue& object : state["objects"].toArray()) {
        if (object.toObject()["name"].toString() == name)
            return object.toObject();
    }
    return {};
}

TEST(BrowserLimits, AHugeBrowserIsClampedWithADiagnosticAndItsRecordKeepsTheScriptsSize)
{
    MoxletFolder moxlet;
    moxlet.write("huge.zel",
        "OBJECT BROWSER\r\n NAME view\r\n LOCATION 'about:blank'\r\n WIDTH 2147483647\r\n HEIGHT 10000000\r\nENDOBJECT\r\n"
        "OBJECT BROWSER\r\n NAME fits\r\n LOCATION 'about:blank'\r\n WIDTH 8192\r\n HEIGHT 300\r\nENDOBJECT\r\n");
    const QTemporaryDir home;

    const ZeltoolRun run = RunZeltoolState({ moxlet.launch("huge.zel") }, ZeltoolEnvironment(home.path()));

    ASSERT_EQ(run.exitCode, 0) << run.dump();
    const QJsonObject view = ObjectNamed(run.state, "view");
    EXPECT_EQ(view["control"].toObject()["width"].toInt(), 8192) << run.dump();
    EXPECT_EQ(view["control"].toObject()["height"].toInt(), 8192);
    EXPECT_EQ(view["record"].toObject()["width"].toInt(), 2147483647);
    EXPECT_EQ(view["record"].toObject()["height"].toInt(), 10000000);
    const QJsonObject fits = ObjectNamed(run.state, "fits");
    EXPECT_EQ(fits["control"].toObject()["width"].toInt(), 8192);
    EXPECT_EQ(fits["control"].toObject()["height"].toInt(), 300);

    QStringList browserDiagnostics;
    for (const QJsonValue& diagnostic : run.state["diagnostics"].toArray()) {
        if (diagnostic.toObject()["message"].toString().contains("browser"))
            browserDiagnostics.append(diagnostic.toObject()["message"].toString());
    }
    EXPECT_EQ(browserDiagnostics,
        (QStringList { "The WIDTH of view, 2147483647, is beyond what a browser can hold; 8192 is used.",
            "The HEIGHT of view, 10000000, is beyond what a browser can hold; 8192 is used." }));
}

} // namespace
