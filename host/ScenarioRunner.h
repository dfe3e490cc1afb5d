#pragma once
// ScenarioRunner: plays a scenario, a text of steps, against a running
// HostApp. By default it prints only what a step was asked to print and
// each failing step with its context; printSummary() ends the run with
// "scenario NAME: N steps, all passed" (or "..., F failed"). Verbose, it also
// prints the window-tree dump every time it changes (after each step and at
// the end of every run-loop pass).
//
// Relative paths a step takes (pictures, drag-files, panel, the files a
// "core" event reads) are found beside the scenario file; steps typed with
// --interactive find them in the current folder.
//
// One step per line; blank lines and lines starting with "#" are skipped.
// Words are separated by spaces; "double quotes" keep spaces in one word,
// with \" and \\ inside them (ScenarioWords.h). Numbers are decimal. A step
// given more or fewer words than it takes fails, naming the step.
//
// Driving the host and the simulated core:
//   wait SECONDS        run the main run loop for that long (0 to 3600)
//   wait-for WINDOW TARGET PROPERTY VALUE [SECONDS]
//                       run the main run loop until the check "expect"
//                       makes with these words holds, up to SECONDS
//                       (default 5); then fail with the value last seen
//   wait-for-window CLASS|TITLE [absent] [SECONDS]
//                       the same for "expect-window"
//   help [WORD]         print the steps (those whose name holds WORD)
//   dump                print the window tree now
//   calls               print the calls the core received since the last
//                       "calls" (repeats of one call are counted; the host
//                       keeps at most the latest 10,000 and says how many it
//                       dropped)
//   echo TEXT           print the text (the rest of the line as written)
//   message NAME        send a host message to every module again; NAME is
//                       registry, unregistry, after-init or before-term
//   show-ui WHAT TYPE   ask every module's UI provider to show its UI
//   core EVENT [ARG...] fire an event of the simulated core at the modules
//   partner-url URL [SENDER]  deliver a URL of the partner application's
//                       scheme as the host does ("Noti_KeloAM_URL_Command"
//                       with the text as its object); SENDER is the
//                       sender's bundle identifier as the host checked it
//                       (none: a sender the host could not verify)
//   host-notify change-domain|waiting-for-host MEETING-ID  post what the
//                       host application posts (ScenarioHostSteps.h); the
//                       host posts that it quits itself (HostApp.h)
//   web-page WINDOW TARGET finish|redirect|fail|submit ...  play the page of
//                       a web view (ScenarioHostSteps.h)
//   notifications       print the notifications the modules posted on the
//                       default centre since the last "notifications" (the
//                       platform's own "NS…" notifications left out)
//   pictures DIR        save a PNG picture of every visible window into DIR
//                       now, named "<step>-<class>.png" ("-2" and on for
//                       more windows of one class); a window with no area
//                       is named in a line and has no picture
//   screen-reader on|off  start or stop the screen reader (what it hears is
//                       what expect-said checks)
//   controls-window     open the host's own window of platform controls that
//                       no module window offers yet ("Controls": the date
//                       field dateField, which pops a calendar up, the time
//                       field timeField, the calendar, the combo box
//                       comboBox and the labels dateStatus and comboStatus
//                       that show what the controls told their delegate)
//   toolbar-window      open the host's own window that wears a toolbar in
//                       its title bar, as no module window does yet
//                       ("Toolbar": the items Share, Chat, Record, whose
//                       window enables it once something was shared, and
//                       the search field toolbarSearch; the label
//                       toolbarStatus says what was clicked last; its hot
//                       key Option-Command-T shows and hides the toolbar)
//   module-action NAME [ARG...]  run an action a module offers the host
//                       (KLHostActions) for a window whose usual opener is
//                       not built yet, as that opener will open it
//                       ("edit-countries": the dial-in country chooser over
//                       the main window); an unknown NAME fails, listing
//                       the offered ones. What the action reports is printed
//                       as "module-action NAME: LINE" ("app-card SESSION
//                       MSGID": the lines of that message's chatbot card)
//   where WINDOW TARGET print "where WINDOW TARGET: screen X Y" (the screen
//                       point a click on the view presses, y up) and, with
//                       --live, ", display X Y" (that point's pixel on the
//                       display, from its top left)
//   quit                end the scenario here
//
// Acting as a user (real events through the application and the window:
// hit testing, tracking areas, the responder chain; see ScenarioInput.h).
// WINDOW is a window number ("Window #N" in the dump), class or title;
// TARGET a view identifier, accessibility label or title, or a "/"-path of
// them ("toolbar/Participants") (ScenarioTargets.h). A missing or
// ambiguous WINDOW or TARGET fails the step with the candidates listed.
//   click WINDOW TARGET         press and release the left button on it;
//                               "SEGMENTS/LABEL" clicks the segment of that
//                               label (or accessibility label) of a
//                               segmented control; "TEXTVIEW/AREA" an area
//                               of an attachment's cell (a file's
//                               "Download"), "AREA#N" the Nth so named
//   double-click WINDOW TARGET  two clicks, counted as a double click
//   right-click WINDOW TARGET   the right button (a context menu opens and,
//                               with no choice made, closes)
//   hover WINDOW TARGET         move the pointer onto it
//   drag WINDOW TARGET DX DY    press on it, move by DX, DY points (y up, as
//                               frames are) and let go
//   resize WINDOW DX DY         drag the window's bottom-right corner by DX,
//                               DY points: the platform's live resize
//   window-button WINDOW close|minimize|zoom|full-screen
//                               press that button of the window's title bar
//                               (outside its views, so not a TARGET); fails
//                               when the window has none or it is disabled
//   drag-files WINDOW TARGET PATH...  drop the files on it as the desktop
//                               does when they are dragged from the file
//                               viewer (a drag from another application);
//                               a relative PATH is found beside the
//                               scenario file; fails when a file does not
//                               exist or nothing there accepts the drop
//   drag-files-refused WINDOW TARGET PATH...  the same drop, which the
//                               view is offered and refuses; fails when it
//                               takes the files or nothing accepts them
//   type WINDOW TARGET TEXT     click it, check it took the focus, type TEXT
//   type WINDOW TARGET TEXT marked
//                               the same through the selected input method, whose
//                               composition must be left marked (Return commits it)
//   key WINDOW KEYS             make the window key (as clicking its title
//                               bar) and press KEYS: "cmd+w", "esc",
//                               "shift+tab", several separated by spaces;
//                               the window's own hot keys and, for unused
//                               key equivalents, the main menu take them
//   menu PATH                   open a main-menu menu as the menu bar does
//                               (filled, validated) and choose the item:
//                               menu "Corvane/Sign Out"; a disabled, hidden
//                               or missing item fails
//   status-item                 click the newest status item of the menu
//                               bar; the menu it opens stays open (a
//                               MenuWindow, one MenuItemView per row) while
//                               the next steps play, up to
//   click-menu WINDOW TARGET    click a view that pops a menu up (a country
//                               menu); it stays open as a status item's does,
//   choose ITEM                 which chooses that enabled item of it (by
//                               its title, the title's part before a tab or
//                               a text of its own view), or
//   dismiss                     which closes it choosing nothing
//   panel WINDOW folder PATH    in an open or save panel being shown (as a
//                               sheet; its buttons and accessory are
//                               clicked as any view): go to the folder,
//   panel WINDOW select PATH... select these entries of one folder (an
//                               open panel; the panel moves there first),
//   panel WINDOW name NAME      or type the save panel's file name; a
//                               relative PATH is found beside the scenario
//                               file, $DATA/... in the data folder; what
//                               the panel refuses fails the step
//
// Checking what a user sees (a failing check prints what was expected, what
// was found and the window's dump; see "Failures" below):
//   expect WINDOW TARGET PROPERTY VALUE   a view's property: title, text,
//       label, value, hidden, enabled, state, selected, rows, frame, class,
//       id, focused, or any NAME=VALUE field of the view's dump line;
//       contains VALUE: the view's text contains VALUE
//   expect WINDOW - PROPERTY VALUE        the window's own: title, frame,
//       class, number, level, key, main, visible, miniaturized, fullscreen
//   expect-window CLASS|TITLE [absent]    a window of that class or title is
//                                         on screen (or none is)
//   expect-call TEXT [absent]   a call the core received contains TEXT (absent: none does)
//   expect-notification NAME [TEXT]  a notification of that name was posted
//                               (with TEXT in the description of its user info)
//   expect-said TEXT            the screen reader said something containing
//                               TEXT since the last expect-said
//   expect-user-notification TEXT  a delivered system notification's title,
//                               subtitle or text contains TEXT
// expect-call and expect-notification look at what came since the last
// "calls" or "notifications" step, after what an earlier matching check of
// the same kind consumed: a match consumes everything up to and including
// what it matched, so two checks in a row need two calls, in that order.
// expect-said forgets what was heard once it has looked, pass or fail.
// Values of yes/no properties also accept true/false.
//
// Failures: steps are numbered from 1 in the order they run (comments and
// blank lines do not count); pictures saved before the first step carry
// 000. A scenario file stops after its first failing step (the host then
// exits 1), unless keep-going is set: then every step runs and the summary
// counts the failed ones. Interactive input reports a
// failing step and goes on.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "ns/Geometry.h"
#include "ns/Object.h"

namespace ns {
struct ModalRequest;
}

namespace host {

class HostApp;
class HostCodeEditorWindow;
class HostControlsWindow;
class HostToolbarWindow;

class ScenarioRunner {
public:
    static constexpr double kMaxWait = 3600;
    // How many calls of the simulated core the host keeps between two
    // "calls" steps.
    static constexpr size_t kCallRecordLimit = 10000;

    ScenarioRunner(HostApp& app, std::ostream& out);
    ~ScenarioRunner();
    ScenarioRunner(const ScenarioRunner&) = delete;
    ScenarioRunner& operator=(const ScenarioRunner&) = delete;

    // Reads the steps of a scenario file; false with the reason when it
    // cannot be read.
    static bool readFile(const std::string& path, std::vector<std::string>& lines, std::string& error);

    // Plays the lines (from `source`, for messages); false, with the reason
    // printed, at the first failing step.
    bool run(const std::vector<std::string>& lines, const std::string& source);
    // Plays steps read from the stream until its end or "quit"; failing steps
    // are reported and skipped. False when any step failed.
    bool runInteractive(std::istream& in);
    // One step; false with the reason for a bad or failing step.
    bool runStep(const std::string& line, std::string& error);

    bool quitRequested() const { return quit_; }
    // Ends the run after the step in progress (a wait returns early), as
    // when the display the windows show on went away; the summary counts
    // one failure for it.
    void abortRun();
    bool wasAborted() const { return aborted_; }
    // The live display for "where": `catchUp` brings it up to date with the
    // windows (and the menu bar with the main menu) before a view's place
    // is read, and `convert` tells a screen point as the display's pixel.
    void setDisplay(std::function<void()> catchUp, std::function<ns::Point(ns::Point)> convert)
    {
        displayCatchUp_ = std::move(catchUp);
        displayPoint_ = std::move(convert);
    }
    // Called before each typed step is read (the live display is served
    // while the person types).
    void setBeforeReadingLine(std::function<void()> wait) { beforeReadingLine_ = std::move(wait); }
    // Plays on after a failing step of a file, counting failures.
    void setKeepGoing(bool keepGoing) { keepGoing_ = keepGoing; }
    size_t failureCount() const { return failures_; }
    // The steps as --help lists them.
    static std::string stepHelp();
    // Saves every visible window's picture into dir whenever the printed
    // window tree changes from now on; empty: stop.
    void setPicturesDir(std::string dir) { picturesDir_ = std::move(dir); }
    // What the "calls" step prints.
    void printNewCalls();
    // What the "notifications" step prints.
    void printNewNotifications();
    // Output. Verbose: the window tree whenever it changes. Quiet (the
    // default): only what steps print on request, failures and the summary.
    void setVerbose(bool verbose) { verbose_ = verbose; }
    bool isVerbose() const { return verbose_; }
    // How many steps ran (comments and blank lines do not count).
    long stepCount() const { return stepNumber_; }
    // Where pictures went ("pictures: N in DIR" per folder), then the last
    // line: "scenario NAME: N steps, all passed" or "..., F failed"; NAME is
    // the scenario file's name without its folder and ".txt", or
    // "interactive" for typed steps.
    void printSummary();
    // How long wait-for and wait-for-window wait when not told.
    static constexpr double kDefaultWaitFor = 5;

private:
    struct Step;
    static const std::vector<Step>& steps();
    bool runWords(const std::vector<std::string>& words, const std::string& line, std::string& error);
    // Plays one line, reporting a failure where it is; false when the run
    // must stop there.
    bool playLine(const std::string& line, const std::string& where);
    // "status-item": clicks it; the next lines play while its menu is open.
    bool clickStatusItem(std::string& error);
    // "click-menu": clicks the view; the next lines play while the menu it
    // pops up is open.
    bool clickMenuButton(const std::string& window, const std::string& target, std::string& error);
    // The next lines, up to "choose ITEM" (its index) or "dismiss".
    int64_t answerOpenMenu(const ns::ModalRequest& request);
    // Runs click with the next lines as the user at the first menu it opens;
    // false when it opened none.
    bool playOpenMenu(const std::function<bool()>& click);
    // "input-source ID" and "input-source enable ID...".
    bool blockDataPath(const std::string& what, const std::string& path, std::string& error);
    bool makeDataFile(const std::string& fileName, const std::string& bytes, std::string& error);
    bool switchInputSource(const std::vector<std::string>& words, std::string& error);
    // "font-face remove NAME" and "font-face reset".
    bool changeFontFaces(const std::vector<std::string>& words, std::string& error);
    // The user-action steps (click, type, key, menu, ...).
    bool runAction(const std::vector<std::string>& words, std::string& error);
    // "panel WINDOW folder|select|name ...".
    bool browsePanel(const std::vector<std::string>& words, std::string& error);
    // The expect-... steps.
    bool runCheck(const std::vector<std::string>& words, std::string& error);
    // "wait-for" and "wait-for-window".
    bool waitFor(const std::vector<std::string>& words, std::string& error);
    // A step's relative path made absolute: beside the scenario file, or in
    // the current folder for typed steps.
    std::string resolvePath(const std::string& path) const;
    // Whether a window of that class or title is on screen (or, absent, none
    // is); when not, `found` says what is.
    static bool windowShownAsExpected(const std::string& name, bool absent, std::string& found);
    // What "expect WINDOW TARGET PROPERTY VALUE" reads; Missing when the
    // window or view is not there (yet), Bad for a property it cannot have.
    enum class Reading { Holds, Differs, Missing, Bad };
    Reading readProperty(const std::vector<std::string>& words, std::string& actual, std::string& expected,
                         std::string& context, std::string& error) const;
    // "help [WORD]".
    void printHelp(const std::string& word);
    // "where WINDOW TARGET".
    bool printWhere(const std::string& windowName, const std::string& target, std::string& error);
    // The reason for a step name that is none, with the nearest names.
    static std::string unknownStepReason(const std::string& name);
    // The files of a drag-files step made absolute (relative ones are found
    // beside the scenario file); false naming one that does not exist.
    bool resolveFiles(const std::vector<std::string>& paths, std::vector<std::string>& files,
                      std::string& error) const;
    void deliverPartnerURL(const std::string& url, const std::string& sender);
    bool expectProperty(const std::vector<std::string>& words, std::string& error);
    bool expectCall(const std::string& text, std::string& error);
    // No call since "calls" (or the last matched expect-call) contains text.
    bool expectNoCall(const std::string& text, std::string& error);
    bool expectNotification(const std::string& name, const std::string& text, std::string& error);
    bool expectSaid(const std::string& text, std::string& error);
    bool expectUserNotification(const std::string& text, bool absent, std::string& error);
    // mode: empty (opened), "absent" or "revealed".
    bool expectDataFiles(const std::string& name, const std::string& countText, std::string& error);
    bool expectOpened(const std::string& target, const std::string& mode, std::string& error);
    // Lays out and draws what is pending, as the end of the run-loop pass
    // would, so that dumps and pictures show what a person sees.
    void runPendingDisplayPass();
    void printWindowTreeIfChanged();
    void printWindowTree(const std::string& tree);
    // Saves the pictures into dir; false with the reason.
    bool savePictures(const std::string& dir, std::string& error);

    HostApp& app_;
    std::ostream& out_;
    ns::Ref<ns::Object> passObserver_;
    ns::Ref<ns::Object> notificationObserver_;
    std::vector<std::string> notifications_;
    std::string lastTree_;
    uint64_t lastTreeGeneration_ = 0;
    bool treePrinted_ = false;
    // The number (CallRecorder::firstNumber) of the first call expect-call
    // may still match.
    uint64_t expectCallFrom_ = 0;
    size_t expectNotificationFrom_ = 0;
    bool quit_ = false;
    bool aborted_ = false;
    std::function<void()> displayCatchUp_;
    std::function<ns::Point(ns::Point)> displayPoint_;
    std::function<void()> beforeReadingLine_;
    bool keepGoing_ = false;
    // Where the steps come from (the file's next line, or the next line
    // typed) and how a failure names it; false at the end.
    std::function<bool(std::string& line, std::string& where)> nextLine_;
    bool interactive_ = false;
    bool stopped_ = false;  // a step of a file failed and keep-going is off
    size_t failures_ = 0;
    long stepNumber_ = 0;
    std::string picturesDir_;
    bool verbose_ = false;
    std::string scenarioName_;  // for the summary; empty: none played yet
    // The folders pictures went into, with how many, in first-use order.
    std::vector<std::pair<std::string, size_t>> picturesSaved_;
    std::string baseDir_;  // the scenario file's folder; empty: the working folder
    ns::Ref<HostControlsWindow> controlsWindow_;  // opened by "controls-window"
    ns::Ref<HostCodeEditorWindow> codeEditorWindow_;  // opened by "code-editor-window"
    ns::Ref<HostToolbarWindow> toolbarWindow_;  // opened by "toolbar-window"
};

} // namespace host
