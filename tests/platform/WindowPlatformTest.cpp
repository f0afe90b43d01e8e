#include "platform/WindowPlatform.h"

#include <gtest/gtest.h>
#include <vector>

TEST(ChooseWindowPlatform, TakesX11WheneverADisplayIsThereUnlessTheUserChose)
{
    struct Case {
        const char* name;
        DisplayEnvironment environment;
        WindowUse use;
        QString platform;
        bool diagnostic;
    };
    const std::vector<Case> cases = {
        { "X11 session", { "", ":0", "", "" }, WindowUse::Windows, "xcb", false },
        { "Wayland with XWayland", { "", ":0", "wayland-0", "" }, WindowUse::Windows, "xcb", false },
        { "Wayland without XWayland", { "", "", "wayland-0", "" }, WindowUse::Windows, "", true },
        { "no display", { "", "", "", "" }, WindowUse::Windows, "", false },
        { "the user's choice", { "wayland", ":0", "wayland-0", "" }, WindowUse::Windows, "", false },
        { "the user's choice without display", { "offscreen", "", "", "" }, WindowUse::NoWindows, "", false },
        { "install action in a terminal", { "", "", "", "" }, WindowUse::NoWindows, "offscreen", false },
        { "install action on Wayland alone", { "", "", "wayland-0", "" }, WindowUse::NoWindows, "offscreen", false },
        { "install action on a desktop", { "", ":0", "wayland-0", "" }, WindowUse::NoWindows, "xcb", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlatformChoice choice = ChooseWindowPlatform(c.environment, c.use);
        EXPECT_EQ(choice.platform.toStdString(), c.platform.toStdString());
        EXPECT_EQ(!choice.diagnostic.isEmpty(), c.diagnostic) << choice.diagnostic.toStdString();
    }
}

TEST(ChooseWindowPlatform, TheWaylandDiagnosticNamesWhatWillNotWork)
{
    const QString diagnostic = ChooseWindowPlatform({ "", "", "wayland-0", "" }, WindowUse::Windows).diagnostic;
    for (const char* word : { "-x:", "ALWAYSONTOP", "dragged" })
        EXPECT_TRUE(diagnostic.contains(QLatin1String(word))) << word;
}

TEST(ApplyWindowPlatformChoice, LastsUntilTheApplicationHasStarted)
{
    const DisplayEnvironment before = CurrentDisplayEnvironment();
    for (const QString& user : { QString(), QStringLiteral("minimal") }) {
        SCOPED_TRACE(user.toStdString());
        RestoreDisplayEnvironment({ user, "", "", "" });
        const DisplayEnvironment original = CurrentDisplayEnvironment();
        ApplyWindowPlatformChoice({ "xcb", "" });
        EXPECT_EQ(qEnvironmentVariable("QT_QPA_PLATFORM"), "xcb");
        RestoreDisplayEnvironment(original);
        EXPECT_EQ(qEnvironmentVariable("QT_QPA_PLATFORM"), user);
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"), !user.isEmpty());
    }
    RestoreDisplayEnvironment(before);
}

// The programs the host starts choose their own event loop, as the user set it.
TEST(ChooseQtEventLoop, LastsUntilTheApplicationHasStarted)
{
    const DisplayEnvironment before = CurrentDisplayEnvironment();
    for (const QString& user : { QString(), QStringLiteral("1") }) {
        SCOPED_TRACE(user.toStdString());
        RestoreDisplayEnvironment({ before.qpaPlatform, "", "", user });
        const DisplayEnvironment original = CurrentDisplayEnvironment();
        ChooseQtEventLoop();
        EXPECT_EQ(qEnvironmentVariable("QT_NO_GLIB"), "1");
        RestoreDisplayEnvironment(original);
        EXPECT_EQ(qEnvironmentVariable("QT_NO_GLIB"), user);
        EXPECT_EQ(qEnvironmentVariableIsSet("QT_NO_GLIB"), !user.isEmpty());
    }
    RestoreDisplayEnvironment(before);
}
