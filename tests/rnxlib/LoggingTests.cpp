// The library's logger and its threshold.
#include "RnxTestSupport.h"

#include "rnx/Logging.h"
#include "support/ProcessState.h"

namespace {

// The minimum level is shared by the whole process. Without the reset, a level of 6 set by one
// test would drop lines that a later test waits for.
class LoggingTest : public testsupport::ProcessStateTest {
protected:
    void TearDown() override { logging::SetMinLogLevel(0); ProcessStateTest::TearDown(); }
};

TEST_F(LoggingTest, EmitsTheStreamedTextOnceWhenDestroyed)
{
    rnxtest::LogCapture log;
    {
        logging::LogMessage message("/src/pt_ui_module/frame/CVPTUI.mm", 120, 5);
        message << "Assert failed: " << "!g_pPTUI" << ". ";
        message.stream() << "";
        // Nothing reaches the sink while the message is alive. The closing brace destroys it, and
        // that sends the line.
        EXPECT_TRUE(log.lines().empty());
    }
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message, "Assert failed: !g_pPTUI. ");
    EXPECT_EQ(log.lines()[0].severity, 5);
    // The category is the file name without folder and extension, here "CVPTUI" from "CVPTUI.mm".
    EXPECT_EQ(log.lines()[0].category, "CVPTUI");
}

TEST_F(LoggingTest, LinesBelowTheMinimumLevelAreDropped)
{
    rnxtest::LogCapture log;
    logging::SetMinLogLevel(5);
    EXPECT_EQ(logging::GetMinLogLevel(), 5);
    // Each temporary is destroyed at its semicolon, so it is judged by the level in force there: 4
    // is below 5 and dropped, while 5 equals it and is kept.
    logging::LogMessage("a.cpp", 1, 4) << "dropped";
    logging::LogMessage("a.cpp", 1, 5) << "kept";
    logging::SetMinLogLevel(6);
    logging::LogMessage("a.cpp", 1, 5) << "dropped too";
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].message, "kept");
}

TEST_F(LoggingTest, NullTextAndOddFileNamesAreHarmless)
{
    rnxtest::LogCapture log;
    logging::LogMessage(nullptr, 0, 3) << static_cast<const char*>(nullptr) << 42;
    logging::LogMessage("", 0, 3) << "x";
    logging::LogMessage(".hidden", 0, 3) << "y";
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0].category, "rnxlib");
    EXPECT_EQ(log.lines()[0].message, "42");
    EXPECT_EQ(log.lines()[1].category, "rnxlib");
    // A dot at the very start does not begin an extension. Cutting there would leave an empty
    // category.
    EXPECT_EQ(log.lines()[2].category, ".hidden");
}

} // namespace
