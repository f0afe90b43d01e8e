// The two packages, built by cpack from this build: the Debian package
// unpacked into a temporary root, and the per-user setup run in a temporary
// home the way the loader runs it.
#include "tests/desktop/PackageBuild.h"
#include "tests/support/RunningProgram.h"
#include <QFileInfo>
#include <QStandardPaths>
#include <csignal>
#include <optional>

TEST(Packaging, TheDesktopEntryIsValidAndTheFileTypeNamesBothLaunchDocuments)
{
    EXPECT_EQ(ValidationReport(SourcePath("packaging/zel.desktop")), "");

    // A data folder of its own, searched like the user's.
    QTemporaryDir dataHome;
    const QString mime = dataHome.path() + "/mime";
    QDir().mkpath(mime + "/packages");
    ASSERT_TRUE(QFile::copy(SourcePath("packaging/zel-mime.xml"), mime + "/packages/zel.xml"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // update-mime-database prints a note when its folder is not on the data search path. Without
    // this variable the check for empty output below would fail.
    environment.insert("XDG_DATA_HOME", dataHome.path());
    const RunResult update = RunProgram({ "update-mime-database", mime }, environment);
    EXPECT_EQ(update.exitCode, 0);
    EXPECT_EQ(update.errors.toStdString(), "");
    // A globs2 line reads weight:type:pattern. The searched text starts at the type, which leaves
    // the weight open.
    const QByteArray globs = ReadFile(mime + "/globs2");
    EXPECT_TRUE(globs.contains("application/x-moxlet:*.jub")) << globs.toStdString();
    EXPECT_TRUE(globs.contains("application/x-moxlet:*.zel")) << globs.toStdString();
    EXPECT_TRUE(ReadFile(mime + "/subclasses").contains("application/x-moxlet text/plain"));
}

TEST(Packaging, TheDebianPackageHoldsAProgramFolderThatRunsItsShippedMoxlet)
{
    QTemporaryDir packages;
    QTemporaryDir root;
    const QString deb = UnpackDebianPackage(packages.path(), root.path());
    ASSERT_FALSE(deb.isEmpty());
    const RunResult depends = RunProgram({ "dpkg-deb", "-f", deb, "Depends" }, QProcessEnvironment::systemEnvironment());
    for (const char* package : { "libqt6core6", "libqt6widgets6", "libcurl4", "qt6-qpa-plugins" })
        EXPECT_TRUE(depends.errors.contains(package)) << package << " in " << depends.errors.toStdString();

    const QStringList tree = TreeOf(root.path());
    for (const char* path : { "usr/lib/zel/ZEL", "usr/lib/zel/zeltool", "usr/lib/zel/libzeltransfer.so",
             "usr/lib/zel/libzelbrowser.so", "usr/lib/zel/Desktop/Demo.jub", "usr/lib/zel/Desktop/Demo.txt",
             "usr/lib/zel/Desktop/Demo.ico", "usr/lib/zel/examples/demo/demo.zel", "usr/share/mime/packages/zel.xml",
             "usr/share/applications/zel.desktop", "usr/share/icons/hicolor/scalable/apps/zel.svg", "usr/lib/zel/system-package",
             "usr/share/doc/zel/copyright", "usr/share/doc/zel/changelog.gz", "usr/share/doc/zel/moxlets.md.gz",
             "usr/share/man/man1/ZEL.1.gz", "usr/share/man/man1/ZELLoader.1.gz", "usr/share/man/man1/zeltool.1.gz" })
        EXPECT_TRUE(tree.contains(path)) << path;
    EXPECT_EQ(FixturesIn(tree), QStringList());
    for (const char* command : { "ZEL", "zeltool" })
        EXPECT_EQ(QFileInfo(root.path() + "/usr/bin/" + command).symLinkTarget(), root.path() + "/usr/lib/zel/" + command);
    EXPECT_EQ(ValidationReport(root.path() + "/usr/share/applications/zel.desktop"), "");

    QTemporaryDir home;
    const QProcessEnvironment terminal = TerminalEnvironment(home.path());
    const RunResult state
        = RunProgram({ root.path() + "/usr/bin/zeltool", "state", root.path() + "/usr/lib/zel/Desktop/Demo.jub" }, terminal);
    EXPECT_EQ(state.exitCode, 0) << state.errors.toStdString();
    EXPECT_TRUE(state.errors.contains("\"ZEL Demo\"")) << state.errors.toStdString();

    const RunResult install = RunProgram({ root.path() + "/usr/bin/ZEL", "-postinstall" }, terminal);
    EXPECT_EQ(install.exitCode, 0) << install.errors.toStdString();
    const QString shortcut = home.path() + "/Desktop/ZEL Demo.desktop";
    EXPECT_TRUE(ReadFile(shortcut).contains("\nURL=file://" + root.path().toUtf8() + "/usr/lib/zel/Desktop/Demo.jub\n"));
    EXPECT_EQ(ValidationReport(shortcut), "");
}

TEST(Packaging, ThePerUserSetupInstallsStartsTheHostReinstallsAndUninstallsWithoutATrace)
{
    QTemporaryDir packages;
    const QString setup = BuildPackage("STGZ", packages.path());
    ASSERT_FALSE(setup.isEmpty());

    QTemporaryDir home;
    QTemporaryDir elsewhere;
    QDir().mkpath(home.path() + "/Desktop");
    QProcessEnvironment environment = TerminalEnvironment(home.path());
    // The host the setup starts runs without a display; what the programs
    // write outside the home stays outside it.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("XDG_CACHE_HOME", elsewhere.path() + "/cache");
    environment.insert("XDG_RUNTIME_DIR", elsewhere.path());
    const QStringList before = TreeOf(home.path());

    QTemporaryDir documents;
    WriteFile(documents.filePath("doc.jub"), "moxlet.zel\r\n");
    WriteFile(documents.filePath("moxlet.zel"), "TITLE 'Started by the setup'\r\n");
    const RunResult first = RunProgram({ "sh", setup, "/SP-", "/VERYSILENT", "/pars=doc.jub" }, environment, documents.path());
    ASSERT_TRUE(first.finished);
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(first.errors.toStdString(), "") << "a very silent setup prints nothing";

    const QString programFolder = home.path() + "/.local/lib/ZEL";
    const QString data = home.path() + "/.local/share";
    const std::optional<RunningProgram> host = WaitForProgram(programFolder + "/ZEL");
    ASSERT_TRUE(host.has_value()) << "the setup started no host";
    EXPECT_EQ(host->arguments, QStringList({ "doc.jub" }));
    EXPECT_EQ(host->folder, documents.path());
    kill(host->pid, SIGKILL);

    for (const QString& path : { programFolder + "/ZEL", programFolder + "/uninstall", programFolder + "/Desktop/Demo.jub",
             data + "/mime/packages/zel.xml", data + "/icons/hicolor/scalable/apps/zel.svg",
             home.path() + "/Desktop/ZEL Demo.desktop" })
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
    const QString entry = data + "/applications/zel.desktop";
    EXPECT_EQ(ValidationReport(entry), "");
    // The path needs no quotes, so it has none: not every opener reads them.
    EXPECT_TRUE(ReadFile(entry).contains("\nExec=" + programFolder.toUtf8() + "/ZELLoader %f\n"))
        << ReadFile(entry).toStdString();
    EXPECT_TRUE(ReadFile(data + "/mime/globs2").contains("application/x-moxlet:*.jub"));

    // Over itself: the program folder is replaced, the uninstall list and the
    // data folder stay.
    WriteFile(programFolder + "/stale.txt", "from the older version");
    WriteFile(data + "/ZEL/kept.txt", "the user's");
    // The loader quotes the words; a loader that splits its command at
    // blanks hands them over in pieces.
    const RunResult second
        = RunProgram({ "sh", setup, "/sp-", "/VerySilent", "/PARS=\"doc.jub", "-x:5\"" }, environment, documents.path());
    EXPECT_EQ(second.exitCode, 0) << second.errors.toStdString();
    const std::optional<RunningProgram> again = WaitForProgram(programFolder + "/ZEL");
    ASSERT_TRUE(again.has_value()) << "the second setup started no host";
    EXPECT_EQ(again->arguments, QStringList({ "doc.jub", "-x:5" }));
    kill(again->pid, SIGKILL);
    EXPECT_FALSE(QFileInfo::exists(programFolder + "/stale.txt"));
    EXPECT_EQ(ReadFile(data + "/ZEL/kept.txt"), "the user's");
    const QByteArray line = (home.path() + "/Desktop/ZEL Demo.desktop\r\n").toUtf8();
    EXPECT_EQ(ReadFile(programFolder + "/uninsZEL.dat"), line + line);

    const RunResult uninstall = RunProgram({ programFolder + "/uninstall" }, environment);
    EXPECT_EQ(uninstall.exitCode, 0) << uninstall.errors.toStdString();
    EXPECT_EQ(TreeOf(home.path()), before);
}

TEST(Packaging, ThePerUserSetupRefusesArgumentsItDoesNotKnow)
{
    QTemporaryDir packages;
    const QString setup = BuildPackage("STGZ", packages.path());
    ASSERT_FALSE(setup.isEmpty());
    QTemporaryDir home;
    // Setup scripts made by cpack usually accept --prefix; this one has to refuse it.
    const RunResult run = RunProgram({ "sh", setup, "/SP-", "--prefix=/usr" }, TerminalEnvironment(home.path()));
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errors.contains("unknown argument: --prefix=/usr")) << run.errors.toStdString();
    // The refusal comes before anything is written. No desktop folder was made here, so the home
    // must be entirely empty.
    EXPECT_EQ(TreeOf(home.path()), QStringList());
}
