// Which application opens a file type: desktop entries read defensively,
// their command lines turned into argument vectors, the freedesktop lookup
// order over fixture folders named by the XDG variables, and the workspace
// answering and opening through its recording and its real backend.
#include "ns/DesktopApplications.h"
#include "ns/DesktopEntry.h"
#include "ns/FileManager.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/SystemWorkspaceBackend.h"
#include "ns/Workspace.h"

#include "support/ProcessState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::string_literals;

// Sets environment variables for one test and puts the old values back.
class EnvironmentScope {
public:
    // Remembers the value a variable had before its first change here; later calls for the same
    // name only overwrite the variable. XDG_CONFIG_HOME, for instance, is set in SetUp and again
    // in a test, yet the destructor must restore what was there before SetUp.
    void set(const std::string& name, const std::string& value)
    {
        if (!saved_.count(name)) {
            // The text is copied into a string before setenv runs, because the pointer from getenv
            // may no longer be valid after the variable changes.
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    // Restores each saved variable. One that did not exist before is unset and not set to an empty
    // string, since code that calls getenv can tell the two apart.
    ~EnvironmentScope()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

private:
    // By variable name: the value before the first change, or nullopt if the variable was not set.
    std::map<std::string, std::optional<std::string>> saved_;
};

// Builds a minimal application entry. The extra text lands inside the [Desktop Entry] group, so it
// must consist of whole lines, each with its own newline, as in "Hidden=true\n".
std::string entryText(const std::string& name, const std::string& exec, const std::string& extra = "")
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + extra;
}

TEST(DesktopEntryTest, MalformedFilesAreRefusedWithTheirReason)
{
    struct Case {
        std::string text;
        std::string reason;
    };
    // The s suffix on the first text keeps its NUL byte. Without it the string would end at
    // Name=A, lose its Exec line and be a different case. In the last text the name alone has
    // kMaxFileSize characters, so the lines around it push the whole over the limit.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nName=A\0\nExec=a %f\n"s, "NUL byte"},
        {"Name=A\n[Desktop Entry]\n", "a key before any group"},
        {"[Desktop Entry]\nType=Application\nName=A\nName=B\nExec=a\n", "the key Name appears twice"},
        {"[Desktop Entry]\nType=Application\nName=A\nExec=a\n[Desktop Entry]\n", "appears twice"},
        {"[Other]\nType=Application\nName=A\nExec=a\n", "no [Desktop Entry] group"},
        {"[Desktop Entry]\nType=Application\nExec=a\n", "no Type or no Name"},
        {"[Desktop Entry]\nType=Application\nName=A\n", "an application without Exec"},
        {"[Desktop Entry]\nType=Application\nName=A\nExec=a\nHidden=maybe\n", "Hidden is neither"},
        {"[Desktop Entry]\nType=Application\nName=A\nExec=a\nthis line\n", "neither a group, a key"},
        {"[Desktop Entry\nType=Application\n", "a malformed group header"},
        {"[Desktop Entry]\nTy pe=Application\n", "a malformed key"},
        {"[Desktop Entry]\nType=Application\nName=" + std::string(ns::DesktopEntry::kMaxFileSize, 'x') + "\nExec=a\n", "larger than"},
    };
    // A refusal must give both its reason and the path of the file, so that a bad entry can be
    // found. Only a part of the message is compared, which leaves the rest of the wording free.
    for (const Case& c : cases) {
        ns::Error error;
        EXPECT_FALSE(ns::DesktopEntry::parse(c.text, "/apps/a.desktop", "a.desktop", &error)) << c.reason;
        EXPECT_NE(error.message.find(c.reason), std::string::npos) << error.message;
        EXPECT_NE(error.message.find("/apps/a.desktop"), std::string::npos) << error.message;
    }

    // One valid entry gathers what the parser has to tolerate: a comment before the first group,
    // CRLF line ends, spaces around the equals sign and the \s escape for a space. Name[fr] and
    // the Name of the second group are separate from the main Name, so neither counts as a
    // duplicate or replaces it.
    auto entry = ns::DesktopEntry::parse("# a comment\n[Desktop Entry]\r\nType = Application\r\nName=Team\\sCalendar\n"
                                         "Name[fr]=Agenda\nIcon=cal\nExec=cal %f\nMimeType=text/calendar;Text/X-VCalendar;"
                                         "not a type;\n[Desktop Action new]\nName=New\n",
                                         "/apps/org.example.Calendar.desktop", "org.example.Calendar.desktop");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->name(), "Team Calendar");
    EXPECT_EQ(entry->bundleIdentifier(), "org.example.Calendar");
    // The item "not a type" is dropped without refusing the entry. The types kept retain their
    // spelling, while handlesMIMEType ignores case.
    EXPECT_EQ(entry->mimeTypes(), (std::vector<std::string>{"text/calendar", "Text/X-VCalendar"}));
    EXPECT_TRUE(entry->handlesMIMEType("TEXT/calendar"));
    EXPECT_FALSE(entry->handlesMIMEType("text/plain"));
}

TEST(DesktopEntryTest, CommandLinesBecomeArgumentVectorsWithoutAShell)
{
    // The name holds a space, a semicolon, a command substitution and a tilde. With %f it must
    // arrive as one unchanged argument. The URL form escapes the space as %20, the semicolon as
    // %3B, the dollar sign as %24 and the parentheses as %28 and %29, and leaves the tilde and the
    // hyphen alone.
    const std::string file = "/home/ann/My Meeting; $(rm -rf ~).ics";
    const std::string url = "file:///home/ann/My%20Meeting%3B%20%24%28rm%20-rf%20~%29.ics";
    using Argv = std::vector<std::string>;
    struct Case {
        std::string exec;
        std::optional<Argv> argv;  // nullopt: refused
        std::string reason = {};
    };
    // Escapes in the quoted case are undone in two layers. The file holds two backslashes before
    // the quote mark; reading the value leaves one, and splitting the command turns that backslash
    // and quote into a plain quote. The result is the single argument say "hi" $HOME, with the
    // variable not expanded. Elsewhere %i yields two arguments, --icon and the icon's name, while
    // %d, %D, %n, %N, %v and %m vanish.
    const Case cases[] = {
        {"cal %f", Argv{"cal", file}},
        {"cal %U", Argv{"cal", url}},
        {"cal --open=%f --from=%u-x", std::nullopt, "more than one file field code"},
        {"cal --open=%f", Argv{"cal", "--open=" + file}},
        {"\"/opt/Team Cal/bin/cal\" %i --name %c --entry %k %F", Argv{"/opt/Team Cal/bin/cal", "--icon", "cal-icon",
                                                                     "--name", "Team Cal", "--entry",
                                                                     "/apps/cal.desktop", file}},
        {"cal %d %D %n %N %v %m %f", Argv{"cal", file}},
        {"cal 100%% %f", Argv{"cal", "100%", file}},
        {"cal \"say \\\\\"hi\\\\\" \\\\$HOME\" %f", Argv{"cal", "say \"hi\" $HOME", file}},
        {"cal ; rm -rf ~ | tee x %f", Argv{"cal", ";", "rm", "-rf", "~", "|", "tee", "x", file}},
        {"cal", std::nullopt, "takes no file"},
        {"cal \"%f\"", std::nullopt, "inside a quoted argument"},
        {"cal --all=%F", std::nullopt, "inside a longer argument"},
        {"cal %z %f", std::nullopt, "unknown field code %z"},
        {"cal \"open %f", std::nullopt, "inside a quoted argument"},
        {"cal \"unterminated %%f", std::nullopt, "unterminated"},
        {"cal \\x %f", std::nullopt, "backslash"},
        {"%f", std::nullopt, "not named plainly"},
        {"cal %", std::nullopt, "lone %"},
    };
    for (const Case& c : cases) {
        // Parsing succeeds even for the commands that are refused below. Their faults come to
        // light only when commandLineForFile builds the arguments, so the reason is looked for in
        // that call's error.
        auto entry = ns::DesktopEntry::parse(entryText("Team Cal", c.exec, "Icon=cal-icon\n"), "/apps/cal.desktop",
                                             "cal.desktop");
        ASSERT_TRUE(entry) << c.exec;
        ns::Error error;
        auto argv = entry->commandLineForFile(file, &error);
        if (!c.argv) {
            EXPECT_FALSE(argv) << c.exec;
            EXPECT_NE(error.message.find(c.reason), std::string::npos) << c.exec << ": " << error.message;
            continue;
        }
        ASSERT_TRUE(argv) << c.exec << ": " << error.message;
        EXPECT_EQ(*argv, *c.argv) << c.exec;
    }
}

// Fixture folders for every variable the lookup reads.
class DesktopApplicationsTest : public testsupport::ProcessStateTest {
protected:
    // Prepares folders and variables before a test makes any DesktopApplications object.
    // WorkspaceContentTypeTest inherits this, so its tests see the same fixture folders.
    void SetUp() override
    {
        ProcessStateTest::SetUp();
        for (const char* folder : {"config", "etc1", "etc2", "data/applications", "share1/applications",
                                   "share2/applications/vendor", "bin"})
            std::filesystem::create_directories(root / folder);
        env.set("HOME", root / "home");
        env.set("XDG_CONFIG_HOME", root / "config");
        // The / binds tighter than +, so the value has three items: etc1 under the root,
        // relative/etc, and etc2 under the root. The relative item is there to be ignored; the
        // expected paths in the first test leave it out.
        env.set("XDG_CONFIG_DIRS", root / "etc1" + ":relative/etc:" + root / "etc2");
        env.set("XDG_DATA_HOME", root / "data");
        env.set("XDG_DATA_DIRS", root / "share1:" + root / "share2");
        // Two desktop names, in order of preference. In lower case they become the prefixes of the
        // list files, corvane-mimeapps.list before other-mimeapps.list.
        env.set("XDG_CURRENT_DESKTOP", "Corvane:Other");
        program = root.write("bin/viewer", "#!/bin/false\n");
        std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    }
    // An application entry for text/calendar, opening with the fixture program.
    void install(const std::string& relativePath, const std::string& name, const std::string& extra = "")
    {
        root.write(relativePath, entryText(name, program + " %f", "MimeType=text/calendar;\n" + extra));
    }
    // Makes a new DesktopApplications for each question, so a test can write a file and ask again
    // without an answer from an object that looked at the folders earlier. It gives "none" when no
    // application is found.
    std::string defaultName(const std::string& type = "text/calendar")
    {
        auto entry = ns::DesktopApplications().defaultApplicationForMIMEType(type);
        return entry ? entry->name() : "none";
    }

    // Restores the variables when the fixture is destroyed, which is after TearDown; teardown code
    // therefore still runs with the fixture's values.
    EnvironmentScope env;
    testsupport::TempFolder root;
    std::string program;
};

TEST_F(DesktopApplicationsTest, FoldersComeFromTheVariablesInTheSpecifiedOrder)
{
    const ns::DesktopApplications apps;
    const std::string r = root.path();
    // Six folders with three list names each give 18 paths. Configuration folders come before data
    // folders, the user's own before the system's, and within a folder the lists of the named
    // desktops come before the plain one.
    EXPECT_EQ(apps.associationListPaths(),
              (std::vector<std::string>{
                  r + "/config/corvane-mimeapps.list", r + "/config/other-mimeapps.list", r + "/config/mimeapps.list",
                  r + "/etc1/corvane-mimeapps.list", r + "/etc1/other-mimeapps.list", r + "/etc1/mimeapps.list",
                  r + "/etc2/corvane-mimeapps.list", r + "/etc2/other-mimeapps.list", r + "/etc2/mimeapps.list",
                  r + "/data/applications/corvane-mimeapps.list", r + "/data/applications/other-mimeapps.list",
                  r + "/data/applications/mimeapps.list", r + "/share1/applications/corvane-mimeapps.list",
                  r + "/share1/applications/other-mimeapps.list", r + "/share1/applications/mimeapps.list",
                  r + "/share2/applications/corvane-mimeapps.list", r + "/share2/applications/other-mimeapps.list",
                  r + "/share2/applications/mimeapps.list"}));
    EXPECT_EQ(apps.applicationFolders(), (std::vector<std::string>{r + "/data/applications", r + "/share1/applications",
                                                                   r + "/share2/applications"}));

    // Unset or only relative: the documented defaults under HOME.
    env.set("XDG_CONFIG_HOME", "");
    // A relative path counts as if the variable were not set, so the default under HOME applies.
    // The same holds for XDG_DATA_DIRS, where both items are relative and the system defaults take
    // over.
    env.set("XDG_DATA_HOME", "relative/data");
    env.set("XDG_DATA_DIRS", "relative:also/relative");
    env.set("XDG_CONFIG_DIRS", "");
    // A desktop name becomes part of a file name, so one with a path in it is dropped, as is the
    // empty item after the colon. No desktops remain.
    env.set("XDG_CURRENT_DESKTOP", "../escape:");
    const auto folders = ns::DesktopApplications::foldersFromEnvironment();
    EXPECT_EQ(folders.configHome, r + "/home/.config");
    EXPECT_EQ(folders.dataHome, r + "/home/.local/share");
    EXPECT_EQ(folders.dataDirs, (std::vector<std::string>{"/usr/local/share", "/usr/share"}));
    EXPECT_EQ(folders.configDirs, (std::vector<std::string>{"/etc/xdg"}));
    EXPECT_TRUE(folders.desktops.empty());
}

TEST_F(DesktopApplicationsTest, TheDefaultFollowsTheListsPrecedenceAndSkipsWhatIsNotInstalled)
{
    install("share1/applications/org.example.Agenda.desktop", "Agenda");
    install("share2/applications/vendor/planner.desktop", "Planner");
    install("data/applications/org.example.Diary.desktop", "Diary");
    EXPECT_EQ(ns::DesktopApplications().applicationWithIdentifier("vendor-planner")->name(), "Planner")
        << "a subfolder's name joins the id";

    // No list: an application that names the type itself.
    EXPECT_NE(defaultName(), "none");

    // From here each new list goes to a place that ranks above those written before, and the
    // earlier ones stay. Each answer therefore shows that the newest list beats all the others,
    // not just that it is read.
    root.write("share2/applications/mimeapps.list", "[Default Applications]\ntext/calendar=vendor-planner.desktop\n");
    EXPECT_EQ(defaultName(), "Planner");
    root.write("share1/applications/mimeapps.list", "[Default Applications]\ntext/calendar=org.example.Agenda.desktop\n");
    EXPECT_EQ(defaultName(), "Agenda") << "an earlier data folder wins";
    // Two things are tested at once: the type in the list matches regardless of case, and
    // missing.desktop, which has no entry file, gives way to the next name in the same line.
    root.write("etc2/mimeapps.list", "[Default Applications]\nTEXT/Calendar=missing.desktop;org.example.Diary.desktop;\n");
    EXPECT_EQ(defaultName(), "Diary") << "configuration beats data; a missing application is passed over";
    root.write("etc2/corvane-mimeapps.list", "[Default Applications]\ntext/calendar=vendor-planner.desktop\n");
    EXPECT_EQ(defaultName(), "Planner") << "the desktop's own list comes first in its folder";
    root.write("config/mimeapps.list", "[Default Applications]\ntext/calendar=org.example.Agenda.desktop\n");
    EXPECT_EQ(defaultName(), "Agenda") << "the user's configuration beats everything";

    // A hidden entry in the user's data folder deletes that application.
    root.write("data/applications/org.example.Agenda.desktop", entryText("Agenda", program + " %f", "Hidden=true\n"));
    // The hidden file has the same id as the one in share1 and comes from an earlier folder, so
    // Agenda is gone. The user's list names nothing else, and the search goes on to
    // etc2/corvane-mimeapps.list, which names Planner.
    EXPECT_EQ(defaultName(), "Planner");
    // TryExec naming a missing program: not installed either.
    root.write("data/applications/vendor-planner.desktop",
               entryText("Planner", program + " %f", "TryExec=/nonexistent/planner\nMimeType=text/calendar;\n"));
    // The id vendor-planner now resolves to the file in the user's data folder, ahead of
    // vendor/planner.desktop in share2. With Planner out as well, the search reaches
    // etc2/mimeapps.list, passes over missing.desktop and ends at Diary.
    EXPECT_EQ(defaultName(), "Diary");
    EXPECT_EQ(defaultName("text/html"), "none");
}

TEST_F(DesktopApplicationsTest, RemovedAssociationsAndBadFilesNeverHideTheRest)
{
    install("share1/applications/agenda.desktop", "Agenda");
    install("share1/applications/diary.desktop", "Diary");
    root.write("share1/applications/broken.desktop", "[Desktop Entry]\nName=Broken\nName=Twice\n");
    // The line without an equals sign and the unknown group are ignored, and the rest of the list
    // still counts. Agenda is removed here in the user's configuration, which ranks above the etc1
    // list that makes it the default.
    root.write("config/mimeapps.list", "[Removed Associations]\ntext/calendar=agenda.desktop;\n"
                                       "[Added Associations]\ntext/calendar=diary.desktop;\n"
                                       "a line without equals\n[Unknown Group]\ntext/calendar=broken.desktop\n");
    root.write("etc1/mimeapps.list", "[Default Applications]\ntext/calendar=agenda.desktop\n");
    root.write("etc2/mimeapps.list", "[Default Applications]\0text/calendar=agenda.desktop\n"s);

    ns::DesktopApplications apps;
    auto listed = apps.applicationsForMIMEType("text/calendar");
    // Diary is listed once, although its own entry names the type and the list adds it too. Agenda
    // is removed, and the broken entry cannot be parsed.
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed.front().name(), "Diary") << "removed by the user, so not associated and not the default";
    EXPECT_EQ(apps.defaultApplicationForMIMEType("text/calendar")->name(), "Diary");
    bool noted = false;
    for (const auto& problem : apps.problems())
        noted = noted || problem.find("etc2/mimeapps.list") != std::string::npos;
    EXPECT_TRUE(noted) << "the list with a NUL byte is skipped and named";

    // Added associations in a desktop-specific list count for nothing.
    root.write("config/mimeapps.list", "[Removed Associations]\ntext/calendar=agenda.desktop;diary.desktop\n");
    root.write("config/corvane-mimeapps.list", "[Added Associations]\ntext/calendar=diary.desktop;\n");
    EXPECT_FALSE(ns::DesktopApplications().defaultApplicationForMIMEType("text/calendar"));

    ns::Error error;
    EXPECT_FALSE(ns::DesktopApplications().applicationWithIdentifier("../etc/passwd", &error));
    // A broken entry is reported with the parser's reason and not merely as missing, so the
    // message checked next speaks of the repeated key.
    EXPECT_FALSE(ns::DesktopApplications().applicationWithIdentifier("broken", &error));
    EXPECT_NE(error.message.find("appears twice"), std::string::npos) << error.message;
}

class WorkspaceContentTypeTest : public DesktopApplicationsTest {
protected:
    // The workspace is shared by the process, so its backend and anything recorded are reset
    // before the base class tears down.
    void TearDown() override
    {
        ns::Workspace::shared().resetForTesting();
        DesktopApplicationsTest::TearDown();
    }
    ns::Workspace& workspace = ns::Workspace::shared();
};

TEST_F(WorkspaceContentTypeTest, TheRecordingBackendAnswersFromItsTableForEveryFormOfAType)
{
    workspace.resetForTesting();
    // After a reset the workspace must have a recording backend. The cast checks that, and the
    // assertion stops the test before a null recorder is used.
    auto recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(workspace.backend());
    ASSERT_TRUE(recorder);
    const std::string invite = root.write("invite.ics", "BEGIN:VCALENDAR\n");
    EXPECT_FALSE(workspace.applicationToOpenFile(invite));
    recorder->setDefaultApplicationForContentType("Text/Calendar", ns::ApplicationInfo{"org.example.Agenda", program, "Agenda"});
    // A MIME type with parameters, a file extension with or without its dot, and a uniform type
    // identifier must all reach the one table entry, whatever their case. The value_or turns a
    // missing answer into an empty name, so a failure is reported and nullopt is not dereferenced.
    for (const char* type : {"text/calendar", "TEXT/CALENDAR; charset=utf-8", "ics", ".ICS", "public.calendar-event"})
        EXPECT_EQ(workspace.applicationToOpenContentType(type).value_or(ns::ApplicationInfo{}).localizedName, "Agenda")
            << type;
    // The first four are not well-formed types; the others are types or extensions with no
    // application in the table. Both kinds give no answer.
    for (const char* type : {"", "text/", "/calendar", "text/cal endar", "text/plain", "xyz", "public.png"})
        EXPECT_FALSE(workspace.applicationToOpenContentType(type)) << type;
    EXPECT_EQ(workspace.applicationToOpenFile(invite)->bundleIdentifier, "org.example.Agenda");
    // A relative path is refused even though its extension has an application.
    EXPECT_FALSE(workspace.applicationToOpenFile("invite.ics"));

    // Its applications are known by identifier, so a file opens with one by name.
    ASSERT_TRUE(workspace.openFile(invite, "org.example.Agenda"));
    // Only the open is recorded; the many questions asked before it leave no events.
    ASSERT_EQ(recorder->events().size(), 1u);
    EXPECT_EQ(recorder->events().front().bundleIdentifier, "org.example.Agenda");
    ns::Error error;
    EXPECT_FALSE(workspace.openFile(invite, "org.example.Unknown", &error));
    EXPECT_TRUE(error.isPOSIX(ENOENT));
    // Passing nullopt takes the entry out of the table again.
    recorder->setDefaultApplicationForContentType("text/calendar", std::nullopt);
    EXPECT_FALSE(workspace.applicationToOpenContentType("ics"));
}

// Waits (bounded) for what another process does; not a measure of speed.
bool eventually(const std::function<bool()>& condition)
{
    // At most 20000 rounds of at least 1 ms each, so a condition that stays false fails after 20
    // seconds or somewhat more. The condition is evaluated again on return and must be cheap to
    // repeat and free of side effects.
    for (int i = 0; i < 20000 && !condition(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return condition();
}

TEST_F(WorkspaceContentTypeTest, TheMachineBackendOpensWithTheEntrysCommandLineLiterally)
{
    workspace.setBackend(ns::make<ns::SystemWorkspaceBackend>("/bin/false"));
    const std::string copy = root / "copied.ics";
    // The target path is quoted so that it stays one argument, and --no-target-directory makes cp
    // treat it as a file name even if a folder of that name exists.
    root.write("data/applications/org.example.Copier.desktop",
               entryText("Copier", "cp --no-target-directory %f \"" + copy + "\"", "MimeType=text/calendar;\n"));
    // A name a shell would act on, were one involved.
    const std::string invite = root.write("a; touch pwned $(touch pwned2).ics", "BEGIN:VCALENDAR\n");

    auto handler = workspace.applicationToOpenFile(invite);
    ASSERT_TRUE(handler);
    EXPECT_EQ(handler->bundleIdentifier, "org.example.Copier");
    // The expected path is looked up and not written out, because cp lies in different folders on
    // different systems.
    EXPECT_EQ(handler->executablePath, ns::DesktopEntry::findExecutable("cp"));
    ns::Error error;
    ASSERT_TRUE(workspace.openFile(invite, handler->bundleIdentifier, &error)) << error.description();
    // The copy is made by another process and may not be finished when openFile returns. Waiting
    // for the full text, and not just for the file to exist, avoids seeing it half written.
    EXPECT_TRUE(eventually([&] { return testsupport::TempFolder::read(copy) == "BEGIN:VCALENDAR\n"; }));
    EXPECT_FALSE(std::filesystem::exists(root / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned2"));

    // An entry whose command takes no file is refused, not run without it.
    root.write("data/applications/org.example.Copier.desktop", entryText("Copier", "cp", "MimeType=text/calendar;\n"));
    // The entry was rewritten under the same id while the backend stayed in place, so the new
    // command must be the one that is looked at.
    EXPECT_FALSE(workspace.openFile(invite, "org.example.Copier", &error));
    EXPECT_NE(error.message.find("takes no file"), std::string::npos) << error.message;
}

} // namespace
