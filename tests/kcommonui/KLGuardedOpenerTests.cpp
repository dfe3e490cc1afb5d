// The guarded opener of what a chat message carries: its decision by scheme,
// file kind and sender, and what reaches the workspace for each decision,
// through a question or not.
#include "KCommonUIFixture.h"

#include "KCommonUI/KLGuardedOpener.h"

#include "ns/Alert.h"
#include "ns/ModalResponder.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"

#include "support/TempFolder.h"

#include <fstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using OpenerDecision = KLGuardedOpener::Decision;
using OpenerEventKind = ns::WorkspaceEvent::Kind;

// A guarded opener is checked first as a pure decision on an address or path, then by what arrives
// at a recording workspace backend. The workspace is a shared object, so the fixture resets it
// before and after each test and takes the recorder from it after the reset. Questions are
// answered by a handler the test installs or, for the default sheet, by a modal responder. The
// temporary folder supplies real files where the executable bit or the recorded path matters.
class KLGuardedOpenerTest : public kcommonui_fixture::UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        ns::Workspace::shared().resetForTesting();
        recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        // A failed assertion here keeps the test body from running, so the tests can use the
        // recorder without checking it.
        ASSERT_TRUE(recorder);
    }
    void TearDown() override
    {
        // A responder installed by a test captures that test's locals by reference, so it must be
        // gone once the body has ended.
        ns::ModalResponder::set(nullptr);
        ns::Workspace::shared().resetForTesting();
        UITest::TearDown();
    }
    std::string writeFile(const std::string& name, bool executable)
    {
        const std::string path = dir.path() + "/" + name;
        // The stream is a temporary and closes at the end of the statement, so the content is
        // written before the mode changes.
        std::ofstream(path) << "x";
        if (executable)
            ::chmod(path.c_str(), 0755);
        return path;
    }

    ns::Ref<ns::RecordingWorkspaceBackend> recorder;
    testsupport::TempFolder dir;
};

TEST_F(KLGuardedOpenerTest, DecidesByWhatAndWhose)
{
    // fromOthers is true for something another person sent and false for one's own; the same
    // address can give different decisions for the two.
    struct Case {
        const char* url;
        bool fromOthers;
        OpenerDecision decision;
    };
    // The pairs show what the sender changes: a meeting link goes from AskJoinMeeting to
    // JoinMeeting, a file address from Never to Ask, and the corvaneapp scheme likewise, while
    // javascript is refused for both. Schemes compare without regard to case, as the HTTP and
    // JavaScript rows show. Web addresses with a user part, without a host, or with a space or
    // line break in them are refused.
    const Case cases[] = {
        {"https://example.com/a", true, OpenerDecision::Open},
        {"HTTP://example.com", true, OpenerDecision::Open},
        {"mailto:ann@example.com", true, OpenerDecision::Open},
        {"https://corvane.example/j/845123456", true, OpenerDecision::AskJoinMeeting},
        {"https://corvane.example/j/845123456", false, OpenerDecision::JoinMeeting},
        {"https://user@example.com/", true, OpenerDecision::Never},
        {"https://", true, OpenerDecision::Never},
        {"file:///etc/passwd", true, OpenerDecision::Never},
        {"file:///tmp/mine.txt", false, OpenerDecision::Ask},
        {"ftp://example.com/f", true, OpenerDecision::Ask},
        {"tel:+15551234567", true, OpenerDecision::Ask},
        {"corvaneapp://join?x", true, OpenerDecision::Never},
        {"corvaneapp://join?x", false, OpenerDecision::Ask},
        {"javascript:alert(1)", true, OpenerDecision::Never},
        {"JavaScript:alert(1)", false, OpenerDecision::Never},
        {"data:text/html,<b>x</b>", false, OpenerDecision::Never},
        {"no scheme", true, OpenerDecision::Never},
        {"", false, OpenerDecision::Never},
        {"https://exa mple.com", true, OpenerDecision::Never},
        {"https://example.com/\n", false, OpenerDecision::Never},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KLGuardedOpener::decisionForURL(c.url, c.fromOthers), c.decision) << c.url << " " << c.fromOthers;

    // The name has no extension, so only the executable bit can make this file count as runnable.
    const std::string script = writeFile("tool", true);
    EXPECT_EQ(KLGuardedOpener::decisionForFile("/tmp/report.pdf", true), OpenerDecision::Open);
    // Kinds are told by extension, and a trailing slash does not hide one: "/tmp/Tool.app/" is
    // treated as "/tmp/Tool.app".
    for (const std::string& runnable :
         {std::string("/tmp/setup.sh"), std::string("/tmp/Tool.app"), std::string("/tmp/Tool.app/"),
          std::string("/tmp/install.pkg"), std::string("/tmp/thing.deb"), std::string("/tmp/x.AppImage"), script})
        EXPECT_EQ(KLGuardedOpener::decisionForFile(runnable, true), OpenerDecision::Reveal) << runnable;
    EXPECT_EQ(KLGuardedOpener::decisionForFile("/tmp/setup.sh", false), OpenerDecision::Open);
    // A path must be absolute even when the file is one's own; relative and empty paths are
    // refused.
    EXPECT_EQ(KLGuardedOpener::decisionForFile("relative/path", false), OpenerDecision::Never);
    EXPECT_EQ(KLGuardedOpener::decisionForFile("", false), OpenerDecision::Never);
}

TEST_F(KLGuardedOpenerTest, EachDecisionReachesTheWorkspaceOnlyAsItSays)
{
    auto opener = ns::make<KLGuardedOpener>();
    std::vector<std::string> questions, addresses, joined;
    bool agree = false;
    // The answer is given inside the handler, so openURL can already return the outcome. Since
    // agree is captured by reference, changing it between calls changes the next answer.
    opener->setAskHandler([&](const std::string& question, const std::string& address, std::function<void(bool)> answer) {
        questions.push_back(question);
        addresses.push_back(address);
        answer(agree);
    });
    bool joins = true;
    // The return value tells the opener whether the meeting was taken; false makes it fall back to
    // opening the address.
    opener->setJoinMeetingHandler([&](const std::string& url) {
        joined.push_back(url);
        return joins;
    });

    EXPECT_TRUE(opener->openURL("https://example.com/a", true));
    EXPECT_FALSE(opener->openURL("file:///etc/passwd", true));
    EXPECT_FALSE(opener->openURL("corvaneapp://x", true));
    EXPECT_TRUE(questions.empty()) << "a plain web link or a refused one asks nothing";
    EXPECT_EQ(recorder->openedURLs(), std::vector<std::string>{"https://example.com/a"});

    // Another scheme asks, showing the address; only a yes opens it.
    EXPECT_FALSE(opener->openURL("ftp://example.com/f", true));
    agree = true;
    EXPECT_TRUE(opener->openURL("ftp://example.com/f", true));
    // Two entries for two calls: the refused one was asked as well, while only the agreed one is
    // among the opened addresses.
    EXPECT_EQ(addresses, (std::vector<std::string>{"ftp://example.com/f", "ftp://example.com/f"}));
    EXPECT_EQ(recorder->openedURLs(), (std::vector<std::string>{"https://example.com/a", "ftp://example.com/f"}));

    // My own meeting link joins at once; someone else's asks first; a link
    // the module cannot join opens as a page.
    questions.clear();
    EXPECT_TRUE(opener->openURL("https://corvane.example/j/845123456", false));
    EXPECT_TRUE(questions.empty());
    agree = false;
    EXPECT_FALSE(opener->openURL("https://corvane.example/j/111222333", true));
    EXPECT_EQ(questions.size(), 1u);
    // Still only the first link: after a no, the join handler is not called at all.
    EXPECT_EQ(joined, std::vector<std::string>{"https://corvane.example/j/845123456"});
    joins = false;
    agree = true;
    // The yes leads to the join handler, which now returns false, and the link goes to the
    // workspace. The call still returns true because the page was opened.
    EXPECT_TRUE(opener->openURL("https://corvane.example/j/111222333", true));
    EXPECT_EQ(recorder->openedURLs().back(), "https://corvane.example/j/111222333");

    // Files: someone else's runnable file is only shown, my own opens.
    recorder->clearEvents();
    // Written without the executable bit, so the extension alone decides that someone else's copy
    // is only revealed.
    const std::string script = writeFile("run.sh", false);
    const std::string pdf = writeFile("notes.pdf", false);
    EXPECT_TRUE(opener->openFile(script, true));
    EXPECT_TRUE(opener->openFile(pdf, true));
    EXPECT_TRUE(opener->openFile(script, false));
    // A relative path returns false and leaves no event, which is why three events follow from
    // four calls.
    EXPECT_FALSE(opener->openFile("notes.pdf", false));
    const auto events = recorder->events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, OpenerEventKind::ShowInFileViewer);
    // A reveal carries its path in arguments, whereas an opened file carries it in target.
    EXPECT_EQ(events[0].arguments, std::vector<std::string>{script});
    EXPECT_EQ(events[1].kind, OpenerEventKind::OpenFile);
    EXPECT_EQ(events[1].target, pdf);
    EXPECT_EQ(events[2].kind, OpenerEventKind::OpenFile);
    EXPECT_EQ(events[2].target, script);
}

TEST_F(KLGuardedOpenerTest, TheDefaultQuestionIsASheetShowingTheAddressAndWithoutAWindowNothingOpens)
{
    auto opener = ns::make<KLGuardedOpener>();
    EXPECT_FALSE(opener->openURL("tel:+15551234567", true)) << "no window to ask over";
    EXPECT_TRUE(recorder->openedURLs().empty());

    auto window = ns::make<ns::Window>(ns::Rect(100, 100, 600, 400), ns::WindowStyleMask::Titled);
    // The reference held here owns the window; without this, close would release it a second time.
    window->setReleasedWhenClosed(false);
    window->makeKeyAndOrderFront();
    // The window is asked for through a callback, so it can be supplied after the opener was made.
    opener->setWindowForQuestions([&window]() { return window.get(); });
    std::vector<std::string> shown;
    std::string button = "Cancel";
    // Reads button at each request, so one responder presses Cancel first and Open later. The
    // texts are collected only for requests that carry an alert.
    ns::ModalResponder::set([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
        if (request.alert)
            shown.push_back(request.alert->messageText() + " | " + request.alert->informativeText());
        return request.buttonWithTitle(button);
    });
    // The return value is not used here: the outcome is read from the workspace after the run loop
    // has had 0.1 seconds to deal with the sheet.
    opener->openURL("tel:+15551234567", true);
    ns::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(recorder->openedURLs().empty());
    button = "Open";
    opener->openURL("tel:+15551234567", true);
    ns::RunLoop::main().runFor(0.1);
    EXPECT_EQ(recorder->openedURLs(), std::vector<std::string>{"tel:+15551234567"});
    // Both calls put up a sheet, the cancelled one included; a no is not remembered for the same
    // address.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Open this link with another application? | tel:+15551234567");
    window->close();
}

} // namespace
