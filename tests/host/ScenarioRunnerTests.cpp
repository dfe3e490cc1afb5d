// Scenario steps against the host with the real module, in virtual time.
#include "HostTestFixture.h"

#include "ScenarioRunner.h"
#include "ScenarioWords.h"

#include "core/ICVPTAppAPI.h"

#include "hid/HIDManager.h"
#include "hid/SimulatedHIDBackend.h"
#include "ns/Accessibility.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/DraggingSession.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/NotificationCenter.h"
#include "ns/Pasteboard.h"
#include "ns/RunLoop.h"
#include "ns/SavePanel.h"
#include "ns/ScreenReader.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"
#include "ns/Timer.h"
#include "ns/TrackingArea.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/Workspace.h"
#include "support/TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace hosttest {
namespace {


// A view that notes the pointer events it gets: type, click count and where
// (in its window).
class ScenarioPad : public ns::View {
public:
    using ns::View::View;
    // One pointer event, copied out by value, so the tests can read it after the handler has
    // returned and the event itself is out of reach.
    struct Seen {
        ns::EventType type;
        int clicks;
        ns::Point at;
    };
    // Each override records its event and stops there. The pad overrides neither mouseExited nor
    // rightMouseUp, so leaving the pad adds no entry and a right click adds just its press. The
    // expected lists in the tests rely on that.
    void mouseDown(ns::Event& e) override { note(e); }
    void mouseUp(ns::Event& e) override { note(e); }
    void mouseDragged(ns::Event& e) override { note(e); }
    void rightMouseDown(ns::Event& e) override { note(e); }
    void mouseEntered(ns::Event& e) override { note(e); }
    // The one place where entries are made. Events are appended as they arrive, so an index into
    // seen is a position in the order of delivery.
    void note(ns::Event& e) { seen.push_back({e.type(), e.clickCount(), e.locationInWindow()}); }
    // Reduces the record to its event types, so that a test can compare a whole sequence at once
    // and look at clicks and places separately.
    std::vector<ns::EventType> types() const
    {
        std::vector<ns::EventType> out;
        for (const auto& s : seen)
            out.push_back(s.type);
        return out;
    }
    // Grows over the life of the pad. A test that wants just the events of its next step clears it
    // first.
    std::vector<Seen> seen;
};

// A window of plain controls the steps act on, at the front: a button, a
// text field, a pad that notes events (with a tracking area), a hidden
// button and a button cut off by the window's edge.
struct ScenarioPanel {
    // The rectangle is the content's: the tests expect a window frame of 400 by 222, which is the
    // 200 points asked for plus a 22-point title bar. The places the tests expect follow from the
    // frames set here, so moving a control means changing those numbers as well.
    ScenarioPanel()
    {
        window = ns::make<ns::Window>(ns::Rect(100, 100, 400, 200), ns::WindowStyleMask::Titled);
        window->setTitle("Test Panel");
        ns::View* content = window->contentView();
        // The handler captures this and counts in presses, so the panel has to stay where it was
        // built for as long as the button can be pressed. The tests keep it as a local variable.
        button = ns::Button::buttonWithTitle("Sign In", [this](ns::Object*) { ++presses; });
        // The middle of this frame is (50, 25) in the window, which is (150, 125) on the screen.
        // The pointer test puts its covering window over that point.
        button->setFrame(ns::Rect(10, 10, 80, 30));
        content->addSubview(button);
        field = ns::TextField::textFieldWithString("");
        // The identifier gives the steps a name for the field, which has no title. The tests write
        // it as the target "name".
        field->setIdentifier("name");
        field->setFrame(ns::Rect(100, 10, 150, 24));
        content->addSubview(field);
        // Its middle is (10 + 200/2, 60 + 100/2) = (110, 110) in the window, the point where the
        // pointer steps press.
        pad = ns::make<ScenarioPad>(ns::Rect(10, 60, 200, 100));
        pad->setAccessibilityLabel("pad");
        // The area covers the whole pad in the pad's own coordinates, hence the origin (0, 0) and
        // not (10, 60). The pad is also its owner, so the entered events arrive at its
        // mouseEntered. ActiveAlways keeps the area working when the window is not key.
        pad->addTrackingArea(ns::make<ns::TrackingArea>(
            ns::Rect(0, 0, 200, 100), ns::TrackingAreaOption::MouseEnteredAndExited | ns::TrackingAreaOption::ActiveAlways,
            pad.get()));
        content->addSubview(pad);
        // Lies well inside the window, so that being hidden is the one reason a click on it can be
        // refused.
        auto hidden = ns::Button::buttonWithTitle("Hidden");
        hidden->setFrame(ns::Rect(260, 60, 60, 30));
        hidden->setHidden(true);
        content->addSubview(hidden);
        // Starts at x = 500 in a content view 400 points wide, so all of it is past the right edge
        // although it is not hidden.
        auto outside = ns::Button::buttonWithTitle("Outside");
        outside->setFrame(ns::Rect(500, 60, 60, 30));
        content->addSubview(outside);
        // Comes last, so the window is complete when it appears. Being frontmost and key matters
        // to the steps that click and type.
        window->makeKeyAndOrderFront();
    }
    // Runs also when a failed ASSERT returns early from the test, so the window does not stay on
    // the screen after the panel is gone.
    ~ScenarioPanel() { window->close(); }

    ns::Ref<ns::Window> window;
    ns::Ref<ns::Button> button;
    ns::Ref<ns::TextField> field;
    ns::Ref<ScenarioPad> pad;
    // Counts runs of the Sign In button's action. The tests also read it after refused clicks, to
    // prove that nothing was pressed.
    int presses = 0;
};

// Gives each test a freshly started host with the real module and a runner that writes to the same
// out_ as the host. Tests that need other options shut the host down, start it again and build a
// new runner.
class ScenarioRunnerTest : public HostTest {
protected:
    // The base fixture comes first, then the application is reset, so the module starts without
    // anything an earlier test left there. The runner is built over a host that is already
    // running.
    void SetUp() override
    {
        HostTest::SetUp();
        ns::Application::resetForTesting();
        std::string error;
        ASSERT_TRUE(app().start(realModuleOptions(), error)) << error;
        // Drops what the host printed while starting. Several tests compare the output from its
        // first character, so it has to begin with what the steps print.
        out_.str("");
        runner_.emplace(app(), out_);
        // Most tests read the window tree as it changes.
        runner_->setVerbose(true);
    }
    // The reverse of SetUp: the runner refers to the host and goes first, then the base fixture
    // takes the host down, and the application is reset last, when no module uses it any more.
    void TearDown() override
    {
        runner_.reset();
        HostTest::TearDown();
        ns::Application::resetForTesting();
    }

    // Plays one line as a typed step, without a file name or line number. The error is cleared
    // first, so a reason left by an earlier step cannot be taken for this one's.
    bool step(const std::string& line)
    {
        error_.clear();
        return runner_->runStep(line, error_);
    }

    // Optional because it can be built only once the host runs, and because tests that restart the
    // host have to replace it.
    std::optional<host::ScenarioRunner> runner_;
    std::string error_;
};

// Goes through malformed lines for many of the steps and compares the full reason, so a change of
// wording in the runner has to be made here too. None of the lines is expected to act on the host.
TEST_F(ScenarioRunnerTest, BadStepsAreRejectedWithAReason)
{
    // A line to play and the exact text that runStep has to leave in the error.
    struct Case {
        std::string line;
        std::string reason;
    };
    // The start of the reason for a bad number of seconds, for the row whose word holds a NUL and
    // is therefore shown quoted.
    const std::string notSeconds = "wait takes a decimal number of seconds from 0 to 3600, not ";
    // Some rows sit right at a limit. "jump" is one letter away from "dump", so that step is
    // suggested. 4294967296 is 2^32, which no 32-bit number holds. The open quote in the row with
    // "Chat" is reported at column 22, counted from 1: six characters of "click ", fourteen of the
    // window's name and a space come before it. The row with the NUL passes the length 7, because
    // a plain string constructor would stop at the NUL and test "wait 15" instead.
    const Case cases[] = {
        {"jump", "unknown step jump; the nearest step is dump"},
        {"wait-for KLMasterWindow Home selected", "too few arguments to wait-for: expected \"wait-for WINDOW TARGET "
                                                  "PROPERTY VALUE [SECONDS]\""},
        {"wait-for KLMasterWindow Home selected yes -1",
         "wait-for waits a decimal number of seconds from 0 to 3600, not -1"},
        {"wait-for-window KLMasterWindow gone", "wait-for-window waits a decimal number of seconds from 0 to 3600, not gone"},
        {"wait-for-window KLMasterWindow 1 absent", "wait-for-window takes \"absent\" and then the seconds, not 1"},
        {"help me now", "too many arguments to help: expected \"help [WORD]\""},
        {"wait", "too few arguments to wait: expected \"wait SECONDS\""},
        {"wait soon", "wait takes a decimal number of seconds from 0 to 3600, not soon"},
        {"wait -1", "wait takes a decimal number of seconds from 0 to 3600, not -1"},
        {"wait 1e9", "wait takes a decimal number of seconds from 0 to 3600, not 1e9"},
        {"wait nan", "wait takes a decimal number of seconds from 0 to 3600, not nan"},
        // Decimal only, and the whole word.
        {"wait 0x10", "wait takes a decimal number of seconds from 0 to 3600, not 0x10"},
        {"wait +1", "wait takes a decimal number of seconds from 0 to 3600, not +1"},
        {"wait 1.", "wait takes a decimal number of seconds from 0 to 3600, not 1."},
        {std::string("wait 1\0", 7) + "5", notSeconds + host::quoteScenarioWord(std::string("1\0", 2) + "5")},
        {"wait 1 2", "too many arguments to wait: expected \"wait SECONDS\""},
        {"dump now", "too many arguments to dump: expected \"dump\""},
        {"quit now", "too many arguments to quit: expected \"quit\""},
        {"calls all", "too many arguments to calls: expected \"calls\""},
        {"message", "too few arguments to message: expected \"message registry|unregistry|after-init|before-term\""},
        {"message hello", "no host message hello"},
        {"show-ui 1", "too few arguments to show-ui: expected \"show-ui WHAT TYPE\""},
        {"show-ui -1 2", "show-ui takes an unsigned and a signed 32-bit decimal number"},
        {"show-ui 0 x", "show-ui takes an unsigned and a signed 32-bit decimal number"},
        {"show-ui 0 4294967296", "show-ui takes an unsigned and a signed 32-bit decimal number"},
        {"show-ui 0x1 2", "show-ui takes an unsigned and a signed 32-bit decimal number"},
        {"core", "too few arguments to core: expected \"core EVENT [ARGUMENT...]\""},
        {"core sign-in", "the simulated core has no event \"sign-in\""},
        {"click KLMasterWindow", "too few arguments to click: expected \"click WINDOW TARGET\""},
        {"click KLMasterWindow Chat now", "too many arguments to click: expected \"click WINDOW TARGET\""},
        {"click KLMasterWindow \"Chat", "unterminated quote at column 22"},
        {"drag KLMasterWindow Chat 1 x",
         "drag takes two decimal numbers of points from -100000 to 100000, not 1 x"},
        {"expect KLMasterWindow - title", "too few arguments to expect: expected \"expect WINDOW TARGET|- PROPERTY VALUE\""},
        {"expect-window KLMasterWindow gone", "expect-window takes \"absent\" after the window, not gone"},
        {"screen-reader maybe", "screen-reader takes on or off, not maybe"},
        {"key KLMasterWindow hyper+q", "no modifier hyper in hyper+q (cmd, shift, ctrl, alt, fn)"},
        {"key KLMasterWindow cmd+", "no key cmd+ (a character, return, enter, tab, space, delete, forward-delete, esc, up, "
                                    "down, left, right, home, end, page-up, page-down, plus)"},
        {"menu Corvane", "menu Corvane names no item: a path is MENU/ITEM"},
        {"window-button KLMasterWindow", "too few arguments to window-button: expected \"window-button WINDOW "
                                         "close|minimize|zoom|full-screen\""},
        {"window-button KLMasterWindow shade", "no title-bar button shade (close, minimize, zoom, full-screen)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(step(c.line));
        // Equality, not a search: a reason with extra text before or after it fails as well.
        EXPECT_EQ(error_, c.reason);
    }
}

// Uses the plain TEST macro because splitting, quoting and number parsing are free functions that
// need no running host.
TEST(ScenarioWordsTest, QuotesKeepSpacesAndNumbersAreDecimal)
{
    // A raw line and the words it has to split into, with the quotes and escapes already resolved.
    struct Case {
        const char* line;
        std::vector<std::string> words;
    };
    const Case cases[] = {
        {"  click\t2  \"Sign In\" ", {"click", "2", "Sign In"}},
        {R"(type 2 name "say \"hi\" \\ \n")", {"type", "2", "name", R"(say "hi" \ \n)"}},
        {R"(expect 2 - title "")", {"expect", "2", "-", "title", ""}},
        {R"(expect 2 t text "12\tNorth" "\\t")", {"expect", "2", "t", "text", "12\tNorth", "\\t"}},
        {R"(a"b c"d)", {"ab cd"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> words;
        std::string error;
        EXPECT_TRUE(host::splitScenarioWords(c.line, words, error)) << error;
        EXPECT_EQ(words, c.words);
        // What quoting writes reads back as the same word.
        for (const auto& word : c.words) {
            // A fresh vector for each word. The comparison with a vector of one element also fails
            // if an unquoted space splits the word in two.
            std::vector<std::string> back;
            EXPECT_TRUE(host::splitScenarioWords(host::quoteScenarioWord(word), back, error));
            EXPECT_EQ(back, std::vector<std::string>{word});
        }
    }
    std::vector<std::string> words;
    std::string error;
    // The column is counted from 1 and points at the quote that was opened, not at the end of the
    // line: "echo " takes columns 1 to 5.
    EXPECT_FALSE(host::splitScenarioWords("echo \"open", words, error));
    EXPECT_EQ(error, "unterminated quote at column 6");

    // 0.25 has an exact binary form, so it can be compared for equality. Negative numbers parse
    // here. The range from 0 to 3600 is a rule of the wait steps, which is why "wait -1" is
    // refused even though "-3" is accepted as a number.
    double seconds = 0;
    EXPECT_TRUE(host::parseScenarioDecimal("0.25", seconds));
    EXPECT_EQ(seconds, 0.25);
    EXPECT_TRUE(host::parseScenarioDecimal("-3", seconds));
    // The whole word has to be a number with digits on both sides of any point. Exponents,
    // hexadecimal, a plus sign, spaces and "inf", which strtod would accept, are refused.
    for (const char* bad : {"", "-", ".5", "1.", "1e3", "0x10", "+1", " 1", "1 ", "inf", "1.2.3"})
        EXPECT_FALSE(host::parseScenarioDecimal(bad, seconds)) << bad;
    int64_t number = 0;
    EXPECT_TRUE(host::parseScenarioInteger("-42", number));
    EXPECT_EQ(number, -42);
    // The row of twenty nines has the right form but does not fit in 64 bits, so overflow is
    // refused rather than clamped or wrapped.
    for (const char* bad : {"", "-", "4.0", "0x1", "99999999999999999999", "1e2", "+7"})
        EXPECT_FALSE(host::parseScenarioInteger(bad, number)) << bad;
    // The explicit length 2 keeps the NUL in the word. A parser that stopped at the NUL would read
    // a valid 7.
    EXPECT_FALSE(host::parseScenarioInteger(std::string("7\0", 2), number));
}

// Goes from refusals to success on one panel: a window that is no panel, then a series of refused
// lines while the panel is up, then a folder, a selection and the Return key that accepts it.
TEST_F(ScenarioRunnerTest, PanelStepsBrowseAShownPanelAndRefuseWhatItRefuses)
{
    testsupport::TempFolder folder;
    // Something the panel may select: below it is limited to folders, so the text file beside this
    // one serves for the refusals.
    std::filesystem::create_directory(folder / "Recordings");
    const std::string notes = folder.write("notes.txt", "x");
    auto parent = ns::make<ns::Window>(ns::Rect(100, 100, 500, 400), ns::WindowStyleMask::Titled);
    parent->setTitle("Parent");
    parent->makeKeyAndOrderFront();
    EXPECT_FALSE(step("panel Parent folder " + folder.path()));
    EXPECT_EQ(error_, "window Parent is no open or save panel being shown");

    auto panel = ns::OpenPanel::openPanel();
    // With files switched off, selecting notes.txt has to be refused for its kind, and the
    // Recordings folder is an acceptable choice.
    panel->setCanChooseFiles(false);
    panel->setCanChooseDirectories(true);
    panel->beginSheetModalForWindow(parent.get(), [](int64_t) {});
    // Lets the run loop work through what beginning the sheet queued before the steps look for the
    // panel.
    ns::RunLoop::main().runUntilIdle();
    // The lines cover an unknown verb, a name typed into an open panel, too many words, a missing
    // path, a file given as a folder, and a selection of the wrong kind. The panel has to keep
    // running through all of them, since the steps after the loop still use it.
    const std::pair<std::string, std::string> refused[] = {
        {"panel OpenPanel open x", "panel takes folder, select or name after the window, not open"},
        {"panel OpenPanel name minutes.txt", "an open panel has no name to type"},
        {"panel OpenPanel folder a b", "panel WINDOW folder takes one word"},
        {"panel OpenPanel folder /nonexistent/folder", "no file or folder /nonexistent/folder for the panel"},
        {"panel OpenPanel folder " + notes, notes + " is not a folder"},
        {"panel OpenPanel select " + notes,
         "the panel refused the selection (its kinds, types, one folder, or one item only)"},
    };
    for (const auto& [line, reason] : refused) {
        EXPECT_FALSE(step(line)) << line;
        EXPECT_EQ(error_, reason) << line;
    }
    EXPECT_TRUE(step("panel OpenPanel folder " + folder.path())) << error_;
    // The panel reports the resolved path, so the expected one is made canonical too. A temporary
    // folder that is reached through a symbolic link would otherwise differ in its text alone.
    EXPECT_EQ(panel->directory(), std::filesystem::canonical(folder.path()).string());
    EXPECT_TRUE(step("panel OpenPanel select " + folder.path() + "/Recordings")) << error_;
    EXPECT_EQ(panel->URL(), std::filesystem::canonical(folder / "Recordings").string());
    // Return accepts the selection as the default button would, which ends the sheet, so the panel
    // stops running.
    EXPECT_TRUE(step("key OpenPanel return")) << error_;
    EXPECT_FALSE(panel->isRunning());
    parent->close();
}

// Plays a short session and then compares the collected output in pieces: its beginning, the order
// of the windows and calls, one long block of calls, and its end. The middle is left open.
TEST_F(ScenarioRunnerTest, StepsDriveTheHostAndTheModule)
{
    // Blank lines and comments succeed without doing anything. A comment is recognised before the
    // words are split, which is why an unpaired quote in one is no error.
    EXPECT_TRUE(step(""));
    EXPECT_TRUE(step("   # a comment"));
    EXPECT_TRUE(step("# a comment with \"an odd quote"));
    // The two spaces after the word echo go, but the three inside the text stay: the output starts
    // with "hello   there".
    EXPECT_TRUE(step("echo  hello   there"));
    // Prints what the core was called with during start-up. The wait after it lets the sign-in
    // finish, the next "calls" prints what came in the meantime, and the third has nothing left
    // and says "no new calls".
    EXPECT_TRUE(step("calls"));
    EXPECT_TRUE(step("wait 0.25"));
    EXPECT_TRUE(step("calls"));
    EXPECT_TRUE(step("calls"));
    EXPECT_TRUE(step("show-ui 0 2"));
    EXPECT_TRUE(step("show-ui 0 1"));
    EXPECT_TRUE(step("message before-term"));
    // The window tree is printed after the first step, then only on changes:
    // the sign-in window shown at start, then the main window once the
    // simulated core signed its demo account in on the first pass.
    const std::string out = out_.str();
    // The first window tree follows the echo, not the blank and comment lines before it.
    const std::string start = "hello   there\n--- windows ---\nWindow #";
    EXPECT_EQ(out.compare(0, start.size(), start), 0) << out;
    const size_t signInWindow = out.find(" KLLoginWindow ");
    const size_t mainWindow = out.find(" KLMasterWindow ");
    // When find fails it returns npos, the largest size_t, so a missing sign-in window fails this
    // comparison too. For the main window the comparison would pass with npos, hence the separate
    // check that it was found.
    EXPECT_LT(signInWindow, out.find("core: "));
    EXPECT_LT(out.find("LoginKeloWithLocalToken"), mainWindow);
    EXPECT_NE(mainWindow, std::string::npos);
    // Found as one continuous string, so both the order of the calls and the absence of others
    // between them are checked. Identical calls in a row are folded into one line with a count,
    // such as "(x2)". The last line is the heading of the next window tree, so the block also has
    // to end where the first "calls" step stopped printing.
    const std::string calls =
        "core: com.keloapp.module.DARav slot 7 QueryInterface(\"keloapp.class.ICVPTAppAPI\")\n"
        "core: ICVPTAppAPI base 1 slot 8 RegisterAppSink(<ICVPTAppSink>)\n"
        "core: com.keloapp.module.ConfApp slot 7 QueryInterface(\"keloapp.class.IRnxConfMgrAPI\")\n"
        "core: IRnxConfMgrAPI slot 20 RegisterDeviceUI(<IRnxDeviceUIAPI>)\n"
        "core: ICVPTAppAPI base 1 slot 34 GetDomainObject()\n"
        "core: ICVPTDomainObject slot 4 SetChinaLocale(0)\n"
        "core: ICVPTAppAPI base 1 slot 70 IsPTJoinByWeb()\n"
        "core: ICVPTAppAPI base 1 slot 67 NeedDoAutoLogin()\n"
        // The sign-in window's set-up: the sign-in methods the policies
        // allow, and whether a meeting can be joined now.
        "core: ICVPTAppAPI base 1 slot 11 GetSettingHelper()\n"
        "core: ICVPTSettingHelper slot 25 IsWorkEmailLoginDisabled()\n"
        "core: ICVPTAppAPI base 1 slot 11 GetSettingHelper()\n"
        "core: ICVPTSettingHelper slot 24 IsSSOLoginDisabled()\n"
        "core: ICVPTAppAPI base 1 slot 11 GetSettingHelper()\n"
        "core: ICVPTSettingHelper slot 22 IsGoogleLoginDisabled()\n"
        "core: ICVPTAppAPI base 1 slot 11 GetSettingHelper()\n"
        "core: ICVPTSettingHelper slot 23 IsFacebookLoginDisabled()\n"
        // The single sign-on page: the address, the input mode, the domain
        // choice and the browser choice.
        "core: ICVPTAppAPI base 1 slot 91 GetSSOURL(1, 1, 1)\n"
        "core: ICVPTAppAPI base 1 slot 85 GetSavedKeloUserInfo()\n"
        "core: ICVPTAppAPI base 1 slot 91 GetSSOURL(0, 0, 0)\n"
        "core: ICVPTAppAPI base 1 slot 91 GetSSOURL(1, 0, 0)\n"
        "core: ICVPTAppAPI base 1 slot 85 GetSavedKeloUserInfo()\n"
        "core: ICVPTAppAPI base 1 slot 93 EnableCloudSwitch()\n"
        "core: ICVPTAppAPI base 1 slot 91 GetSSOURL(1, 1, 1) (x2)\n"
        "core: ICVPTAppAPI base 1 slot 94 EnableEmbedBrowserForSSO()\n"
        "core: ICVPTAppAPI base 1 slot 93 EnableCloudSwitch()\n"
        "core: ICVPTAppAPI base 3 slot 0 GetCallStatus()\n"
        "core: ICVPTAppAPI base 1 slot 72 GetPTLoginType()\n"
        "core: ICVPTAppAPI base 1 slot 84 LoginKeloWithLocalToken()\n"
        "core: ICVPTAppAPI base 1 slot 171 SetLanguageID(\"en-US\")\n"
        "--- windows ---\n";
    EXPECT_NE(out.find(calls), std::string::npos) << out;
    // The last five lines, one or more from each of the later steps. The number after a host line
    // is what the module's call returned: 1 for type 2 and 0 for type 1.
    const std::string end = "core: ICVPTAppAPI base 1 slot 114 EnergizeIdleProcess() (x2)\n"
                            "core: no new calls\n"
                            "host: com.Corvane.module.PTUI show UI (what 0, type 2): 1\n"
                            "host: com.Corvane.module.PTUI show UI (what 0, type 1): 0\n"
                            "host: com.Corvane.module.PTUI <- notifyBeforeTerm: 0\n";
    // Has to stop the test when the output is too short: the subtraction below would wrap to a
    // huge position and substr would throw.
    ASSERT_GE(out.size(), end.size());
    EXPECT_EQ(out.substr(out.size() - end.size()), end) << out;
    // Shows that none of the steps before it asked to quit, so the flag checked below was set by
    // the quit step.
    EXPECT_FALSE(runner_->quitRequested());
    EXPECT_TRUE(step("quit"));
    EXPECT_TRUE(runner_->quitRequested());
}

// What tests/scenarios/headset-hid.txt does with today's steps: the core's
// "hid" events plug a headset into the platform's HID devices and press its
// buttons, as a HID manager of the process sees them.
TEST_F(ScenarioRunnerTest, CoreHidStepsPlugAHeadsetAndSendItsReports)
{
    // Stands for a HID client inside the process. It is limited to one vendor, the one that the
    // plug step names below.
    auto manager = hid::Manager::create();
    manager->setDeviceMatching({{hid::kVendorIDKey, 0x0B0E}});
    // Both callbacks append here, so a single comparison covers what arrived and in which order.
    std::vector<std::string> seen;
    manager->registerDeviceMatchingCallback([&](hid::IOReturn, hid::Device& device) {
        seen.push_back("plugged " + device.info().product + " usage page " +
                       std::to_string(device.property(hid::kPrimaryUsagePageKey).toUInt64()));
    });
    manager->registerInputReportCallback(
        [&](hid::IOReturn, hid::Device&, hid::ReportType, uint32_t id, const std::vector<uint8_t>& report) {
            seen.push_back("report " + std::to_string(id) + " of " + std::to_string(report.size()) + " bytes");
        });
    // Callbacks are set first, then the manager joins the run loop and opens, so no device can be
    // announced before anything listens.
    manager->scheduleWithRunLoop();
    ASSERT_EQ(manager->open(), hid::IOReturn::Success);

    // Device numbers count from 1, so this headset is the 1 in the report and unplug steps. The
    // quotes keep the product name with its spaces one word.
    EXPECT_TRUE(step("core hid plug 0x0B0E 0x0410 \"Jabra SPEAK 810\"")) << error_;
    // The callbacks are delivered from the run loop, so time has to pass before the result can be
    // read.
    EXPECT_TRUE(step("wait 0.1"));
    // The 1 is the device and the rest are the bytes in hexadecimal. The first byte, 02, is the
    // report's id and still counts towards its size, so the callback sees report 2 with 3 bytes.
    EXPECT_TRUE(step("core hid report 1 02 01 00")) << error_;
    EXPECT_TRUE(step("wait 0.1"));
    EXPECT_EQ(seen, (std::vector<std::string>{"plugged Jabra SPEAK 810 usage page 11", "report 2 of 3 bytes"}));

    // 7 is not a plugged device, so the step fails instead of sending the report to the headset
    // that is there.
    EXPECT_FALSE(step("core hid report 7 02 01 00"));
    EXPECT_NE(error_.find("no HID device 7"), std::string::npos) << error_;
    EXPECT_TRUE(step("core hid unplug 1")) << error_;
    // The device is gone from the simulated list as soon as the step returns, without a wait.
    EXPECT_TRUE(hid::Manager::simulated()->devices().empty());
}

TEST_F(ScenarioRunnerTest, PrintsTheWindowTreeWhenItChanges)
{
    // Lives in the test and not in the handler, so the window still exists when the later steps
    // print it and can be closed at the end.
    ns::Ref<ns::Window> window;
    // Adds an event to the simulated core, so a window can appear in the middle of the scenario,
    // exactly at the "core open-window" step.
    app().core().addEvent("open-window", [&window](simcore::SimCore&, const std::vector<std::string>&, std::string&) {
        window = ns::make<ns::Window>(ns::Rect(0, 0, 200, 100), ns::WindowStyleMask::Titled);
        window->setTitle("Sign In");
        window->orderFront();
        return true;
    });
    // Unlike single steps, run prints the tree before it plays its first line, so the output
    // begins with a tree and not with "start".
    ASSERT_TRUE(runner_->run({"echo start", "wait 0.1", "core open-window", "wait 0.1", "dump"}, "test"));
    const std::string out = out_.str();
    // At the start (the sign-in window, then the main window once the demo
    // account signed in), once when the window appeared, once asked for.
    EXPECT_EQ(out.find("--- windows ---\nWindow #"), 0u);
    const size_t opened = out.find("\"Sign In\"");
    ASSERT_NE(opened, std::string::npos);
    // Searching again from the next character finds the second mention. The window is printed once
    // when it appears and once more by dump, although nothing changed in between.
    EXPECT_NE(out.find("\"Sign In\"", opened + 1), std::string::npos);
    size_t headers = 0;
    for (size_t at = out.find("--- windows ---"); at != std::string::npos; at = out.find("--- windows ---", at + 1))
        ++headers;
    // The second wait adds no tree, because the windows are the same as after the step before it.
    EXPECT_EQ(headers, 4u);
    window->close();
}

TEST_F(ScenarioRunnerTest, AFileStopsAtItsFirstFailingStepWithItsLine)
{
    EXPECT_FALSE(runner_->run({"echo one", "bogus", "echo never"}, "demo.txt"));
    EXPECT_NE(out_.str().find("demo.txt:2: unknown step bogus"), std::string::npos);
    EXPECT_EQ(out_.str().find("never"), std::string::npos);
}

// Typed input differs from a file in two ways: a failure is reported with "error:" instead of a
// file and line, and the steps after it are still played.
TEST_F(ScenarioRunnerTest, InteractiveInputReportsFailuresAndGoesOnUntilQuit)
{
    std::istringstream in("echo a\nbogus\necho b\nquit\necho after\n");
    // False because one step failed, even though the session went on and ended with quit.
    EXPECT_FALSE(runner_->runInteractive(in));
    const std::string out = out_.str();
    // One continuous text, so the error has to stand between the outputs of its neighbours, in the
    // order of the input.
    EXPECT_NE(out.find("a\nerror: unknown step bogus (\"help\" lists the steps)\nb\n"), std::string::npos);
    EXPECT_EQ(out.find("after"), std::string::npos);
}

// Checks the events a step produces as the pad receives them, then the reasons why a control is
// refused. Parts of it depend on where the pointer was left by the step before.
TEST_F(ScenarioRunnerTest, PointerStepsSendRealEventsThroughTheWindow)
{
    ScenarioPanel panel;
    ASSERT_TRUE(step("click \"Test Panel\" \"Sign In\"")) << error_;
    ASSERT_TRUE(step("click \"Test Panel\" \"Sign In\"")) << error_;
    EXPECT_EQ(panel.presses, 2);

    // Two clicks in a row stay single clicks; a double click counts to two.
    ASSERT_TRUE(step("click \"Test Panel\" pad")) << error_;
    ASSERT_TRUE(step("double-click \"Test Panel\" pad")) << error_;
    using T = ns::EventType;
    // The first move onto the pad gives the single entered event. The first click adds one pair of
    // down and up, the double click two. The pointer stays on the pad in between, so it does not
    // enter again.
    const std::vector<T> clicks = {T::MouseEntered, T::LeftMouseDown, T::LeftMouseUp, T::LeftMouseDown,
                                   T::LeftMouseUp,  T::LeftMouseDown, T::LeftMouseUp};
    EXPECT_EQ(panel.pad->types(), clicks);
    ASSERT_EQ(panel.pad->seen.size(), clicks.size());
    EXPECT_EQ(panel.pad->seen[1].clicks, 1);
    // Entry 3 is the first press of the double click. It counts 1, so the separate click just
    // before it was not joined to it, and the second press at entry 5 counts 2.
    EXPECT_EQ(panel.pad->seen[3].clicks, 1);
    EXPECT_EQ(panel.pad->seen[5].clicks, 2);
    // Pressed at the middle of the pad, in the window's terms.
    EXPECT_EQ(panel.pad->seen[1].at, ns::Point(110, 110));

    // Forgets the clicks, so the next list starts with the right click.
    panel.pad->seen.clear();
    ASSERT_TRUE(step("right-click \"Test Panel\" pad")) << error_;
    ASSERT_TRUE(step("drag \"Test Panel\" pad 40 -20")) << error_;
    // A drag is a press, four moves and a release. There is no entered event, since the pointer
    // was still over the pad from the clicks above.
    const std::vector<T> dragged = {T::RightMouseDown, T::LeftMouseDown, T::LeftMouseDragged, T::LeftMouseDragged,
                                    T::LeftMouseDragged, T::LeftMouseDragged, T::LeftMouseUp};
    EXPECT_EQ(panel.pad->types(), dragged);
    ASSERT_EQ(panel.pad->seen.size(), dragged.size());
    // The release is at the pad's middle plus the distance given: (110 + 40, 110 - 20).
    EXPECT_EQ(panel.pad->seen.back().at, ns::Point(150, 90));

    // Hovering: the pointer leaves, then comes back onto the pad.
    ASSERT_TRUE(step("hover \"Test Panel\" \"Sign In\"")) << error_;
    // Cleared after the pointer has left, so the entered event below can only come from the hover
    // step that follows.
    panel.pad->seen.clear();
    ASSERT_TRUE(step("hover \"Test Panel\" pad")) << error_;
    EXPECT_EQ(panel.pad->types(), std::vector<T>{T::MouseEntered});

    // What a user cannot press is not pressed.
    EXPECT_FALSE(step("click \"Test Panel\" Hidden"));
    // The reason repeats the description of the button, with its frame, and then says what is
    // wrong with it.
    EXPECT_NE(error_.find("ns::Button \"Hidden\" frame={{260, 60}, {60, 30}} hidden is hidden"), std::string::npos)
        << error_;
    EXPECT_FALSE(step("click \"Test Panel\" Outside"));
    EXPECT_NE(error_.find("cannot be seen (outside what its window shows)"), std::string::npos) << error_;
    // Covers x from 100 to 200 and y from 100 to 160 on the screen, which includes the middle of
    // the Sign In button at (150, 125). It is ordered in front of the panel, so a real click there
    // would land on this window.
    auto cover = ns::make<ns::Window>(ns::Rect(100, 100, 100, 60), ns::WindowStyleMask::Borderless);
    cover->setTitle("Cover");
    cover->orderFront();
    EXPECT_FALSE(step("click \"Test Panel\" \"Sign In\""));
    EXPECT_NE(error_.find("is covered there by Window #" + std::to_string(cover->windowNumber()) + " ns::Window \"Cover\""),
              std::string::npos)
        << error_;
    // The two presses are the ones from the start of the test, so none of the refused clicks
    // reached the button.
    EXPECT_EQ(panel.presses, 2);
    cover->close();
}

// A cell with two named areas that notes where in it it was clicked.
class ScenarioAreaCell : public ns::TextAttachmentCell {
public:
    // Has to agree with the areas below: they are placed within these 120 by 40 points, and the
    // middle of the whole cell is (60, 20).
    ns::Size cellSize() const override { return {120, 40}; }
    // The rectangles are in the cell's own coordinates. The middle of Open is (80 + 18, 4 + 7) =
    // (98, 11) and that of Show is (98, 29). Whole has an empty rectangle, which tests that an
    // area without a size is taken as the entire cell.
    std::vector<ActionArea> actionAreas() const override
    {
        return {{"Open", ns::Rect(80, 4, 36, 14)}, {"Show", ns::Rect(80, 22, 36, 14)}, {"Whole", ns::Rect()}};
    }
    // Turns the click's place in the window into the text view's coordinates and then takes off
    // the cell's origin, so the stored point does not depend on where the text layout put the
    // cell. Returning true says that the click was handled.
    bool trackMouse(ns::Event& event, const ns::Rect& cellFrame, ns::View* view, size_t) override
    {
        const ns::Point at = view->convertPointFromView(event.locationInWindow(), nullptr);
        clicks.push_back(ns::Point(at.x - cellFrame.origin.x, at.y - cellFrame.origin.y));
        return true;
    }
    std::vector<ns::Point> clicks;
};

TEST_F(ScenarioRunnerTest, AClickReachesANamedAreaOfACellInATextView)
{
    ScenarioPanel panel;
    // Fits in the free space to the right of the pad, which ends at x = 210. The one control under
    // it is hidden.
    auto text = ns::make<ns::TextView>(ns::Rect(220, 60, 170, 130));
    text->setAccessibilityLabel("notes");
    text->setEditable(false);
    panel.window->contentView()->addSubview(text);
    std::vector<ns::Ref<ScenarioAreaCell>> cells;
    // Puts two identical cells into the text, each followed by a line break so that they stand on
    // separate lines. The vector keeps them in text order, so index 1 is the cell that the steps
    // call #2.
    for (int i = 0; i < 2; ++i) {
        auto cell = ns::make<ScenarioAreaCell>();
        auto attachment = ns::make<ns::TextAttachment>();
        attachment->setAttachmentCell(cell);
        text->textStorage().append(*ns::AttributedString::withAttachment(attachment));
        text->textStorage().appendString("\n");
        cells.push_back(cell);
    }
    ns::RunLoop::main().runUntilIdle();
    panel.window->makeKeyAndOrderFront();

    // The middle of the area, in the cell's own terms; NAME#N the Nth cell's.
    ASSERT_TRUE(step("click \"Test Panel\" notes/Show#2")) << error_;
    // One click on the second cell and none on the first: the number chose the cell, although both
    // have an area with the same name.
    ASSERT_EQ(cells[1]->clicks.size(), 1u);
    EXPECT_EQ(cells[1]->clicks[0], ns::Point(98, 29));
    EXPECT_TRUE(cells[0]->clicks.empty());
    // Both cells have an area Open, so without a number the step refuses instead of taking the
    // first.
    EXPECT_FALSE(step("click \"Test Panel\" notes/Open"));
    EXPECT_NE(error_.find("has 2 cells' areas Open: say which with NAME#N"), std::string::npos) << error_;
    // A number past the last cell is refused, as is an area that no cell has.
    EXPECT_FALSE(step("click \"Test Panel\" notes/Open#3"));
    EXPECT_FALSE(step("click \"Test Panel\" notes/Close"));
    EXPECT_NE(error_.find("has no cell with an area Close"), std::string::npos) << error_;
    ASSERT_TRUE(step("click \"Test Panel\" notes/Open#1")) << error_;
    ASSERT_EQ(cells[0]->clicks.size(), 1u);
    EXPECT_EQ(cells[0]->clicks[0], ns::Point(98, 11));
    // An empty area is the whole cell: its middle.
    ASSERT_TRUE(step("click \"Test Panel\" notes/Whole#1")) << error_;
    ASSERT_EQ(cells[0]->clicks.size(), 2u);
    EXPECT_EQ(cells[0]->clicks[1], ns::Point(60, 20));
}

// A tall list in a scroll view, for the wheel.
class ScenarioScrollDocument : public ns::View {
public:
    using ns::View::View;
    // With the origin at the top, the visible rectangle starts at y = 0 when the list is at its
    // top and grows as it is scrolled down, which is the value the test reads.
    bool isFlipped() const override { return true; }
};

// Measures how far a turn of the wheel moves the list instead of assuming a number of points for a
// line: the first turn sets the measure and the second is compared with it.
TEST_F(ScenarioRunnerTest, TheScrollStepTurnsTheWheelOverAViewAndRefusesWhatIsNotANumberOfLines)
{
    auto window = ns::make<ns::Window>(ns::Rect(120, 120, 300, 200), ns::WindowStyleMask::Titled);
    window->setTitle("Scroll Panel");
    auto scroll = ns::make<ns::ScrollView>(ns::Rect(0, 0, 300, 200));
    scroll->setIdentifier("list");
    // 2000 points of content in a view 200 points high leave 1800 to scroll, enough for both turns
    // downwards.
    scroll->setDocumentView(ns::make<ScenarioScrollDocument>(ns::Rect(0, 0, 300, 2000)));
    window->contentView()->addSubview(scroll);
    window->makeKeyAndOrderFront();
    // Read anew each time it is called, since the visible part changes with every step.
    auto top = [&] { return scroll->documentView()->visibleRect().origin.y; };
    ASSERT_EQ(top(), 0);

    // Down the list (DY below 0), then back up past its top, where it stops.
    ASSERT_TRUE(step("scroll \"Scroll Panel\" list 0 -10")) << error_;
    const double down = top();
    EXPECT_GT(down, 0);
    ASSERT_TRUE(step("scroll \"Scroll Panel\" list 0 -10")) << error_;
    // The same turn has to move the list the same distance again. Half a point is allowed for
    // rounding.
    EXPECT_NEAR(top(), 2 * down, 0.5) << "as far again";
    ASSERT_TRUE(step("scroll \"Scroll Panel\" list 0 400")) << error_;
    // 400 lines up is far more than the 20 lines scrolled down, so the list would end above its
    // top if the movement were not limited.
    EXPECT_EQ(top(), 0);

    EXPECT_FALSE(step("scroll \"Scroll Panel\" list 0 down"));
    EXPECT_EQ(error_, "scroll takes two decimal numbers of lines from -100000 to 100000, not 0 down");
    EXPECT_FALSE(step("scroll \"Scroll Panel\" nothing 0 -3"));
    // The line with an unknown view asks for a movement down, so a list still at 0 shows that the
    // refused steps scrolled nothing.
    EXPECT_EQ(top(), 0);
    window->close();
}

// Keeps its window open while `refusals` lasts, as a window that asks first.
struct RefusingDelegate : ns::WindowDelegate {
    // The comparison uses the value before the decrement. With refusals at 1 the first call
    // compares 1 and answers no, leaving 0; the second compares 0 and answers yes. Each call is
    // counted, whatever the answer.
    bool windowShouldClose(ns::Window*) override
    {
        ++asked;
        return refusals-- <= 0;
    }
    // Tells a press that was refused from one that did not reach the delegate at all, because in
    // both cases the window stays open.
    int asked = 0;
    int refusals = 1;
};

// Presses the buttons of a window that has them, then of one whose style leaves the close button
// out and of one without a title bar.
TEST_F(ScenarioRunnerTest, WindowButtonStepsPressTheTitleBarsButtons)
{
    // Declared before the window, so it is destroyed after it and the window's delegate pointer
    // stays valid throughout the test.
    RefusingDelegate delegate;
    auto window = ns::make<ns::Window>(ns::Rect(100, 100, 400, 300), ns::WindowStyleMask::Titled |
                                                                           ns::WindowStyleMask::Closable |
                                                                           ns::WindowStyleMask::Resizable);
    window->setTitle("Buttons");
    window->setDelegate(&delegate);
    window->makeKeyAndOrderFront();

    ASSERT_TRUE(step("window-button Buttons full-screen")) << error_;
    EXPECT_TRUE(step("expect Buttons - fullscreen yes")) << error_;
    // The same button turns full screen on and off again. The window is back to normal before the
    // zoom step, so the two states do not mix.
    ASSERT_TRUE(step("window-button Buttons full-screen")) << error_;
    EXPECT_TRUE(step("expect Buttons - fullscreen no")) << error_;
    ASSERT_TRUE(step("window-button Buttons zoom")) << error_;
    EXPECT_TRUE(window->isZoomed());

    // Closing asks the delegate: the first press is refused, the second closes.
    ASSERT_TRUE(step("window-button Buttons close")) << error_;
    // The step succeeded although the window stayed: it reports whether the button could be
    // pressed, not what the window did about it. Hence the separate expect-window step after each
    // press.
    EXPECT_EQ(delegate.asked, 1);
    EXPECT_TRUE(step("expect-window Buttons")) << error_;
    ASSERT_TRUE(step("window-button Buttons close")) << error_;
    EXPECT_EQ(delegate.asked, 2);
    EXPECT_TRUE(step("expect-window Buttons absent")) << error_;
    window->setDelegate(nullptr);

    // A button the style leaves out, and a window without a title bar.
    ScenarioPanel panel;
    EXPECT_FALSE(step("window-button \"Test Panel\" close"));
    // The panel's style has a title bar but is not closable, so the button is there and disabled.
    // A window without a title bar gets a different reason.
    EXPECT_EQ(error_, "the window's close button is disabled");
    auto bare = ns::make<ns::Window>(ns::Rect(0, 0, 50, 50), ns::WindowStyleMask::Borderless);
    bare->setTitle("Bare");
    bare->orderFront();
    EXPECT_FALSE(step("window-button Bare zoom"));
    EXPECT_EQ(error_, "the window has no title bar");
    bare->close();
}

// Each step continues with the text and focus left by the one before, so their order matters.
TEST_F(ScenarioRunnerTest, KeyStepsTypeThroughTheFirstResponder)
{
    ScenarioPanel panel;
    // The step clicks the field to give it the keyboard focus and then types. The check for the
    // focus below would fail if the text were set directly.
    ASSERT_TRUE(step("type \"Test Panel\" name \"Ann Lee\"")) << error_;
    EXPECT_TRUE(step("expect \"Test Panel\" name text \"Ann Lee\"")) << error_;
    EXPECT_TRUE(step("expect \"Test Panel\" name focused yes")) << error_;
    // One step takes several keystrokes separated by spaces. From "Ann Lee" the two deletes leave
    // "Ann L", and shift+b adds a capital B.
    ASSERT_TRUE(step("key \"Test Panel\" \"delete delete shift+b\"")) << error_;
    EXPECT_TRUE(step("expect \"Test Panel\" name text \"Ann LB\"")) << error_;
    // Return in a field sends the field's action; the text stays.
    ASSERT_TRUE(step("key \"Test Panel\" return")) << error_;
    EXPECT_TRUE(step("expect \"Test Panel\" name text \"Ann LB\"")) << error_;
    // A part of the text.
    EXPECT_TRUE(step("expect \"Test Panel\" name contains \"n L\"")) << error_;
    EXPECT_FALSE(step("expect \"Test Panel\" name contains Lee"));
    // Values are printed as they would be written in a scenario, so "Ann LB" is quoted for its
    // space and Lee is not.
    EXPECT_NE(error_.find("expected: Lee"), std::string::npos) << error_;
    EXPECT_NE(error_.find("actual:   \"Ann LB\""), std::string::npos) << error_;

    // A view that takes no focus cannot be typed into.
    EXPECT_FALSE(step("type \"Test Panel\" pad hello"));
    // The pad is clicked like any other target, but does not become first responder. The step
    // notices that and fails instead of typing into whatever has the focus.
    EXPECT_NE(error_.find("did not take the keyboard focus when clicked"), std::string::npos) << error_;
}

// A second run typed into a text of several lines: clicked, it goes where
// the click in the middle put the caret; at-caret, it goes on at the end.
TEST_F(ScenarioRunnerTest, TypeAtCaretGoesOnWhereTheLastTypingStopped)
{
    ScenarioPanel panel;
    // A small view, 52 points high, so the words below wrap to more lines than it takes to reach
    // its middle.
    auto text = ns::make<ns::TextView>(ns::Rect(220, 60, 170, 52));
    text->setAccessibilityLabel("notes");
    text->setTextContainerInset(ns::Size(9, 10));
    panel.window->contentView()->addSubview(text);
    // 21 words of two letters, each followed by a space, make 63 characters. The space at the end
    // lets text added there stand apart.
    const std::string words = "ab cd ef gh ij kl mn op qr st uv wx yz ab cd ef gh ij kl mn op ";
    ASSERT_TRUE(step("type \"Test Panel\" notes \"" + words + "\"")) << error_;
    // The middle of the view is at y = 26. If the last character were not below it, a click there
    // would put the caret at the end of the text, and typing with and without at-caret would give
    // the same result.
    ASSERT_GT(text->boundingRectForRange(ns::Range{text->length() - 1, 1}).origin.y, 26)
        << "the middle of the view is inside the text";
    ASSERT_TRUE(step("type \"Test Panel\" notes ! at-caret")) << error_;
    EXPECT_EQ(text->string(), words + "!");
    // An empty selection just behind the new character: 63 characters and the "!" put the caret at
    // 64.
    EXPECT_EQ(text->selectedRange(), (ns::Range{words.size() + 1, 0}));
    ASSERT_TRUE(step("type \"Test Panel\" notes ?")) << error_;
    // The length shows that the character was typed, and the comparison below that it did not go
    // to the end.
    EXPECT_EQ(text->length(), words.size() + 2);
    EXPECT_NE(text->string(), words + "!?") << "clicked in the middle first, typed where the click put the caret";

    // At the caret needs the keyboard there already.
    ASSERT_TRUE(step("type \"Test Panel\" name x")) << error_;
    EXPECT_FALSE(step("type \"Test Panel\" notes y at-caret"));
    EXPECT_NE(error_.find("does not have the keyboard focus to type at its caret"), std::string::npos) << error_;
    // The refused step typed nothing into the view, which still has the two characters added
    // above.
    EXPECT_EQ(text->length(), words.size() + 2);
    EXPECT_FALSE(step("type \"Test Panel\" notes y at-end"));
    EXPECT_EQ(error_, "type takes \"marked\" or \"at-caret\" after the text, not at-end");
}

// Starts with expectations that hold and goes on to the texts of those that do not, since the
// failure text is what the reader of a scenario has to work with.
TEST_F(ScenarioRunnerTest, ExpectStepsPrintWhatWasExpectedAndWhatWasFound)
{
    ScenarioPanel panel;
    // The number is different on each run, so the expected texts are put together with it. It also
    // serves as the first way to name the window.
    const std::string window = std::to_string(panel.window->windowNumber());
    // The window can be named by its number, its title or its class. A dash as the target means
    // the window itself, and the values true and yes both stand for a set flag.
    for (const std::string& line : std::vector<std::string>{
             "expect " + window + " - title \"Test Panel\"",
             "expect \"Test Panel\" - key true",
             "expect ns::Window - frame \"{{100, 100}, {400, 222}}\"",
             "expect \"Test Panel\" \"Sign In\" enabled yes",
             "expect \"Test Panel\" \"Sign In\" frame \"{{10, 10}, {80, 30}}\"",
             "expect \"Test Panel\" Hidden hidden yes",
             "expect \"Test Panel\" pad label pad",
             "expect \"Test Panel\" pad class " + host::quoteScenarioWord(panel.pad->className()),
             "expect \"Test Panel\" \"Sign In\" title \"Sign In\"",
             "expect-window \"Test Panel\"",
             "expect-window KLNoSuchWindow absent",
         }) {
        EXPECT_TRUE(step(line)) << line << "\n" << error_;
    }

    EXPECT_FALSE(step("expect \"Test Panel\" \"Sign In\" title \"Sign Out\""));
    // A failure repeats the step, gives the expected and the actual value and then prints the
    // window's tree. Only the beginning is compared, as the tree goes on.
    const std::string header = "expectation failed: expect \"Test Panel\" \"Sign In\" title \"Sign Out\"\n"
                               "  expected: \"Sign Out\"\n"
                               "  actual:   \"Sign In\"\n"
                               "--- Window #" + window + " ns::Window \"Test Panel\" ---\n"
                               "Window #" + window + " ns::Window \"Test Panel\" frame={{100, 100}, {400, 222}}";
    EXPECT_EQ(error_.compare(0, header.size(), header), 0) << error_;
    EXPECT_NE(error_.find("    ns::Button frame={{10, 10}, {80, 30}} title=\"Sign In\""), std::string::npos) << error_;

    EXPECT_FALSE(step("expect-window \"Test Panel\" absent"));
    EXPECT_NE(error_.find("  expected: no window \"Test Panel\" on screen\n  actual:   on screen:\n  Window #" + window),
              std::string::npos)
        << error_;
    // An unknown property is reported together with the known ones. Views and windows have
    // separate lists, so the same word is tried on both.
    EXPECT_FALSE(step("expect \"Test Panel\" pad colour red"));
    // With a start position of 0, rfind can match only at the beginning, so this checks that the
    // reason begins with the text.
    EXPECT_EQ(error_.rfind("unknown property colour (title, text,", 0), 0u) << error_;
    EXPECT_FALSE(step("expect \"Test Panel\" - colour red"));
    EXPECT_EQ(error_.rfind("unknown window property colour (title, frame,", 0), 0u) << error_;
    // The property itself is known, but the pad has no rows. The reason says so and names the
    // pad's class.
    EXPECT_FALSE(step("expect \"Test Panel\" pad rows 3"));
    EXPECT_EQ(error_, panel.pad->className() + " has no rows (it is no table or collection)");

    // Missing and ambiguous targets name what there is.
    EXPECT_FALSE(step("click \"Test Panel\" Nope"));
    EXPECT_EQ(error_.rfind("no view Nope in Window #" + window + " ns::Window \"Test Panel\"; its named views are\n", 0),
              0u)
        << error_;
    EXPECT_NE(error_.find("\n  ns::TextField \"name\" frame={{100, 10}, {150, 24}}"), std::string::npos) << error_;
    // A second visible button with the same title, to make the name ambiguous. It is added to the
    // right of the first.
    auto twin = ns::Button::buttonWithTitle("Sign In");
    twin->setFrame(ns::Rect(300, 10, 80, 30));
    panel.window->contentView()->addSubview(twin);
    EXPECT_FALSE(step("click \"Test Panel\" \"Sign In\""));
    EXPECT_EQ(error_.rfind("view \"Sign In\" is ambiguous in Window #" + window + " ns::Window \"Test Panel\"; it names\n"
                           "  ns::Button \"Sign In\" frame={{10, 10}, {80, 30}}\n"
                           "  ns::Button \"Sign In\" frame={{300, 10}, {80, 30}}",
                           0),
              0u)
        << error_;
    // "#N" picks the Nth of them in window order; past the last, nothing.
    EXPECT_TRUE(step("expect \"Test Panel\" \"Sign In#2\" frame \"{{300, 10}, {80, 30}}\"")) << error_;
    EXPECT_TRUE(step("expect \"Test Panel\" \"Sign In#1\" frame \"{{10, 10}, {80, 30}}\"")) << error_;
    // There are two of them, and the count starts at 1, so both #3 and #0 name nothing.
    EXPECT_FALSE(step("click \"Test Panel\" \"Sign In#3\""));
    EXPECT_EQ(error_.rfind("no view \"Sign In#3\" in Window #", 0), 0u) << error_;
    EXPECT_FALSE(step("click \"Test Panel\" \"Sign In#0\""));
    // One of them hidden: the one that can be seen is meant.
    twin->setHidden(true);
    EXPECT_TRUE(step("click \"Test Panel\" \"Sign In\"")) << error_;
    // Just the click made after hiding the twin got through. The ambiguous and misnumbered ones
    // pressed neither button.
    EXPECT_EQ(panel.presses, 1);
    EXPECT_FALSE(step("click Nowhere x"));
    EXPECT_EQ(error_.rfind("no window Nowhere; the windows are\n", 0), 0u) << error_;
    EXPECT_NE(error_.find("  Window #" + window + " ns::Window \"Test Panel\""), std::string::npos) << error_;
}

// The three kinds of checks work alike: a match uses up the matched entry and those before it, so
// each check looks at what came later. The steps here depend on one another in that way.
TEST_F(ScenarioRunnerTest, ChecksOfCallsNotificationsAndSpeechConsumeWhatTheyMatched)
{
    ASSERT_TRUE(step("wait 0.25"));
    EXPECT_TRUE(step("expect-call RegisterAppSink")) << error_;
    // Comes after RegisterAppSink in the record, so both can be matched one after the other. What
    // is left begins with the call to SetLanguageID.
    EXPECT_TRUE(step("expect-call LoginKeloWithLocalToken")) << error_;
    // Consumed, with everything before it.
    EXPECT_FALSE(step("expect-call RegisterAppSink"));
    EXPECT_EQ(error_.rfind("expectation failed: expect-call RegisterAppSink\n  expected: a call containing "
                           "RegisterAppSink\n  actual:   ICVPTAppAPI base 1 slot 171 SetLanguageID(\"en-US\")\n",
                           0),
              0u)
        << error_;
    // Absent: no call since then holds the text (nothing is consumed).
    EXPECT_FALSE(step("expect-call SetLanguageID absent"));
    EXPECT_EQ(error_.rfind("expectation failed: expect-call SetLanguageID absent\n", 0), 0u) << error_;
    // A word other than absent is refused, so a misspelt one does not turn into a different check.
    EXPECT_FALSE(step("expect-call SetLanguageID maybe"));
    // Prints the remaining calls and empties the record, after which the same absent check that
    // failed above holds.
    ASSERT_TRUE(step("calls"));
    EXPECT_TRUE(step("expect-call SetLanguageID absent")) << error_;
    EXPECT_FALSE(step("expect-call LoginKeloWithLocalToken"));
    EXPECT_NE(error_.find("no calls since the last \"calls\" step or matched expect-call"), std::string::npos);

    auto& center = ns::NotificationCenter::defaultCenter();
    // Three postings, with the other name in the middle. The second check for Test_Note skips over
    // Test_Note_Two and uses it up, which is why the check for that name then fails.
    center.postNotificationName("Test_Note", nullptr);
    center.postNotificationName("Test_Note_Two", nullptr);
    center.postNotificationName("Test_Note", nullptr);
    EXPECT_TRUE(step("expect-notification Test_Note")) << error_;
    EXPECT_TRUE(step("expect-notification Test_Note")) << error_;
    EXPECT_FALSE(step("expect-notification Test_Note_Two"));
    EXPECT_FALSE(step("expect-notification Test_Note"));
    // Lists what was posted and starts afresh, so the reason below speaks of nothing having been
    // posted.
    ASSERT_TRUE(step("notifications"));
    EXPECT_FALSE(step("expect-notification Test_Note"));
    EXPECT_NE(error_.find("nothing posted since the last \"notifications\" step"), std::string::npos) << error_;
    // With a text: the user info's description must hold it.
    center.postNotificationName("Test_Dial", nullptr, ns::Dict{{"wparam", ns::Value("+1 555 0123")}});
    // The name matches but the text does not. A failed check uses nothing up, so the next step
    // still finds the posting with the right number.
    EXPECT_FALSE(step("expect-notification Test_Dial \"+1 555 0199\""));
    EXPECT_NE(error_.find("posted with \"+1 555 0199\""), std::string::npos) << error_;
    EXPECT_TRUE(step("expect-notification Test_Dial \"+1 555 0123\"")) << error_;

    ScenarioPanel panel;
    // With the screen reader off nothing can have been said, and the reason names the step that
    // turns it on.
    EXPECT_FALSE(step("expect-said Saved"));
    EXPECT_NE(error_.find("(the screen reader is off: screen-reader on)"), std::string::npos) << error_;
    ASSERT_TRUE(step("screen-reader on"));
    // Posted while the screen reader is on, since it speaks what reaches it then.
    ns::accessibilityPostNotification(panel.window.get(), ns::AccessibilityAnnouncementRequestedNotification,
                                      {{ns::AccessibilityAnnouncementKey, "Saved the list"}});
    EXPECT_TRUE(step("expect-said \"Saved the list\"")) << error_;
    // The announcement was used up by the check above, so the same words are not found twice.
    EXPECT_FALSE(step("expect-said \"Saved the list\""));
    EXPECT_NE(error_.find("  actual:   nothing said"), std::string::npos) << error_;
    ASSERT_TRUE(step("screen-reader off"));
}

TEST_F(ScenarioRunnerTest, MenuAndKeyStepsReachTheMainMenuAsAUserWould)
{
    // (The portrait switch plays in tests/scenarios/main-menu.txt: here the
    // module would leave a queued block behind it at unload.)
    ASSERT_TRUE(step("wait 0.25"));

    // Keys no view takes reach the main menu's key equivalents; a disabled
    // item's key does nothing.
    {
        // Holds on to the module's own main menu while a test menu stands in for it. It is put
        // back below, because the later steps use its items.
        ns::Ref<ns::Menu> previous = ns::refOf(ns::Application::shared().mainMenu());
        auto menu = ns::make<ns::Menu>();
        // The main menu holds items that each carry a submenu. The item's title is the first part
        // of the path "Test/Do It".
        auto holder = ns::make<ns::MenuItem>("Test");
        menu->addItem(holder);
        auto items = ns::make<ns::Menu>("Test");
        menu->setSubmenu(items, holder.get());
        int done = 0;
        // The key equivalent "d" goes with the Command key, which is the default modifier for a
        // menu item.
        auto doIt = items->addItemWithTitle("Do It", "", "d");
        doIt->setActionHandler([&done](ns::Object*) { ++done; });
        ns::Application::shared().setMainMenu(menu);
        ScenarioPanel panel;
        ASSERT_TRUE(step("key \"Test Panel\" cmd+d")) << error_;
        // The same letter without Command matches no key equivalent, so the count stays at 1.
        ASSERT_TRUE(step("key \"Test Panel\" d")) << error_;
        EXPECT_EQ(done, 1);
        ASSERT_TRUE(step("menu \"Test/Do It\"")) << error_;
        EXPECT_EQ(done, 2);
        // Done before the block ends, because the handler of the test item refers to the local
        // counter.
        ns::Application::shared().setMainMenu(previous);
    }

    EXPECT_FALSE(step("menu \"Corvane/Nope\""));
    // A wrong item lists the items of its menu, while a wrong menu lists the menus.
    EXPECT_EQ(error_.rfind("no item Nope in the menu Corvane; it has ", 0), 0u) << error_;
    EXPECT_NE(error_.find("\"Sign Out\""), std::string::npos) << error_;
    EXPECT_FALSE(step("menu \"Nope/Sign Out\""));
    EXPECT_EQ(error_, "no menu Nope in the main menu; it has Corvane, Edit, Window, Help");

    // Signing out through the menu swaps the two windows. The module then counts as signed out for
    // the check of the disabled item below.
    ASSERT_TRUE(step("menu \"Corvane/Sign Out\"")) << error_;
    EXPECT_TRUE(step("expect-window KLLoginWindow")) << error_;
    EXPECT_TRUE(step("expect-window KLMasterWindow absent")) << error_;
    // Validation runs before the choice: signed out, nothing to switch.
    EXPECT_FALSE(step("menu \"Corvane/Switch Account\""));
    EXPECT_EQ(error_, "the menu item \"Corvane/Switch Account\" is disabled");
    // What the module queued on the way runs before it unloads.
    EXPECT_TRUE(step("wait 0.1"));
}

// The counterpart of the test in which a file stops at its first failure: here both failing lines
// are reported with their own numbers, and the steps after them are played.
TEST_F(ScenarioRunnerTest, KeepGoingPlaysEveryStepAndCountsTheFailures)
{
    runner_->setKeepGoing(true);
    EXPECT_FALSE(runner_->run({"expect-window Nowhere", "echo after", "bogus", "echo end"}, "s.txt"));
    const std::string out = out_.str();
    EXPECT_NE(out.find("s.txt:1: expectation failed: expect-window Nowhere"), std::string::npos) << out;
    EXPECT_NE(out.find("after\n"), std::string::npos);
    EXPECT_NE(out.find("s.txt:3: unknown step bogus (\"help\" lists the steps)\n"), std::string::npos);
    runner_->printSummary();
    // The scenario is named after its file without the extension, so "s.txt" becomes "s". Failed
    // steps count among the 4 steps played.
    EXPECT_NE(out_.str().find("end\nscenario s: 4 steps, 2 failed\n"), std::string::npos) << out_.str();
    EXPECT_EQ(runner_->failureCount(), 2u);
}

// Makes far more calls than the record may hold and checks that the oldest are dropped, that the
// number dropped is reported, and that the record starts afresh after "calls".
TEST_F(ScenarioRunnerTest, TheCallRecordKeepsOnlyTheLatestCallsBetweenCallsSteps)
{
    simcore::CallRecorder& recorder = app().core().recorder();
    recorder.setLimit(40);
    // Removes the calls made during start-up, so the record holds just those of the loop. The
    // output is cleared next for the same reason.
    ASSERT_TRUE(step("calls"));
    out_.str("");
    for (int i = 0; i < 1000; ++i)
        app().core().appAPI()->IsMultiJoinSubProcess();
    // At most 40, not exactly 40: the recorder may drop more than one call at a time.
    EXPECT_LE(recorder.calls().size(), 40u);
    EXPECT_TRUE(step("expect-call IsMultiJoinSubProcess")) << error_;
    ASSERT_TRUE(step("calls"));
    EXPECT_EQ(out_.str().rfind("core: (", 0), 0u) << out_.str();
    // Stops after "(x", because the number of calls still held depends on how the recorder drops
    // them.
    EXPECT_NE(out_.str().find(" earlier calls dropped)\ncore: ICVPTAppAPI base 1 slot 56 IsMultiJoinSubProcess() (x"),
              std::string::npos)
        << out_.str();
    // What "calls" printed is gone from the record.
    EXPECT_TRUE(recorder.calls().empty());
    // The counter starts again as well, so calls dropped before one "calls" step are not reported
    // by the next.
    EXPECT_EQ(recorder.dropped(), 0u);
}

TEST_F(ScenarioRunnerTest, TheDemoScenarioPlaysThrough)
{
    std::vector<std::string> lines;
    std::string error;
    // Parsing an empty list of arguments gives the host's defaults, among them the path of the
    // demo scenario.
    host::HostOptions defaults;
    ASSERT_TRUE(host::parseHostOptions({}, defaults, error));
    ASSERT_TRUE(host::ScenarioRunner::readFile(defaults.scenarioPath, lines, error)) << error;
    // The demo runs as the main job does: every module of the modules folder.
    runner_.reset();
    app().shutdown();
    // The host is started a second time, now with the default options in place of the single
    // module that SetUp loaded.
    ASSERT_TRUE(app().start(defaults, error)) << error;
    ASSERT_EQ(app().loader().modules().size(), 2u);
    // The runner was dropped before the shutdown, so a new one is needed, and being new it has to
    // be made verbose again for the check of the meeting window.
    runner_.emplace(app(), out_);
    runner_->setVerbose(true);
    EXPECT_TRUE(runner_->run(lines, defaults.scenarioPath)) << out_.str();
    // The meeting the core starts shows its window at its first-run frame,
    // titled with the meeting's identity.
    EXPECT_NE(out_.str().find("KXConfMainWindow \"Corvane Participant ID: 16778240    Meeting ID: 555-010-0300\" "
                              "frame={{160, 113}, {1120, 762}} level=0 key main"),
              std::string::npos)
        << out_.str();
    // Neither of these reads depends on the running host. The same vector is reused, as its lines
    // are no longer needed.
    EXPECT_FALSE(host::ScenarioRunner::readFile("/nonexistent/scenario.txt", lines, error));
    EXPECT_EQ(error, "cannot read the scenario /nonexistent/scenario.txt");
    // A folder is no scenario, though it opens as a stream.
    EXPECT_FALSE(host::ScenarioRunner::readFile("/", lines, error));
    EXPECT_EQ(error, "cannot read the scenario /: it is a folder");
}

} // namespace
} // namespace hosttest

namespace hosttest {
namespace {

// Takes files over it but refuses them when they are let go.
class ScenarioRefusingDropView : public ns::View {
public:
    using ns::View::View;
    // Accepts the files as they come over the view, so the refusal happens at the drop. The
    // counter shows that the view was really offered them.
    ns::DragOperation draggingEntered(ns::DraggingInfo&) override
    {
        ++offered;
        return ns::DragOperationCopy;
    }
    ns::DragOperation draggingUpdated(ns::DraggingInfo&) override { return ns::DragOperationCopy; }
    // False at this point means that the drop was refused after all, which differs from a view
    // that takes no files in the first place.
    bool performDragOperation(ns::DraggingInfo&) override { return false; }
    int offered = 0;
};

// Starts a drag of its name on the first mouse-dragged event.
class ScenarioDragSource : public ns::View, public ns::DraggingSource {
public:
    using ns::View::View;
    // Does nothing with the press. The drag begins once the pointer moves.
    void mouseDown(ns::Event&) override {}
    // Puts the three letters on a pasteboard item as a string and begins the session with the view
    // as its own source, so the result comes back to draggingSessionEndedAtPoint.
    void mouseDragged(ns::Event& event) override
    {
        ns::PasteboardItem item;
        item.set(ns::PasteboardTypeString, ns::Data{'A', 'n', 'n'});
        beginDraggingSession({ns::DraggingItem{item, bounds(), nullptr}}, event, *this);
    }
    ns::DragOperation sourceOperationMaskForDraggingContext(ns::DraggingSession*, ns::DraggingContext) override
    {
        return ns::DragOperationCopy;
    }
    // Keeps the operation that the target settled on, which tells a completed copy from a drag
    // that nobody took.
    void draggingSessionEndedAtPoint(ns::DraggingSession*, ns::Point, ns::DragOperation operation) override
    {
        ended.push_back(operation);
    }
    std::vector<ns::DragOperation> ended;
};

// Covers files brought in from outside first, then refusals of several kinds, and last a drag that
// begins at a view inside the window.
TEST_F(ScenarioRunnerTest, DragStepsDropFilesFromTheDesktopAndReachDragSources)
{
    ScenarioPanel panel;
    testsupport::TempFolder folder;
    // The space in the name makes the quotes in the step necessary, and shows that a quoted path
    // arrives in one piece.
    const std::string first = folder.write("agenda one.txt", "x");
    const std::string second = folder.write("notes.txt", "x");

    ASSERT_TRUE(step("drag-files \"Test Panel\" name \"" + first + "\" \"" + second + "\"")) << error_;
    // The field takes several files as their paths, separated by one space.
    EXPECT_EQ(panel.field->stringValue(), first + " " + second);

    // A relative path is found beside the scenario file.
    const std::string scenario = folder.path() + "/drop.txt";
    // Emptied so that the earlier paths cannot pass for the result of the next drop.
    panel.field->setStringValue("");
    EXPECT_TRUE(runner_->run({"drag-files \"Test Panel\" name notes.txt"}, scenario)) << out_.str();
    EXPECT_EQ(panel.field->stringValue(), second);

    EXPECT_FALSE(step("drag-files \"Test Panel\" name \"" + folder.path() + "/missing.txt\""));
    EXPECT_NE(error_.find("no file"), std::string::npos) << error_;
    // The pad is not registered for any dragged type, so it is not offered the files. This reason
    // differs from that of a view which is offered them and says no.
    EXPECT_FALSE(step("drag-files \"Test Panel\" pad \"" + first + "\""));
    EXPECT_EQ(error_, "nothing there accepts dropped files");
    EXPECT_FALSE(step("drag-files \"Test Panel\" name"));

    // A view offered the files that refuses them: what drag-files-refused expects.
    auto refusing = ns::make<ScenarioRefusingDropView>(ns::Rect(260, 150, 40, 40));
    refusing->setAccessibilityLabel("refusing");
    // Needed to be offered files at all. Without it the view would be treated like the pad.
    refusing->registerForDraggedTypes({ns::PasteboardTypeFileURL});
    panel.window->contentView()->addSubview(refusing);
    EXPECT_FALSE(step("drag-files \"Test Panel\" refusing \"" + first + "\""));
    EXPECT_EQ(error_, "the view refused the dropped files");
    EXPECT_TRUE(step("drag-files-refused \"Test Panel\" refusing \"" + first + "\"")) << error_;
    // One offer for each of the two steps, so a drag counts as entering the view once, however
    // often it moves over it.
    EXPECT_EQ(refusing->offered, 2);
    // The step expects a refusal, so it fails when the field takes the file. The drop has taken
    // place by then, which is why the field is emptied further down.
    EXPECT_FALSE(step("drag-files-refused \"Test Panel\" name \"" + first + "\""));
    EXPECT_EQ(error_, "the view took the dropped files");
    EXPECT_FALSE(step("drag-files-refused \"Test Panel\" pad \"" + first + "\""));
    EXPECT_EQ(error_, "nothing there accepts dropped files");
    refusing->removeFromSuperview();

    // The drag step presses a source, which drags its text into the field.
    auto source = ns::make<ScenarioDragSource>(ns::Rect(260, 100, 40, 40));
    source->setAccessibilityLabel("source");
    panel.window->contentView()->addSubview(source);
    panel.field->setStringValue("");
    // From the source's middle (280, 120) to the field's (175, 22).
    ASSERT_TRUE(step("drag \"Test Panel\" source -105 -98")) << error_;
    // A single entry: the several moves of the drag step began one session, and it ended as a
    // copy.
    EXPECT_EQ(source->ended, std::vector<ns::DragOperation>{ns::DragOperationCopy});
    EXPECT_EQ(panel.field->stringValue(), "Ann");
}

// A promised file has no path yet when it is dropped: the receiver names a folder, and the file is
// written there afterwards. The test therefore compares names and contents, not the paths it gave.
TEST_F(ScenarioRunnerTest, PromisedFilesAreWrittenWhenTheViewAsksAndArriveAsTheirPaths)
{
    ScenarioPanel panel;
    testsupport::TempFolder folder;
    const std::string first = folder.write("minutes.txt", "first");
    const std::string second = folder.write("slides.pdf", "second");

    ASSERT_TRUE(step("drag-promised-files \"Test Panel\" name \"" + first + "\" \"" + second + "\"")) << error_;
    // The files are written and their paths put into the field from the run loop, after the step
    // has returned.
    ns::RunLoop::main().runUntilIdle();
    const std::string text = panel.field->stringValue();
    const size_t space = text.find(' ');
    // Stops the test if there are not two paths. With npos the split below would give the whole
    // text twice.
    ASSERT_NE(space, std::string::npos) << text;
    const std::string written[] = {text.substr(0, space), text.substr(space + 1)};
    EXPECT_EQ(std::filesystem::path(written[0]).filename(), "minutes.txt");
    EXPECT_EQ(std::filesystem::path(written[1]).filename(), "slides.pdf");
    EXPECT_NE(written[0], first) << "a copy, written where the field asked";
    std::ifstream copy(written[1]);
    // Reads the copy back, which shows that its contents were written and not merely its name.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "second");
    // The copies were written to a folder outside the test's temporary one, so that folder has to
    // be removed here.
    std::filesystem::remove_all(std::filesystem::path(written[0]).parent_path());

    EXPECT_FALSE(step("drag-promised-files \"Test Panel\" pad \"" + first + "\""));
    EXPECT_EQ(error_, "nothing there accepts dropped files");
    EXPECT_FALSE(step("drag-promised-files \"Test Panel\" name \"" + folder.path() + "/missing.txt\""));
    EXPECT_NE(error_.find("no file"), std::string::npos) << error_;
}

// The host's default output: what steps print on request, each failure
// with its context, and the summary as the last line; verbose adds the
// window tree at every change.
TEST_F(ScenarioRunnerTest, AQuietRunPrintsFailuresAndASummaryOnly)
{
    // A scenario, whether it goes on after failures, and the entire output it may produce.
    struct Case {
        std::vector<std::string> lines;
        bool keepGoing;
        std::string output;
    };
    // Comments and blank lines are not counted as steps: the second case has three lines and one
    // step. Neither are steps left out after a failure, so the third case also counts one. In the
    // last case the sign-in window is still up because no step lets time pass.
    const Case cases[] = {
        {{"wait 0.5", "click KLMasterWindow Chat", "expect KLMasterWindow Chat selected yes"}, false,
         "scenario quiet: 3 steps, all passed\n"},
        {{"# a comment", "", "echo one"}, false, "one\nscenario quiet: 1 step, all passed\n"},
        {{"bogus", "echo never"}, false,
         "quiet.txt:1: unknown step bogus (\"help\" lists the steps)\nscenario quiet: 1 step, 1 failed\n"},
        {{"dmup", "echo played", "expect-window KLLoginWindow"}, true,
         "quiet.txt:1: unknown step dmup; the nearest step is dump\nplayed\nscenario quiet: 3 steps, 1 failed\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        // Each case needs a host of its own with verbose switched off, so the one from SetUp or
        // from the case before is taken down first.
        app().shutdown();
        ns::Application::resetForTesting();
        out_.str("");
        host::HostOptions quiet = realModuleOptions();
        quiet.verbose = false;
        std::string error;
        ASSERT_TRUE(app().start(quiet, error)) << error;
        runner_.emplace(app(), out_);
        // A new runner begins with the default, so this is set again for each case.
        runner_->setKeepGoing(c.keepGoing);
        runner_->run(c.lines, "/some/folder/quiet.txt");
        // Shut down before the summary is printed, so anything the host wrote while closing would
        // stand before it and show up in the comparison.
        app().shutdown();
        runner_->printSummary();
        // Failures are named by the path the scenario was given.
        std::string output = out_.str();
        // Takes the folder, 13 characters long, out wherever it appears, so the expected texts
        // hold just the file name.
        for (size_t at = output.find("/some/folder/"); at != std::string::npos; at = output.find("/some/folder/"))
            output.erase(at, 13);
        EXPECT_EQ(output, c.output);
    }
    // Verbose, the same steps print the window tree as it changes.
    ns::Application::resetForTesting();
    std::string error;
    ASSERT_TRUE(app().start(realModuleOptions(), error)) << error;
    runner_.emplace(app(), out_);
    // Cleared after the start, so the tree found below was printed by the scenario.
    out_.str("");
    runner_->setVerbose(true);
    ASSERT_TRUE(runner_->run({"wait 0.5"}, "verbose.txt"));
    EXPECT_NE(out_.str().find("--- windows ---\nWindow #"), std::string::npos) << out_.str();
}

// wait-for runs the loop only until its check holds, and no longer than
// told: in virtual time the clock shows how long it waited.
TEST_F(ScenarioRunnerTest, WaitForRunsTheLoopUntilTheCheckHoldsOrGivesUp)
{
    ScenarioPanel panel;
    // Schedules one change for later. The timer runs on the main run loop, the one the step keeps
    // going while it waits, so the change can happen during the step.
    auto later = [](double seconds, std::function<void()> change) {
        return ns::Timer::scheduledTimer(seconds, false, [change](ns::Timer&) { change(); });
    };
    // The time waited is measured as well as the result: a step that passes but waits for its full
    // limit would be just as wrong.
    struct Case {
        std::string line;
        double changeAfter;  // the panel changes then (-1: never)
        bool passes;
        double waited;  // how long the clock moved
    };
    // A change after 0.3 s is seen at 0.3 s, while a limit of 0.2 s gives up before it. A
    // condition that already holds takes no time. A target that does not exist yet, such as the
    // button Later, is waited for rather than refused. Without a limit the runner's default
    // applies, as in the last row.
    const Case cases[] = {
        {"wait-for \"Test Panel\" name text Ann", 0.3, true, 0.3},
        {"wait-for \"Test Panel\" name text Ann 0.2", 0.3, false, 0.2},
        {"wait-for \"Test Panel\" name contains nn 1", 0.3, true, 0.3},
        {"wait-for \"Test Panel\" name text \"\"", -1, true, 0},
        {"wait-for \"Test Panel\" Later title Later", 0.45, true, 0.45},
        {"wait-for \"Test Panel\" Later present yes", 0.45, true, 0.45},
        {"wait-for \"Test Panel\" Later present no", 0.45, true, 0},
        {"wait-for \"Test Panel\" name present no 0.2", 0.3, false, 0.2},
        {"wait-for-window \"Test Panel\" absent 2", 1.2, true, 1.2},
        {"wait-for-window Later", 0.1, true, 0.1},
        {"wait-for-window \"Test Panel\" absent", -1, false, host::ScenarioRunner::kDefaultWaitFor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Puts the panel back to its first state: the change of an earlier case filled in the
        // field and took the window off the screen.
        panel.field->setStringValue("");
        panel.window->makeKeyAndOrderFront();
        // Declared outside the timer's block, so what the change creates lives on after it and can
        // be removed at the end of the case.
        ns::Ref<ns::Button> added;
        ns::Ref<ns::Window> shown;
        ns::Ref<ns::Timer> timer;
        if (c.changeAfter >= 0) {
            // One change serves all the cases: it fills the field, adds a button, shows a window
            // and hides the panel, and each step watches one of these.
            timer = later(c.changeAfter, [&] {
                panel.field->setStringValue("Ann");
                added = ns::Button::buttonWithTitle("Later");
                panel.window->contentView()->addSubview(added);
                shown = ns::make<ns::Window>(ns::Rect(0, 0, 100, 100), ns::WindowStyleMask::Titled);
                shown->setTitle("Later");
                shown->orderFront();
                panel.window->orderOut();
            });
        }
        const double start = now();
        EXPECT_EQ(step(c.line), c.passes) << error_;
        // Virtual time, so the result does not depend on the speed of the machine. The tolerance
        // allows for a condition being noticed slightly after it came true.
        EXPECT_NEAR(now() - start, c.waited, 0.051);
        if (!c.passes) {
            EXPECT_NE(error_.find(" gave up after "), std::string::npos) << error_;
        }
        // In a case that gives up early the timer has not fired yet: 0.2 s are over and it is due
        // at 0.3 s. Left alone it would fire in a later case and write to variables that no longer
        // exist.
        if (timer)
            timer->invalidate();
        // Without this and the closing below, the next case would find a button or window named
        // Later before its own change.
        if (added)
            added->removeFromSuperview();
        if (shown)
            shown->close();
    }
    // What it last saw is what it reports.
    EXPECT_FALSE(step("wait-for \"Test Panel\" name text Bob 0.1"));
    // Cuts off the window tree that follows. The expected value is printed plainly, and the last
    // seen one, an empty text, as a pair of quotes.
    EXPECT_EQ(error_.substr(0, error_.find("\n---")),
              "wait-for gave up after 0.1 s: wait-for \"Test Panel\" name text Bob 0.1\n"
              "  expected: Bob\n"
              "  last seen: \"\"");
}

TEST_F(ScenarioRunnerTest, FontFaceStepsTakeAFaceOffTheMachineAndPutEveryOneBack)
{
    // Puts the faces back even when a failed ASSERT leaves the test early. The installed faces are
    // shared by the whole process, so later tests would miss the one removed here.
    struct Reset {
        ~Reset() { ns::Font::resetFacesForTesting(); }
    } reset;
    // Makes sure that the font is there to begin with, or its absence after the step would prove
    // nothing.
    ASSERT_TRUE(ns::Font::emojiFontExists(16));
    ASSERT_TRUE(step("font-face remove AppleColorEmoji"));
    EXPECT_FALSE(ns::Font::emojiFontExists(16));
    // Gone, it cannot go again; a display name is not a PostScript name.
    EXPECT_FALSE(step("font-face remove AppleColorEmoji"));
    EXPECT_EQ(error_, "no font face AppleColorEmoji is installed");
    EXPECT_FALSE(step("font-face remove \"Helvetica Neue\""));
    // The refused step must not have removed the font that goes by this display name.
    EXPECT_TRUE(ns::Font::isAvailable("Helvetica Neue"));
    // A word too many, a word too few and an unknown action all get the same reason, which gives
    // both valid forms.
    for (const char* line : {"font-face reset now", "font-face remove", "font-face add Menlo"}) {
        EXPECT_FALSE(step(line)) << line;
        EXPECT_EQ(error_, "font-face takes remove and a face's PostScript name, or reset") << line;
    }
    ASSERT_TRUE(step("font-face reset"));
    EXPECT_TRUE(ns::Font::emojiFontExists(16));
}

// First the help texts, then the lists given for names that match nothing. Names close to the
// misspelt one are shown first, and the others are not left out.
TEST_F(ScenarioRunnerTest, HelpListsTheStepsAndAMisspeltTargetListsTheNearestFirst)
{
    ASSERT_TRUE(step("help wait"));
    const std::string help = out_.str();
    EXPECT_NE(help.find("  wait SECONDS "), std::string::npos) << help;
    EXPECT_NE(help.find("  wait-for WINDOW TARGET PROPERTY VALUE [SECONDS] "), std::string::npos) << help;
    EXPECT_NE(help.find("  wait-for-window CLASS|TITLE [absent] [SECONDS] "), std::string::npos) << help;
    // A word after help limits the list to the steps it matches, here the three that begin with
    // wait. Another step in the list would mean that the word was ignored.
    EXPECT_EQ(help.find("  click "), std::string::npos) << help;
    out_.str("");
    ASSERT_TRUE(step("help"));
    EXPECT_EQ(out_.str(), host::ScenarioRunner::stepHelp());

    ScenarioPanel panel;
    struct Case {
        std::string line;
        std::string reason;
    };
    // In the first three rows two letters have changed places, which is near enough for a
    // suggestion. A window's name is treated the same way. Zebra is near to nothing, so the plain
    // list of names is given.
    const Case cases[] = {
        // The button is named "Sign In"; the field "name"; the pad "pad".
        {"click \"Test Panel\" \"Sing In\"", "the nearest are\n  ns::Button \"Sign In\" frame="},
        {"click \"Test Panel\" nmae", "the nearest are\n  ns::TextField \"name\" frame="},
        {"click \"Test Panel\" pda", "ScenarioPad \"pad\" frame="},
        {"click \"Tset Panel\" pad", "no window \"Tset Panel\"; the nearest are\n  Window #"},
        {"click \"Test Panel\" Zebra", "; its named views are\n  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_FALSE(step(c.line));
        EXPECT_NE(error_.find(c.reason), std::string::npos) << error_;
    }
    // The near ones come first, the others after them.
    EXPECT_FALSE(step("click \"Test Panel\" \"Sing In\""));
    EXPECT_LT(error_.find("\"Sign In\""), error_.find("and the other named views are\n  ")) << error_;
    EXPECT_NE(error_.find("\"name\""), std::string::npos) << error_;
}

// Every relative path a step takes is found beside the scenario file, or
// in the current folder for typed steps.
TEST_F(ScenarioRunnerTest, RelativePathsAreFoundBesideTheScenarioOrInTheCurrentFolder)
{
    // Two folders with different files, so that finding a file tells which folder was searched.
    testsupport::TempFolder scenarioFolder;
    testsupport::TempFolder currentFolder;
    // This file is not created. Just its folder matters, since the lines are passed to run
    // directly.
    const std::string scenario = scenarioFolder / "paths.txt";
    std::ofstream(scenarioFolder / "beside.txt") << "beside";
    std::ofstream(currentFolder / "here.txt") << "here";
    // The current folder belongs to the whole process, so it is kept here and restored after the
    // loop, before the temporary folder it points to is removed.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(currentFolder.path());
    ScenarioPanel panel;
    struct Case {
        bool interactive;
        std::string line;
        bool passes;
    };
    // Each file is tried both ways and has to be found in one of them only, so no second folder is
    // searched when the first has no such file. The pictures step is played both ways too, and its
    // folder is checked at the end.
    const Case cases[] = {
        {false, "pictures shots", true},
        {false, "drag-files \"Test Panel\" pad beside.txt", true},
        {false, "drag-files \"Test Panel\" pad here.txt", false},
        {true, "pictures shots", true},
        {true, "drag-files \"Test Panel\" pad here.txt", true},
        {true, "drag-files \"Test Panel\" pad beside.txt", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        out_.str("");
        if (c.interactive) {
            // Typed steps have no scenario file, so their relative paths start from the current
            // folder.
            std::istringstream in(c.line + "\n");
            runner_->runInteractive(in);
        } else {
            runner_->run({c.line}, scenario);
        }
        // The pad takes no drop; what matters is whether the file was found.
        const bool found = out_.str().find("no file") == std::string::npos;
        EXPECT_EQ(found, c.passes) << out_.str();
    }
    std::filesystem::current_path(previous);
    // The same relative name was given twice and has produced pictures in both folders.
    EXPECT_FALSE(std::filesystem::is_empty(scenarioFolder / "shots"));
    EXPECT_FALSE(std::filesystem::is_empty(currentFolder / "shots"));
}


// Tells three cases apart: opened, shown in the file viewer, and neither of these.
TEST_F(ScenarioRunnerTest, ExpectOpenedReadsWhatTheWorkspaceWasAskedToOpenOrShow)
{
    // The workspace is shared by the process, so requests of earlier tests would otherwise appear
    // in the lists compared below.
    ns::Workspace::shared().resetForTesting();
    const std::string file = ::testing::TempDir() + "scenario-opened.sh";
    { std::ofstream(file) << "echo\n"; }
    ASSERT_TRUE(ns::Workspace::shared().openURL("https://example.com/a"));
    ASSERT_TRUE(ns::Workspace::shared().activateFileViewerSelectingURLs({file}));

    // A match uses nothing up here, unlike in the checks of calls and notifications: the failure
    // below still lists both requests.
    EXPECT_TRUE(step("expect-opened https://example.com/a")) << error_;
    EXPECT_TRUE(step("expect-opened \"" + file + "\" revealed")) << error_;
    EXPECT_TRUE(step("expect-opened file:///etc/passwd absent")) << error_;
    // Shown is not opened, and opened is not absent.
    EXPECT_FALSE(step("expect-opened \"" + file + "\""));
    EXPECT_NE(error_.find("  actual:   opened https://example.com/a\n            revealed " + file), std::string::npos)
        << error_;
    EXPECT_FALSE(step("expect-opened https://example.com/a absent"));
    // An absent check fails for an address that was opened, and its text says that being shown
    // would have counted too.
    EXPECT_NE(error_.find("expected: https://example.com/a neither opened nor shown"), std::string::npos) << error_;
    EXPECT_FALSE(step("expect-opened https://example.com/a hidden"));
    EXPECT_NE(error_.find("takes \"absent\" or \"revealed\""), std::string::npos) << error_;
    std::remove(file.c_str());
}

// Installs an application with two schemes and asks the workspace who would open them, then tries
// words that must not be registered.
TEST_F(ScenarioRunnerTest, InstallAppMakesTheApplicationTheSchemesOpenerAndRefusesMalformedWords)
{
    ns::Workspace::shared().resetForTesting();
    EXPECT_TRUE(step("install-app com.example.partner example-reply web+x")) << error_;
    // The second address is in capitals and still finds the application registered for web+x, as
    // URL schemes ignore case. The first has more text after the scheme, which plays no part in
    // the choice.
    for (const char* url : {"example-reply://state?ID=1", "WEB+X://a"}) {
        const auto handlers = ns::Workspace::shared().applicationsToOpenURL(url);
        ASSERT_EQ(handlers.size(), 1u) << url;
        EXPECT_EQ(handlers.front().bundleIdentifier, "com.example.partner");
    }
    // An identifier may not contain slashes, and a scheme has to start with a letter and is given
    // without its colon.
    const struct {
        const char* line;
        const char* reason;
    } refused[] = {
        {"install-app \"com.example/../x\"", "bundle identifier"},
        {"install-app com.example.other 1scheme", "1scheme is not a URL scheme"},
        {"install-app com.example.other \"reply:\"", "is not a URL scheme"},
    };
    for (const auto& c : refused) {
        EXPECT_FALSE(step(c.line)) << c.line;
        EXPECT_NE(error_.find(c.reason), std::string::npos) << error_;
    }
    // A refused step installs nothing.
    EXPECT_FALSE(ns::Workspace::shared().applicationForBundleIdentifier("com.example.other").has_value());
}

} // namespace
} // namespace hosttest
