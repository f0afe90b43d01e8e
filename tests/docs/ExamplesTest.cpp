// Every example of the reference for Moxlet authors, run through the real
// zeltool: it must leave no diagnostic, show no message, keep stderr free of
// anything but zeltool's own reports, and end in the state its "expect" file
// names.
#include "tests/docs/ZeltoolRun.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

const QString ExamplesFolder = QStringLiteral(ZEL_EXAMPLES_DIR);

// The folders that hold a launch document.
std::vector<std::string> ExampleNames()
{
    std::vector<std::string> names;
    for (const QString& name : QDir(ExamplesFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFileInfo::exists(ExamplesFolder + "/" + name + "/launch.txt"))
            names.push_back(name.toStdString());
    }
    return names;
}

std::optional<QString> ReadText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

// A step into the JSON: a member of an object, an element of an array by its
// number, or the element of an array whose "name" is the step.
QJsonValue Step(const QJsonValue& value, const QString& step)
{
    if (value.isObject())
        return value.toObject().value(step);
    if (!value.isArray())
        return QJsonValue::Undefined;
    const QJsonArray array = value.toArray();
    bool isNumber = false;
    const int index = step.toInt(&isNumber);
    if (isNumber)
        return index >= 0 && index < array.size() ? array.at(index) : QJsonValue(QJsonValue::Undefined);
    for (const QJsonValue& element : array) {
        if (element.toObject().value("name").toString() == step)
            return element;
    }
    return QJsonValue::Undefined;
}

QJsonValue At(const QJsonObject& state, const QString& path)
{
    QJsonValue value = state;
    for (const QString& step : path.split('.'))
        value = Step(value, step);
    return value;
}

std::string Text(const QJsonValue& value)
{
    if (value.isUndefined())
        return "(missing)";
    return QJsonDocument(QJsonArray { value }).toJson(QJsonDocument::Compact).toStdString();
}

struct Expectation {
    QString path;
    QJsonValue value;
};

// "path = value" a line, the value in JSON; "EXAMPLE" in it stands for the
// example's folder. Blank lines and "#" lines are skipped.
std::vector<Expectation> ReadExpectations(const QString& text, const QString& folder)
{
    std::vector<Expectation> expectations;
    for (const QString& line : text.split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        const qsizetype equals = trimmed.indexOf(" = ");
        if (equals < 0) {
            ADD_FAILURE() << "expect line without \" = \": " << trimmed.toStdString();
            continue;
        }
        QString valueText = trimmed.mid(equals + 3);
        valueText.replace("EXAMPLE", folder);
        const QJsonDocument document = QJsonDocument::fromJson(("[" + valueText + "]").toUtf8());
        if (!document.isArray() || document.array().size() != 1) {
            ADD_FAILURE() << "expect value is no JSON value: " << valueText.toStdString();
            continue;
        }
        expectations.push_back({ trimmed.left(equals), document.array().at(0) });
    }
    return expectations;
}

QStringList ToolArguments(const QString& folder)
{
    QStringList arguments { "state" };
    if (QFileInfo::exists(folder + "/zeltool-events"))
        arguments << "--events" << folder + "/zeltool-events";
    arguments << "--" << folder + "/launch.txt";
    if (const std::optional<QString> words = ReadText(folder + "/zeltool-words"))
        arguments << words->split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    return arguments;
}

class ReferenceExample : public ::testing::TestWithParam<std::string> { };

TEST_P(ReferenceExample, RunsCleanlyToItsExpectedState)
{
    const QString folder = ExamplesFolder + "/" + QString::fromStdString(GetParam());
    const std::optional<QString> expectText = ReadText(folder + "/expect");
    ASSERT_TRUE(expectText) << "every example names its expected state in an \"expect\" file";

    const ZeltoolHome home;
    const ZeltoolRun run = RunZeltool(ToolArguments(folder), home);
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    EXPECT_EQ(Text(run.state.value("diagnostics")), "[[]]");
    EXPECT_EQ(Text(run.state.value("messages")), "[[]]");
    EXPECT_EQ(run.errors.toStdString(), "");

    for (const Expectation& expectation : ReadExpectations(*expectText, folder))
        EXPECT_EQ(Text(At(run.state, expectation.path)), Text(expectation.value)) << expectation.path.toStdString();

    // The Moxlet a NEW opens runs as cleanly, from the words it was given.
    for (const QJsonValue& process : run.state.value("processes").toArray()) {
        QStringList words { "state", "--" };
        for (const QJsonValue& word : process.toObject().value("arguments").toArray())
            words.append(word.toString());
        const ZeltoolRun opened = RunZeltool(words, home);
        ASSERT_EQ(opened.exitCode, 0) << opened.errors.toStdString();
        EXPECT_EQ(Text(opened.state.value("diagnostics")), "[[]]") << words.join(' ').toStdString();
        EXPECT_EQ(Text(opened.state.value("messages")), "[[]]") << words.join(' ').toStdString();
        EXPECT_EQ(Text(opened.state.value("ended")), "[false]") << words.join(' ').toStdString();
    }
}

std::string ExampleTestName(const ::testing::TestParamInfo<std::string>& example) { return example.param; }

INSTANTIATE_TEST_SUITE_P(Examples, ReferenceExample, ::testing::ValuesIn(ExampleNames()), ExampleTestName);

TEST(ReferenceExamples, AreThere) { EXPECT_GE(ExampleNames().size(), 1u); }

} // namespace
