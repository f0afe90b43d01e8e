// Every Moxlet that ships with the program runs through the real zeltool
// without a diagnostic or a message: the launch documents of the Desktop
// folder and every launch document under examples/, laid out as the
// program folder holds them.
#include "tests/docs/ZeltoolRun.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

const QString SourceFolder = QStringLiteral(ZEL_SOURCE_FOLDER);

bool CopyTree(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString target = to + "/" + QDir(from).relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

// The program folder's Desktop and examples, as the installation lays them
// out: the Desktop documents name the examples relative to themselves.
const QString& ProgramFolder()
{
    static const QTemporaryDir folder;
    static const bool copied = CopyTree(SourceFolder + "/packaging/Desktop", folder.path() + "/Desktop")
        && CopyTree(SourceFolder + "/examples", folder.path() + "/examples");
    EXPECT_TRUE(copied);
    static const QString path = folder.path();
    return path;
}

// The Desktop folder's launch documents (its .txt files are the companions
// that title their shortcuts) and every launch document of the examples.
std::vector<std::string> LaunchDocuments()
{
    std::vector<std::string> documents;
    for (const QString& name : QDir(SourceFolder + "/packaging/Desktop").entryList({ "*.jub", "*.zel" }, QDir::Files, QDir::Name))
        documents.push_back(("Desktop/" + name).toStdString());
    QDirIterator examples(SourceFolder + "/examples", { "*.txt" }, QDir::Files, QDirIterator::Subdirectories);
    while (examples.hasNext())
        documents.push_back(("examples/" + QDir(SourceFolder + "/examples").relativeFilePath(examples.next())).toStdString());
    std::sort(documents.begin(), documents.end());
    return documents;
}

// A reference example runs with the actions and words it names, as the
// reference shows it.
QStringList CheckArguments(const QString& document)
{
    const QString folder = QFileInfo(document).path();
    QStringList arguments { "check" };
    if (QFileInfo::exists(folder + "/zeltool-events") && document.endsWith("/launch.txt"))
        arguments << "--events" << folder + "/zeltool-events";
    arguments << "--" << document;
    QFile words(folder + "/zeltool-words");
    if (document.endsWith("/launch.txt") && words.open(QIODevice::ReadOnly))
        arguments << QString::fromUtf8(words.readAll()).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    return arguments;
}

class ShippedMoxlet : public ::testing::TestWithParam<std::string> { };

TEST_P(ShippedMoxlet, RunsWithoutADiagnosticOrAMessage)
{
    const QString document = ProgramFolder() + "/" + QString::fromStdString(GetParam());
    const ZeltoolHome home;
    const ZeltoolRun run = RunZeltool(CheckArguments(document), home);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString() << run.errors.toStdString();
    EXPECT_EQ(run.output.toStdString(), "");
}

std::string DocumentTestName(const ::testing::TestParamInfo<std::string>& document)
{
    return QString::fromStdString(document.param).replace(QRegularExpression("[^A-Za-z0-9]"), "_").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shipped, ShippedMoxlet, ::testing::ValuesIn(LaunchDocuments()), DocumentTestName);

// The Desktop folder and the examples beside the reference's are all there.
TEST(ShippedMoxlets, IncludeTheDesktopDocumentsAndTheDemos)
{
    const std::vector<std::string> documents = LaunchDocuments();
    for (const char* document : { "Desktop/Demo.jub", "examples/alpha/alpha.txt", "examples/demo/bitmap.txt" })
        EXPECT_NE(std::find(documents.begin(), documents.end(), document), documents.end()) << document;
}

} // namespace
