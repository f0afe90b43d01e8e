// The reference for Moxlet authors against the interpreter and the examples:
// every statement the interpreter knows has a section, every script shown is
// the example file the suite runs, and every link within it leads somewhere.
#include "host/interpreter/parseContent.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <map>

namespace {

const QString DocsFolder = QStringLiteral(ZEL_DOCS_DIR);
const QString ExamplesFolder = QStringLiteral(ZEL_EXAMPLES_DIR);
const QString ShownPrefix = QStringLiteral("```text ");

QString ReadText(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

QStringList ReferenceLines() { return ReadText(DocsFolder + "/moxlets.md").split('\n'); }

QStringList Headings()
{
    QStringList headings;
    bool inBlock = false;
    for (const QString& line : ReferenceLines()) {
        if (line.startsWith("```"))
            inBlock = !inBlock;
        else if (!inBlock && line.startsWith('#'))
            headings.append(line);
    }
    return headings;
}

// The anchor a heading gets: lower case, punctuation dropped, blanks become
// hyphens.
QString Anchor(const QString& heading)
{
    QString text = heading;
    text.remove(QRegularExpression("^#+\\s*"));
    QString anchor;
    for (const QChar c : text.toLower()) {
        if (c.isLetterOrNumber() || c == '-' || c == '_')
            anchor += c;
        else if (c == ' ')
            anchor += '-';
    }
    return anchor;
}

// The scripts the reference shows, by the example file they name.
std::map<QString, QString> ShownFiles()
{
    std::map<QString, QString> shown;
    QString file;
    QString content;
    bool inShown = false;
    bool inOther = false;
    for (const QString& line : ReferenceLines()) {
        if (inShown && line == "```") {
            shown[file] = content;
            inShown = false;
        } else if (inShown) {
            content += line + '\n';
        } else if (line.startsWith("```")) {
            inOther = !inOther && !line.startsWith(ShownPrefix);
            if (line.startsWith(ShownPrefix)) {
                inShown = true;
                file = line.mid(ShownPrefix.size()).trimmed();
                content.clear();
            }
        }
    }
    EXPECT_FALSE(inShown || inOther) << "a code block of the reference is not closed";
    return shown;
}

// The script a launch document names: its first item, quoted or up to the
// first comma or line end.
QString ScriptNamed(const QString& launchDocument)
{
    const QString first = launchDocument.section('\n', 0, 0).trimmed();
    if (first.startsWith('"'))
        return first.section('"', 1, 1);
    return first.section(',', 0, 0).trimmed();
}

TEST(Reference, HasASectionForEveryStatementOfTheInterpreter)
{
    const QStringList keywords = StatementKeywords();
    ASSERT_FALSE(keywords.isEmpty());
    const QStringList headings = Headings();
    for (const QString& keyword : keywords) {
        const QString quoted = '`' + keyword + '`';
        const bool found = std::any_of(headings.begin(), headings.end(), [&](const QString& h) { return h.contains(quoted); });
        EXPECT_TRUE(found) << keyword.toStdString() << " has no section of its own in docs/moxlets.md";
    }
}

// The manual page, which is installed where the reference is not, names
// every statement too.
TEST(Reference, ManualPageNamesEveryStatementOfTheInterpreter)
{
    const QString manual = ReadText(DocsFolder + "/man/ZEL.1");
    for (const QString& keyword : StatementKeywords())
        EXPECT_TRUE(manual.contains(QRegularExpression("\\b" + keyword + "\\b"))) << keyword.toStdString() << " is not in ZEL(1)";
}

TEST(Reference, ShowsEachExampleScriptAsTheSuiteRunsIt)
{
    const std::map<QString, QString> shown = ShownFiles();
    const QString sourceFolder = QDir(ExamplesFolder + "/../..").canonicalPath() + '/';
    for (const auto& [file, content] : shown)
        EXPECT_EQ(content.toStdString(), ReadText(sourceFolder + file).toStdString()) << file.toStdString();

    // Every example's own script is shown; files it includes or opens
    // besides need not be.
    int count = 0;
    for (const QString& name : QDir(ExamplesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString launch = ExamplesFolder + "/" + name + "/launch.txt";
        if (!QFileInfo::exists(launch))
            continue;
        ++count;
        const QString file = "examples/reference/" + name + "/" + ScriptNamed(ReadText(launch));
        EXPECT_TRUE(shown.count(file)) << file.toStdString() << " is not shown in docs/moxlets.md";
    }
    EXPECT_GT(count, 0);
}

TEST(Reference, LinksWithinItLeadToItsSections)
{
    QSet<QString> anchors;
    for (const QString& heading : Headings())
        anchors.insert(Anchor(heading));
    const QRegularExpression link("\\]\\(#([^)]+)\\)");
    for (const QString& line : ReferenceLines()) {
        for (const QRegularExpressionMatch& match : link.globalMatch(line))
            EXPECT_TRUE(anchors.contains(match.captured(1))) << "no section for the link #" << match.captured(1).toStdString();
    }
}

} // namespace
