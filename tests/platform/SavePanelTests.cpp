// Open and save panels run modally, as sheets and modelessly, answered by
// the modal responder as a user would; names stay in the panel's folder;
// errors presented as an application-modal alert; the delegate hears the
// folder and selection change; the message line and the accessory view
// take their places in the panel.
#include "ModalFixture.h"

#include "ns/Alert.h"
#include "ns/Button.h"
#include "ns/Error.h"
#include "ns/TextField.h"
#include "ns/RunLoop.h"
#include "ns/SavePanel.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <optional>

namespace {

using PanelTest = modal_fixture::ModalTest;

// Writes down what a panel tells its delegate.
class PanelListener : public ns::Object, public ns::OpenSavePanelDelegate {
public:
    void panelDidChangeToDirectoryURL(ns::SavePanel*, const std::string& url) override { heard.push_back("folder " + url); }
    void panelSelectionDidChange(ns::SavePanel* panel) override
    {
        // The cast is valid because the one test that uses this listener attaches it to an
        // OpenPanel; with a plain SavePanel it would be undefined.
        heard.push_back("selection " + std::to_string(static_cast<ns::OpenPanel*>(panel)->URLs().size()));
    }
    // Hands over the lines and leaves the list empty, so each check sees what was told since the
    // previous take.
    std::vector<std::string> take() { return std::exchange(heard, {}); }
    std::vector<std::string> heard;
};

// Looks at the direct children of the content view and does not descend. Gives null when no
// identifier matches, and the view stays owned by the window.
ns::View* subviewWithIdentifier(ns::Window* window, const std::string& identifier)
{
    for (const auto& view : window->contentView()->subviews())
        if (view->identifier() == identifier)
            return view.get();
    return nullptr;
}

TEST_F(PanelTest, ASavePanelRunModallyGivesTheNameTypedInItsFolder)
{
    testsupport::TempFolder folder;
    auto panel = ns::SavePanel::savePanel();
    panel->setDirectory(folder.path());
    panel->setAllowedFileTypes({"txt"});
    std::vector<ns::ModalKind> kinds;
    // While this scope lives, the lambda answers in the user's place: it types a name and presses
    // OK. It writes to kinds, which is declared earlier and so outlives it.
    ns::ModalResponder::Scope scope([&kinds](const ns::ModalRequest& r) -> std::optional<int64_t> {
        kinds.push_back(r.kind);
        r.savePanel->setNameFieldStringValue("minutes");
        return ns::ModalResponse::OK;
    });
    EXPECT_EQ(panel->runModal(), ns::ModalResponse::OK);
    // "minutes" was typed without an extension, so the one allowed type is added: "minutes"
    // becomes "minutes.txt" in the panel's folder.
    EXPECT_EQ(panel->URL(), folder.path() + "/minutes.txt");
    EXPECT_EQ(kinds, std::vector<ns::ModalKind>{ns::ModalKind::Panel});
    EXPECT_FALSE(panel->isRunning());
}

TEST_F(PanelTest, ANameThatLeavesTheFolderCannotBeConfirmed)
{
    testsupport::TempFolder folder;
    // Covers a climb out, a subfolder, the two dot entries, the empty name and an embedded zero.
    // The last needs its explicit length of 3, or the string would end at "x" and be a valid name.
    const std::string names[] = {"../escape", "a/b", "..", ".", "", std::string("x\0y", 3)};
    for (const std::string& name : names) {
        auto panel = ns::SavePanel::savePanel();
        panel->setDirectory(folder.path());
        ns::ModalResponder::Scope scope([&name](const ns::ModalRequest& r) -> std::optional<int64_t> {
            r.savePanel->setNameFieldStringValue(name);
            return ns::ModalResponse::OK;
        });
        // The responder answers OK, yet the panel must turn that into Cancel, give no URL and keep
        // its OK button disabled.
        EXPECT_EQ(panel->runModal(), ns::ModalResponse::Cancel) << name;
        EXPECT_EQ(panel->URL(), "") << name;
        EXPECT_FALSE(panel->okButton()->isEnabled()) << name;
    }
}

TEST_F(PanelTest, AnOpenPanelSelectsOnlyWhatItAllowsAndAnswersAsASheet)
{
    testsupport::TempFolder folder;
    const std::string photo = folder.write("photo.png", "x");
    const std::string notes = folder.write("notes.txt", "x");
    auto panel = ns::OpenPanel::openPanel();
    panel->setAllowedFileTypes({"png", "jpg"});
    // Five refusals follow: a type not allowed, two entries without multiple selection, a folder,
    // a relative path and a missing file. None may leave a partial selection behind.
    EXPECT_FALSE(panel->selectPaths({notes}));
    EXPECT_FALSE(panel->selectPaths({photo, photo})) << "one file without multiple selection";
    EXPECT_FALSE(panel->selectPaths({folder.path()})) << "a folder without choosing folders";
    EXPECT_FALSE(panel->selectPaths({"photo.png"}));
    EXPECT_FALSE(panel->selectPaths({folder / "missing.png"}));
    EXPECT_TRUE(panel->URLs().empty());

    auto parent = showWindow();
    std::vector<int64_t> answers;
    ns::ModalResponder::Scope scope([&](const ns::ModalRequest& r) -> std::optional<int64_t> {
        EXPECT_EQ(r.kind, ns::ModalKind::Sheet);
        EXPECT_EQ(r.parentWindow, parent.get());
        // The default is worked out when the request is made, before the responder selects the
        // photo on the next line.
        EXPECT_EQ(r.defaultResponse, ns::ModalResponse::Cancel) << "nothing selected yet";
        static_cast<ns::OpenPanel*>(r.savePanel)->selectPaths({photo});
        // kDefaultButton stands for a press of the default button. With the photo now selected it
        // is enabled, so the answer comes out as OK even though defaultResponse was Cancel.
        return ns::ModalResponder::kDefaultButton;
    });
    panel->beginSheetModalForWindow(parent.get(), [&answers](int64_t code) { answers.push_back(code); });
    // beginSheetModalForWindow returns with the sheet still up; the responder and the completion
    // handler run on the loop pass that follows.
    EXPECT_TRUE(panel->isRunning());
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, std::vector<int64_t>{ns::ModalResponse::OK});
    EXPECT_EQ(panel->URLs(), std::vector<std::string>{photo});
}

TEST_F(PanelTest, ASelectedAliasStandsForTheFileItLeadsToUnlessAliasesAreKept)
{
    testsupport::TempFolder folder;
    std::filesystem::create_directory(folder / "real");
    const std::string photo = folder.write("real/photo.png", "x");
    const std::string notes = folder.write("real/notes.txt", "x");
    const std::string toPhoto = folder / "holiday.png";
    // This alias has an allowed ending but leads to a .txt file, which separates judging by the
    // link's name from judging by its target.
    const std::string toNotes = folder / "notes.png";
    std::filesystem::create_symlink(photo, toPhoto);
    std::filesystem::create_symlink(notes, toNotes);
    // The target gone.png is never created, so this link leads nowhere.
    std::filesystem::create_symlink(folder / "gone.png", folder / "dangling.png");
    auto panel = ns::OpenPanel::openPanel();
    panel->setAllowedFileTypes({"png"});
    ASSERT_TRUE(panel->resolvesAliases());
    // Judged and named by the target; the browser still marks the alias.
    ASSERT_TRUE(panel->selectPaths({toPhoto}));
    // The expected path is made canonical too, so the comparison still holds if the temporary
    // folder is itself reached through a link.
    EXPECT_EQ(panel->URLs(), std::vector<std::string>{std::filesystem::canonical(photo).string()});
    EXPECT_EQ(panel->URL(), std::filesystem::canonical(photo).string());
    // Resolving changes what URL() gives but not where the panel stands: it stays in the alias's
    // folder and does not move to "real".
    EXPECT_EQ(panel->directory(), folder.path());
    EXPECT_FALSE(panel->selectPaths({toNotes})) << "leads to a type not allowed";
    EXPECT_FALSE(panel->selectPaths({folder / "dangling.png"}));
    // The photo chosen earlier is gone as well: a refused selection does not leave the previous
    // one standing.
    EXPECT_TRUE(panel->URLs().empty());
    // Kept as aliases: the link itself, by its own name.
    panel->setResolvesAliases(false);
    // The same link that was refused above is now accepted, since its own name ends in png and the
    // target's type no longer counts.
    ASSERT_TRUE(panel->selectPaths({toNotes}));
    EXPECT_EQ(panel->URL(), toNotes);
}

TEST_F(PanelTest, TheHostsDefaultAnswerConfirmsOnlyAChoiceAndModelessPanelsAnswerLater)
{
    ns::ModalResponder::Scope scope(ns::ModalResponder::answerDefault());
    auto open = ns::OpenPanel::openPanel();
    // An open panel with nothing selected has Cancel as its default, while the save panel below
    // already has a name to confirm.
    EXPECT_EQ(open->runModal(), ns::ModalResponse::Cancel);

    testsupport::TempFolder folder;
    auto save = ns::SavePanel::savePanel();
    save->setDirectory(folder.path());
    std::vector<int64_t> answers;
    save->begin([&answers](int64_t code) { answers.push_back(code); });
    // begin() does not call back from inside itself; the answer arrives with the run loop.
    EXPECT_TRUE(answers.empty());
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, std::vector<int64_t>{ns::ModalResponse::OK});
    // No allowed types were set here, so the default name gets no extension.
    EXPECT_EQ(save->URL(), folder.path() + "/Untitled");
}

TEST_F(PanelTest, TheDelegateHearsTheFolderAndSelectionChangeAsTheUserBrowses)
{
    testsupport::TempFolder folder;
    std::filesystem::create_directory(folder / "sub");
    const std::string photo = folder.write("photo.png", "x");
    folder.write("notes.txt", "x");
    folder.write(".hidden", "x");
    const std::string nested = folder.write("sub/deep.png", "x");
    auto panel = ns::OpenPanel::openPanel();
    panel->setAllowsMultipleSelection(true);
    panel->setDirectory(folder.path());
    auto listener = ns::make<PanelListener>();
    panel->setDelegate(listener.get());
    panel->setDirectory(folder.path() + "/sub");
    panel->setDirectory(folder.path());
    EXPECT_TRUE(listener->take().empty()) << "nothing is told before the panel shows";

    // Declining leaves the sheet open for the user's own steps.
    ns::ModalResponder::Scope scope([](const ns::ModalRequest&) { return std::nullopt; });
    auto parent = showWindow();
    panel->beginSheetModalForWindow(parent.get(), [](int64_t) {});
    ns::RunLoop::main().runUntilIdle();
    // Showing the panel tells the folder it stands in once. The moves made before are not told
    // afterwards.
    EXPECT_EQ(listener->take(), std::vector<std::string>{"folder " + folder.path()});
    EXPECT_EQ(ns::SavePanel::panelOfWindow(panel->window()), panel.get());
    EXPECT_EQ(ns::SavePanel::panelOfWindow(parent.get()), nullptr);
    // The folder comes first, then the files by name, and the dot file is left out.
    EXPECT_EQ(panel->browserEntries(), (std::vector<std::string>{"sub", "notes.txt", "photo.png"}));

    EXPECT_TRUE(panel->selectPaths({photo}));
    EXPECT_TRUE(panel->selectPaths({photo})) << "the same selection again is no change";
    // Two equal calls to selectPaths give a single line, because the delegate is told of changes
    // and not of calls.
    EXPECT_EQ(listener->take(), std::vector<std::string>{"selection 1"});
    EXPECT_TRUE(panel->selectPaths({nested})) << "a selection elsewhere moves the panel there first";
    // The move to "sub" replaces the old selection without a "selection 0" in between; the
    // delegate hears the new folder and then the new selection.
    EXPECT_EQ(listener->take(), (std::vector<std::string>{"folder " + folder.path() + "/sub", "selection 1"}));
    EXPECT_FALSE(panel->selectPaths({nested, photo})) << "one folder's entries only";
    panel->setDirectory(folder.path());
    // This take covers both the refused pair and the move back. Together they give one "selection
    // 0", told before the folder.
    EXPECT_EQ(listener->take(), (std::vector<std::string>{"selection 0", "folder " + folder.path()}));
    EXPECT_FALSE(panel->okButton()->isEnabled());
    // The responder declined to answer, so the sheet is still open and has to be ended by hand.
    // After that its window no longer leads to a panel.
    parent->endSheet(panel->window(), ns::ModalResponse::Cancel);
    EXPECT_EQ(ns::SavePanel::panelOfWindow(panel->window()), nullptr);
}

TEST_F(PanelTest, TheMessageSitsAboveTheBrowserAndTheAccessoryAboveTheButtons)
{
    testsupport::TempFolder folder;
    auto panel = ns::SavePanel::savePanel();
    panel->setDirectory(folder.path());
    panel->setMessage("The folder is on a network volume.");
    auto accessory = ns::Button::checkboxWithTitle("Open when done");
    // Wider than the panel's usual 480, to force the content view to grow.
    accessory->setFrame(ns::Rect(0, 0, 600, 24));
    panel->setAccessoryView(accessory);
    ns::Window* window = panel->window();

    // A missing view is reported without stopping the test, and an empty rectangle stands in for
    // its frame so that nothing dereferences null.
    auto frameOf = [window](const char* identifier) {
        ns::View* view = subviewWithIdentifier(window, identifier);
        EXPECT_TRUE(view) << identifier;
        return view ? view->frame() : ns::Rect();
    };
    auto* message = static_cast<ns::TextField*>(subviewWithIdentifier(window, "message"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->stringValue(), "The folder is on a network volume.");
    EXPECT_FALSE(message->isHidden());
    const ns::Rect browser = frameOf("browser");
    const ns::Rect name = frameOf("name");
    // The y axis points up, so "above" means that the lower edge of one view is at or over the
    // upper edge of the other.
    EXPECT_GE(ns::minY(message->frame()), ns::maxY(name)) << "message, then the name, then the browser";
    EXPECT_GE(ns::minY(name), ns::maxY(browser));
    EXPECT_EQ(accessory->superview(), window->contentView());
    EXPECT_GE(ns::minY(browser), ns::maxY(accessory->frame()));
    EXPECT_GE(ns::minY(accessory->frame()), ns::maxY(panel->okButton()->frame()));
    EXPECT_EQ(accessory->frame().size, ns::Size(600, 24)) << "kept at its size";
    EXPECT_EQ(window->contentView()->frame().size.width, 640) << "widened for the accessory";
    EXPECT_LE(ns::maxY(message->frame()), window->contentView()->frame().size.height);

    // Taken while both the message and the accessory are shown, for comparison once they are
    // removed.
    const double height = window->contentView()->frame().size.height;
    panel->setMessage("");
    panel->setAccessoryView(nullptr);
    EXPECT_TRUE(message->isHidden());
    // The panel has let go of the view, but the test's own reference keeps it alive to be asked.
    EXPECT_EQ(accessory->superview(), nullptr);
    // The height must shrink by more than the accessory's 24, since the space of the message line
    // is given back too.
    EXPECT_LT(window->contentView()->frame().size.height, height - 24);
    EXPECT_EQ(window->contentView()->frame().size.width, 480);
}

TEST_F(PanelTest, PresentErrorShowsTheDescriptionAndTheRecoverySuggestion)
{
    std::vector<std::string> shown;
    ns::ModalResponder::Scope scope([&shown](const ns::ModalRequest& r) -> std::optional<int64_t> {
        EXPECT_EQ(r.kind, ns::ModalKind::Alert);
        // The texts are copied while the alert is up, as the request belongs to the responder's
        // call.
        shown = {r.alert->messageText(), r.alert->informativeText()};
        return r.defaultResponse;
    });
    ns::Error error{"KLErrorDomain", 3, "Share Error", "notes.txt  cannot be shared."};
    EXPECT_FALSE(app().presentError(error));
    // The description becomes the message and the suggestion the informative text. The double
    // space must come through unchanged, and neither the domain nor the code is mixed in.
    EXPECT_EQ(shown, (std::vector<std::string>{"Share Error", "notes.txt  cannot be shared."}));
}

} // namespace
