// The file viewer and file icons: what the workspace hands its backend
// (recorded), what it refuses, and one icon per family of types.
#include "ns/Image.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/SystemWorkspaceBackend.h"
#include "ns/Workspace.h"
#include "support/TempFolder.h"
#include "support/VirtualTime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using WorkspaceViewerTest = testsupport::VirtualTimeTest;

// Looks the backend up on each call because a test may replace it; the reference cast throws
// std::bad_cast when something other than a recorder is installed.
ns::RecordingWorkspaceBackend& recorder()
{
    return dynamic_cast<ns::RecordingWorkspaceBackend&>(*ns::Workspace::shared().backend());
}

TEST_F(WorkspaceViewerTest, FilesAreShownSelectedInTheirFolderAndBadPathsAreRefused)
{
    testsupport::TempFolder folder;
    const std::string a = folder.write("a.txt", "x");
    const std::string b = folder.write("b b.txt", "x");
    auto& workspace = ns::Workspace::shared();
    ASSERT_TRUE(workspace.activateFileViewerSelectingURLs({a, b}));
    // Without a file the folder is shown with nothing selected; without a folder, on the next
    // line, the file's full path alone is enough.
    ASSERT_TRUE(workspace.selectFile("", folder.path()));
    ASSERT_TRUE(workspace.selectFile(b, ""));
    auto events = recorder().events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, ns::WorkspaceEvent::Kind::ShowInFileViewer);
    EXPECT_EQ(events[0].target, folder.path());
    EXPECT_EQ(events[0].arguments, (std::vector<std::string>{a, b}));
    EXPECT_EQ(events[1].target, folder.path());
    EXPECT_TRUE(events[1].arguments.empty());
    EXPECT_EQ(events[2].arguments, std::vector<std::string>{b});

    recorder().clearEvents();
    ns::Error error;
    EXPECT_FALSE(workspace.activateFileViewerSelectingURLs({}, &error));
    EXPECT_FALSE(workspace.activateFileViewerSelectingURLs({"a.txt"}, &error)) << "relative";
    EXPECT_FALSE(workspace.activateFileViewerSelectingURLs({"-rf"}, &error)) << "read as an option";
    // One missing path refuses the whole request, a.txt included; nothing is shown for the part
    // that exists.
    EXPECT_FALSE(workspace.activateFileViewerSelectingURLs({a, folder / "missing"}, &error));
    EXPECT_FALSE(workspace.selectFile("", a, &error)) << "not a folder";
    EXPECT_TRUE(recorder().events().empty());
}

TEST_F(WorkspaceViewerTest, TheSystemBackendRunsTheOpenerOnTheFolderByArgumentVector)
{
    testsupport::TempFolder folder;
    // The opener records its arguments, one a line, beside itself.
    const std::string opener = folder.write("opener", "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"$0.args\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // The semicolon would start a second command, touch owned, if the name ever went through a
    // shell.
    const std::string odd = folder.write("a; touch owned", "x");
    ns::Workspace::shared().setBackend(ns::make<ns::SystemWorkspaceBackend>(opener));
    ASSERT_TRUE(ns::Workspace::shared().activateFileViewerSelectingURLs({odd}));
    std::string args;
    // The opener is a separate process and may write its file after the call has returned, so the
    // read is repeated for up to about five seconds (500 waits of 10 ms) and stops at the first
    // text.
    for (int i = 0; i < 500 && args.empty(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        args = testsupport::TempFolder::read(opener + ".args");
    }
    // One line means one argument: the opener gets the containing folder, not the selected file.
    EXPECT_EQ(args, folder.path() + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "owned"));
}

TEST_F(WorkspaceViewerTest, IconsAreSharedPerFamilyOfTypes)
{
    auto& workspace = ns::Workspace::shared();
    auto png = workspace.iconForFileType("png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->size(), (ns::Size{32, 32}));
    // Compares references, not pixels: an extension and a type identifier of the same family must
    // yield the very same image.
    EXPECT_EQ(workspace.iconForFileType("public.jpeg"), png);
    EXPECT_NE(workspace.iconForFileType("mov"), png);
    EXPECT_NE(workspace.iconForFileType("zip"), workspace.iconForFileType("mov"));
    EXPECT_EQ(workspace.iconForFileType("no-such-type"), workspace.iconForFileType("public.data"));
    testsupport::TempFolder folder;
    // The name has no extension, so the type has to come from the content, here the eight-byte PNG
    // signature.
    EXPECT_EQ(workspace.iconForFile(folder.write("shot", std::string("\x89PNG\r\n\x1a\n", 8))), png);
    EXPECT_EQ(workspace.iconForFile(folder.path()), workspace.iconForFileType(ns::UTTypeFolder));
}

} // namespace
