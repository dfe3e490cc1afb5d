// The bot command list through the composer and the simulated core: the
// rows a typed "/" key shows (per bot a header then its commands, the last
// used command at the bottom), its size and place, the selection the keys
// and the pointer move and what it writes into the text, the command a sent
// text names, and the command completion of the input views.
#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "chats/KLChatsCommandData.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLPTCommandCell.h"
#include "chats/composer/KLChatInputBaseTextView.h"
#include "chats/composer/KLChatsCommandListWindowCtrl.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "chats/composer/KLChatsInputTextView.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "KCommonUI/KLSpeecher.h"

#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/TextField.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/SavePanel.h"
#include "ns/Window.h"
#include "ns/Workspace.h"
#include "ns/Button.h"
#include "ns/Menu.h"
#include "simcore/SimCore.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// The counts and row numbers in the tests below rest on this fixture: session "team" has three
// bots with two commands each, which makes nine rows (a header and two commands per bot), and
// session "ann@x" has no bots. Changing a bot or a command here shifts those numbers.
class CommandListTest : public NewCommonAPITest {
protected:
    void SetUp() override
    {
        NewCommonAPITest::SetUp();
        // The spoken strings are kept statically and outlive a test, while the tests read the last
        // one, so they are emptied first.
        KLSpeecher::resetForTesting();
        fire("im-set", {"group", "team", "name=Team"});
        fire("im-set", {"session", "team", "group=1"});
        fire("im-set", {"buddy", "ann@x", "name=Ann Lee"});
        fire("im-set", {"session", "ann@x", "peer=ann@x"});
        addBot("alpha@x", "Alpha", "/alpha", {"go:Starts", "help:Alpha help"});
        addBot("beta@x", "Beta", "/beta", {"help:Beta help", "hop:Hops"});
        addBot("gamma@x", "Gamma", "/gamma", {"run:Runs", "stop:Stops"});
        fire("im-content", {"bots", "team", "alpha@x", "beta@x", "gamma@x"});
        // A last used command would add a header and a row at the bottom, so the nine-row counts
        // need it to be unset.
        fire("im-content", {"last-command", "-"});
        // Drops the calls made by the set-up, so that a test searching the recorder finds just
        // what it caused itself.
        core().recorder().clear();
    }
    void TearDown() override
    {
        // The list controller is one shared object, so its rows, session and delegate would carry
        // over into the next test without this reset.
        KLChatsCommandListWindowCtrl::defaultWindowController()->reset();
        NewCommonAPITest::TearDown();
    }
    // Each command is given as "name:description" and shown behind the prefix, so "go:Starts" of
    // "/alpha" becomes "/alpha go"; the name "-" stands for the bare prefix. The two inserts at
    // the front build {"commands", jid, first command, ...}. A second call for the same jid
    // replaces its commands.
    void addBot(const std::string& jid, const std::string& name, const std::string& prefix,
                std::vector<std::string> commands)
    {
        fire("im-set", {"buddy", jid, "name=" + name, "robot=1", "prefix=" + prefix});
        commands.insert(commands.begin(), jid);
        commands.insert(commands.begin(), "commands");
        fire("im-content", commands);
    }
    // Returns the composer of the session, or null after a recorded failure. The expectation does
    // not end the test, so callers assert the result before they use it.
    KLChatsInputContainerViewCtrl* open(const std::string& sessionId)
    {
        KLChatsMgr* chats = KLNewCommonAPI::chatMgr();
        KLChatsSessionViewCtrl* ctrl = chats ? chats->openSessionCtrl(sessionId) : nullptr;
        EXPECT_TRUE(ctrl && ctrl->inputViewCtrl());
        KLChatsInputContainerViewCtrl* composer = ctrl ? ctrl->inputViewCtrl() : nullptr;
        // The list attaches itself to the composer's window and is placed in screen coordinates,
        // so a composer without a window gets one here. A composer that already has one keeps it,
        // and window_ stays as it was.
        if (composer && !composer->view()->window()) {
            window_ = ns::make<ns::Window>(ns::Rect{100, 100, 480, 152}, 0);
            window_->contentView()->addSubview(ns::protect(composer->view()));
            composer->view()->layoutSubtreeIfNeeded();
        }
        return composer;
    }
    static KLChatsCommandListWindowCtrl* list() { return KLChatsCommandListWindowCtrl::defaultWindowController(); }
    // The shown rows: "# header" or the complete command, "*" marking the
    // selected one.
    static std::vector<std::string> rows()
    {
        // Reads the controller's data and not its window, so it also works while the list is
        // hidden. With "/beta h" the result is "# Beta", "/beta help", "/beta hop *".
        std::vector<std::string> out;
        const auto& data = list()->resultData();
        for (size_t row = 0; row < data.size(); ++row)
            out.push_back((data[row]->isGroup ? "# " + data[row]->cmdPrefix : data[row]->completeCommand) +
                          (int64_t(row) == list()->selectedRow() ? " *" : ""));
        return out;
    }
    // The user types the text at the caret, one character at a time.
    static void type(KLChatsInputContainerViewCtrl* composer, const std::string& text)
    {
        // Single inserts make the composer react to every intermediate text, as it does to real
        // typing. The loop splits by byte, so the text must be ASCII.
        for (char c : text)
            composer->inputTextView()->insertText(std::string(1, c));
    }
    // Holds the window made by open() for the length of the test. Opening a second session whose
    // composer has no window replaces it.
    ns::Ref<ns::Window> window_;
};

// Calls the controller directly, without showing a window. The key is matched against the start of
// the complete command, ignoring case, and the result says whether there are rows to show. A
// header stays as long as one of its commands matches, and the bottom row is the selected one.
TEST_F(CommandListTest, TheKeyNarrowsTheRowsUnderTheirBotsHeaders)
{
    ASSERT_TRUE(open("team"));
    const std::vector<std::string> all{"# Alpha",    "/alpha go",  "/alpha help", "# Beta",      "/beta help",
                                       "/beta hop",  "# Gamma",    "/gamma run",  "/gamma stop *"};
    struct Case {
        const char* key;
        bool shown;
        std::vector<std::string> rows;
    } const cases[] = {
        {"/", true, all},
        {"/beta h", true, {"# Beta", "/beta help", "/beta hop *"}},
        {"/BETA HE", true, {"# Beta", "/beta help *"}},
        {"/alpha help", true, {"# Alpha", "/alpha help *"}},
        {"/zzz", false, {}},
        // No key: nothing (the list opens once "/" is typed).
        {"", false, {}},
    };
    // The cases share one controller, so each also proves that the rows of the case before are
    // gone: "/zzz" comes after a key with two rows and must leave none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(list()->updateDataWithSessionID("team", c.key), c.shown);
        EXPECT_EQ(rows(), c.rows);
    }
    EXPECT_FALSE(list()->updateDataWithSessionID("", "/")) << "no session";
    // The refused call with the empty session id leaves the earlier session in place.
    EXPECT_EQ(list()->sessionID(), "team");
    // A session without bot commands shows none of the earlier rows.
    EXPECT_FALSE(list()->updateDataWithSessionID("ann@x", "/"));
    EXPECT_TRUE(rows().empty());
}

TEST_F(CommandListTest, TheLastUsedCommandComesLastAndIsSelected)
{
    ASSERT_TRUE(open("team"));
    // The fields are the bot's jid, the complete command and its description.
    fire("im-content", {"last-command", "beta@x", "/beta hop", "Hops"});
    ASSERT_TRUE(list()->updateDataWithSessionID("team", "/"));
    std::vector<std::string> shown = rows();
    // Nine rows of the bots plus the header and the command of the last used section. "/beta hop"
    // is not taken out of Beta's own rows, so it is listed twice.
    ASSERT_EQ(shown.size(), 11u);
    EXPECT_EQ(shown[8], "/gamma stop");
    EXPECT_EQ(shown[9], "# Last Used");
    EXPECT_EQ(shown[10], "/beta hop *");
    // Narrowed to another bot, the last used one goes with its header.
    ASSERT_TRUE(list()->updateDataWithSessionID("team", "/gam"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"# Gamma", "/gamma run", "/gamma stop *"}));
    // Only the last used one matches: it shows alone under its header.
    ASSERT_TRUE(list()->updateDataWithSessionID("ann@x", "/beta"));
    // "ann@x" has no bots, yet the row appears: the last used command is not tied to the bots of
    // the session.
    EXPECT_EQ(rows(), (std::vector<std::string>{"# Last Used", "/beta hop *"}));
}

TEST_F(CommandListTest, TheWindowIsAsTallAsItsRowsUpTo304AndSitsAboveTheFirstCharacter)
{
    KLChatsInputContainerViewCtrl* composer = open("team");
    ASSERT_TRUE(composer);
    type(composer, "/");
    ASSERT_TRUE(list()->isWindowVisible());
    ns::Window* window = list()->window();
    // Three bots of two: 321 points of rows, capped at 304, + 16.
    EXPECT_EQ(window->frame().size, (ns::Size{528, 320}));
    EXPECT_EQ(KLChatsCommandListWindowCtrl::heightOfRow(list()->resultData(), 0), 32);
    EXPECT_EQ(KLChatsCommandListWindowCtrl::heightOfRow(list()->resultData(), 1), 32);
    // Row 3 is Beta's header. A header below other rows is 12 points taller than the first one.
    EXPECT_EQ(KLChatsCommandListWindowCtrl::heightOfRow(list()->resultData(), 3), 44);
    KLChatsInputTextView* text = composer->inputTextView();
    // The rectangle is that of the typed "/", so the text must not be empty here. The list's
    // origin is 6 points left of it and 18 above its origin.
    ns::Rect first = text->convertRectToScreen(text->boundingRectForRange(ns::Range{0, 1}));
    EXPECT_EQ(window->frame().origin, (ns::Point{first.origin.x - 6, first.origin.y + 18}));
    EXPECT_EQ(window->parentWindow(), composer->view()->window());
    // The composer is the delegate, through which the selected command reaches the text; closing
    // the list clears it again.
    EXPECT_EQ(list()->delegate(), composer);
    // Two rows: 66 + 16.
    type(composer, "beta h");
    // The rows are Beta's header and two commands, each 32 points plus 1, so the height is 99 + 16
    // = 115.
    EXPECT_EQ(window->frame().size, (ns::Size{528, 16 + 33 + 33 + 33}));
    // A text view wider than 511 points: 17 more than it.
    list()->close();
    text->setFrameSize(ns::Size{600, text->frame().size.height});
    // The key is passed in and not read from the text, so all nine rows come back although "/beta
    // h" was typed.
    ASSERT_TRUE(composer->showCommandListWithKey("/"));
    EXPECT_EQ(window->frame().size.width, 617);
    EXPECT_EQ(rows().size(), 9u);
}

TEST_F(CommandListTest, ManyCommandsScrollWithViewsOnlyForTheRowsInView)
{
    std::vector<std::string> bots{"bots", "team"};
    for (int b = 0; b < 12; ++b) {
        const std::string jid = "many" + std::to_string(b) + "@x";
        addBot(jid, "Many " + std::to_string(b), "/many" + std::to_string(b),
               {"a:A", "b:B", "c:C", "d:D", "e:E"});
        bots.push_back(jid);
    }
    // The new list of bots replaces the three of the set-up: 12 bots with a header and five
    // commands each give 72 rows, numbered 0 to 71.
    fire("im-content", bots);
    KLChatsInputContainerViewCtrl* composer = open("team");
    ASSERT_TRUE(composer);
    type(composer, "/");
    ASSERT_EQ(rows().size(), 72u);
    // The bottom row is selected and in view; only the rows in view have views.
    EXPECT_EQ(list()->selectedRow(), 71);
    // The visible 304 points hold nine rows of 33 with 7 points left over, so with a row cut off
    // at the top and another at the bottom at most 11 can be in view.
    EXPECT_LE(list()->cellViews().size(), 11u);
    ASSERT_TRUE(list()->cellForRow(71));
    EXPECT_TRUE(list()->cellForRow(71)->isSelected());
    EXPECT_EQ(list()->cellForRow(71)->data()->completeCommand, "/many11 e");
    EXPECT_FALSE(list()->cellForRow(0));
    // Up past the top of the view scrolls: the selected row keeps a view.
    for (int i = 0; i < 30; ++i)
        composer->textViewDoCommandBySelector(composer->inputTextView(), "moveUp:");
    // Headers are skipped, so five steps up cross one bot and move six rows. Thirty steps move 36
    // rows, from 71 to 35, which is "/many5 e".
    const int64_t selected = list()->selectedRow();
    EXPECT_LT(selected, 50);
    ASSERT_TRUE(list()->cellForRow(selected));
    EXPECT_TRUE(list()->cellForRow(selected)->isSelected());
    // The text has a space after the command, so just its beginning is compared with the row's
    // command.
    EXPECT_EQ(list()->cellForRow(selected)->data()->completeCommand, composer->inputTextView()->string().substr(0, list()->cellForRow(selected)->data()->completeCommand.size()));
    EXPECT_LE(list()->cellViews().size(), 11u);
}

TEST_F(CommandListTest, TheSessionsRowsAreKeptUntilTheBotsChange)
{
    KLChatsInputContainerViewCtrl* composer = open("team");
    ASSERT_TRUE(composer);
    ASSERT_TRUE(composer->showCommandListWithKey("/"));
    EXPECT_EQ(rows().size(), 9u);
    // Alpha learns a command: the rows typed over stay as they were read...
    addBot("alpha@x", "Alpha", "/alpha", {"go:Starts", "help:Alpha help", "jump:Jumps"});
    // Narrowing the key filters the rows already read for this session, so "/alpha jump" is
    // missing although the core knows it by now.
    ASSERT_TRUE(composer->showCommandListWithKey("/a"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"# Alpha", "/alpha go", "/alpha help *"}));
    // ...until the core says the bots' commands changed.
    fire("im-callback", {"65"});
    // The callback closes the list as well as dropping the kept rows, so it has to be shown again
    // to read the new commands.
    EXPECT_FALSE(list()->isWindowVisible());
    ASSERT_TRUE(composer->showCommandListWithKey("/a"));
    EXPECT_EQ(rows(), (std::vector<std::string>{"# Alpha", "/alpha go", "/alpha help", "/alpha jump *"}));
}

TEST_F(CommandListTest, TheListFollowsTheTextAfterItsHeightChangesAndAResizeClosesIt)
{
    KLChatsInputContainerViewCtrl* composer = open("team");
    ASSERT_TRUE(composer);
    KLChatsInputTextView* text = composer->inputTextView();
    text->setString("/\n\n\n\n");
    // The command key runs from the start of the text to the caret. With the caret right after the
    // slash it is "/", and the line breaks behind it do not count.
    text->setSelectedRange(ns::Range{1, 0});
    ASSERT_TRUE(composer->showCommandListWithKey("/"));
    ns::Window* window = list()->window();
    const ns::Point placed = window->frame().origin;
    // Moved away by hand, so that its return to the first character can be seen.
    window->setFrameOrigin(ns::Point{1, 1});
    // The text grew: 0.2 s later the list is over its first character again.
    composer->changeContainForViewSizeChange();
    // The first check falls at 0.1 s, before the delay has passed, and the second at 0.25 s, after
    // it. Widening the first wait to 0.2 s or more would break the check that nothing has moved
    // yet.
    runFor(0.1);
    EXPECT_EQ(window->frame().origin, (ns::Point{1, 1}));
    runFor(0.15);
    EXPECT_EQ(window->frame().origin, placed);
    EXPECT_TRUE(list()->isWindowVisible());
    // A resized window closes it.
    ns::Rect frame = window_->frame();
    frame.size.width += 40;
    window_->setFrame(frame, true);
    EXPECT_FALSE(list()->isWindowVisible());
}

TEST_F(CommandListTest, KeysAndThePointerMoveTheSelectionPastHeadersAndWriteTheCommand)
{
    KLChatsInputContainerViewCtrl* composer = open("team");
    ASSERT_TRUE(composer);
    KLChatsInputTextView* text = composer->inputTextView();
    type(composer, "/");
    ASSERT_EQ(list()->selectedRow(), 8);
    EXPECT_EQ(text->string(), "/") << "the first selection writes nothing";
    EXPECT_EQ(KLSpeecher::spokenStrings().back(), "/gamma stop");
    // Down on the last row does nothing.
    EXPECT_TRUE(composer->textViewDoCommandBySelector(text, "moveDown:"));
    // The call still returns true with nothing to move to: the list has taken the key, and the
    // text view does not act on it as well.
    EXPECT_EQ(list()->selectedRow(), 8);
    // Up twice: past Gamma's header to Beta's last command.
    composer->textViewDoCommandBySelector(text, "moveUp:");
    composer->textViewDoCommandBySelector(text, "moveUp:");
    // The first step goes from row 8 to row 7, "/gamma run"; the second skips the header in row 6
    // and lands on row 5.
    EXPECT_EQ(list()->selectedRow(), 5);
    EXPECT_EQ(text->string(), "/beta hop ");
    EXPECT_TRUE(list()->isWindowVisible()) << "its own writing does not reopen or close it";
    EXPECT_EQ(KLSpeecher::spokenStrings().back(), "/beta hop");
    // The pointer over a header changes nothing; over a command, writes it.
    list()->mouseMoveAtRow(3);
    EXPECT_EQ(list()->selectedRow(), 5);
    list()->mouseMoveAtRow(1);
    EXPECT_EQ(list()->selectedRow(), 1);
    EXPECT_EQ(text->string(), "/alpha go ");
    // The recorder was emptied in the set-up, so this covers the whole test up to here: moving the
    // selection rewrites the text and does no more.
    EXPECT_TRUE(core().recorder().callsTo("IKeloMessenger", 0, 232).empty()) << "nothing sent";
    // Row colours follow the selection.
    EXPECT_TRUE(list()->cellForRow(1)->isSelected());
    EXPECT_FALSE(list()->cellForRow(5)->isSelected());
    // Return takes the selected command and closes the list.
    EXPECT_TRUE(composer->textViewDoCommandBySelector(text, "insertNewline:"));
    // With the list open, Return is used up by the choice. Sending takes another Return once the
    // list is closed.
    EXPECT_FALSE(list()->isWindowVisible());
    EXPECT_EQ(text->string(), "/alpha go ");
}

TEST_F(CommandListTest, AClickChoosesTheRowATenthOfASecondLaterAndClosesTheList)
{
    KLChatsInputContainerViewCtrl* composer = open("team");
    ASSERT_TRUE(composer);
    type(composer, "/");
    auto click = ns::Event::mouseEvent(ns::EventType::LeftMouseDown, ns::Point{10, 10}, nullptr);
    // Row 4 is "/beta help", the first command below Beta's header in row 3. The event goes
    // straight to the cell, so its location does not pick the row.
    list()->cellForRow(4)->mouseDown(*click);
    EXPECT_TRUE(list()->isWindowVisible());
    // Runs the loop past the delay of 0.1 s; the choice is made from there and not inside
    // mouseDown.
    ns::RunLoop::main().runFor(0.15);
    EXPECT_FALSE(list()->isWindowVisible());
    EXPECT_EQ(composer->inputTextView()->string(), "/beta help ");
    // Pressing Return now sends it to its bot.
    composer->textViewDoCommandBySelector(composer->inputTextView(), "insertNewline:");
    // The message must carry the text with its trailing space and the jid of Beta, though the user
    // gave just the command: the receiver follows from the prefix.
    bool sent = false;
    for (const simcore::RecordedCall& call : core().recorder().calls())
        sent = sent || (call.name == "SendAddonMessage" && call.arguments[0].toString() == "/beta help " &&
                        call.arguments[1].toString() == "beta@x");
    EXPECT_TRUE(sent);
}

// The command replaces what stands before the caret. A plain command ends in exactly one space,
// also when it already came with one, and the caret goes behind it. In "/alpha go [city] [day]"
// the placeholder starts at 10 and is 6 + 1 + 5 = 12 long, so typing overwrites it. An empty
// command changes nothing.
TEST_F(CommandListTest, AChosenCommandReplacesTheTypedOneWithASpaceOrItsPlaceholderSelected)
{
    KLChatsInputContainerViewCtrl* composer = open("team");
    ASSERT_TRUE(composer);
    KLChatsInputTextView* text = composer->inputTextView();
    struct Case {
        const char* typed;
        const char* chosen;
        const char* text;
        ns::Range selected;
    } const cases[] = {
        {"/be", "/beta hop", "/beta hop ", {10, 0}},
        {"/be", "/beta hop ", "/beta hop ", {10, 0}},
        {"/al", "/alpha go [city] [day]", "/alpha go [city] [day]", {10, 12}},
        {"/al", "", "/al", {3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Without this, each case would type behind the text left by the one before.
        text->clearContent();
        type(composer, c.typed);
        composer->selectCommand(c.chosen);
        EXPECT_EQ(text->string(), c.text);
        EXPECT_EQ(text->selectedRange(), c.selected);
    }
    // The caret at 0: nothing.
    text->setSelectedRange(ns::Range{0, 0});
    // With the caret at 0 there is no typed command in front of it to replace, so the "/al" left
    // by the last case stays.
    composer->selectCommand("/beta hop");
    EXPECT_EQ(text->string(), "/al");
}

// The first word must equal the bot's prefix, case included, so "/Bot help" finds nothing. The
// word after it matches the start of a command in any case: "SEC" finds "second". If no command
// fits, the bot's first one is taken, as for "/bot zzz", and a bare prefix does the same when the
// bot has no command for it.
TEST_F(CommandListTest, ASentTextNamesTheCommandOfItsExactPrefix)
{
    // The name "-" makes a command that consists of the prefix alone, which is what the text
    // "/bot" finds below.
    addBot("bot@x", "Bot", "/bot", {"help:Helps", "-:Bare"});
    fire("im-content", {"bots", "team", "bot@x"});
    fire("im-set", {"buddy", "two@x", "name=Two", "robot=1", "prefix=/two"});
    fire("im-content", {"commands", "two@x", "first:One", "second:Two"});
    fire("im-content", {"bots", "ann@x", "two@x"});
    auto sessionOf = [](const std::string& id) {
        return KXPTAppInterfaceAdapter::sharedMessengerAdapter()->getSessionByID(id);
    };
    struct Case {
        const char* session;
        const char* text;
        const char* found;  // complete command, or "" for none
    } const cases[] = {
        {"team", "/bot he", "/bot help"},
        {"team", "/Bot help", ""},
        {"team", "/bot", "/bot"},
        {"team", "/bot zzz", "/bot help"},
        {"ann@x", "/two", "/two first"},
        {"ann@x", "/two SEC now", "/two second"},
        {"ann@x", "", ""},
        {"ann@x", "   ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.session) + " " + c.text);
        ns::Ref<KLChatsCommandData> found =
            KLChatsCommandListWindowCtrl::getCommandForCommandString(c.text, sessionOf(c.session).get());
        // A null result is compared as an empty string, so the cases with "" expect that no
        // command is found.
        EXPECT_EQ(found ? found->completeCommand : "", c.found);
    }
    EXPECT_FALSE(KLChatsCommandListWindowCtrl::getCommandForCommandString("/bot", nullptr));
}

TEST_F(CommandListTest, TheListStaysShutInBotAndNotesChatsAndClosesOnEscape)
{
    // This session's peer is itself a bot, and there a typed slash must not open the list.
    fire("im-set", {"session", "alpha@x", "peer=alpha@x"});
    KLChatsInputContainerViewCtrl* bot = open("alpha@x");
    ASSERT_TRUE(bot);
    type(bot, "/");
    EXPECT_FALSE(list()->isWindowVisible());
    KLChatsInputContainerViewCtrl* team = open("team");
    type(team, "/");
    ASSERT_TRUE(list()->isWindowVisible());
    EXPECT_TRUE(team->textViewDoCommandBySelector(team->inputTextView(), "cancelOperation:"));
    EXPECT_FALSE(list()->isWindowVisible());
    EXPECT_EQ(list()->delegate(), nullptr);
    // Typing on reopens it with the narrowed rows; a key without match closes it.
    type(team, "g");
    EXPECT_TRUE(list()->isWindowVisible());
    EXPECT_EQ(rows(), (std::vector<std::string>{"# Gamma", "/gamma run", "/gamma stop *"}));
    type(team, "x");
    EXPECT_FALSE(list()->isWindowVisible());
}


// The file button's menu of cloud services and the open panel.
class ComposerFileMenuTest : public CommandListTest {
protected:
    // Gives each item as "title=tag", for example "Box=4". The tag holds the type of the service,
    // or 1001 for the user's computer. A null menu gives an empty list.
    static std::vector<std::string> titles(ns::Menu* menu)
    {
        std::vector<std::string> names;
        if (menu)
            for (const auto& item : menu->itemArray())
                names.push_back(item->title() + "=" + std::to_string(item->tag()));
        return names;
    }
    // Gives an empty list when the workspace uses another backend, so callers check for that
    // before they read the last entry.
    static std::vector<std::string> openedURLs()
    {
        auto backend = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        return backend ? backend->openedURLs() : std::vector<std::string>{};
    }
    // Compares the start of each logged line, so a name matches whatever arguments follow it.
    static bool hasCall(const KLChatCallLog& log, std::string_view prefix)
    {
        for (const std::string& line : log.lines())
            if (line.rfind(prefix, 0) == 0)
                return true;
        return false;
    }
};

TEST_F(ComposerFileMenuTest, ServicesComeByTypeThenYourComputerAndOpenTheirPage)
{
    KLChatsInputContainerViewCtrl* composer = open("team");
    ASSERT_TRUE(composer);
    // No service: no menu, the button opens the open panel.
    EXPECT_EQ(composer->fileMenu(), nullptr);
    composer->file(nullptr);
    EXPECT_TRUE(hasCall(composer->calls(), "onUploadLocalFile"));
    fire("im-file", {"integration", "4", "Box"});
    fire("im-file", {"integration", "1", "Drop"});
    fire("im-file", {"integration", "77", "Unknown"});
    // The titles come from the type and not from the name sent along, since "Drop" with type 1 is
    // shown under its full title. Type 77 has no title and is left out, and the order is by type
    // although 4 came before 1.
    EXPECT_EQ(titles(composer->fileMenu()),
              (std::vector<std::string>{"Dropbox=1", "Box=4", "Your Computer=1001"}));
    fire("im-file", {"integration", "3", "-"});
    fire("im-file", {"integration", "2", "-"});
    EXPECT_EQ(titles(composer->fileMenu()), (std::vector<std::string>{"Dropbox=1", "Microsoft OneDrive=2",
                                                                      "Google Drive=3", "Box=4",
                                                                      "Your Computer=1001"}));
    EXPECT_EQ(composer->menuItemWithFileIntegrationType(5, "x"), nullptr);
    // A service: its page in the browser.
    ns::Menu* menu = composer->fileMenu();
    // The item's tag becomes the type in the address, next to the id of the composer's session.
    composer->onFileMenuItemClicked(menu->itemWithTag(2));
    ASSERT_FALSE(openedURLs().empty());
    EXPECT_EQ(openedURLs().back(), "https://files.corvane.example/share?type=2&session=team");
    // Your Computer: the open panel.
    const size_t before = composer->calls().lines().size();
    composer->onFileMenuItemClicked(menu->itemWithTag(1001));
    EXPECT_GT(composer->calls().lines().size(), before);
    EXPECT_EQ(composer->calls().lines().back(), "onUploadLocalFile()");
}

TEST_F(ComposerFileMenuTest, OKIsOnForOneToFiveChosenFiles)
{
    KLChatsInputContainerViewCtrl* composer = open("team");
    ASSERT_TRUE(composer);
    std::vector<std::string> files;
    for (int i = 0; i < 6; ++i) {
        files.push_back(testing::TempDir() + "composer-choice-" + std::to_string(i) + ".txt");
        std::ofstream(files.back()) << "x";
    }
    auto panel = ns::OpenPanel::openPanel();
    panel->setAllowsMultipleSelection(true);
    panel->setDirectory(testing::TempDir());
    // Tests both ends of the allowed range and the first count beyond it: 1 and 5 enable the
    // button, 6 disables it.
    for (size_t count : {1u, 5u, 6u}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(panel->selectPaths({files.begin(), files.begin() + int64_t(count)}));
        // Called directly in the panel's place, so the button's state is the composer's answer to
        // this very selection.
        composer->panelSelectionDidChange(panel.get());
        ASSERT_TRUE(panel->okButton());
        EXPECT_EQ(panel->okButton()->isEnabled(), count <= 5);
    }
    for (const std::string& file : files)
        std::remove(file.c_str());
}

// The views' command side: the command typed so far and the completion.
TEST(ChatInputCommandTest, TheCommandKeyRunsFromTheStartToTheCaret)
{
    auto view = ns::make<KLChatsInputTextView>(ns::Rect{0, 0, 300, 40});
    // There is a key only if the slash is the first character and the selection is a bare caret: a
    // leading space or a selection of three characters gives none. With the caret at 5 in "/beta
    // hop" the key is "/beta", whatever follows.
    struct Case {
        const char* text;
        ns::Range selection;
        const char* key;
    } const cases[] = {
        {"/beta hop", {5, 0}, "/beta"},
        {"/beta hop", {9, 0}, "/beta hop"},
        {"/beta hop", {0, 0}, ""},
        {"/beta hop", {2, 3}, ""},
        {" /beta", {6, 0}, ""},
        {"", {0, 0}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        view->setString(c.text);
        view->setSelectedRange(c.selection);
        EXPECT_EQ(view->getCommandKeyWhenSelectionChange(), c.key);
    }
}

// Both input views must complete commands alike, so the same checks run for each class. A
// completion becomes a command cell when it is final and was ended by Return, Tab, Left or Right;
// otherwise it stays plain text.
template <class View>
void checkCompletion()
{
    auto view = ns::make<View>(ns::Rect{0, 0, 300, 40});
    struct Case {
        int movement;
        bool isFinal;
        bool command;
    } const cases[] = {
        {ns::TextMovement::Return, true, true},  {ns::TextMovement::Tab, true, true},
        {ns::TextMovement::Left, true, true},    {ns::TextMovement::Right, true, true},
        {ns::TextMovement::Cancel, true, false}, {ns::TextMovement::Backtab, true, false},
        {ns::TextMovement::Up, true, false},     {ns::TextMovement::Return, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.movement);
        // The completion rewrites the text, so each case starts again from "/be" with the caret
        // behind it.
        view->setString("/be");
        view->setSelectedRange(ns::Range{3, 0});
        const ns::Range range = view->rangeForUserCompletion();
        // The range includes the slash, so inserting "/beta" does not leave a second one in front.
        EXPECT_EQ(range, (ns::Range{0, 3}));
        view->insertCompletion("/beta", range, c.movement, c.isFinal);
        const ns::AttributedString& storage = view->textStorage();
        if (c.command) {
            // The whole command is one attachment character followed by a space, so the text
            // itself no longer contains "/beta"; the cell keeps it.
            ASSERT_EQ(storage.length(), 2u);
            EXPECT_EQ(storage.utf16()[1], u' ');
            auto attachment = storage.attributeAt(ns::AttachmentAttributeName, 0).template objectAs<ns::TextAttachment>();
            auto cell = attachment ? std::dynamic_pointer_cast<KLPTCommandCell>(attachment->attachmentCell()) : nullptr;
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->command(), "/beta");
        } else {
            EXPECT_EQ(storage.string(), "/beta");
        }
    }
    // Other text completes its last word as the platform does.
    view->setString("hello wor");
    view->setSelectedRange(ns::Range{9, 0});
    // "wor" starts at 6, behind "hello " and is 3 long.
    EXPECT_EQ(view->rangeForUserCompletion(), (ns::Range{6, 3}));
}

TEST(ChatInputCommandTest, AFinalCompletionByReturnTabLeftOrRightMakesACommand)
{
    checkCompletion<KLChatsInputTextView>();
    checkCompletion<KLChatInputTextView>();
}

} // namespace
} // namespace ptuitest
