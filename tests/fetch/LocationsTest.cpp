/*
 * Pins down how locations are told apart and put together, with tables of input and expected
 * result. The tests cover joining a base folder and a location, cutting a path down to its folder,
 * deciding whether a path names a local file, and reading the online state.
 */
#include "host/fetch/Locations.h"

#include "tests/fetch/TestHost.h"

TEST(ResolveLocation, PutsTheBaseFolderBeforeRelativeLocationsOnly)
{
    struct Case {
        QString base;
        QString text;
        QString expected;
    };
    // A drive letter, a leading slash or a known scheme in either case makes a location absolute.
    // A network share and an unknown scheme such as httpsx count as relative. The text is joined
    // as it stands: "..", backslashes and letter case stay.
    const std::vector<Case> cases = {
        { "/m/", "img/a.gif", "/m/img/a.gif" },
        { "/m/", "img\\A.gif", "/m/img\\A.gif" },
        { "/m/", "../up.gif", "/m/../up.gif" },
        { "/m/", "C:\\x\\a.gif", "C:\\x\\a.gif" },
        { "/m/", "/abs/a.gif", "/abs/a.gif" },
        { "/m/", "HTTP://h/a.gif", "HTTP://h/a.gif" },
        { "/m/", "ftp://h/a.gif", "ftp://h/a.gif" },
        { "/m/", "\\\\server\\share\\a.gif", "/m/\\\\server\\share\\a.gif" },
        { "/m/", "https://h/a.gif", "https://h/a.gif" },
        { "/m/", "HTTPS://h/a.gif", "HTTPS://h/a.gif" },
        { "/m/", "httpsx://h/a.gif", "/m/httpsx://h/a.gif" },
        { "http://h/d/", "a.gif", "http://h/d/a.gif" },
        { "", "a.gif", "a.gif" },
        { "/m/", "", "/m/" },
    };
    TestHost t;
    for (const Case& c : cases) {
        t.host.baseFolder = c.base;
        EXPECT_EQ(ResolveLocation(t.host, c.text), c.expected) << c.text.toStdString();
    }
}

TEST(FolderOf, KeepsTheTextUpToTheLastSeparator)
{
    // Slash and backslash both separate, and whichever comes last decides. Without a separator the
    // folder is empty.
    const std::vector<std::pair<QString, QString>> cases = {
        { "/a/b/c.zel", "/a/b/" },
        { "C:\\a\\b.zel", "C:\\a\\" },
        { "/a/shapes\\clock.zel", "/a/shapes\\" },
        { "http://h/x/y.zel", "http://h/x/" },
        { "plain.zel", "" },
        { "", "" },
        { "/", "/" },
    };
    for (const auto& [path, folder] : cases)
        EXPECT_EQ(FolderOf(path), folder) << path.toStdString();
}

TEST(LocalFileExists, ListsOnlyPlainVisibleLocalFiles)
{
    TestHost t;
    const QString file = t.write("Sub/Clock.zel", "x");
    t.write("Sub/.hidden", "x");
    // Letter case and the kind of separator do not matter. A web scheme before an existing path
    // still makes it not local.
    const std::vector<std::pair<QString, bool>> cases = {
        { file, true },
        { t.moxletFolder() + "sub\\CLOCK.ZEL", true },
        { t.moxletFolder() + "Sub", false },
        { t.moxletFolder() + "Sub/.hidden", false },
        { t.moxletFolder() + "Sub/missing.zel", false },
        { "http:" + file, false },
        { "HTTPS:" + file, false },
        { "", false },
    };
    for (const auto& [path, exists] : cases)
        EXPECT_EQ(LocalFileExists(path), exists) << path.toStdString();
}

TEST(IsOnline, FollowsTheNetworkState)
{
    TestHost t;
    // A TestHost starts offline.
    EXPECT_FALSE(IsOnline(t.host));
    t.network.setOnline(true);
    EXPECT_TRUE(IsOnline(t.host));
}
