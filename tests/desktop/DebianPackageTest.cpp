// The Debian package as Debian's own tools and users see it: lintian's
// verdict, the documentation where Debian keeps it, and the mark of a
// system installation that only this package lays down.
#include "tests/desktop/PackageBuild.h"
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

QString Decompressed(const QString& file)
{
    const RunResult gunzip = RunProgram({ "gzip", "-dc", file }, QProcessEnvironment::systemEnvironment());
    return gunzip.exitCode == 0 ? gunzip.errors : QString();
}

// The manual page as man shows it, as plain text: without the overstrikes
// that make bold and underlined letters on a terminal.
QString RenderedPage(const QString& page)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MANWIDTH", "80");
    return RunProgram({ "man", "-l", "-P", "cat", page }, environment).errors.remove(QRegularExpression(".\x08"));
}

}

TEST(DebianPackage, LintianFindsNoErrorAndTheDocumentationIsWhereDebianKeepsIt)
{
    if (QStandardPaths::findExecutable("lintian").isEmpty())
        GTEST_SKIP() << "lintian is not installed (scripts/setup.sh installs it)";
    QTemporaryDir packages;
    QTemporaryDir root;
    const QString deb = UnpackDebianPackage(packages.path(), root.path());
    ASSERT_FALSE(deb.isEmpty());

    const RunResult lintian
        = RunProgram({ "lintian", "--tag-display-limit", "0", deb }, QProcessEnvironment::systemEnvironment());
    ASSERT_TRUE(lintian.finished);
    QStringList errors;
    for (const QString& line : lintian.errors.split('\n')) {
        if (line.startsWith("E: "))
            errors.append(line);
    }
    EXPECT_EQ(errors, QStringList()) << lintian.errors.toStdString();

    const QString doc = root.path() + "/usr/share/doc/zel/";
    const QString version
        = RunProgram({ "dpkg-deb", "-f", deb, "Version" }, QProcessEnvironment::systemEnvironment()).errors.trimmed();
    EXPECT_TRUE(Decompressed(doc + "changelog.gz").startsWith("zel (" + version + ") "))
        << Decompressed(doc + "changelog.gz").toStdString();
    EXPECT_TRUE(ReadFile(doc + "copyright").contains("Copyright"));
    EXPECT_EQ(Decompressed(doc + "moxlets.md.gz").toUtf8(), ReadFile(SourcePath("docs/moxlets.md")));

    const QString manual = root.path() + "/usr/share/man/man1/";
    for (const char* page : { "ZEL.1.gz", "ZELLoader.1.gz", "zeltool.1.gz" }) {
        SCOPED_TRACE(page);
        const QString text = RenderedPage(manual + page);
        EXPECT_TRUE(text.contains("NAME")) << text.toStdString();
        EXPECT_TRUE(text.contains("SEE ALSO")) << text.toStdString();
    }
    EXPECT_TRUE(RenderedPage(manual + "ZELLoader.1.gz").contains("two adjacent blanks"));
}

// The system package's folder is marked, so that its loader leaves updates
// to the system; an install of the build's tree is no system installation
// (nor is the per-user setup's, which its own test looks at).
TEST(DebianPackage, OnlyTheDebianPackageMarksItsProgramFolderAsASystemInstallation)
{
    QTemporaryDir packages;
    QTemporaryDir root;
    const QString deb = UnpackDebianPackage(packages.path(), root.path());
    ASSERT_FALSE(deb.isEmpty());
    EXPECT_TRUE(QFileInfo(root.path() + "/usr/lib/zel/system-package").isFile());

    // Whoever runs it, root included, the marked folder gets no uninstall
    // list: apt would leave it behind on a purge.
    QTemporaryDir home;
    const QProcessEnvironment terminal = TerminalEnvironment(home.path());
    ASSERT_EQ(RunProgram({ root.path() + "/usr/bin/ZEL", "-postinstall" }, terminal).exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(root.path() + "/usr/lib/zel/uninsZEL.dat"));
    EXPECT_EQ(ReadFile(home.path() + "/.local/share/ZEL/uninsZEL.dat"), (home.path() + "/Desktop/ZEL Demo.desktop\r\n").toUtf8());
    ASSERT_EQ(RunProgram({ root.path() + "/usr/bin/ZEL", "-preuninstall" }, terminal).exitCode, 0);
    EXPECT_EQ(TreeOf(home.path() + "/Desktop"), QStringList());
    EXPECT_FALSE(QFileInfo::exists(home.path() + "/.local/share/ZEL"));

    QTemporaryDir installed;
    const RunResult install
        = RunProgram({ "cmake", "--install", qEnvironmentVariable("ZEL_BUILD_DIR"), "--prefix", installed.path() },
            QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(install.exitCode, 0) << install.errors.toStdString();
    EXPECT_TRUE(QFileInfo(installed.path() + "/lib/zel/ZEL").isFile());
    EXPECT_FALSE(QFileInfo::exists(installed.path() + "/lib/zel/system-package"));
}
