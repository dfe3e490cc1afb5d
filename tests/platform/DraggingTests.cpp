// Drag and drop: what destinations and sources hear, in order, for drags
// from another application and from a view, across windows; the operation
// masks; the drag pasteboard's files and images read defensively.
#include "PointerFixture.h"

#include "ns/DraggingSession.h"
#include "ns/Image.h"
#include "ns/Pasteboard.h"
#include "ns/PixelBuffer.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using pointer_fixture::Log;

// Logs each call as "name:call" and answers as configured.
class DropView : public ns::View {
public:
    // The log is borrowed, not owned, so it has to outlive the view.
    DropView(std::string name, ns::Rect frame, Log* log) : View(frame), name_(std::move(name)), log_(log) {}

    ns::DragOperation draggingEntered(ns::DraggingInfo& info) override
    {
        log("entered");
        // Kept so that a test can check the conversion from screen coordinates.
        entryLocation = info.draggingLocation();
        return answer;
    }
    ns::DragOperation draggingUpdated(ns::DraggingInfo& info) override
    {
        log("updated");
        // Leaves the answer to the base class. The tests rely on the operation given on entry
        // still holding after updates.
        return View::draggingUpdated(info);
    }
    void draggingExited(ns::DraggingInfo*) override { log("exited"); }
    bool prepareForDragOperation(ns::DraggingInfo&) override
    {
        log("prepare");
        return prepares;
    }
    bool performDragOperation(ns::DraggingInfo& info) override
    {
        log("perform");
        // Reads the paths during the drop itself and replaces those of an earlier drop.
        dropped = info.draggingPasteboard().readFilePaths();
        return performs;
    }
    void concludeDragOperation(ns::DraggingInfo*) override { log("conclude"); }
    void draggingEnded(ns::DraggingInfo&) override { log("ended"); }

    // By default the view accepts a copy and agrees to both later steps; tests change one of these
    // to make it refuse at a chosen stage.
    ns::DragOperation answer = ns::DragOperationCopy;
    bool prepares = true;
    bool performs = true;
    ns::Point entryLocation;
    std::vector<std::string> dropped;

private:
    void log(const char* what) { log_->push_back(name_ + ":" + what); }
    std::string name_;
    Log* log_;
};

// Starts a drag of one text item on the first mouse-dragged event.
class SourceView : public ns::View, public ns::DraggingSource {
public:
    SourceView(ns::Rect frame, Log* log) : View(frame), log_(log) {}

    void mouseDown(ns::Event&) override {}
    // Assigns session on each call, so the reference stays valid only because later moves go to
    // the running drag and not back here.
    void mouseDragged(ns::Event& event) override
    {
        ns::PasteboardItem item;
        item.set(ns::PasteboardTypeString, ns::Data{'h', 'i'});
        session = beginDraggingSession({ns::DraggingItem{item, bounds(), nullptr}}, event, *this);
    }
    ns::DragOperation sourceOperationMaskForDraggingContext(ns::DraggingSession*, ns::DraggingContext context) override
    {
        // Outside the application the mask is empty, so this source permits drops only on windows
        // of its own process.
        return context == ns::DraggingContext::WithinApplication ? ns::DragOperationMove | ns::DragOperationCopy
                                                                 : ns::DragOperationNone;
    }
    void draggingSessionWillBeginAtPoint(ns::DraggingSession*, ns::Point) override { log_->push_back("source:begin"); }
    void draggingSessionEndedAtPoint(ns::DraggingSession*, ns::Point, ns::DragOperation operation) override
    {
        // The operation is logged as its number; a copy gives "source:ended 1".
        log_->push_back("source:ended " + std::to_string(operation));
    }

    // Holding a reference lets the test ask about the session after the drag is over.
    ns::Ref<ns::DraggingSession> session;

private:
    Log* log_;
};

class DraggingTest : public pointer_fixture::PointerTest {
protected:
    void SetUp() override
    {
        PointerTest::SetUp();
        // The window covers screen x from 100 to 500, with target on the left half and other on
        // the right. A drag at (150, 200) is therefore over target, and one at (450, 200) is over
        // other.
        window = showWindow(ns::Rect(100, 100, 400, 300), "target");
        target = ns::make<DropView>("target", ns::Rect(0, 0, 200, 300), &log);
        target->registerForDraggedTypes({ns::PasteboardTypeFileURL});
        window->contentView()->addSubview(target);
        // This view is never registered for dragged types, so it must stay silent and count as no
        // destination.
        other = ns::make<DropView>("other", ns::Rect(200, 0, 200, 300), &log);
        window->contentView()->addSubview(other);
    }

    // Goes through a scratch pasteboard so that the items have the same form as those
    // writeFilePaths produces. The check is an EXPECT because a fatal assertion cannot be used in
    // a function that returns a value.
    static std::vector<ns::PasteboardItem> fileItems(const std::vector<std::string>& paths)
    {
        ns::Pasteboard scratch("scratch");
        EXPECT_TRUE(scratch.writeFilePaths(paths));
        return scratch.items();
    }

    // Declared before the view references, so it is destroyed after them; both views write to it
    // through a plain pointer.
    Log log;
    ns::Ref<ns::Window> window;
    ns::Ref<DropView> target;
    ns::Ref<DropView> other;
};

TEST_F(DraggingTest, FilesFromAnotherApplicationReachTheRegisteredViewInOrder)
{
    // Beginning the drag already sends the entered call, before any move.
    auto session = ns::DraggingSession::beginExternal(fileItems({"/tmp/a b.txt", "/tmp/ü.png"}), {150, 200},
                                                      ns::DragOperationCopy);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->draggingSource(), nullptr);
    // The window's origin is (100, 100), so screen point (150, 200) becomes (50, 100).
    EXPECT_EQ(target->entryLocation, (ns::Point{50, 100}));
    session->moveTo({160, 210});
    session->moveTo({170, 220});
    EXPECT_EQ(session->currentDestination(), static_cast<ns::Object*>(target.get()));
    EXPECT_EQ(session->dropAt({180, 220}), ns::DragOperationCopy);
    // Two moves produce three updates because dropAt first updates the destination at the release
    // point, and only then asks it to prepare.
    EXPECT_EQ(log, (Log{"target:entered", "target:updated", "target:updated", "target:updated", "target:prepare",
                        "target:perform", "target:conclude", "target:ended"}));
    EXPECT_EQ(target->dropped, (std::vector<std::string>{"/tmp/a b.txt", "/tmp/ü.png"}));
    // The slot for the running drag must be free again, since a new drag is refused while one is
    // active.
    EXPECT_FALSE(ns::DraggingSession::current());
}

TEST_F(DraggingTest, ReleaseOverNoDestinationOrARefusalDropsNothing)
{
    // Each case starts over target with copy and link allowed. Move shares no bit with that mask,
    // so it ends like an answer of none: the destination hears an exit and is never asked to
    // prepare. Once prepare has been called, a refusal brings no exit and no conclude, only the
    // final ended call.
    const struct {
        const char* name;
        ns::DragOperation answer;
        bool prepares;
        bool performs;
        ns::Point dropPoint;
        Log expected;
    } cases[] = {
        {"moved away", ns::DragOperationCopy, true, true, {450, 200},
         {"target:entered", "target:exited", "target:ended"}},
        {"answered none", ns::DragOperationNone, true, true, {150, 200},
         {"target:entered", "target:updated", "target:exited", "target:ended"}},
        {"answer outside the mask", ns::DragOperationMove, true, true, {150, 200},
         {"target:entered", "target:updated", "target:exited", "target:ended"}},
        {"prepare refused", ns::DragOperationCopy, false, true, {150, 200},
         {"target:entered", "target:updated", "target:prepare", "target:ended"}},
        {"perform refused", ns::DragOperationCopy, true, false, {150, 200},
         {"target:entered", "target:updated", "target:prepare", "target:perform", "target:ended"}},
    };
    for (const auto& c : cases) {
        // The view and log are shared by the cases, so everything a case depends on is set again
        // here.
        log.clear();
        target->answer = c.answer;
        target->prepares = c.prepares;
        target->performs = c.performs;
        auto session = ns::DraggingSession::beginExternal(fileItems({"/tmp/x"}), {150, 200},
                                                          ns::DragOperationCopy | ns::DragOperationLink);
        ASSERT_TRUE(session) << c.name;
        // The reported result is none even where the view answered copy, because a refusal at any
        // stage cancels the operation.
        EXPECT_EQ(session->dropAt(c.dropPoint), ns::DragOperationNone) << c.name;
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(DraggingTest, AnEnteredDestinationIsAskedToUpdateTheItemsOnceEachTimeItIsEntered)
{
    struct ItemsView : DropView {
        using DropView::DropView;
        void updateDraggingItemsForDrag(ns::DraggingInfo* info) override
        {
            // Records the number of files seen at each request, so the list shows both how often
            // the view was asked and that the pasteboard was readable then.
            asked.push_back(info ? info->draggingPasteboard().readFilePaths().size() : 0);
        }
        std::vector<size_t> asked;
    };
    auto items = ns::make<ItemsView>("items", ns::Rect(0, 0, 200, 300), &log);
    items->registerForDraggedTypes({ns::PasteboardTypeFileURL});
    // The new view has the same frame as target, which is taken out so that it cannot receive the
    // drag instead.
    target->removeFromSuperview();
    window->contentView()->addSubview(items);
    auto session = ns::DraggingSession::beginExternal(fileItems({"/tmp/x", "/tmp/y"}), {150, 200});
    ASSERT_TRUE(session);
    session->moveTo({160, 200});
    // The move inside the view adds no second request; the single 2 stands for the two files seen
    // on entry.
    EXPECT_EQ(items->asked, std::vector<size_t>{2});
    // Moving to the unregistered view counts as leaving, so coming back is a new entry and causes
    // a second request.
    session->moveTo({450, 200});
    session->moveTo({150, 200});
    EXPECT_EQ(items->asked, (std::vector<size_t>{2, 2}));
    // Ends the drag explicitly, as only one may run at a time.
    session->cancel();
}

TEST_F(DraggingTest, AnAnswerOfSeveralOperationsIsNarrowedByTheSourceMask)
{
    target->answer = ns::DragOperationEvery;
    auto session = ns::DraggingSession::beginExternal(fileItems({"/tmp/x"}), {150, 200},
                                                      ns::DragOperationMove | ns::DragOperationLink);
    // Every operation intersected with the mask leaves move and link, and link is preferred over
    // move.
    EXPECT_EQ(session->currentOperation(), ns::DragOperationLink);
    session->cancel();
    EXPECT_EQ(log, (Log{"target:entered", "target:exited", "target:ended"}));
}

TEST_F(DraggingTest, AViewDragsToAnotherWindowWhoseDelegateTakesTheDrop)
{
    // The object is attached to the window only as its delegate, so the drag has to find the
    // destination methods through it. It overrides just two of them and relies on the defaults for
    // the rest, including prepare.
    struct Delegate : ns::Object, ns::WindowDelegate, ns::DraggingDestination {
        ns::DragOperation draggingEntered(ns::DraggingInfo& info) override
        {
            heard.push_back("entered from " + std::string(info.draggingSource() ? "source" : "outside"));
            return ns::DragOperationEvery;
        }
        bool performDragOperation(ns::DraggingInfo& info) override
        {
            heard.push_back("perform " + info.draggingPasteboard().stringForType().value_or("?"));
            return true;
        }
        std::vector<std::string> heard;
    };
    auto second = showWindow(ns::Rect(600, 100, 300, 300), "second");
    auto delegate = ns::make<Delegate>();
    second->setDelegate(delegate.get());
    // The types are registered on the window itself, since none of its views takes part.
    second->registerForDraggedTypes({ns::PasteboardTypeString});
    auto source = ns::make<SourceView>(ns::Rect(0, 0, 100, 100), &log);
    // Inside other, the source covers screen x from 300 to 400 and y from 100 to 200, so the press
    // at (350, 150) lands on it.
    other->addSubview(source);
    window->makeKeyAndOrderFront();

    app().moveMouseTo({350, 150});
    app().postMouseEvent(ns::EventType::LeftMouseDown, {350, 150});
    // Moving with the button down yields the dragged event that starts the session.
    app().moveMouseTo({360, 150});
    ASSERT_TRUE(source->session);
    // This point lies in the second window, which begins at x 600, so the drag crosses windows
    // before the release drops it.
    app().moveMouseTo({700, 200});
    app().postMouseEvent(ns::EventType::LeftMouseUp, {700, 200});

    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"entered from source", "perform hi"}));
    // Move and copy allowed, every operation answered: copy comes first.
    EXPECT_EQ(log, (Log{"source:begin", "source:ended 1"}));
    EXPECT_TRUE(source->session->hasEnded());
}

TEST_F(DraggingTest, EscapeCancelsADragAndOnlyOneDragRunsAtATime)
{
    auto session = ns::DraggingSession::beginExternal(fileItems({"/tmp/x"}), {150, 200});
    // Refused because the first drag is still running; the attempt must not disturb it, as the log
    // below shows a single entry.
    EXPECT_FALSE(ns::DraggingSession::beginExternal(fileItems({"/tmp/y"}), {150, 200}));
    EXPECT_FALSE(ns::DraggingSession::beginExternal({}, {150, 200}));
    app().postKeyEvent(ns::EventType::KeyDown, 53, "\x1b");
    EXPECT_TRUE(session->hasEnded());
    // Cancelling over a destination tells it that the drag left and then that it ended, with no
    // prepare or perform.
    EXPECT_EQ(log, (Log{"target:entered", "target:exited", "target:ended"}));
    // The same request that failed before now succeeds, which shows that Escape released the slot.
    EXPECT_TRUE(ns::DraggingSession::beginExternal(fileItems({"/tmp/y"}), {150, 200}));
}

TEST(DragPasteboardTest, OnlyWellFormedLocalFileURLsAreReadAsPaths)
{
    // A missing host and localhost both count as this machine, and escapes are decoded, so %C3%BC
    // becomes ü. Skipped are other schemes and hosts, a cut-off escape, an encoded NUL, dot
    // segments, a missing path, and %FF, which cannot occur in UTF-8.
    const struct {
        const char* url;
        const char* path;  // null: skipped
    } cases[] = {
        {"file:///tmp/a%20b.txt", "/tmp/a b.txt"},
        {"file://localhost/tmp/x", "/tmp/x"},
        {"file:///tmp/%C3%BC", "/tmp/ü"},
        {"https://example.com/x", nullptr},
        {"file://server/share/x", nullptr},
        {"file:///tmp/%2", nullptr},
        {"file:///tmp/a%00b", nullptr},
        {"file:///tmp/../etc/passwd", nullptr},
        {"file:///tmp/./x", nullptr},
        {"file://", nullptr},
        {"file:///tmp/%FF", nullptr},
    };
    for (const auto& c : cases) {
        ns::Pasteboard board("drop");
        ns::PasteboardItem item;
        std::string url = c.url;
        item.set(ns::PasteboardTypeFileURL, ns::Data(url.begin(), url.end()));
        board.writeItems({item});
        // A URL that is turned down is left out of the result, so a board holding only that one
        // gives an empty list.
        auto paths = board.readFilePaths();
        if (c.path)
            EXPECT_EQ(paths, std::vector<std::string>{c.path}) << c.url;
        else
            EXPECT_TRUE(paths.empty()) << c.url;
    }
    // A legacy file-names item holds the path itself; a path read so is
    // held to the same rules.
    const struct {
        const char* given;
        const char* path;
    } named[] = {
        {"/tmp/a b.txt", "/tmp/a b.txt"},
        {"file:///tmp/a%20b.txt", "/tmp/a b.txt"},
        {"relative/x", nullptr},
        {"/tmp/../etc/passwd", nullptr},
        {"", nullptr},
    };
    for (const auto& c : named) {
        // This function takes either a plain absolute path or a file URL, and gives no value for a
        // relative path or one with dot segments.
        auto path = ns::Pasteboard::localPathOfURLString(c.given);
        if (c.path)
            EXPECT_EQ(path, std::optional<std::string>(c.path)) << c.given;
        else
            EXPECT_FALSE(path) << c.given;
    }
    ns::Pasteboard bare("bare");
    ns::PasteboardItem item;
    // The same kind of plain path that localPathOfURLString accepts must be skipped when it is
    // stored under the file URL type, so reading has to tell the two forms apart.
    item.set(ns::PasteboardTypeFileURL, ns::Data{'/', 't', 'm', 'p'});
    bare.writeItems({item});
    EXPECT_TRUE(bare.readFilePaths().empty()) << "a bare path is no file URL";

    ns::Pasteboard board("write");
    EXPECT_FALSE(board.writeFilePaths({"relative/x"}));
    // The explicit length of 8 keeps the NUL and the b after it. Without it the string would end
    // at the NUL and become the valid path /tmp/a.
    EXPECT_FALSE(board.writeFilePaths({std::string("/tmp/a\0b", 8)}));
    // A refused write must leave nothing behind, not even an empty item.
    EXPECT_TRUE(board.items().empty());
}

TEST(DragPasteboardTest, AnImageGoesOnAndComesBackAndDamagedDataReadsAsNone)
{
    // Width and height differ, so the size check at the end would notice them being swapped.
    ns::PixelBuffer pixels(3, 2);
    auto image = ns::Image::withPixels(pixels);
    ASSERT_TRUE(image);
    ns::Pasteboard board("image");
    ASSERT_TRUE(board.writeImage(*image));
    EXPECT_NE(board.availableTypeFromArray({ns::PasteboardTypePNG}), "");
    auto back = board.readImage();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->size(), (ns::Size{3, 2}));

    ns::Pasteboard damaged("damaged");
    // The data starts like a PNG but stops within the eight-byte signature, so the declared type
    // alone must not be enough to produce an image.
    damaged.setData(ns::Data{0x89, 'P', 'N', 'G', 0, 1}, ns::PasteboardTypePNG);
    EXPECT_FALSE(damaged.readImage());
}

} // namespace
