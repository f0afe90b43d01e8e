/*
 * ShowParseError is run against a recording message box, which shows that line and message are
 * joined by a blank line.
 */
#include "host/script/ParseError.h"
#include "platform/MessageBox.h"

#include <gtest/gtest.h>

namespace {

TEST(ParseErrorTest, ShowsLineAndMessageInParseErrorBox)
{
    RecordingMessageBoxService messages;

    ShowParseError(messages, "WIDGET okButton", "Unknown object type");

    // Must stop the test on failure, since front() needs an element.
    ASSERT_EQ(messages.messages().size(), 1u);
    const RecordingMessageBoxService::Message& shown = messages.messages().front();
    EXPECT_EQ(shown.title, "Parse Error");
    EXPECT_EQ(shown.text, "WIDGET okButton\n\nUnknown object type");
    EXPECT_EQ(shown.icon, MessageIcon::Exclamation);
}

} // namespace
