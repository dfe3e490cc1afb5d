/*
 * Plays a scenario, one line of text at a time, against the running application: a line is split
 * into words, looked up in a table of steps, and carried out as a host command, a user's action on
 * a window, or a check. Lines come from a list or from a stream through one shared callback,
 * nextLine_, and an open menu draws from the same callback, so the lines after a menu click are
 * played while that click is still under way. A failed step leaves its reason in an error string
 * that travels back up to playLine, which prints it, counts it and decides whether the scenario
 * stops. Checks on recorded calls and notifications keep a position that moves past each match, so
 * successive checks read forward through the record. After a step, and at the end of a run-loop
 * pass, pending drawing is done and the window tree is shown if it changed.
 */
#include "ScenarioRunner.h"

#include "HostApp.h"
#include "HostCodeEditorWindow.h"
#include "HostControlsWindow.h"
#include "HostToolbarWindow.h"
#include "ScenarioHostSteps.h"
#include "ScenarioInput.h"
#include "ScenarioSpelling.h"
#include "ScenarioTargets.h"
#include "ScenarioWords.h"

#include "KCommonUI/KLHostActions.h"

#include "ca/Transaction.h"
#include "ns/Application.h"
#include "ns/Control.h"
#include "ns/DisplayCycleHold.h"
#include "ns/FileManager.h"
#include "ns/Font.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/NotificationCenter.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/SavePanel.h"
#include "ns/RunLoop.h"
#include "ns/ScreenReader.h"
#include "ns/StatusBar.h"
#include "ns/Workspace.h"
#include "ns/StatusItem.h"
#include "ns/StringObject.h"
#include "ns/TextField.h"
#include "ns/TextInputContext.h"
#include "ns/UserNotificationCenter.h"
#include "ns/View.h"
#include "ns/Window.h"
#include "ns/WindowTreeDump.h"
#include "render/WindowPicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <charconv>
#include <fstream>
#include <istream>
#include <map>
#include <ostream>
#include <sstream>

namespace host {

namespace {

// Largest move of a drag, in points either way.
constexpr double kScenarioMaxDrag = 100000;
// What the host posts for a URL of the partner application's scheme.
constexpr char kPartnerURLCommand[] = "Noti_KeloAM_URL_Command";
constexpr char kPartnerURLSenderKey[] = "KeloAM_URL_Sender";
// The file inside a folder that data-path put in the way.
constexpr char kBlockedMarker[] = ".blocked-by-scenario";

// Lets a scenario write true or false for a property that reads yes or no. The rewrite depends on
// the actual value: expected "true" against actual "yes" becomes "yes" and matches, while against
// an actual text of "true" it stays "true" and matches as plain text. Any other expectation is
// returned as it came.
std::string normalisedExpectation(const std::string& expected, const std::string& actual)
{
    const bool boolean = actual == "yes" || actual == "no";
    if (boolean && expected == "true")
        return "yes";
    if (boolean && expected == "false")
        return "no";
    return expected;
}

// Rebuilds a step for an error message from its split words. Each word goes through
// quoteScenarioWord again, because splitting has already taken away the quotes and spacing the
// line was written with.
std::string joinWords(const std::vector<std::string>& words)
{
    std::string line;
    for (const auto& word : words)
        line += (line.empty() ? "" : " ") + quoteScenarioWord(word);
    return line;
}

// The map is built at the first call and kept. Its keys are repeated by hand in the usage text of
// the "message" step, so a new name has to be added in both places to work and to be listed.
const std::map<std::string, HostMessage>& scenarioMessageNames()
{
    static const std::map<std::string, HostMessage> names = {
        {"registry", HostMessage::ClientRegistry},
        {"unregistry", HostMessage::ClientUnregistry},
        {"after-init", HostMessage::AfterInit},
        {"before-term", HostMessage::BeforeTerm},
    };
    return names;
}

} // namespace

// Both observers capture this object's address, so the runner has to stay where it was built until
// the destructor takes them off. From here on, the end of a main run-loop pass can print the
// window tree, also in the middle of a step that runs the loop, such as wait.
ScenarioRunner::ScenarioRunner(HostApp& app, std::ostream& out) : app_(app), out_(out)
{
    // After the application's display cycle: the pass's changes are drawn.
    passObserver_ = ns::RunLoop::main().addObserver(
        ns::RunLoopActivity::EndOfPass, [this](ns::RunLoopActivity) { printWindowTreeIfChanged(); }, 2000);
    notificationObserver_ = ns::NotificationCenter::defaultCenter().addObserverForName(
        "", nullptr, [this](const ns::Notification& notification) {
            // rfind with position 0 looks at the beginning of the name alone, so this drops names
            // that start with "NS" and keeps one that merely has those letters further on. What is
            // left is the record that the notifications step prints and expect-notification
            // searches.
            if (notification.name().rfind("NS", 0) == 0)
                return;
            // A recorded line is the name, followed by one space and the user info when there is
            // some. expectNotification relies on that space to tell where the name ends, so the
            // two must change together.
            std::string line = notification.name();
            if (!notification.userInfo().empty())
                line += " " + ns::Value(notification.userInfo()).description();
            notifications_.push_back(std::move(line));
        });
}

// The host's own windows are closed while the observers are still registered, then the observers
// go. Both callbacks use this object, so one left behind would run on a destroyed runner at the
// next pass or notification.
ScenarioRunner::~ScenarioRunner()
{
    if (controlsWindow_)
        controlsWindow_->close();
    if (codeEditorWindow_)
        codeEditorWindow_->close();
    if (toolbarWindow_)
        toolbarWindow_->close();
    ns::RunLoop::main().removeObserver(passObserver_.get());
    ns::NotificationCenter::defaultCenter().removeObserver(notificationObserver_.get());
}

// Replaces the contents of lines with the lines of the file. An empty file succeeds with no lines.
// A carriage return before a newline stays at the end of its line, since getline takes off the
// newline alone.
bool ScenarioRunner::readFile(const std::string& path, std::vector<std::string>& lines, std::string& error)
{
    // A folder opens as a stream that reads nothing; it is no scenario.
    std::error_code ec;
    // The form that takes an error code does not throw. For a path that does not exist it gives
    // false, and the failed stream below then reports the file as unreadable.
    const bool folder = std::filesystem::is_directory(path, ec);
    std::ifstream in(path);
    if (!in || folder) {
        error = "cannot read the scenario " + path + (folder ? ": it is a folder" : "");
        return false;
    }
    lines.clear();
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Reaching the end of the file sets the stream's end and fail marks but not the bad mark, so
    // this tells a read that broke off from a file that was read to its end.
    if (in.bad()) {
        error = "cannot read the scenario " + path;
        return false;
    }
    return true;
}

// Plays the lines in order and gives true when the scenario was not stopped and no failure has
// been counted. failures_ is not reset here, so failures from an earlier run of the same runner
// weigh on this result too. Reaching a quit step ends play without counting as a failure.
bool ScenarioRunner::run(const std::vector<std::string>& lines, const std::string& source)
{
    // Files a scenario names are found beside it.
    const auto slash = source.find_last_of('/');
    // For the source "tests/login.txt" the folder becomes "tests" and the name "login". For a bare
    // "login.txt" the folder stays empty, and resolvePath then leaves relative paths as they are
    // written.
    baseDir_ = slash == std::string::npos ? std::string() : source.substr(0, slash);
    app_.core().setFileFolder(baseDir_);
    scenarioName_ = slash == std::string::npos ? source : source.substr(slash + 1);
    // The size test wants at least one character before the ending, so a file called just ".txt"
    // keeps its name instead of ending up with an empty one, which the summary would show as
    // "(none)".
    if (scenarioName_.size() > 4 && scenarioName_.compare(scenarioName_.size() - 4, 4, ".txt") == 0)
        scenarioName_.resize(scenarioName_.size() - 4);
    printWindowTreeIfChanged();
    size_t next = 0;
    // The callback holds references to next, lines and source, so it is usable only while this
    // call is running. The position is kept here and not in the loop below, because answerOpenMenu
    // may take several lines during a single playLine, and the loop must go on after them. The
    // prefix counts lines from one: the first line of login.txt reads "login.txt:1: ".
    nextLine_ = [&](std::string& line, std::string& where) {
        if (next >= lines.size())
            return false;
        line = lines[next];
        where = source + ":" + std::to_string(next + 1) + ": ";
        ++next;
        return true;
    };
    stopped_ = false;
    std::string line;
    std::string where;
    // Both flags are tested before the callback, so no further line is taken once a step has quit
    // or stopped the scenario. The results of playLine are not needed here, as a stop shows in
    // stopped_.
    while (!quit_ && !stopped_ && nextLine_(line, where))
        playLine(line, where);
    // Dropped before the locals it refers to go away. answerOpenMenu tests for an empty callback
    // and then closes the menu with nothing chosen.
    nextLine_ = nullptr;
    return !stopped_ && failures_ == 0;
}

// Plays lines as they are typed until the stream ends or a quit. While interactive_ is set a
// failed step is printed and counted but does not set stopped_, so a typing mistake leaves the
// session going. The result still tells whether any step failed.
bool ScenarioRunner::runInteractive(std::istream& in)
{
    // Typed steps name files from where the person is.
    baseDir_.clear();
    app_.core().setFileFolder(baseDir_);
    scenarioName_ = "interactive";
    printWindowTreeIfChanged();
    nextLine_ = [&](std::string& line, std::string& where) {
        where = "error: ";
        // The hook runs before each read, which may wait for a person. quit_ is tested after it,
        // so a run that was ended in the meantime does not wait for another line.
        if (beforeReadingLine_)
            beforeReadingLine_();
        return !quit_ && bool(std::getline(in, line));
    };
    interactive_ = true;
    std::string line;
    std::string where;
    while (!quit_ && nextLine_(line, where))
        playLine(line, where);
    nextLine_ = nullptr;
    interactive_ = false;
    return failures_ == 0;
}

// One step: its name, the words it takes after the name (max -1: any
// number) and how --help shows it.
struct ScenarioRunner::Step {
    const char* name;
    int minArguments;
    int maxArguments;
    const char* usage;
    const char* help;
};

// The one table behind the argument counts in runWords, both help texts and the suggestions for an
// unknown step. A row alone does not make a step work: a name without a branch in runWords goes on
// to runAction, whose last line is a drag, and a name that starts with "expect" goes to runCheck,
// whose last case is expect-window. Add the branch together with the row.
const std::vector<ScenarioRunner::Step>& ScenarioRunner::steps()
{
    static const std::vector<Step> table = {
        {"wait", 1, 1, "wait SECONDS", "run the main run loop for that long (0 to 3600)"},
        {"wait-for", 4, 5, "wait-for WINDOW TARGET PROPERTY VALUE [SECONDS]",
         "run the main run loop until the expect check holds (at most SECONDS, default 5)"},
        {"wait-for-window", 1, 3, "wait-for-window CLASS|TITLE [absent] [SECONDS]",
         "run the main run loop until such a window is on screen (or none is; at most SECONDS, default 5)"},
        {"help", 0, 1, "help [WORD]", "list the steps (those whose name holds WORD)"},
        {"dump", 0, 0, "dump", "print the window tree"},
        {"calls", 0, 0, "calls", "print the calls the simulated core received since the last \"calls\""},
        {"echo", 0, -1, "echo TEXT", "print the text"},
        {"message", 1, 1, "message registry|unregistry|after-init|before-term", "send a host message again"},
        {"show-ui", 2, 2, "show-ui WHAT TYPE", "ask each module's UI provider to show its user interface"},
        {"core", 1, -1, "core EVENT [ARGUMENT...]", "fire an event of the simulated core"},
        {"partner-url", 1, 2, "partner-url URL [SENDER]",
         "deliver a URL of the partner application's scheme as the host does (SENDER: the sender's checked "
         "bundle identifier)"},
        {"notifications", 0, 0, "notifications", "print the notifications posted since the last \"notifications\""},
        {"host-notify", 1, 2, "host-notify change-domain|waiting-for-host MEETING-ID",
         "post what the host application posts: the on-premises domain change, a meeting waiting for its host"},
        {"install-app", 1, -1, "install-app BUNDLE-ID [SCHEME...]",
         "install an application on the recorded machine, the default opener of each URL scheme"},
        {"url-serve", 2, 3, "url-serve URL FILE [CHUNK-BYTES]",
         "the network answers requests for URL with the file's bytes, in chunks (1024 bytes unless given)"},
        {"pictures", 1, 1, "pictures DIR", "save a PNG picture of every visible window into DIR now"},
        {"screen-reader", 1, 1, "screen-reader on|off", "start or stop the screen reader"},
        {"font-face", 1, 2, "font-face remove NAME | font-face reset",
         "take a font face (by PostScript name) off the machine, as one without it; reset puts every one back"},
        {"keyboard-navigation", 1, 1, "keyboard-navigation on|off",
         "the machine's setting that lets Tab reach every control (buttons, choices), not only text"},
        {"restart", 0, 0, "restart",
         "quit the application and start it again: the modules stop and load anew on the same data folder"},
        {"make-file", 2, 2, "make-file NAME BYTES",
         "make a file of that size (sparse, up to 1 TB) in the data folder's \"scenario-files\"; $DATA/scenario-files/NAME reaches it"},
        {"data-path", 2, 2, "data-path block|unblock PATH",
         "put a folder where PATH of the data folder is, so that nothing can be written there (or take it away)"},
        {"application", 1, 1, "application deactivate|activate",
         "the user switches to another application, or back to this one"},
        {"input-source", 1, -1, "input-source ID | input-source enable ID...",
         "switch the machine's keyboard input source, or set the enabled ones"},
        {"controls-window", 0, 0, "controls-window",
         "open the host's window of platform controls (date fields, calendar, combo box, a table to copy from)"},
        {"toolbar-window", 0, 0, "toolbar-window",
         "open the host's window that wears a toolbar in its title bar (Share, Chat, Record, a search field)"},
        {"code-editor-window", 0, 0, "code-editor-window",
         "open the host's window of the source-code editor component, loaded from the install root"},
        {"module-action", 1, -1, "module-action NAME [ARGUMENT...]",
         "run a way in that a module offers for a window whose usual opener is not built yet"},
        {"where", 2, 2, "where WINDOW TARGET",
         "print the screen point a click on the view presses (and, with --live, the display's pixel)"},
        {"quit", 0, 0, "quit", "end the scenario"},
        {"click", 2, 2, "click WINDOW TARGET", "click the view with the left button (SEGMENTS/LABEL: a segment, a tab drawn as text, a matrix's cell, linked words, or an area of a cell in a text view, NAME#N the Nth so named)"},
        {"double-click", 2, 2, "double-click WINDOW TARGET", "double-click the view"},
        {"right-click", 2, 2, "right-click WINDOW TARGET", "click the view with the right button"},
        {"hover", 2, 4, "hover WINDOW TARGET [X Y]", "move the pointer onto the view (X, Y: that point from its top-left corner)"},
        {"drag", 4, 4, "drag WINDOW TARGET DX DY", "press on the view, move by DX, DY points (y up), let go"},
        {"scroll", 4, 4, "scroll WINDOW TARGET DX DY",
         "turn the wheel over the view by DX, DY lines (DY below 0 moves down the page)"},
        {"web-page", 3, 6, "web-page WINDOW TARGET finish [W H]|redirect URL [W H]|fail CODE [TEXT]|submit URL",
         "play the page of a web view: its load finishes (a W x H document), the server redirects it to URL "
         "({NAME}: that parameter of the requested address), it fails with an URL error code (-999: cancelled) "
         "or the user sends its form to URL"},
        {"resize", 3, 3, "resize WINDOW DX DY", "drag the window's bottom-right corner by DX, DY points (y up)"},
        {"window-button", 2, 2, "window-button WINDOW close|minimize|zoom|full-screen",
         "press a button of the window's title bar"},
        {"drag-files", 3, -1, "drag-files WINDOW TARGET PATH...", "drop files on the view as the desktop does"},
        {"drag-files-refused", 3, -1, "drag-files-refused WINDOW TARGET PATH...",
         "drop files on the view as the desktop does, which it is offered and refuses"},
        {"drag-promised-files", 3, -1, "drag-promised-files WINDOW TARGET PATH...",
         "drop files another application writes only when the view asks (copies of PATH...)"},
        {"type", 3, 4, "type WINDOW TARGET TEXT [marked|at-caret]",
         "click the view and type the text (marked: as an input method's composition, left marked; "
         "at-caret: no click, at the caret of the view that has the keyboard)"},
        {"key", 2, 2, "key WINDOW KEYS", "press keys in the window: cmd+w, esc, shift+tab, \"cmd+a delete\""},
        {"menu", 1, 1, "menu PATH", "choose a main-menu item: menu \"Corvane/Sign Out\""},
        {"status-item", 0, 0, "status-item",
         "click the newest status item of the menu bar; the menu it opens stays open for the next steps"},
        {"choose", 1, 1, "choose ITEM", "choose an item of the open status menu, which closes it"},
        {"panel", 3, -1, "panel WINDOW folder PATH|select PATH...|name NAME",
         "browse a shown open or save panel as its user: go to a folder, select files there ($DATA/...: in the data "
         "folder), type a name"},
        {"dismiss", 0, 0, "dismiss", "close the open status menu, choosing nothing"},
        {"click-menu", 2, 2, "click-menu WINDOW TARGET",
         "click a view that pops a menu up; the menu stays open for the next steps, up to choose or dismiss"},
        {"expect", 4, 4, "expect WINDOW TARGET|- PROPERTY VALUE", "check a property of a view (or, with -, of the window)"},
        {"expect-window", 1, 2, "expect-window CLASS|TITLE [absent]", "check that such a window is on screen (or not)"},
        {"expect-call", 1, 2, "expect-call TEXT [absent]",
         "check that a call the core received since \"calls\" contains TEXT (or, absent, that none does)"},
        {"expect-notification", 1, 2, "expect-notification NAME [TEXT]", "check that NAME was posted since \"notifications\" (with TEXT in its user info)"},
        {"expect-said", 1, 1, "expect-said TEXT", "check what the screen reader said since the last expect-said"},
        {"expect-user-notification", 1, 2, "expect-user-notification TEXT [absent]",
         "check that a delivered system notification's title, subtitle or text contains TEXT (or that none does)"},
        {"expect-data-files", 2, 2, "expect-data-files NAME COUNT",
         "check how many files, folders or links named NAME are anywhere in the data folder (links not followed)"},
        {"expect-opened", 1, 2, "expect-opened URL|PATH [absent|revealed]",
         "check that the URL or file was opened (or never opened or shown, or only shown in the file viewer); "
         "a PATH starting $DOWNLOADS or $DATA is in the user's Downloads or the data folder"},
    };
    return table;
}

std::string ScenarioRunner::stepHelp()
{
    std::string text;
    for (const Step& step : steps()) {
        std::string usage = step.usage;
        // Pads the usage to a column of 38 characters and keeps at least one space after a longer
        // one: "dump" grows from 4 to 38 characters, while a usage of 50 becomes 51 and pushes its
        // help text to the right. printHelp lays out its lines the same way.
        usage.resize(std::max<size_t>(usage.size() + 1, 38), ' ');
        text += "  " + usage + step.help + "\n";
    }
    return text;
}

// Runs one line and does the bookkeeping of a failure. The result says whether play may go on, not
// whether the step passed: a failed step still gives true in an interactive session or when
// keepGoing_ is set.
bool ScenarioRunner::playLine(const std::string& line, const std::string& where)
{
    std::string error;
    if (runStep(line, error))
        return true;
    ++failures_;
    out_ << where << error << "\n";
    if (!interactive_ && !keepGoing_)
        stopped_ = true;
    return !stopped_;
}

// Clicks the last visible item in the status bar's list and plays the following lines against the
// menu it opens. It returns once that menu has closed, so a single status-item step can span many
// lines.
bool ScenarioRunner::clickStatusItem(std::string& error)
{
    // A counted reference and not a bare pointer: the lines played while the menu is open may make
    // the application remove its item, and the click on it has not returned yet.
    ns::Ref<ns::StatusItem> item;
    const auto items = ns::StatusBar::systemStatusBar().statusItems();
    // Goes through the list from its end. The test on item stops the walk at the first visible
    // one, and hidden items are passed over.
    for (auto it = items.rbegin(); it != items.rend() && !item; ++it) {
        if ((*it)->isVisible())
            item = *it;
    }
    if (!item) {
        error = "the menu bar has no status item";
        return false;
    }
    if (!playOpenMenu([&item] {
            item->performClick();
            return true;
        })) {
        error = "the status item opened no menu";
        return false;
    }
    return true;
}

// Makes the click with a menu handler in place for just as long as the click lasts. The result is
// true only when the click itself succeeded and a menu opened during it. The earlier handler is
// copied before the new one takes over, so requests this one does not want can still be passed on.
bool ScenarioRunner::playOpenMenu(const std::function<bool()>& click)
{
    // The user, while the menu is open, is the scenario's next lines: they
    // run against the open menu until one chooses an item or dismisses it.
    const ns::ModalResponder::Handler previous = ns::ModalResponder::handler();
    // Turns true at the first menu request. Other kinds of modal request, and a second menu during
    // the same click, go to the earlier handler, or are left unanswered when there was none.
    bool opened = false;
    ns::ModalResponder::Scope user([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
        if (request.kind != ns::ModalKind::Menu || opened)
            return previous ? previous(request) : std::nullopt;
        // Set before any line is played. A menu request that arrives while those lines run then
        // goes to the earlier handler and does not start a second reading loop from here. A
        // click-menu step among them puts a handler of its own on top for its own click.
        opened = true;
        return answerOpenMenu(request);
    });
    // The click has to come first in this expression, as opened gets its value while the click
    // runs.
    return click() && opened;
}

// Finds the view, clicks it and lets the next lines answer the menu. The window and the view are
// both held through the click, since a line played while the menu is open may close the window
// they belong to.
bool ScenarioRunner::clickMenuButton(const std::string& windowName, const std::string& target, std::string& error)
{
    ns::Window* window = findScenarioWindow(windowName, error);
    if (!window)
        return false;
    auto protectWindow = ns::protect(window);
    ns::View* view = findScenarioView(*window, target, error);
    if (!view)
        return false;
    auto protectView = ns::protect(view);
    // Kept apart from the result of playOpenMenu so that the two failures stay distinct: when the
    // click could not be made, the reason scenarioClick gave is left standing, and the message
    // about a missing menu is used only after a click that went through.
    bool clicked = false;
    const bool opened = playOpenMenu([&] {
        clicked = scenarioClick(*view, ScenarioClick::Left, error);
        return clicked;
    });
    if (!clicked)
        return false;
    if (!opened) {
        error = "the click on " + quoteScenarioWord(target) + " opened no menu";
        return false;
    }
    return true;
}

namespace {

// The texts a menu item shows: its title, the part before a tab (a title
// padded to a column), and the fields of a view of its own.
void scenarioMenuItemTexts(const ns::MenuItem& item, std::vector<std::string>& texts)
{
    texts.push_back(item.title());
    // The title "Copy\tC" gives two texts, the whole title and "Copy", so a scenario can name the
    // item by the part in front of the padding.
    if (const size_t tab = item.title().find('\t'); tab != std::string::npos)
        texts.push_back(item.title().substr(0, tab));
    std::vector<ns::View*> views;
    if (item.view())
        views.push_back(item.view());
    // Walks the item's view and everything below it, level by level. The list grows inside the
    // loop, so it is read by index; an iterator could be left dangling when the vector
    // reallocates. Hiding is asked of the text field itself, and the children of a hidden view are
    // still visited.
    for (size_t i = 0; i < views.size(); ++i) {
        if (auto* field = dynamic_cast<ns::TextField*>(views[i]); field && !field->isHidden())
            texts.push_back(field->stringValue());
        for (const auto& child : views[i]->subviews())
            views.push_back(child.get());
    }
}

} // namespace

// Plays lines until one of them settles the menu, and returns the position of the chosen item in
// request.items or kNoItem. Lines other than choose and dismiss run as ordinary steps with the
// menu still open, so a scenario can check the windows before it picks. This runs inside the step
// that opened the menu, which is not finished until it returns.
int64_t ScenarioRunner::answerOpenMenu(const ns::ModalRequest& request)
{
    std::string line;
    std::string where;
    while (!quit_ && !stopped_ && nextLine_ && nextLine_(line, where)) {
        std::vector<std::string> words;
        std::string ignored;
        // Blank lines, comments and lines that cannot be split go through playLine as well, which
        // skips or reports them as it does elsewhere. The split error is thrown away here because
        // runStep splits the line again and produces the same reason. The test for no words comes
        // before the look at the first one.
        if (!splitScenarioWords(line, words, ignored) || words.empty() || words[0][0] == '#' ||
            (words[0] != "choose" && words[0] != "dismiss")) {
            playLine(line, where);
            continue;
        }
        // choose and dismiss are handled here and never reach runStep, so the step is counted at
        // this point to keep the summary and the picture numbers in line.
        ++stepNumber_;
        if (words[0] == "dismiss" && words.size() == 1)
            return ns::ModalResponder::kNoItem;
        std::string titles;
        // The tests on the words sit in the loop condition, so a choose with the wrong number of
        // words, or a dismiss with extra ones, skips the search and lands in the failure message.
        // The index runs over separators too, which keeps it a valid position in request.items.
        for (size_t i = 0; words[0] == "choose" && words.size() == 2 && i < request.items.size(); ++i) {
            ns::MenuItem* item = request.items[i];
            if (item->isSeparatorItem())
                continue;
            std::vector<std::string> texts;
            scenarioMenuItemTexts(*item, texts);
            // One of the item's texts must equal the word exactly. A disabled item or one with a
            // submenu is not chosen even if it matches; the search goes on, so a later enabled
            // item with the same text can still be taken, and the passed ones appear in the
            // message.
            if (std::find(texts.begin(), texts.end(), words[1]) != texts.end() && item->isEnabled() &&
                !item->hasSubmenu())
                return int64_t(i);
            for (const std::string& text : texts) {
                if (!text.empty())
                    titles += (titles.empty() ? "" : ", ") + quoteScenarioWord(text);
            }
        }
        ++failures_;
        out_ << where
             << (words[0] == "choose" && words.size() == 2
                     ? "no enabled item " + quoteScenarioWord(words[1]) + " in the open menu; it has " + titles
                     : std::string("choose takes one item, dismiss none"))
             << "\n";
        // The same rule as in playLine. When the scenario goes on after the failure, the loop goes
        // on too and the menu stays open, so a following choose can still answer it.
        if (!interactive_ && !keepGoing_)
            stopped_ = true;
    }
    // Reached when the lines run out, on quit, or when a failure stopped the scenario: the menu
    // must still get an answer, and it closes with nothing chosen.
    return ns::ModalResponder::kNoItem;
}

// Splits and runs one line. Blank lines and comments pass without being counted, while a line that
// cannot be split counts as a step and fails. The step number goes up before the step runs, so
// pictures taken meanwhile carry it.
bool ScenarioRunner::runStep(const std::string& line, std::string& error)
{
    // A comment is skipped whatever it holds (an odd quote included).
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos || line[first] == '#')
        return true;
    std::vector<std::string> words;
    if (!splitScenarioWords(line, words, error)) {
        ++stepNumber_;
        return false;
    }
    if (words.empty() || words[0][0] == '#')
        return true;
    ++stepNumber_;
    const bool passed = runWords(words, line, error);
    // The step is finished either way: what it changed is shown.
    printWindowTreeIfChanged();
    return passed;
}

// Finds the step in the table and carries it out. Checking the argument count first is what lets
// the branches below read words[1] and onward without testing the size again. A branch that can
// fail returns its own result, and the others fall through to the true at the end.
bool ScenarioRunner::runWords(const std::vector<std::string>& words, const std::string& line, std::string& error)
{
    const std::string& name = words[0];
    const auto step = std::find_if(steps().begin(), steps().end(), [&](const Step& s) { return name == s.name; });
    if (step == steps().end()) {
        error = unknownStepReason(name);
        return false;
    }
    const int count = int(words.size()) - 1;
    // A maximum of -1 means no upper limit, so the second test is skipped for steps such as echo.
    // The count leaves out the step's name: "wait 2" has two words and one argument.
    if (count < step->minArguments || (step->maxArguments >= 0 && count > step->maxArguments)) {
        error = std::string(count < step->minArguments ? "too few" : "too many") + " arguments to " + name +
                ": expected \"" + step->usage + "\"";
        return false;
    }

    if (name == "wait") {
        double seconds = 0;
        if (!parseScenarioDecimal(words[1], seconds) || seconds < 0 || seconds > kMaxWait) {
            error = "wait takes a decimal number of seconds from 0 to 3600, not " + quoteScenarioWord(words[1]);
            return false;
        }
        ns::RunLoop::main().runFor(seconds);
    } else if (name == "wait-for" || name == "wait-for-window") {
        return waitFor(words, error);
    } else if (name == "help") {
        printHelp(words.size() > 1 ? words[1] : std::string());
    } else if (name == "dump") {
        // Pending layout and drawing come first so that the tree shows what the earlier steps
        // changed. printWindowTree remembers the text, so the look at the end of this step does
        // not print the same tree a second time.
        runPendingDisplayPass();
        printWindowTree(ns::dumpWindowTree());
    } else if (name == "calls") {
        printNewCalls();
    } else if (name == "notifications") {
        printNewNotifications();
    } else if (name == "echo") {
        // Works on the raw line and not on the split words, so quotes and inner spacing come out
        // as written. Only the blanks between the step's name and the text are skipped; echo with
        // nothing after it prints an empty line.
        const size_t start = line.find("echo") + 4;
        const size_t text = line.find_first_not_of(" \t", start);
        out_ << (text == std::string::npos ? "" : line.substr(text)) << "\n";
    } else if (name == "message") {
        const auto it = scenarioMessageNames().find(words[1]);
        if (it == scenarioMessageNames().end()) {
            error = "no host message " + quoteScenarioWord(words[1]);
            return false;
        }
        app_.sendToAll(it->second);
    } else if (name == "show-ui") {
        // Both numbers are read into 64 bits and checked against their real ranges before they are
        // narrowed, so the casts below lose nothing: 4294967295 is accepted for WHAT and
        // 4294967296 is refused.
        int64_t what = 0;
        int64_t type = 0;
        if (!parseScenarioInteger(words[1], what) || what < 0 || what > int64_t(UINT32_MAX) ||
            !parseScenarioInteger(words[2], type) || type < INT32_MIN || type > INT32_MAX) {
            error = "show-ui takes an unsigned and a signed 32-bit decimal number";
            return false;
        }
        app_.showUI(uint32_t(what), int32_t(type));
    } else if (name == "core") {
        return app_.core().fireEvent(words[1], std::vector<std::string>(words.begin() + 2, words.end()), error);
    } else if (name == "host-notify") {
        return scenarioHostNotify(std::vector<std::string>(words.begin() + 1, words.end()), error);
    } else if (name == "install-app") {
        return scenarioInstallApp(std::vector<std::string>(words.begin() + 1, words.end()), error);
    } else if (name == "url-serve") {
        return scenarioServeURL(words[1], resolvePath(words[2]), words.size() > 3 ? words[3] : std::string(), error);
    } else if (name == "partner-url") {
        deliverPartnerURL(words[1], words.size() > 2 ? words[2] : std::string());
    } else if (name == "module-action") {
        // The result is held back until the report has been printed, so that the lines a failed
        // action left behind are shown as well.
        const bool ran =
            KLHostActions::shared()->run(words[1], std::vector<std::string>(words.begin() + 2, words.end()), error);
        for (const std::string& line : KLHostActions::shared()->lastReport())
            out_ << "module-action " << words[1] << ": " << line << "\n";
        return ran;
    } else if (name == "pictures") {
        return savePictures(resolvePath(words[1]), error);
    } else if (name == "screen-reader") {
        if (words[1] != "on" && words[1] != "off") {
            error = "screen-reader takes on or off, not " + quoteScenarioWord(words[1]);
            return false;
        }
        ns::ScreenReader::shared().setRunning(words[1] == "on");
    } else if (name == "font-face") {
        return changeFontFaces(words, error);
    } else if (name == "keyboard-navigation") {
        if (words[1] != "on" && words[1] != "off") {
            error = "keyboard-navigation takes on or off, not " + quoteScenarioWord(words[1]);
            return false;
        }
        ns::Control::setFullKeyboardAccessEnabled(words[1] == "on");
    } else if (name == "restart") {
        return app_.restart(error);
    } else if (name == "data-path") {
        return blockDataPath(words[1], words[2], error);
    } else if (name == "make-file") {
        return makeDataFile(words[1], words[2], error);
    } else if (name == "application") {
        if (words[1] != "activate" && words[1] != "deactivate") {
            error = "application takes activate or deactivate, not " + quoteScenarioWord(words[1]);
            return false;
        }
        if (words[1] == "activate")
            ns::Application::shared().activateIgnoringOtherApps(true);
        else
            ns::Application::shared().deactivate();
    } else if (name == "input-source") {
        return switchInputSource(words, error);
    } else if (name == "controls-window") {
        // The window is made at the first such step and kept, so a later step brings the same one
        // to the front instead of opening another. The toolbar and code editor windows below work
        // the same way, and the destructor closes all three.
        if (!controlsWindow_) {
            controlsWindow_ = ns::make<HostControlsWindow>();
            controlsWindow_->initControls();
        }
        controlsWindow_->makeKeyAndOrderFront();
    } else if (name == "toolbar-window") {
        if (!toolbarWindow_) {
            toolbarWindow_ = ns::make<HostToolbarWindow>();
            toolbarWindow_->initToolbar();
        }
        toolbarWindow_->makeKeyAndOrderFront();
    } else if (name == "code-editor-window") {
        if (!codeEditorWindow_) {
            codeEditorWindow_ = ns::make<HostCodeEditorWindow>();
            codeEditorWindow_->initEditor();
        }
        codeEditorWindow_->makeKeyAndOrderFront();
    } else if (name == "status-item") {
        return clickStatusItem(error);
    } else if (name == "click-menu") {
        return clickMenuButton(words[1], words[2], error);
    } else if (name == "choose" || name == "dismiss") {
        // While a menu opened by the scenario is on screen, answerOpenMenu takes these two words
        // itself. They get this far only when there is no such menu to answer.
        error = "no status menu is open: \"status-item\" opens one";
        return false;
    } else if (name == "panel") {
        return browsePanel(words, error);
    } else if (name == "where") {
        return printWhere(words[1], words[2], error);
    } else if (name == "quit") {
        // Just sets the flag. This step still finishes and counts as passed, and the reading loops
        // end at their next test of it.
        quit_ = true;
    } else if (name.rfind("expect", 0) == 0) {
        // Goes by the beginning of the name, so all the checks share this branch, and a new step
        // whose name starts with "expect" arrives here as well.
        return runCheck(words, error);
    } else {
        return runAction(words, error);
    }
    return true;
}

// Makes the file in the "scenario-files" folder of the data folder, creating the folder when
// needed and replacing the content of a file that is already there. The first failure stops the
// work, and its message is reported with the full path.
bool ScenarioRunner::makeDataFile(const std::string& fileName, const std::string& bytes, std::string& error)
{
    // Without a slash and without the two dot names, the file stays directly inside the folder. An
    // embedded null character is refused because the system's file calls would take it as the end
    // of the name.
    if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos ||
        fileName.find('\0') != std::string::npos) {
        error = "make-file takes a plain file name, not " + quoteScenarioWord(fileName);
        return false;
    }
    uint64_t size = 0;
    // The whole word must be a number: for "12k" reading stops at the k and the word is refused,
    // and a minus sign is not accepted for an unsigned value. The upper limit, 2 to the power of
    // 40, is 1099511627776 bytes, which is itself still allowed.
    const auto [end, failed] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), size);
    if (failed != std::errc() || end != bytes.data() + bytes.size() || size > (uint64_t(1) << 40)) {
        error = "make-file takes a size in bytes up to 1 TB, not " + quoteScenarioWord(bytes);
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(ns::FileManager::dataDirectory()) / "scenario-files";
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
    const std::filesystem::path target = folder / fileName;
    if (!failure)
        std::ofstream(target, std::ios::binary | std::ios::trunc).close();
    // The file was emptied just above, so growing it gives a file that reads as zeros throughout,
    // without the bytes being written one by one. The stream above reports nothing; if it could
    // not create the file, this call fails on the missing file and supplies the message.
    if (!failure)
        std::filesystem::resize_file(target, size, failure);
    if (failure)
        error = "cannot make " + quoteScenarioWord(target.string()) + ": " + failure.message();
    return !failure;
}

// Puts a marked folder in the place of a path, or takes such a folder away again. Blocking first
// deletes whatever stood there and keeps no copy, so unblocking leaves the place empty and does
// not bring the old content back.
bool ScenarioRunner::blockDataPath(const std::string& what, const std::string& path, std::string& error)
{
    if (what != "block" && what != "unblock") {
        error = "data-path takes block or unblock, not " + quoteScenarioWord(what);
        return false;
    }
    // Only inside the data folder, and never the folder itself.
    const std::filesystem::path base = std::filesystem::path(ns::FileManager::dataDirectory()).lexically_normal();
    // Normalising folds the dots before they are judged: "a/../../b" becomes "../b" and is refused
    // for its first part, and "a/.." becomes "." and is refused as the data folder itself. The
    // test for an empty path stands before the look at the first part, which would not exist.
    const std::filesystem::path relative = std::filesystem::path(path).lexically_normal();
    if (path.empty() || relative.is_absolute() || relative.empty() || *relative.begin() == ".." ||
        relative == "." || path.find('\0') != std::string::npos) {
        error = "data-path takes a path inside the data folder, not " + quoteScenarioWord(path);
        return false;
    }
    const std::filesystem::path target = base / relative;
    std::error_code failure;
    // A link on the way must not lead out of the data folder either.
    const std::filesystem::path realBase = std::filesystem::weakly_canonical(base, failure);
    // The parent is resolved through its links as far as it exists. If "cache" in the data folder
    // is a link to a folder elsewhere, "cache/x" has its real parent there, and the relative path
    // from the base then begins with "..". A parent that is the base itself gives ".", which is
    // accepted. The last part is not resolved, so a link in that place is dealt with as the link.
    const std::filesystem::path realParent = std::filesystem::weakly_canonical(target.parent_path(), failure);
    const std::filesystem::path inside = realParent.lexically_relative(realBase);
    if (failure || inside.empty() || *inside.begin() == "..") {
        error = "data-path takes a path inside the data folder, not " + quoteScenarioWord(path);
        return false;
    }
    if (what == "unblock") {
        // Only a real folder that holds the marker file counts as a block, so unblock cannot
        // delete a folder the application made. symlink_status looks at the entry itself, which
        // keeps a link to some folder from passing as one.
        if (!std::filesystem::is_directory(std::filesystem::symlink_status(target, failure)) ||
            !std::filesystem::exists(target / kBlockedMarker, failure)) {
            error = "nothing blocks " + quoteScenarioWord(path) + " in the data folder";
            return false;
        }
        std::filesystem::remove_all(target, failure);
        if (failure)
            error = "cannot take the block from " + quoteScenarioWord(path) + ": " + failure.message();
        return !failure;
    }
    // A folder that holds a file stands where the file or folder would go:
    // nothing can be written, renamed or created there, whoever runs the
    // host (permissions would not stop an administrator).
    std::filesystem::remove_all(target, failure);
    // The outcome of the removal is set aside. What counts is whether the folder and its marker
    // can be put there, and that is tested below; the marker is looked for because the stream that
    // writes it reports nothing.
    failure.clear();
    std::filesystem::create_directories(target, failure);
    if (!failure)
        std::ofstream(target / kBlockedMarker) << "blocked by the scenario\n";
    if (failure || !std::filesystem::exists(target / kBlockedMarker)) {
        error = "cannot block " + quoteScenarioWord(path) + " in the data folder" +
                (failure ? ": " + failure.message() : std::string());
        return false;
    }
    return true;
}

// The word "enable" is taken as a command before anything is tried as a source identifier. Its
// identifiers start at the third word, and their number is tested first, so the call is never made
// with an empty list.
bool ScenarioRunner::switchInputSource(const std::vector<std::string>& words, std::string& error)
{
    if (words[1] == "enable") {
        if (words.size() < 3 || !ns::TextInputContext::setEnabledMachineInputSources(
                                    std::vector<std::string>(words.begin() + 2, words.end()))) {
            error = "input-source enable takes one or more source identifiers";
            return false;
        }
        return true;
    }
    if (words.size() != 2) {
        error = "input-source takes one source identifier, or enable and identifiers";
        return false;
    }
    if (!ns::TextInputContext::selectMachineInputSource(words[1])) {
        error = "input source " + quoteScenarioWord(words[1]) + " is not enabled";
        return false;
    }
    return true;
}

bool ScenarioRunner::changeFontFaces(const std::vector<std::string>& words, std::string& error)
{
    if (words[1] == "reset" && words.size() == 2) {
        ns::Font::resetFacesForTesting();
        return true;
    }
    if (words[1] != "remove" || words.size() != 3) {
        error = "font-face takes remove and a face's PostScript name, or reset";
        return false;
    }
    // The name is compared again after the lookup, so only a face whose own name is exactly the
    // word is removed. A font that comes back under a different name is treated as not installed.
    const ns::Ref<ns::Font> face = ns::Font::withName(words[2], 0);
    if (!face || face->fontName() != words[2]) {
        error = "no font face " + quoteScenarioWord(words[2]) + " is installed";
        return false;
    }
    ns::Font::removeFaceForTesting(words[2]);
    return true;
}

// Carries out the steps that act as the user. The order matters: menu needs no window and goes
// first, then the arguments are checked, then the window is found, then the view, and only then is
// anything pressed. What is left at the end, after the other names have returned, is drag.
bool ScenarioRunner::runAction(const std::vector<std::string>& words, std::string& error)
{
    const std::string& name = words[0];
    if (name == "menu")
        return scenarioChooseMenu(words[1], error);
    // A step written wrong fails the same whatever is on screen.
    double dx = 0;
    double dy = 0;
    if (name == "drag" || name == "resize" || name == "scroll") {
        // resize has no target word, so its numbers come one place earlier: in "resize Main 40
        // -20" they are words 2 and 3, in "drag Main list 40 -20" words 3 and 4.
        const size_t first = name == "resize" ? 2 : 3;
        if (!parseScenarioDecimal(words[first], dx) || !parseScenarioDecimal(words[first + 1], dy) ||
            std::abs(dx) > kScenarioMaxDrag || std::abs(dy) > kScenarioMaxDrag) {
            error = name + (name == "scroll" ? " takes two decimal numbers of lines" : " takes two decimal numbers of points") +
                    " from -100000 to 100000, not " +
                    quoteScenarioWord(words[first]) + " " + quoteScenarioWord(words[first + 1]);
            return false;
        }
    }
    std::optional<ns::Point> hoverPoint;
    if (name == "hover" && words.size() > 3) {
        double x = 0;
        double y = 0;
        // The table allows two to four arguments, so "hover Main list 10" passes the count there
        // and is refused here for having half a point. Unlike the distances of a drag, the
        // coordinates may not be negative, as they are measured from the view's top-left corner.
        if (words.size() != 5 || !parseScenarioDecimal(words[3], x) || !parseScenarioDecimal(words[4], y) || x < 0 ||
            y < 0 || x > kScenarioMaxDrag || y > kScenarioMaxDrag) {
            error = "hover takes a point as two decimal numbers of points from 0 to 100000 after the view";
            return false;
        }
        hoverPoint = ns::Point(x, y);
    }
    if (name == "key" && !scenarioKeysAreValid(words[2], error))
        return false;
    if (name == "window-button" && !scenarioWindowButtonIsValid(words[2], error))
        return false;
    // The words after the target, empty for steps that have none. Taking the smaller of 3 and the
    // size keeps the start inside the list whatever step this is.
    const std::vector<std::string> pageWords(words.begin() + std::min<size_t>(3, words.size()), words.end());
    if (name == "web-page" && !scenarioWebPageIsValid(pageWords, error))
        return false;
    if (name == "type" && words.size() == 5 && words[4] != "marked" && words[4] != "at-caret") {
        error = "type takes \"marked\" or \"at-caret\" after the text, not " + quoteScenarioWord(words[4]);
        return false;
    }
    std::vector<std::string> files;
    if ((name == "drag-files" || name == "drag-files-refused" || name == "drag-promised-files") && !resolveFiles(std::vector<std::string>(words.begin() + 3, words.end()), files, error))
        return false;
    ns::Window* window = findScenarioWindow(words[1], error);
    if (!window)
        return false;
    // Held until the step returns, because the action may close the window while it is still being
    // used here. The view gets the same protection further down.
    auto protectWindow = ns::protect(window);
    if (name == "key")
        return scenarioKeys(*window, words[2], error);
    if (name == "resize")
        return scenarioResize(*window, dx, dy, error);
    if (name == "window-button")
        return scenarioPressWindowButton(*window, words[2], error);
    ns::View* view = findScenarioView(*window, words[2], error);
    // "segments/Label": a click on one segment of a segmented control (or
    // a tab, linked words, a cell's area of a text view).
    if (!view && name == "click" && words[2].rfind('/') != std::string::npos) {
        // Tried only after the whole target was not found as a view. The cut is at the last slash,
        // so for "tabs/General" the view is "tabs" and the label "General", and slashes further
        // left stay part of the target.
        const size_t slash = words[2].rfind('/');
        std::string ignored;
        if (ns::View* control = findScenarioView(*window, words[2].substr(0, slash), ignored)) {
            auto protectControl = ns::protect(control);
            std::string segmentError;
            if (scenarioClickSegment(*control, words[2].substr(slash + 1), segmentError))
                return true;
            // Both reasons are reported: why the part after the slash could not be clicked, then
            // why the whole target is no view. When the part before the slash finds nothing
            // either, the first error stands alone. In either case view is still null, and the
            // step fails just below.
            error = segmentError + "\n" + error;
        }
    }
    if (!view)
        return false;
    auto protectView = ns::protect(view);
    if (name == "click")
        return scenarioClick(*view, ScenarioClick::Left, error);
    if (name == "double-click")
        return scenarioClick(*view, ScenarioClick::Double, error);
    if (name == "right-click")
        return scenarioClick(*view, ScenarioClick::Right, error);
    if (name == "hover")
        return scenarioHover(*view, error, hoverPoint ? &*hoverPoint : nullptr);
    if (name == "scroll")
        return scenarioScroll(*view, dx, dy, error);
    // The optional word was checked above, so a fifth word that is not "marked" can only be
    // "at-caret".
    if (name == "type")
        return scenarioType(*view, words[3],
                            words.size() < 5           ? ScenarioTyping::Clicked
                            : words[4] == "marked" ? ScenarioTyping::Marked
                                                   : ScenarioTyping::AtCaret,
                            error);
    if (name == "drag-files")
        return scenarioDropFiles(*view, files, error);
    if (name == "drag-files-refused")
        return scenarioDropFilesRefused(*view, files, error);
    if (name == "drag-promised-files")
        return scenarioDropPromisedFiles(*view, files, error);
    if (name == "web-page")
        return scenarioWebPage(*view, pageWords, error);
    return scenarioDrag(*view, dx, dy, error);
}

// Turns the words of a drop step into absolute paths with links resolved, in the order given. It
// runs before the window is looked up, and one path that cannot be resolved fails the whole step,
// so no part of a drop is made.
bool ScenarioRunner::resolveFiles(const std::vector<std::string>& paths, std::vector<std::string>& files,
                                  std::string& error) const
{
    for (const auto& path : paths) {
        std::error_code failure;
        // "$DATA/...": a file of the data folder (make-file makes them).
        std::string given = path;
        // Cutting after five characters leaves the slash in place: with the data folder "/d",
        // "$DATA/a.png" becomes "/d/a.png". Being absolute, it then passes through resolvePath
        // unchanged.
        if (given.rfind("$DATA/", 0) == 0)
            given = ns::FileManager::dataDirectory() + given.substr(5);
        // canonical fails for a path that does not exist, so this also serves as the test that the
        // file is there.
        auto canonical = std::filesystem::canonical(resolvePath(given), failure);
        if (path.empty() || path.find('\0') != std::string::npos || failure) {
            error = "no file " + quoteScenarioWord(path) + " to drag";
            return false;
        }
        files.push_back(canonical.string());
    }
    return true;
}

// Plays the user of a shown panel. Words and paths are checked before the window is looked for, so
// a mistake in them is reported whatever is on screen. Going to a folder works on both kinds of
// panel, typing a name only on a save panel, and selecting only on an open panel.
bool ScenarioRunner::browsePanel(const std::vector<std::string>& words, std::string& error)
{
    const std::string& what = words[2];
    if (what != "folder" && what != "select" && what != "name") {
        error = "panel takes folder, select or name after the window, not " + quoteScenarioWord(what);
        return false;
    }
    if ((what == "folder" || what == "name") && words.size() != 4) {
        error = "panel WINDOW " + what + " takes one word";
        return false;
    }
    // Paths are the user's: relative ones are found beside the scenario.
    std::vector<std::string> paths;
    // A name is not a path and is passed on as typed, so it may be one that does not exist yet.
    // Paths for folder and select must exist, since canonical fails otherwise.
    if (what != "name") {
        for (size_t i = 3; i < words.size(); ++i) {
            const std::string& path = words[i];
            std::error_code failure;
            // "$DATA/...": a file of the data folder (make-file makes them).
            std::string given = path;
            if (given.rfind("$DATA/", 0) == 0)
                given = ns::FileManager::dataDirectory() + given.substr(5);
            auto canonical = std::filesystem::canonical(resolvePath(given), failure);
            if (path.empty() || path.find('\0') != std::string::npos || failure) {
                error = "no file or folder " + quoteScenarioWord(path) + " for the panel";
                return false;
            }
            paths.push_back(canonical.string());
        }
    }
    ns::Window* window = findScenarioWindow(words[1], error);
    if (!window)
        return false;
    ns::SavePanel* panel = ns::SavePanel::panelOfWindow(window);
    if (!panel) {
        error = "window " + quoteScenarioWord(words[1]) + " is no open or save panel being shown";
        return false;
    }
    // Holds the panel for the rest of the step, as the calls below change it and the code here
    // goes on using it.
    auto protectPanel = ns::protect(panel);
    if (what == "name") {
        if (dynamic_cast<ns::OpenPanel*>(panel)) {
            error = "an open panel has no name to type";
            return false;
        }
        panel->setNameFieldStringValue(words[3]);
        return true;
    }
    if (what == "folder") {
        // The path is already known to exist, but it may be a plain file, which folder must
        // refuse.
        if (!std::filesystem::is_directory(paths.front())) {
            error = quoteScenarioWord(words[3]) + " is not a folder";
            return false;
        }
        panel->setDirectory(paths.front());
        return true;
    }
    auto* open = dynamic_cast<ns::OpenPanel*>(panel);
    if (!open) {
        error = "a save panel selects nothing: type a name";
        return false;
    }
    if (!open->selectPaths(paths)) {
        error = "the panel refused the selection (its kinds, types, one folder, or one item only)";
        return false;
    }
    return true;
}

// Sends a check to its method. Optional last words such as "absent" are judged here, so a misspelt
// one fails as a mistake in the step and is not taken for a plain check. Whatever is not named
// above the end is expect-window.
bool ScenarioRunner::runCheck(const std::vector<std::string>& words, std::string& error)
{
    const std::string& name = words[0];
    if (name == "expect")
        return expectProperty(words, error);
    if (name == "expect-call") {
        if (words.size() == 3 && words[2] != "absent") {
            error = "expect-call takes \"absent\" after the text, not " + quoteScenarioWord(words[2]);
            return false;
        }
        if (words.size() == 3)
            return expectNoCall(words[1], error);
        return expectCall(words[1], error);
    }
    if (name == "expect-notification")
        return expectNotification(words[1], words.size() > 2 ? words[2] : std::string(), error);
    if (name == "expect-said")
        return expectSaid(words[1], error);
    if (name == "expect-data-files")
        return expectDataFiles(words[1], words[2], error);
    if (name == "expect-opened") {
        if (words.size() == 3 && words[2] != "absent" && words[2] != "revealed") {
            error = "expect-opened takes \"absent\" or \"revealed\" after the URL or path, not " +
                    quoteScenarioWord(words[2]);
            return false;
        }
        return expectOpened(words[1], words.size() == 3 ? words[2] : std::string(), error);
    }
    if (name == "expect-user-notification") {
        if (words.size() == 3 && words[2] != "absent") {
            error = "expect-user-notification takes \"absent\" after the text, not " + quoteScenarioWord(words[2]);
            return false;
        }
        return expectUserNotification(words[1], words.size() == 3, error);
    }
    // expect-window
    const bool absent = words.size() == 3;
    if (absent && words[2] != "absent") {
        error = "expect-window takes \"absent\" after the window, not " + quoteScenarioWord(words[2]);
        return false;
    }
    std::string found;
    if (windowShownAsExpected(words[1], absent, found))
        return true;
    // The whole tree goes into the message, so the reader can see which windows were there when
    // the check failed.
    const std::string tree = ns::dumpWindowTree();
    error = "expectation failed: " + joinWords(words) + "\n  expected: " + (absent ? "no window " : "a window ") +
            quoteScenarioWord(words[1]) + " on screen\n  actual:   " + found + "\n--- windows ---\n" +
            (tree.empty() ? "(no visible windows)\n" : tree);
    return false;
}

// Only windows that are visible count, so a closed or hidden one that still exists is as good as
// absent. found is filled in only when the check does not hold.
bool ScenarioRunner::windowShownAsExpected(const std::string& name, bool absent, std::string& found)
{
    std::vector<ns::Window*> shown;
    for (ns::Window* window : scenarioWindowsNamed(name)) {
        if (window->isVisible())
            shown.push_back(window);
    }
    // The two values differ or agree as follows: no window shown while one is wanted gives true
    // against false, a mismatch; one shown while none is wanted gives false against true, also a
    // mismatch. In the other two cases they are equal and the check holds.
    if (shown.empty() != absent) {
        found = shown.empty() ? std::string("none") : "on screen:";
        for (ns::Window* window : shown)
            found += "\n  " + describeScenarioWindow(*window);
        return false;
    }
    return true;
}

// Reads one property and compares it, with four outcomes. Missing means that the window or view
// was not found, which may change with time; Bad means that the property could not be read; Holds
// and Differs are real comparisons. error is set for the first two, while expected and context are
// set for the last two. waitFor depends on the difference between Missing and Bad.
ScenarioRunner::Reading ScenarioRunner::readProperty(const std::vector<std::string>& words, std::string& actual,
                                                     std::string& expected, std::string& context,
                                                     std::string& error) const
{
    ns::Window* window = findScenarioWindow(words[1], error);
    if (!window)
        return Reading::Missing;
    // "contains" checks a part of the text: a text of several lines or with
    // parts of its own (a name, a number) is checked by the part that matters.
    const bool contains = words[3] == "contains" && words[2] != "-";
    // "contains" reads the view's "text" property and changes only how it is compared. For the
    // window itself, written "-", the word is passed on as an ordinary property name.
    const std::string property = contains ? std::string("text") : words[3];
    if (words[2] == "-") {
        if (!scenarioWindowProperty(*window, property, actual, error))
            return Reading::Bad;
    } else if (property == "present") {
        // Whether there is such a view at all, so that a wait can last
        // until one goes away (a menu's title leaving the menu bar).
        std::string notFound;
        // A view that is not there reads as "no" here instead of ending in Missing, so "present
        // no" can hold. A missing window has already returned above, so "present no" does not hold
        // once the whole window is gone.
        actual = findScenarioView(*window, words[2], notFound) ? "yes" : "no";
    } else {
        ns::View* view = findScenarioView(*window, words[2], error);
        if (!view)
            return Reading::Missing;
        if (!scenarioViewProperty(*view, property, actual, error))
            return Reading::Bad;
    }
    context = "--- " + describeScenarioWindow(*window) + " ---\n" + ns::dumpWindow(*window);
    if (contains) {
        expected = words[4];
        return actual.find(words[4]) != std::string::npos ? Reading::Holds : Reading::Differs;
    }
    expected = normalisedExpectation(words[4], actual);
    return actual == expected ? Reading::Holds : Reading::Differs;
}

bool ScenarioRunner::expectProperty(const std::vector<std::string>& words, std::string& error)
{
    std::string actual;
    std::string expected;
    std::string context;
    switch (readProperty(words, actual, expected, context, error)) {
    case Reading::Holds:
        return true;
    // In these two cases readProperty has already written the reason to error, and there is no
    // pair of values to show.
    case Reading::Missing:
    case Reading::Bad:
        return false;
    case Reading::Differs:
        break;
    }
    error = "expectation failed: " + joinWords(words) + "\n  expected: " + quoteScenarioWord(expected) +
            "\n  actual:   " + quoteScenarioWord(actual) + "\n" + context;
    return false;
}

// Repeats a check while running the main run loop in short slices, until it holds, can no longer
// be read, or the time is up. It shares its tests with expect and expect-window, so a wait that
// succeeds means the matching check would pass at that moment.
bool ScenarioRunner::waitFor(const std::vector<std::string>& words, std::string& error)
{
    const bool forWindow = words[0] == "wait-for-window";
    const bool absent = forWindow && words.size() > 2 && words[2] == "absent";
    // The seconds come last: after the value, or after the window's name and
    // "absent".
    const size_t secondsAt = forWindow ? (absent ? 3 : 2) : 5;
    // The seconds are word 2, or word 3 after "absent". "wait-for-window Login 10 20" has four
    // words with the seconds at 2, so the extra one is refused here. With a single odd word, as in
    // "Login later", the word is taken for the seconds and refused by the number test below.
    if (forWindow && words.size() > secondsAt + 1) {
        error = "wait-for-window takes \"absent\" and then the seconds, not " + quoteScenarioWord(words[2]);
        return false;
    }
    double seconds = kDefaultWaitFor;
    if (words.size() > secondsAt &&
        (!parseScenarioDecimal(words[secondsAt], seconds) || seconds < 0 || seconds > kMaxWait)) {
        error = words[0] + " waits a decimal number of seconds from 0 to 3600, not " +
                quoteScenarioWord(words[secondsAt]);
        return false;
    }
    // The check is tried before the loop runs at all, then after every
    // slice, so a wait that is not needed takes no time.
    constexpr double kSlice = 0.05;
    // The first five words are exactly an expect step with another name; the seconds are left off
    // so that readProperty sees the same list from either caller.
    const std::vector<std::string> check =
        forWindow ? std::vector<std::string>{} : std::vector<std::string>(words.begin(), words.begin() + 5);
    std::string actual;
    std::string expected;
    std::string context;
    std::string lastError;
    // waited adds up slices and does not read a clock. For 0.12 seconds the loop runs 0.05, 0.05
    // and 0.02, the last cut short by the min below, and the check is tried four times. It comes
    // before the time limit in the body, so there is one more try after the last slice, and a wait
    // of 0 still checks once.
    for (double waited = 0;; waited += kSlice) {
        if (forWindow) {
            if (windowShownAsExpected(words[1], absent, actual))
                return true;
        } else {
            // Emptied each round so that the final message tells of the last try. An empty
            // lastError at the end means that the value could be read but differed.
            lastError.clear();
            context.clear();
            const Reading reading = readProperty(check, actual, expected, context, lastError);
            if (reading == Reading::Holds)
                return true;
            // A property that cannot be read ends the wait at once with its reason. A missing
            // window or view does not, since waiting for it to appear is what the step is for.
            if (reading == Reading::Bad) {
                error = lastError;
                return false;
            }
        }
        // quit_ can be set while the loop runs, through abortRun, and then the wait ends without
        // using up its time.
        if (waited >= seconds || quit_)
            break;
        ns::RunLoop::main().runFor(std::min(kSlice, seconds - waited));
    }
    // A stream writes 5 as "5" and 0.5 as "0.5", where std::to_string would give "5.000000".
    std::ostringstream waitedFor;
    waitedFor << seconds;
    error = words[0] + " gave up after " + waitedFor.str() + " s: " + joinWords(words) + "\n  expected: ";
    if (forWindow) {
        const std::string tree = ns::dumpWindowTree();
        error += std::string(absent ? "no window " : "a window ") + quoteScenarioWord(words[1]) +
                 " on screen\n  last seen: " + actual + "\n--- windows ---\n" +
                 (tree.empty() ? "(no visible windows)\n" : tree);
        return false;
    }
    // At the last try the window or view was not there, so there is no value to show, and the
    // reason it was not found takes its place.
    if (!lastError.empty()) {
        error += quoteScenarioWord(words[4]) + "\n  last seen: " + lastError;
        return false;
    }
    error += quoteScenarioWord(expected) + "\n  last seen: " + quoteScenarioWord(actual) + "\n" + context;
    return false;
}

// Prints where a click on the view would land, for someone who acts on the screen from outside.
// Pending layout is done first and the display is brought up to date next, and only then is the
// point worked out, so it matches what is shown. It fails wherever a click would fail.
bool ScenarioRunner::printWhere(const std::string& windowName, const std::string& target, std::string& error)
{
    runPendingDisplayPass();
    // Whoever acts on the point meets the view there on the display.
    if (displayCatchUp_)
        displayCatchUp_();
    ns::Window* window = findScenarioWindow(windowName, error);
    if (!window)
        return false;
    ns::View* view = findScenarioView(*window, target, error);
    if (!view)
        return false;
    ns::Point point;
    if (!scenarioPressPoint(*view, point, error))
        return false;
    std::ostringstream text;
    text << "where " << windowName << " " << target << ": screen " << point.x << " " << point.y;
    // The second pair of numbers is printed only when a translation from screen points to display
    // pixels has been set.
    if (displayPoint_) {
        const ns::Point pixel = displayPoint_(point);
        text << ", display " << pixel.x << " " << pixel.y;
    }
    // Someone outside may be waiting for the whole line to act on it.
    out_ << text.str() << std::endl;
    return true;
}

// Ends the run from outside a step. Only the first call adds a failure, so several calls still
// count as one. It sets flags and returns; the reading loops, an open menu and a wait notice quit_
// at their next test.
void ScenarioRunner::abortRun()
{
    // The scenario did not play to its end: the summary counts it failed.
    if (!aborted_)
        ++failures_;
    quit_ = true;
    aborted_ = true;
}

// With the scenario in "tests", "a.png" becomes "tests/a.png" and "/tmp/a.png" stays as it is.
// Without a base folder relative paths are left to the process's current directory, which is what
// an interactive session wants.
std::string ScenarioRunner::resolvePath(const std::string& path) const
{
    if (path.empty() || path[0] == '/' || baseDir_.empty())
        return path;
    return baseDir_ + "/" + path;
}

void ScenarioRunner::printHelp(const std::string& word)
{
    size_t listed = 0;
    for (const Step& step : steps()) {
        // An empty word is found in every name, so plain "help" lists the whole table without a
        // case of its own.
        if (std::string(step.name).find(word) == std::string::npos)
            continue;
        std::string usage = step.usage;
        usage.resize(std::max<size_t>(usage.size() + 1, 38), ' ');
        out_ << "  " << usage << step.help << "\n";
        ++listed;
    }
    if (listed == 0)
        out_ << "help: no step name holds " << quoteScenarioWord(word) << "\n";
}

std::string ScenarioRunner::unknownStepReason(const std::string& name)
{
    std::vector<std::string> names;
    for (const Step& step : steps())
        names.push_back(step.name);
    const std::vector<std::string> nearest = nearestScenarioWords(name, names, 3);
    std::string reason = "unknown step " + quoteScenarioWord(name);
    if (nearest.empty())
        return reason + " (\"help\" lists the steps)";
    reason += "; the nearest step";
    reason += nearest.size() == 1 ? " is " : "s are ";
    // Joins the names as a sentence would: nothing before the first, " and " before the last, a
    // comma before those between. Three names read "a, b and c", two read "a and b".
    for (size_t i = 0; i < nearest.size(); ++i)
        reason += (i == 0 ? "" : i + 1 == nearest.size() ? " and " : ", ") + nearest[i];
    return reason;
}

// Looks for the next call that contains the text and remembers the place after it, so a series of
// expect-call steps checks calls in order and one call cannot satisfy two of them. A failed check
// leaves the place where it was.
bool ScenarioRunner::expectCall(const std::string& text, std::string& error)
{
    const simcore::CallRecorder& recorder = app_.core().recorder();
    const auto& calls = recorder.calls();
    const uint64_t first = recorder.firstNumber();
    // expectCallFrom_ is a running call number and not an index, so it still fits after old calls
    // have dropped out of the record. If the oldest call kept is number 100 and the place is 103,
    // the search starts at index 3; a match at index 4 moves the place to 105. When the record
    // begins at or after the place, it starts at 0.
    const size_t from = expectCallFrom_ > first ? size_t(expectCallFrom_ - first) : 0;
    for (size_t i = from; i < calls.size(); ++i) {
        if (calls[i].description().find(text) != std::string::npos) {
            expectCallFrom_ = first + i + 1;
            return true;
        }
    }
    error = "expectation failed: expect-call " + quoteScenarioWord(text) + "\n  expected: a call containing " +
            quoteScenarioWord(text) + "\n  actual:   ";
    if (from >= calls.size())
        error += "no calls since the last \"calls\" step or matched expect-call";
    for (size_t i = from; i < calls.size(); ++i)
        error += (i == from ? "" : "\n            ") + calls[i].description();
    // Said in the message because the wanted call may be among those the record no longer holds.
    if (recorder.dropped() > 0)
        error += "\n  (" + std::to_string(recorder.dropped()) + " earlier calls were dropped from the record)";
    return false;
}

// Searches the same stretch as expectCall, so calls up to the last matched one are not looked at.
// It never moves the place, which means that an expect-call after it still sees the same calls.
bool ScenarioRunner::expectNoCall(const std::string& text, std::string& error)
{
    const simcore::CallRecorder& recorder = app_.core().recorder();
    const auto& calls = recorder.calls();
    const uint64_t first = recorder.firstNumber();
    const size_t from = expectCallFrom_ > first ? size_t(expectCallFrom_ - first) : 0;
    for (size_t i = from; i < calls.size(); ++i) {
        if (calls[i].description().find(text) == std::string::npos)
            continue;
        error = "expectation failed: expect-call " + quoteScenarioWord(text) + " absent\n  expected: no call containing " +
                quoteScenarioWord(text) + "\n  actual:   " + calls[i].description();
        return false;
    }
    return true;
}

// Finds the next recorded notification of that name, with the text in its user info when one is
// given, and moves the place past it. Notifications skipped on the way cannot be matched by a
// later check.
bool ScenarioRunner::expectNotification(const std::string& name, const std::string& text, std::string& error)
{
    // The place is an index into notifications_, and the min keeps it within the list.
    const size_t from = std::min(expectNotificationFrom_, notifications_.size());
    for (size_t i = from; i < notifications_.size(); ++i) {
        const std::string& line = notifications_[i];
        // The name must match in full: after it the line either ends or goes on with the space put
        // before the user info. "Login" therefore does not match a line that begins with
        // "LoginDone".
        if (line.compare(0, name.size(), name) != 0 || (line.size() != name.size() && line[name.size()] != ' '))
            continue;
        // The search starts behind the name, so a text that occurs only in the name itself does
        // not count.
        if (!text.empty() && line.find(text, name.size()) == std::string::npos)
            continue;
        expectNotificationFrom_ = i + 1;
        return true;
    }
    const std::string wanted = quoteScenarioWord(name) + (text.empty() ? "" : " " + quoteScenarioWord(text));
    error = "expectation failed: expect-notification " + wanted + "\n  expected: " + quoteScenarioWord(name) +
            " posted" + (text.empty() ? "" : " with " + quoteScenarioWord(text)) + "\n  actual:   ";
    if (from >= notifications_.size())
        error += "nothing posted since the last \"notifications\" step or matched expect-notification";
    for (size_t i = from; i < notifications_.size(); ++i)
        error += (i == from ? "" : "\n            ") + notifications_[i];
    return false;
}

// Items of a name anywhere under the data folder: what a step wrote where.
bool ScenarioRunner::expectDataFiles(const std::string& name, const std::string& countText, std::string& error)
{
    // strtoull leaves end at the first character it could not use, so "3x" is refused. It would
    // accept a minus sign and wrap the value around, which is why that is tested separately.
    char* end = nullptr;
    const unsigned long long wanted = std::strtoull(countText.c_str(), &end, 10);
    if (countText.empty() || !end || *end != '\0' || countText[0] == '-') {
        error = "expect-data-files takes a count, not " + quoteScenarioWord(countText);
        return false;
    }
    std::error_code failure;
    // With its default options the iterator does not go into folders reached through links, though
    // the link itself is visited and can be counted. The data folder is where the walk starts and
    // is not counted itself.
    std::filesystem::recursive_directory_iterator it(ns::FileManager::dataDirectory(), failure);
    std::string seen;
    unsigned long long found = 0;
    // Advances with increment and an error code, since the ++ operator would throw. An error ends
    // the walk. Only the last part of each path is compared, so the same name in several folders
    // counts once for each.
    for (; !failure && it != std::filesystem::recursive_directory_iterator(); it.increment(failure)) {
        if (it->path().filename() == name) {
            ++found;
            seen += (seen.empty() ? "" : "\n            ") + it->path().string();
        }
    }
    if (found == wanted)
        return true;
    error = "expectation failed: expect-data-files " + quoteScenarioWord(name) + " " + countText + "\n  expected: " +
            countText + "\n  actual:   " + std::to_string(found) + (seen.empty() ? std::string() : "\n            " + seen);
    return false;
}

// What the workspace was asked to open or show, from the recording backend
// the host runs on unless it uses the machine's own workspace.
bool ScenarioRunner::expectOpened(const std::string& given, const std::string& mode, std::string& error)
{
    auto recording = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    if (!recording) {
        error = "expect-opened needs the recording workspace: the host runs on the machine's (--system-machine)";
        return false;
    }
    // The user's folders, which differ from run to run.
    std::string target = given;
    const std::pair<std::string, std::string> folders[] = {
        {"$DOWNLOADS", ns::FileManager::defaultManager().downloadsDirectory()},
        {"$DATA", ns::FileManager::dataDirectory()},
    };
    for (const auto& [prefix, folder] : folders) {
        // The prefix counts only as a whole first part: "$DATA/x" becomes the data folder followed
        // by "/x", while "$DATABASE" is left alone. The loop stops after one replacement.
        if (target.compare(0, prefix.size(), prefix) == 0 &&
            (target.size() == prefix.size() || target[prefix.size()] == '/')) {
            target = folder + target.substr(prefix.size());
            break;
        }
    }
    using Kind = ns::WorkspaceEvent::Kind;
    bool opened = false;
    bool revealed = false;
    std::string seen;
    // Goes through the entire record each time and keeps no place, unlike the checks on calls and
    // notifications. Something opened much earlier in the run still satisfies this check, and
    // still breaks an "absent" one.
    for (const ns::WorkspaceEvent& event : recording->events()) {
        if (event.kind == Kind::OpenURL || event.kind == Kind::OpenFile) {
            seen += (seen.empty() ? "" : "\n            ") + std::string("opened ") + event.target;
            opened = opened || event.target == target;
        } else if (event.kind == Kind::ShowInFileViewer) {
            // A folder shown with nothing selected in it is what is shown.
            const std::vector<std::string> shown = event.arguments.empty() ? std::vector<std::string>{event.target}
                                                                           : event.arguments;
            for (const std::string& selected : shown) {
                seen += (seen.empty() ? "" : "\n            ") + std::string("revealed ") + selected;
                revealed = revealed || selected == target;
            }
        }
    }
    // Plain expect-opened asks only that the target was opened and does not mind if it was shown
    // as well. "revealed" wants it shown and never opened, and "absent" wants neither.
    bool passed = false;
    std::string expected;
    if (mode == "absent") {
        passed = !opened && !revealed;
        expected = "neither opened nor shown";
    } else if (mode == "revealed") {
        passed = revealed && !opened;
        expected = "shown in the file viewer, not opened";
    } else {
        passed = opened;
        expected = "opened";
    }
    if (passed)
        return true;
    error = "expectation failed: expect-opened " + quoteScenarioWord(target) + (mode.empty() ? "" : " " + mode) +
            "\n  expected: " + quoteScenarioWord(target) + " " + expected + "\n  actual:   " +
            (seen.empty() ? std::string("nothing opened or shown") : seen);
    return false;
}

// Looks through the delivered notifications for the text. Nothing is consumed, so the same
// notification can satisfy several checks.
bool ScenarioRunner::expectUserNotification(const std::string& text, bool absent, std::string& error)
{
    const auto& delivered = ns::UserNotificationCenter::defaultUserNotificationCenter().deliveredNotifications();
    bool found = false;
    for (const auto& notification : delivered) {
        // Each part is searched by itself, so a text that would run from the title into the
        // subtitle is not found.
        for (const std::string* part : {&notification->title, &notification->subtitle, &notification->informativeText})
            found = found || part->find(text) != std::string::npos;
    }
    // Passes when the text was found and is wanted, or was not found and should be absent; in both
    // cases the two values differ.
    if (found != absent)
        return true;
    error = "expectation failed: expect-user-notification " + quoteScenarioWord(text) + (absent ? " absent" : "") +
            "\n  expected: " + (absent ? "no" : "a") + " delivered notification containing " +
            quoteScenarioWord(text) + "\n  actual:   ";
    if (delivered.empty())
        error += "no notification delivered";
    for (size_t i = 0; i < delivered.size(); ++i)
        error += (i ? "\n            " : "") + quoteScenarioWord(delivered[i]->title) + " " +
                 quoteScenarioWord(delivered[i]->subtitle) + " " + quoteScenarioWord(delivered[i]->informativeText);
    return false;
}

bool ScenarioRunner::expectSaid(const std::string& text, std::string& error)
{
    ns::ScreenReader& reader = ns::ScreenReader::shared();
    // Takes the utterances out of the reader, so whatever this check hears is used up, matched or
    // not. Two texts from the same moment therefore cannot be checked by two expect-said steps in
    // a row.
    std::vector<ns::Utterance> heard = reader.takeHeard();
    for (const auto& utterance : heard) {
        if (utterance.describe().find(text) != std::string::npos)
            return true;
    }
    error = "expectation failed: expect-said " + quoteScenarioWord(text) + "\n  expected: something said containing " +
            quoteScenarioWord(text) + "\n  actual:   ";
    if (heard.empty())
        error += reader.isRunning() ? "nothing said" : "nothing said (the screen reader is off: screen-reader on)";
    for (size_t i = 0; i < heard.size(); ++i)
        error += (i == 0 ? "" : "\n            ") + heard[i].describe();
    return false;
}

// Does nothing while the display cycle is held, so callers may then be looking at a tree that has
// not been laid out anew.
void ScenarioRunner::runPendingDisplayPass()
{
    // A step runs between passes: what it changed would otherwise be laid
    // out and drawn only at the end of the next one, after it was shown.
    if (ns::isDisplayCycleHeld())
        return;
    ca::Transaction::flush();
    ns::Application::shared().flushDisplayCycle();
}

// Called after each step and at the end of run-loop passes, so it is built to do little when
// nothing changed: the generation number is compared first, and only when it moved is the tree
// written out and compared as text.
void ScenarioRunner::printWindowTreeIfChanged()
{
    // Before the quiet return: a scenario plays the same with --verbose.
    runPendingDisplayPass();
    // Quiet and without pictures, nobody reads the tree.
    if (!verbose_ && picturesDir_.empty())
        return;
    // Nothing printed can read differently while the generation stands.
    const uint64_t generation = ns::windowTreeGeneration();
    if (treePrinted_ && generation == lastTreeGeneration_)
        return;
    lastTreeGeneration_ = generation;
    const std::string tree = ns::dumpWindowTree();
    // The generation can move on while the text stays the same, and then there is nothing new to
    // print or picture.
    if (treePrinted_ && tree == lastTree_)
        return;
    lastTree_ = tree;
    treePrinted_ = true;
    if (verbose_)
        printWindowTree(tree);
    if (picturesDir_.empty())
        return;
    std::string error;
    // A failure to save these automatic pictures is printed but does not fail the step. The
    // pictures step calls savePictures itself and does fail.
    if (!savePictures(picturesDir_, error))
        out_ << "pictures: " << error << "\n";
}

bool ScenarioRunner::savePictures(const std::string& dir, std::string& error)
{
    // Pictures taken at the end of a run-loop pass carry the number of the
    // step that ran the loop.
    error.clear();
    runPendingDisplayPass();
    std::vector<std::string> skipped;
    // error and skipped are filled separately: a skipped window is only reported below, while an
    // error text makes the whole call fail. Pictures that were saved are counted in either case.
    const size_t saved = render::WindowPicture::writeVisibleWindows(dir, stepNumber_, 1, &error, &skipped).size();
    if (saved > 0) {
        std::error_code ignored;
        const std::filesystem::path absolute = std::filesystem::absolute(dir, ignored);
        // The folder is made absolute and normalised so that "out" and "./out" add up under one
        // entry in the summary. If it cannot be made absolute, the name as given is used.
        const std::string folder = (ignored ? std::filesystem::path(dir) : absolute).lexically_normal().string();
        // A plain list searched from the front, so the summary names the folders in the order they
        // were first used.
        auto it = std::find_if(picturesSaved_.begin(), picturesSaved_.end(),
                               [&folder](const auto& entry) { return entry.first == folder; });
        if (it == picturesSaved_.end())
            picturesSaved_.emplace_back(folder, saved);
        else
            it->second += saved;
    }
    for (const auto& reason : skipped)
        out_ << "pictures: " << reason << "\n";
    return error.empty();
}

// Prints the totals for the runner's whole life. The failures can include the one that abortRun
// adds, which belongs to no step.
void ScenarioRunner::printSummary()
{
    for (const auto& [folder, count] : picturesSaved_)
        out_ << "pictures: " << count << (count == 1 ? " picture" : " pictures") << " in " << folder << "\n";
    out_ << "scenario " << (scenarioName_.empty() ? std::string("(none)") : scenarioName_) << ": " << stepNumber_
         << (stepNumber_ == 1 ? " step, " : " steps, ");
    if (failures_ == 0)
        out_ << "all passed\n";
    else
        out_ << failures_ << " failed\n";
}

void ScenarioRunner::printWindowTree(const std::string& tree)
{
    // Remembering the text here covers the dump step as well as the automatic printing, so a tree
    // that was just dumped is not printed again until it changes.
    lastTree_ = tree;
    treePrinted_ = true;
    out_ << "--- windows ---\n" << (tree.empty() ? "(no visible windows)\n" : tree);
}

void ScenarioRunner::printNewCalls()
{
    simcore::CallRecorder& recorder = app_.core().recorder();
    const auto& calls = recorder.calls();
    if (recorder.dropped() > 0)
        out_ << "core: (" << recorder.dropped() << " earlier calls dropped)\n";
    if (calls.empty())
        out_ << "core: no new calls\n";
    size_t i = 0;
    // Folds neighbouring calls with the same description into one line. The calls a, a, b, a come
    // out as "a (x2)", "b" and "a", so the order is kept and equal calls further apart stay
    // separate.
    while (i < calls.size()) {
        const std::string description = calls[i].description();
        size_t repeats = 1;
        while (i + repeats < calls.size() && calls[i + repeats].description() == description)
            ++repeats;
        out_ << "core: " << description;
        if (repeats > 1)
            out_ << " (x" << repeats << ")";
        out_ << "\n";
        i += repeats;
    }
    // The record holds the calls since the last "calls" only.
    recorder.clear();
}

void ScenarioRunner::printNewNotifications()
{
    if (notifications_.empty())
        out_ << "posted: nothing\n";
    for (const auto& line : notifications_)
        out_ << "posted: " << line << "\n";
    notifications_.clear();
    // The place is an index into the list just emptied, so it has to go back to the start together
    // with it. Otherwise the next notifications posted would lie before the place and be passed
    // over.
    expectNotificationFrom_ = 0;
}

void ScenarioRunner::deliverPartnerURL(const std::string& url, const std::string& sender)
{
    // As the host application does on a URL of the partner's scheme: the
    // text as the notification's object, and the sender only when the host
    // checked who it is.
    ns::Dict info;
    if (!sender.empty())
        info.emplace(kPartnerURLSenderKey, ns::Value(sender));
    // Kept in a local reference because the post below is handed a bare pointer, which must stay
    // valid until the observers have run.
    auto text = ns::StringObject::withString(url);
    ns::NotificationCenter::defaultCenter().postNotificationName(kPartnerURLCommand, text.get(), std::move(info));
}

} // namespace host
