#include "tests/interpreter/InterpreterFixture.h"

#include "host/startup/Shutdown.h"

namespace {

using CommandsTest = InterpreterTest;

// EXIT closes the Moxlet at once; the lines after it still run but must not
// bring back a window, which would also keep the ended host alive.
TEST_F(CommandsTest, ExitClosesTheWindowsAndLaterLinesCannotReopenThem)
{
    writePicture("a.png");
    m_host.frmMain->show();
    m_host.frmStartUp->load();
    run("TITLE 'before'\n"
        "PRELOAD IMAGE 'a.png'\n"
        "EXIT\n"
        "TITLE 'after'\n"
        "SHOWINTASKBAR FALSE\n"
        "PRELOAD IMAGE 'a.png'\n");
    EXPECT_EQ(m_host.frmMain->caption(), "after");
    EXPECT_FALSE(m_host.frmMain->isVisible());
    EXPECT_FALSE(m_host.frmLoading->isVisible());
    EXPECT_TRUE(AllFormsUnloaded(m_host));
    EXPECT_FALSE(m_host.showInTaskbar);
    EXPECT_TRUE(m_host.diagnostics.empty());
}

} // namespace
