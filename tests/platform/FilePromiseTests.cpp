// Promised files: a source's provider writes the file only when the
// destination asks, under a name kept inside the destination's folder, and
// the reader hears of each file (or its failure) on the main loop; an
// editable text field takes promised files dropped on it as their paths.
#include "PointerFixture.h"

#include "ns/DraggingSession.h"
#include "ns/FilePromiseProvider.h"
#include "ns/Pasteboard.h"
#include "ns/RunLoop.h"
#include "ns/TextField.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A file that cannot be opened reads as an empty string, so expecting non-empty text also checks
// that the file exists.
std::string contentsOf(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Promises files of the given name and writes `contents` into each, or
// fails when told to.
class PromiseSource : public ns::FilePromiseProviderDelegate {
public:
    std::string filePromiseProviderFileNameForType(ns::FilePromiseProvider& provider, const std::string&) override
    {
        // The name travels in the provider's user info, where promise() puts it, so one source can
        // serve many differently named promises.
        return provider.userInfo().stringValue();
    }
    void filePromiseProviderWritePromiseToURL(ns::FilePromiseProvider&, const std::string& path,
                                              std::function<void(std::optional<ns::Error>)> completion) override
    {
        // Recorded before the failure check, so the list counts requests to write, not files
        // written.
        written.push_back(path);
        // The failing path completes twice, first with the error and then with success, so a test
        // can check that the reader hears just the first.
        if (fails) {
            completion(ns::Error::fromErrno(EIO, "the source lost it"));
            completion(std::nullopt);
            return;
        }
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before completion is reported.
        std::ofstream(path) << contents;
        completion(std::nullopt);
    }

    std::string contents = "promised";
    bool fails = false;
    std::vector<std::string> written;
};

struct PromiseHeard {
    std::string path;
    std::optional<ns::Error> error;
};

class FilePromiseTest : public pointer_fixture::PointerTest {
protected:
    ns::Ref<ns::FilePromiseProvider> promise(const std::string& name, const std::string& type = "public.plain-text")
    {
        // The provider gets a plain pointer to the fixture's source, which lives as long as the
        // test does.
        auto provider = ns::make<ns::FilePromiseProvider>(type, &source);
        provider->setUserInfo(ns::Value(name));
        return provider;
    }

    // Receives every promise of the items into the folder; what the reader heard.
    std::vector<PromiseHeard> receive(const std::vector<ns::PasteboardItem>& items, const std::string& into)
    {
        // Items go through a pasteboard, as a real destination would find them, and each receiver
        // read back is asked for its files.
        ns::Pasteboard pasteboard("promises");
        pasteboard.writeItems(items);
        std::vector<PromiseHeard> heard;
        for (const auto& receiver : ns::FilePromiseReceiver::receiversFromPasteboard(pasteboard))
            receiver->receivePromisedFilesAtDestination(
                into, [&heard](const std::string& path, std::optional<ns::Error> error) { heard.push_back({path, error}); });
        EXPECT_TRUE(heard.empty()) << "readers hear on the main loop, not in the call";
        // The callbacks refer to the local list, so the loop is drained here, before the function
        // returns.
        ns::RunLoop::main().runUntilIdle();
        return heard;
    }

    PromiseSource source;
    testsupport::TempFolder folder;
};

TEST_F(FilePromiseTest, AFileIsWrittenWhenAskedForUnderAFreeNameInTheFolder)
{
    auto report = promise("report.txt");
    ns::PasteboardItem item = report->pasteboardItem();
    EXPECT_EQ(item.types(), std::vector<std::string>{ns::PasteboardTypeFilePromise});
    EXPECT_TRUE(source.written.empty()) << "nothing is written while the promise is only carried";

    // Takes the promised name in advance, so the first promise already has to move to another one.
    std::ofstream(folder / "report.txt") << "the user's own";
    std::vector<ns::PasteboardItem> items{item, promise("report.txt")->pasteboardItem(), promise(".profile")->pasteboardItem()};
    ns::Pasteboard pasteboard("promises");
    pasteboard.writeItems(items);
    // These receivers are only inspected; receive() builds its own from the same items.
    auto receivers = ns::FilePromiseReceiver::receiversFromPasteboard(pasteboard);
    ASSERT_EQ(receivers.size(), 3u);
    EXPECT_EQ(receivers[0]->fileTypes(), std::vector<std::string>{"public.plain-text"});

    const auto heard = receive(items, folder.path());
    ASSERT_EQ(heard.size(), 3u);
    // Two promises share a name and the original is taken, so they become 2 and 3 in the order of
    // the items.
    EXPECT_EQ(heard[0].path, folder / "report 2.txt") << "the user's file stays";
    EXPECT_EQ(heard[1].path, folder / "report 3.txt");
    EXPECT_EQ(heard[2].path, folder / ".profile");
    for (const auto& h : heard) {
        EXPECT_FALSE(h.error);
        EXPECT_EQ(contentsOf(h.path), "promised");
    }
    EXPECT_EQ(contentsOf(folder / "report.txt"), "the user's own");
}

TEST_F(FilePromiseTest, ANameOutsideTheFolderOrAFailedWriteLeavesNothingBehind)
{
    testsupport::TempFolder outside;
    // Climbs out of the folder and into its sibling, which exists if both temporary folders share
    // a parent, so a write there could really succeed.
    const std::string escape = "../" + std::filesystem::path(outside.path()).filename().string() + "/owned";
    // The length is given so that the null inside the name is kept; a plain literal would shorten
    // it to "x".
    const std::string names[] = {"", ".", "..", "a/b", escape, std::string("x\0y", 3), outside / "owned"};
    for (const auto& name : names) {
        const auto heard = receive({promise(name)->pasteboardItem()}, folder.path());
        ASSERT_EQ(heard.size(), 1u) << name;
        EXPECT_TRUE(heard[0].path.empty()) << name;
        EXPECT_TRUE(heard[0].error) << name;
    }
    // The names are refused before the source is asked to write anything.
    EXPECT_TRUE(source.written.empty());
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
    EXPECT_TRUE(std::filesystem::is_empty(outside.path()));

    // The source's failure is heard once, and the place kept for it goes.
    source.fails = true;
    auto heard = receive({promise("lost.txt")->pasteboardItem()}, folder.path());
    ASSERT_EQ(heard.size(), 1u);
    ASSERT_TRUE(heard[0].error);
    // The source's own words must survive somewhere in the message, whatever is put around them.
    EXPECT_NE(heard[0].error->message.find("the source lost it"), std::string::npos);
    // The failing source wrote nothing, so any file found here would be a leftover placeholder.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));

    // No folder, or a provider whose source has gone.
    heard = receive({promise("x.txt")->pasteboardItem()}, folder / "missing");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].error);
    auto orphan = promise("y.txt");
    // The provider stays alive but has nobody to write the file, and the reader must be told so.
    orphan->setDelegate(nullptr);
    heard = receive({orphan->pasteboardItem()}, folder.path());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].error);
    // Damaged data: a promise without its provider is no promise.
    ns::PasteboardItem bare;
    // The item has the right type but holds plain bytes, so no receiver comes from it and nothing
    // is heard.
    bare.set(ns::PasteboardTypeFilePromise, ns::Data{'x'});
    EXPECT_TRUE(receive({bare}, folder.path()).empty());
}

TEST_F(FilePromiseTest, AnEditableFieldTakesPromisedFilesAsTheirPaths)
{
    const char* saved = std::getenv("TMPDIR");
    // Copied before the variable is changed, since the pointer from getenv may not survive that.
    const std::string previous = saved ? saved : "";
    ::setenv("TMPDIR", folder.path().c_str(), 1);

    auto window = showWindow(ns::Rect(100, 100, 400, 300));
    auto field = ns::make<ns::TextField>(ns::Rect(10, 10, 300, 24));
    window->contentView()->addSubview(field);
    auto drag = ns::DraggingSession::beginExternal({promise("a.txt")->pasteboardItem(), promise("b.txt")->pasteboardItem()},
                                                   {150, 120}, ns::DragOperationCopy);
    ASSERT_TRUE(drag);
    // The drag moves over the field first, so its choice of destination can be checked before the
    // drop.
    drag->moveTo({160, 120});
    EXPECT_EQ(drag->currentDestination(), static_cast<ns::Object*>(field.get()));
    EXPECT_EQ(drag->dropAt({160, 120}), ns::DragOperationCopy);
    // Readers hear of the files on the main loop, so the field's text is complete only after it
    // has run.
    ns::RunLoop::main().runUntilIdle();

    ASSERT_EQ(source.written.size(), 2u);
    // Both files land in one folder made for the drop directly inside the temporary folder, so the
    // promised names need no numbers.
    const std::string dropFolder = std::filesystem::path(source.written[0]).parent_path().string();
    EXPECT_EQ(std::filesystem::path(dropFolder).parent_path().string(), folder.path());
    // The paths appear in the order of the items, separated by one space.
    EXPECT_EQ(field->stringValue(), dropFolder + "/a.txt " + dropFolder + "/b.txt");
    EXPECT_EQ(contentsOf(dropFolder + "/b.txt"), "promised");
    EXPECT_EQ(window->firstResponder(), field->currentEditor()) << "editing began";

    // The saved pointer serves only to tell an unset variable from an empty one; the text comes
    // from the copy.
    if (saved)
        ::setenv("TMPDIR", previous.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

} // namespace
