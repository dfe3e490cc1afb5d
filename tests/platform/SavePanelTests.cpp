// Open and save panels run modally, as sheets and modelessly, answered by
// the modal responder as a user would; names stay in the panel's folder;
// errors presented as an application-modal alert.
#include "ModalFixture.h"

#include "ns/Alert.h"
#include "ns/Error.h"
#include "ns/RunLoop.h"
#include "ns/SavePanel.h"
#include "support/TempFolder.h"

#include <optional>

namespace {

using PanelTest = modal_fixture::ModalTest;

TEST_F(PanelTest, ASavePanelRunModallyGivesTheNameTypedInItsFolder)
{
    testsupport::TempFolder folder;
    auto panel = ns::SavePanel::savePanel();
    panel->setDirectory(folder.path());
    panel->setAllowedFileTypes({"txt"});
    std::vector<ns::ModalKind> kinds;
    ns::ModalResponder::Scope scope([&kinds](const ns::ModalRequest& r) -> std::optional<int64_t> {
        kinds.push_back(r.kind);
        r.savePanel->setNameFieldStringValue("minutes");
        return ns::ModalResponse::OK;
    });
    EXPECT_EQ(panel->runModal(), ns::ModalResponse::OK);
    EXPECT_EQ(panel->URL(), folder.path() + "/minutes.txt");
    EXPECT_EQ(kinds, std::vector<ns::ModalKind>{ns::ModalKind::Panel});
    EXPECT_FALSE(panel->isRunning());
}

TEST_F(PanelTest, ANameThatLeavesTheFolderCannotBeConfirmed)
{
    testsupport::TempFolder folder;
    const std::string names[] = {"../escape", "a/b", "..", ".", "", std::string("x\0y", 3)};
    for (const std::string& name : names) {
        auto panel = ns::SavePanel::savePanel();
        panel->setDirectory(folder.path());
        ns::ModalResponder::Scope scope([&name](const ns::ModalRequest& r) -> std::optional<int64_t> {
            r.savePanel->setNameFieldStringValue(name);
            return ns::ModalResponse::OK;
        });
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
        EXPECT_EQ(r.defaultResponse, ns::ModalResponse::Cancel) << "nothing selected yet";
        static_cast<ns::OpenPanel*>(r.savePanel)->selectPaths({photo});
        return ns::ModalResponder::kDefaultButton;
    });
    panel->beginSheetModalForWindow(parent.get(), [&answers](int64_t code) { answers.push_back(code); });
    EXPECT_TRUE(panel->isRunning());
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, std::vector<int64_t>{ns::ModalResponse::OK});
    EXPECT_EQ(panel->URLs(), std::vector<std::string>{photo});
}

TEST_F(PanelTest, TheHostsDefaultAnswerConfirmsOnlyAChoiceAndModelessPanelsAnswerLater)
{
    ns::ModalResponder::Scope scope(ns::ModalResponder::answerDefault());
    auto open = ns::OpenPanel::openPanel();
    EXPECT_EQ(open->runModal(), ns::ModalResponse::Cancel);

    testsupport::TempFolder folder;
    auto save = ns::SavePanel::savePanel();
    save->setDirectory(folder.path());
    std::vector<int64_t> answers;
    save->begin([&answers](int64_t code) { answers.push_back(code); });
    EXPECT_TRUE(answers.empty());
    ns::RunLoop::main().runUntilIdle();
    EXPECT_EQ(answers, std::vector<int64_t>{ns::ModalResponse::OK});
    EXPECT_EQ(save->URL(), folder.path() + "/Untitled");
}

TEST_F(PanelTest, PresentErrorShowsTheDescriptionAndTheRecoverySuggestion)
{
    std::vector<std::string> shown;
    ns::ModalResponder::Scope scope([&shown](const ns::ModalRequest& r) -> std::optional<int64_t> {
        EXPECT_EQ(r.kind, ns::ModalKind::Alert);
        shown = {r.alert->messageText(), r.alert->informativeText()};
        return r.defaultResponse;
    });
    ns::Error error{"KLErrorDomain", 3, "Share Error", "notes.txt  cannot be shared."};
    EXPECT_FALSE(app().presentError(error));
    EXPECT_EQ(shown, (std::vector<std::string>{"Share Error", "notes.txt  cannot be shared."}));
}

} // namespace
