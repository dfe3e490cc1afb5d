/*
 * Turns the host's command line into a HostOptions and supplies the text that explains it.
 * parseHostOptions reads the words from left to right into a private copy, checks combinations
 * once all are read, fills in the default scenario and only then hands the result over. It records
 * choices and applies none of them. hostUsage is independent of the parser: the option names are
 * spelt out in both, so an option added, renamed or removed in one has to be changed in the other
 * by hand.
 */
#include "HostOptions.h"

#include "ScenarioRunner.h"

namespace host {

// Returns false at the first word it cannot accept, with the reason in error and the caller's
// options untouched. On success error is left as it was, so go by the return value and not by
// whether error is empty. The list must start with the first real argument: a program name at
// index 0 would be refused as an unexpected argument.
bool parseHostOptions(const std::vector<std::string>& arguments, HostOptions& options, std::string& error)
{
    // Parsing starts from a fresh object, so on success the caller's earlier settings are replaced
    // as a whole, not merged with the new ones.
    HostOptions parsed;
    // Set before the loop so that --modules simply overwrites it. The scenario's default has to
    // wait until after the loop, because there it matters whether the option was given.
    parsed.modulesDir = defaultModulesDir();
    // Remembers that the option appeared, whatever its value. An empty path given on purpose
    // therefore still counts as given: it conflicts with --interactive and is not replaced by the
    // default.
    bool scenarioGiven = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Fetches the word after the current option and moves i onto it, so the loop's own ++i
        // then steps past it. With "--modules", "build", "--verbose" the call at i = 0 stores
        // "build" and leaves i at 1, and the next round reads "--verbose" at 2. The word is taken
        // as it stands, so a path may begin with a dash.
        auto value = [&](std::string& into) {
            // Catches an option that is the last word, giving for example "option --pictures needs
            // a value". Neither i nor the target has changed at that point.
            if (i + 1 >= arguments.size()) {
                error = "option " + argument + " needs a value";
                return false;
            }
            into = arguments[++i];
            return true;
        };
        // Options are compared as whole words with the value in a word of its own. A joined form
        // such as "--modules=build" matches no branch and ends as an unknown option.
        if (argument == "--modules") {
            // Given more than once, an option with a single value keeps the last one; --module is
            // the exception and collects them.
            if (!value(parsed.modulesDir))
                return false;
        } else if (argument == "--module") {
            std::string path;
            if (!value(path))
                return false;
            // Paths are kept in the order given, repeats included. modulesDir stays filled beside
            // them, so the replacement that the usage text describes is up to the code that reads
            // the options.
            parsed.modulePaths.push_back(path);
        } else if (argument == "--scenario") {
            if (!value(parsed.scenarioPath))
                return false;
            scenarioGiven = true;
        } else if (argument == "--pictures") {
            if (!value(parsed.picturesDir))
                return false;
        } else if (argument == "--keep-going") {
            // The plain switches only ever turn something on: repeating one changes nothing, and
            // no later word turns it off again.
            parsed.keepGoing = true;
        } else if (argument == "--virtual-time") {
            parsed.virtualTime = true;
        } else if (argument == "--interactive") {
            parsed.interactive = true;
        } else if (argument == "--system-hid") {
            parsed.systemHID = true;
        } else if (argument == "--system-machine") {
            parsed.systemMachine = true;
        } else if (argument == "--verbose" || argument == "-v") {
            parsed.verbose = true;
        } else if (argument == "--silent-core") {
            parsed.silentCore = true;
        } else if (argument == "--live") {
            parsed.live = true;
        } else if (argument == "--install-root") {
            if (!value(parsed.installRoot))
                return false;
        } else if (argument == "--help" || argument == "-h") {
            // Help is noted like any other switch and parsing goes on, so "--help --bogus" still
            // fails on the second word. The caller looks at the flag after a successful return and
            // prints the text itself.
            parsed.help = true;
        } else if (!argument.empty() && argument[0] == '-') {
            // Anything else with a leading dash lands here, a lone "-" included. The test for an
            // empty word comes before the look at its first character, and an empty word goes to
            // the branch below.
            error = "unknown option " + argument;
            return false;
        } else {
            // The host takes no free-standing arguments. This also catches a second value after an
            // option that takes one: in "--modules a b" the "b" is refused.
            error = "unexpected argument " + argument;
            return false;
        }
    }
    // Checked after the loop so that the order of the two options does not matter. It has to come
    // before the default path is filled in, and it tests the flag, since the default must not
    // count as a user's choice.
    if (scenarioGiven && parsed.interactive) {
        error = "--scenario and --interactive exclude each other";
        return false;
    }
    // This happens with --interactive too, so a filled scenarioPath does not by itself mean that a
    // file is to be played; interactive has to be looked at as well.
    if (!scenarioGiven)
        parsed.scenarioPath = defaultScenarioPath();
    // The only write to the caller's object, reached after every check has passed. That is what
    // keeps a failed parse from leaving half-set options behind.
    options = std::move(parsed);
    return true;
}

// Returns the whole help as one string and prints nothing, which leaves the choice of stream and
// exit code to the caller.
std::string hostUsage()
{
    // Neighbouring literals are joined by the compiler, so each line needs its own "\n" and no "+"
    // between the pieces. The two "+" signs around stepHelp() work because its result is the
    // string operand; a "+" between two bare literals would not compile. The step list comes from
    // ScenarioRunner and follows changes made there, while the options, view properties and "core"
    // lines are written out by hand and need an edit here when they change.
    return "usage: corvane_host [--modules DIR | --module PATH ...] [--scenario FILE | --interactive]\n"
           "                    [--pictures DIR] [--keep-going] [--virtual-time] [--system-hid]\n"
           "                    [--system-machine] [--verbose] [--silent-core] [--live]\n"
           "                    [--install-root DIR]\n"
           "  --modules DIR     load every *.so module in DIR\n"
           "  --module PATH     load this module (repeatable; replaces --modules)\n"
           "  --scenario FILE   play the steps of FILE (default: the demo scenario)\n"
           "  --interactive     read steps from standard input\n"
           "  --pictures DIR    save each visible window's picture into DIR when the tree changes\n"
           "  --keep-going      play on after a failing step; count the failures\n"
           "  --virtual-time    run the main run loop on a virtual clock: a wait takes no real time\n"
           "  --system-hid      use the machine's HID devices (hidraw) instead of simulated ones\n"
           "  --system-machine  use the machine's processes, accounts, accessibility trust, session\n"
           "                    service manager, programs started by tasks, screen lock, session\n"
           "                    activity and display sleep instead of simulated ones, and\n"
           "                    exchanges distributed notifications with other running copies;\n"
           "                    the workspace opens URLs and files for real (otherwise it records\n"
           "                    them for expect-opened)\n"
           "  --verbose, -v     also print the window tree on every change, the host's and modules'\n"
           "                    progress and log lines, and the core calls unprinted at exit\n"
           "  --silent-core     the simulated core does not answer a start, join or leave request\n"
           "                    by itself (as it does by default: the meeting starts, joins and is\n"
           "                    ready, or ends, on the run loop); the scenario fires every event\n"
           "  --live            show the windows on the desktop's display ($DISPLAY) and take its mouse\n"
           "                    and keyboard; after the scenario they stay until the application\n"
           "                    quits, Ctrl-C or the display goes away (no display: exit 2)\n"
           "  --install-root DIR  run as installed in DIR: its Frameworks hold the private frameworks\n"
           "                    (the code editor component); one without them lacks the editor add-on\n"
           "  --help            show this text\n"
           "By default the host prints what steps print on request (echo, dump, calls, notifications,\n"
           "help), each failing step with its context, and a last line \"scenario NAME: N steps, all\n"
           "passed\" (or \"N steps, F failed\"). Relative paths that steps take (pictures DIR,\n"
           "drag-files, panel, files a core event reads) are found beside the scenario file, or in the\n"
           "current folder for --interactive; those of options (--pictures, --scenario) in the current\n"
           "folder. The modules keep their data in $CORVANE_DATA_DIR (default: $XDG_DATA_HOME/corvane,\n"
           "else ~/.local/share/corvane).\n"
           "Scenario steps, one per line (\"#\" starts a comment; \"quotes\" keep spaces in one word;\n"
           "WINDOW is a window number, class or title; TARGET a view identifier, accessibility label\n"
           "or title, or a /-path of them):\n" +
           ScenarioRunner::stepHelp() +
           "PROPERTY of a view: title, text, label, value, hidden, enabled, state, selected, rows, frame,\n"
           "class, id, focused, present (whether there is such a view), or a NAME=VALUE field of its\n"
           "dump line (contains VALUE: its text holds\n"
           "VALUE); of a window (TARGET -): title,\n"
           "frame, class, number, level, key, main, visible, miniaturized, fullscreen. KEYS: presses\n"
           "separated by spaces, each [cmd+][shift+][ctrl+][alt+][fn+]KEY, KEY a character or return,\n"
           "enter, tab, space, delete, forward-delete, esc, up, down, left, right, home, end, page-up,\n"
           "page-down, plus. A failing step of a file ends the scenario (exit 1) unless --keep-going.\n"
           "Meeting lines of \"core\" include: auto-answers on|off (the core's own answers to start,\n"
           "join and leave requests; off is --silent-core), meeting-ui, conf-ui, join-ask-details (a join\n"
           "that asks the user for the meeting's details), leave-reason BITS (the meeting module reports\n"
           "its meeting ended: 1 to quit, 2 left, 4 ended by host, 8 removed, 256 no service),\n"
           "share-only on|off, breakout-room\n"
           "in [moderator]|out, breakout-name NAME|-, participant USER NAME [me] [host|co-host], video\n"
           "USER on|off, audio USER computer|phone|none [muted] [talking], hide-no-video yes|no,\n"
           "speaker USER, share USER on [TYPE]|off, video-layout gallery|speaker, attendee USER NAME|- [FIELD=VALUE] (a\n"
           "webinar attendee; FIELD=VALUE words set his record), attendee-hand USER up|down, user USER\n"
           "FIELD=VALUE... (a participant's record, silently), join USER NAME [waiting], leave USER, rename\n"
           "USER NAME, hand USER up|down, role USER host|cohost|none (sim_core/simcore/SimParticipantEvents.h),\n"
           "remote-input click X Y (a click injected\n"
           "by whoever controls my shared screen, at a point of the screen)\n"
           "(sim_core/simcore/SimVideoEvents.h, README), share-setting 0|1|2|3, share-content USER W H,\n"
           "share-source USER FIELD=VALUE..., share-retina on|off, share-command USER 1 DX DY|2,\n"
           "share-fail start CODE|capture|off, share-event NAME ARG... (an\n"
           "operation of the share event sink; sim_core/simcore/SimShareEvents.h),\n"
           "answer INTERFACE BASE SLOT VALUE (what that operation answers from then on; VALUE a whole\n"
           "number, yes, no, - for the empty text, or text).\n"
           "Meeting list lines of \"core\": meeting add NUMBER TOPIC START-IN-SECONDS MINUTES\n"
           "[pmi|recurring|allday], meeting history ID NUMBER TOPIC SECONDS-AGO MINUTES [cmr], meeting\n"
           "recording ID LOCATIONS (separated by \";\", - for none), meeting participant ID NAME [AVATAR],\n"
           "meeting clear, calendar-event connect google|outlook EMAIL (or connect none), calendar-event add\n"
           "google|outlook ID TOPIC START-IN-SECONDS MINUTES NUMBER [allday], calendar-event fail\n"
           "google|outlook RESULT, calendar-event clear google|outlook, room-device add NAME ADDRESS\n"
           "h323|sip (a room system of the meeting in progress), room-device clear\n"
           "(sim_core/simcore/SimMeetingItem.h), schedule-answer CODE [error:TEXT] (the core answers each\n"
           "later schedule and update request a second after it: 0 the meeting, else that error),\n"
           "schedule-answer off (no answer, the default: a scenario fires schedule-event itself).\n"
           "Account lines of \"core\": dialin-countries HASH SELECTED ALL TOLLFREE SHOW-TOLLFREE (codes\n"
           "separated by commas, - for none; yes|no), tracking-field add ID NAME VALUES VALUE\n"
           "required|optional (VALUES joined by ^^^, - for empty), tracking-field clear, schedule-for add\n"
           "HOSTID FIRST LAST EMAIL [PMI] (a host the user may schedule for; - for empty), schedule-for clear.\n"
           "Messaging lines of \"core\": im-set buddy JID FIELD=VALUE..., im-set me FIELD=VALUE...,\n"
           "im-set messenger KEY=VALUE... (also policies: chat=0, copy=2...), im-set group GID\n"
           "FIELD=VALUE..., im-set public-room GID FIELD=VALUE... (a public channel: name, owner,\n"
           "members, flag), im-set session ID FIELD=VALUE... (a conversation: group, peer, unread,\n"
           "marked, marked-result (what the core answers as it hands the marked times over), draft,\n"
           "request, send-errors, state, decode...), im-set message SESSION MSGID\n"
           "FIELD=VALUE..., im-buddy JID FIELD=VALUE..., im-presence JID P [S],\n"
           "im-connect CODE (begin connecting, then the result; 0 is connected), im-message SESSION\n"
           "SENDER MSGID [FIELD=VALUE...] (a message arrives), im-sent SESSION MSGID [RESULT],\n"
           "im-sessions-updated [unread [SESSION...]], im-typing SESSION STATUS, im-call 79|80 PEER CALLID\n"
           "[FIELD=VALUE...], im-recall SESSION GUID DELETER [FIELD=VALUE...], im-history count|page\n"
           "SESSION REQUEST ..., im-file set FILE FIELD=VALUE... (a web file: owner, name, type, image,\n"
           "size, time, shares=SESSION:MSGID,...), im-file delete FILE BY [time=MS] (another user\n"
           "deletes it), im-file query-sent 0|1, im-file integration TYPE NAME [SAVED], im-link set URL\n"
           "FIELD=VALUE... (a preview the crawler has cached), im-link remove URL, im-callback SLOT\n"
           "[ARG...], im-service-callback room-search|crawler|member-reader|unsupported|search|\n"
           "common-app|sticker SLOT [ARG...] (sim_core/simcore/SimMessengerEvents.h).\n"
           "im-group-members GID add|remove ACTOR JID... (someone else adds or removes a group's\n"
           "members: the core's record changes, then slot 43 or 44 reports it).\n"
           "Machine lines of \"core\": process start PID NAME EXECUTABLE [USER], process end PID,\n"
           "account add UID NAME GID, permission accessibility|screen-recording|camera|microphone\n"
           "allow|deny|ask, service-manager present|absent|succeed|fail TEXT\n"
           "(sim_core/simcore/SimMachineEvents.h).\n"
           "Cloud contacts of the phone package: cloud-contact set ID FIELD=VALUE... (type, first,\n"
           "last, user, email, phones=TYPE:NUMBER;..., custom=LABEL:NUMBER;...), cloud-contact remove\n"
           "ID, cloud-contact retrieved [SOURCE] (sim_core/simcore/SimContactsIntegration.h).\n"
           "Direct share: direct-share-status STATUS sets the core's direct-share status and reports\n"
           "it (1 looking for the room, 2 a key is needed, 16 presenting, 25 a wrong key, 0 ended).\n";
}

} // namespace host
