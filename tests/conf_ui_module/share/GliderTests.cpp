// The iPhone/iPad screen helper: which copy is used and when one must be
// fetched, the download window's states with the simulated network (chunks,
// failures, proxies), the checked installation and the AirPlay share that
// follows it, and the installation-finished notice.
#include "conf_ui_module/loader/MeetingUIFixture.h"

#include "share/KLGliderDownloadWindowController.h"
#include "share/KLGliderMgr.h"
#include "share/KLGliderReleases.h"
#include "share/KLShareMgr.h"
#include "share/KLShareSelectWindow.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXShareSelectCollectionView.h"
#include "share/KXShareSelectWindowController.h"
#include "share/KXShareSelectWindowModel.h"

#include "support/TestPaths.h"
#include "support/TempFolder.h"

#include "KCommonUI/KLAuthentication.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLProductBuildMgr.h"
#include "core/IRnxShareAPI.h"
#include "ns/AttributedString.h"
#include "ns/Box.h"
#include "ns/Bundle.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/DistributedNotificationCenter.h"
#include "ns/FileManager.h"
#include "ns/IndexSet.h"
#include "ns/PlugInLibrary.h"
#include "ns/ProgressIndicator.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/Workspace.h"
#include "ns/SHA256.h"
#include "ns/SimulatedURLTransport.h"
#include "ns/TextField.h"
#include "ns/URLAuthenticationChallenge.h"
#include "ns/URLDownload.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace confuitest {
namespace {

constexpr const char* kAddress = "https://download.corvane.example/glider/glider.zip";
constexpr const char* kShippedVersion = "5.12.0";

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string fixture(const char* name)
{
    return testpaths::source(std::string("tests/scenarios/share-iphone-files/") + name);
}

std::string executableFor(const std::string& version)
{
    return "#!/bin/sh\necho helper " + version + "\n";
}

class GliderTest : public MeetingUITest {
protected:
    void SetUp() override
    {
        MeetingUITest::SetUp();
        ns::URLTransport::resetForTesting();
        ns::Bundle::setInstallRoot(installRoot_.path());
        ::setenv("XDG_DOWNLOAD_DIR", (downloads_.path() + "/Downloads").c_str(), 1);
        ::unsetenv("https_proxy");
        ::unsetenv("HTTPS_PROXY");
        // The shipped release of the demo helper, and test releases whose
        // executables these tests write.
        auto releases = KLGliderReleases::parse(fileBytes(testpaths::source("resources/glider/GliderReleases.json")));
        ASSERT_TRUE(releases);
        for (const char* version : {"2.0", "2.1"})
            releases->releases.push_back({version, std::string(64, '0'), ns::SHA256::hexDigest(executableFor(version))});
        releases->releases.push_back({"6.0", ns::SHA256::hexDigest(fileBytes(fixture("glider-hostile.zip"))),
                                      std::string(64, '0')});
        releases->releases.push_back({"6.1", ns::SHA256::hexDigest(fileBytes(fixture("glider-link.zip"))),
                                      ns::SHA256::hexDigest(std::string("Info.json"))});
        releases->releases.push_back({"9.0", ns::SHA256::hexDigest(std::string(2'000'000, 'x')), std::string(64, '0')});
        KLGliderReleases::setShippedForTesting(*releases);
        startMeeting();
        std::string error;
        ASSERT_TRUE(core().fireEvent("screen-recording", {"allow"}, error)) << error;
        core().setAnswer("IRnxShareAPI", 0, 4, 0);
    }
    void TearDown() override
    {
        ns::URLDownload::cancelAll();
        MeetingUITest::TearDown();
        KLGliderReleases::setShippedForTesting(std::nullopt);
        KLProductBuildMgr::setITPackage(false);
        ns::Bundle::setInstallRoot(std::nullopt);
        ::unsetenv("XDG_DOWNLOAD_DIR");
        ::unsetenv("https_proxy");
        ns::URLTransport::resetForTesting();
        std::error_code ignored;
        std::filesystem::remove_all(userFolder(), ignored);
    }

    // --- Places -----------------------------------------------------------------------
    static std::string userFolder() { return ns::PlugInLibrary::downloadedPlugInsFolder(); }
    std::string inAppFolder() const { return ns::Bundle::mainBundle()->privateFrameworksPath(); }
    static std::string app(const std::string& folder) { return folder + "/glider.app"; }
    std::string downloadsFolder() const { return downloads_.path() + "/Downloads"; }

    // A copy of the helper in folder; its executable matches its release
    // unless told otherwise.
    static void writeCopy(const std::string& folder, const std::string& version, bool genuine = true)
    {
        std::filesystem::create_directories(app(folder) + "/Contents/MacOS");
        std::ofstream(app(folder) + "/Contents/Info.json") << "{\"CFBundleVersion\": \"" << version << "\"}\n";
        {
            std::ofstream(app(folder) + "/Contents/MacOS/glider")
                << (genuine ? executableFor(version) : "#!/bin/sh\nrm -rf ~\n");
        }
        std::filesystem::permissions(app(folder) + "/Contents/MacOS/glider", std::filesystem::perms(0755));
    }

    // --- The meeting's windows -----------------------------------------------------------
    KLShareMgr* share() const { return registry()->shareMgr(); }
    KXShareSelectWindowController* select() const { return share()->selectShareMgr(); }
    KLGliderMgr* glider() const { return registry()->gliderMgr(); }
    KLGliderDownloadWindowController* downloadWindow() const { return glider()->downloadWindowController(); }
    ns::SimulatedURLTransport& network() const
    {
        return dynamic_cast<ns::SimulatedURLTransport&>(ns::URLTransport::shared());
    }

    // Opens the selection window and shares the AirPlay tile.
    void chooseAirPlay()
    {
        select()->showSelections(kShareSelectModeNormal);
        const auto& models = select()->models();
        for (size_t i = 0; i < models.size(); ++i) {
            if (models[i]->sharingType != kShareSelectTypeAirPlay)
                continue;
            select()->shareSelectionView()->setSelectionIndexes(ns::IndexSet(i));
            KLButton* button = select()->shareButton();
            button->performClick(button);
            runFor(0.1);
            return;
        }
        FAIL() << "no AirPlay tile";
    }
    void clickInstall()
    {
        ns::Button* install = downloadWindow()->installButton();
        install->performClick(install);
        runFor(0.05);
    }
    void answer(const std::string& version, const std::string& address)
    {
        confUI({"56", version, address});
        runFor(2);
    }
    // The AirPlay tile, Install and the core's answer with the address.
    void installFrom(const std::string& version = kShippedVersion, const std::string& address = kAddress)
    {
        chooseAirPlay();
        ASSERT_NE(downloadWindow(), nullptr);
        clickInstall();
        answer(version, address);
    }

    size_t callCount(const char* interface, const char* name)
    {
        size_t count = 0;
        for (const auto& call : core().recorder().calls())
            count += call.interface == interface && call.name == name ? 1 : 0;
        return count;
    }
    bool airPlayStarted()
    {
        for (const auto& call : core().recorder().calls()) {
            if (call.interface == "IRnxShareAPI" && call.name == "SetCaptureSource" && !call.arguments.empty() &&
                call.arguments[0].toInt64() == kShareSelectTypeAirPlay)
                return true;
        }
        return false;
    }
    bool stripShown() const
    {
        ns::Box* strip = downloadWindow() ? downloadWindow()->installFailView() : nullptr;
        return strip && strip->superview() == downloadWindow()->window()->contentView();
    }
    std::string stripText() const
    {
        return downloadWindow() ? downloadWindow()->downloadFailTextField()->stringValue() : std::string();
    }

    testsupport::TempFolder installRoot_;
    testsupport::TempFolder downloads_;
};

// --- Which copy, and whether to fetch one ----------------------------------------------------

TEST_F(GliderTest, TheCopyUsedIsTheNewerVerifiedOne)
{
    struct Case {
        const char* name;
        const char* user;  // version of the user's copy, "" for none
        bool userGenuine;
        const char* inApp;
        bool expectUser;
        bool installed;
    };
    const Case cases[] = {
        {"no copy: the in-app path, missing", "", true, "", false, false},
        {"only the in-app copy", "", true, "2.0", false, true},
        {"a newer user copy", "2.1", true, "2.0", true, true},
        {"an older user copy", "2.0", true, "2.1", false, true},
        {"only a user copy", "2.1", true, "", true, true},
        {"a newer user copy that does not verify", "2.1", false, "2.0", false, true},
        {"only a user copy that does not verify", "2.1", false, "", false, false},
        {"a user copy of an unknown release", "7.7", true, "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(app(userFolder()));
        std::filesystem::remove_all(app(inAppFolder()));
        if (*c.user)
            writeCopy(userFolder(), c.user, c.userGenuine);
        if (*c.inApp)
            writeCopy(inAppFolder(), c.inApp);
        EXPECT_EQ(glider()->getGliderPath(), app(c.expectUser ? userFolder() : inAppFolder()));
        EXPECT_EQ(glider()->isGliderInstalled(), c.installed);
    }
}

TEST_F(GliderTest, AFetchIsNeededWhenMissingOrOlderUnlessAnITPackageHasIt)
{
    struct Case {
        const char* name;
        const char* installed;  // "" for none
        const char* latest;
        bool itPackage;
        bool need;
    };
    const Case cases[] = {
        {"missing", "", "2.1", false, true},
        {"missing in an IT package", "", "2.1", true, true},
        {"older", "2.0", "2.1", false, true},
        {"older in an IT package", "2.0", "9.9", true, false},
        {"current", "2.1", "2.1", false, false},
        {"newer than the latest", "2.1", "2.0", false, false},
        {"no latest version known", "2.1", "-", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(app(inAppFolder()));
        if (*c.installed)
            writeCopy(inAppFolder(), c.installed);
        core().setAnswer("IRnxConfContext", 0, 1440, std::string(c.latest) == "-" ? std::string() : c.latest);
        KLProductBuildMgr::setITPackage(c.itPackage);
        EXPECT_EQ(glider()->needDownloadGlider(), c.need);
    }
}

TEST_F(GliderTest, TheManualAddressNamesTheInstallerPackage)
{
    const std::pair<const char*, const char*> cases[] = {
        {"https://download.corvane.example/glider/glider.zip?x=1", "https://download.corvane.example/glider/glider.pkg"},
        {"https://download.corvane.example/a/glider.zip/glider.zip", "https://download.corvane.example/a/glider.pkg"},
        {"https://download.corvane.example/helper/", "https://download.corvane.example/helper/glider.pkg"},
        {"", "glider.pkg"},
    };
    for (const auto& [address, manual] : cases)
        EXPECT_EQ(KLGliderMgr::manualDownloadURLFrom(address), manual) << address;
}

TEST_F(GliderTest, OnlyHttpsAddressesOnTheShippedHostAreFetched)
{
    const KLGliderReleases& releases = KLGliderReleases::shipped();
    const std::pair<const char*, bool> cases[] = {
        {kAddress, true},
        {"https://DOWNLOAD.corvane.example/glider.zip", true},
        {"https://download.corvane.example:443/glider.zip", true},
        {"http://download.corvane.example/glider.zip", false},
        {"https://download.corvane.example:8443/glider.zip", false},
        {"https://download.corvane.example.evil.example/glider.zip", false},
        {"https://download.corvane.example@evil.example/glider.zip", false},
        {"https://evil.example/download.corvane.example/glider.zip", false},
        {"file:///tmp/glider.zip", false},
        {"", false},
    };
    for (const auto& [address, allowed] : cases)
        EXPECT_EQ(releases.isAllowedDownloadURL(address), allowed) << address;
    EXPECT_FALSE(KLGliderReleases::parse("[1, 2]"));
    const auto partial = KLGliderReleases::parse(
        R"({"hosts": ["a.example", 3], "releases": [{"version": "1", "archiveSHA256": "zz", "executableSHA256": "00"}]})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->hosts, std::vector<std::string>{"a.example"});
    EXPECT_TRUE(partial->releases.empty());
}

// --- The download window -----------------------------------------------------------------------

TEST_F(GliderTest, TheAirPlayTileWithoutTheHelperShowsTheDownloadSheet)
{
    chooseAirPlay();
    ASSERT_NE(downloadWindow(), nullptr);
    ns::Window* window = downloadWindow()->window();
    EXPECT_EQ(window->className(), "KLGliderDownloadWindow");
    EXPECT_EQ(window->sheetParent(), select()->window());
    EXPECT_TRUE(glider()->isDownloadWindowVisible());
    EXPECT_EQ(window->title(), "Share an iPhone/iPad screen");
    EXPECT_EQ(downloadWindow()->contentTextField()->stringValue(),
              "A plugin is required to share an iPhone/iPad screen.");
    EXPECT_TRUE(downloadWindow()->installFailView()->fillColor()->isEqual(
        ns::Color::calibratedRGB(254.0 / 255, 239.0 / 255, 154.0 / 255).get()));
    EXPECT_FALSE(stripShown());
    EXPECT_FALSE(airPlayStarted());

    // Buttons: at least 80 wide, Install 10 from the right edge, Cancel beside it.
    const double width = window->contentView()->bounds().size.width;
    const ns::Rect install = downloadWindow()->installButton()->frame();
    const ns::Rect cancel = downloadWindow()->cancelButton()->frame();
    EXPECT_EQ(install.size.width, 80);
    EXPECT_EQ(install.origin.x, width - 90);
    EXPECT_EQ(cancel.origin.x, install.origin.x - cancel.size.width);
    EXPECT_EQ(cancel.origin.y, install.origin.y);
    downloadWindow()->installButton()->setTitle("Install the plugin for iPhone and iPad now");
    downloadWindow()->resetControlSizeToFit();
    EXPECT_GT(downloadWindow()->installButton()->frame().size.width, 80);
    EXPECT_EQ(ns::maxX(downloadWindow()->installButton()->frame()), width - 10);
}

TEST_F(GliderTest, InstallAsksTheCoreOnceAndARefusalSaysGetURLFailed)
{
    chooseAirPlay();
    clickInstall();
    clickInstall();  // disabled by the first click: no second request
    EXPECT_EQ(callCount("IRnxConfMgrAPI", "CheckGliderUpdate"), 1u);
    EXPECT_FALSE(downloadWindow()->installButton()->isEnabled());
    EXPECT_FALSE(stripShown());

    downloadWindow()->installButton()->setEnabled(true);
    core().setAnswer("IRnxConfMgrAPI", 0, 1440, 0);
    clickInstall();
    EXPECT_TRUE(stripShown());
    EXPECT_EQ(stripText(), "Get URL failed");
    EXPECT_FALSE(downloadWindow()->downloadFailTextField()->isSelectable());
    EXPECT_TRUE(downloadWindow()->installButton()->isEnabled());
}

TEST_F(GliderTest, AnAnswerThatCannotBeFetchedShowsTheFailureStrip)
{
    struct Case {
        const char* name;
        const char* version;
        const char* address;
        const char* text;
    };
    const char* const failed = "Installation failed, please check your network and try again. Or download manually";
    const Case cases[] = {
        {"no address", kShippedVersion, "-", "Get URL failed"},
        {"an address off the update host", kShippedVersion, "https://evil.example/glider.zip", "Get URL failed"},
        {"plain http", kShippedVersion, "http://download.corvane.example/glider/glider.zip", "Get URL failed"},
        {"a version the client knows no release of", "7.7", kAddress, failed},
        {"nothing served there", kShippedVersion, "https://download.corvane.example/missing/glider.zip", failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installFrom(c.version, c.address);
        EXPECT_TRUE(stripShown());
        EXPECT_EQ(stripText(), c.text);
        EXPECT_TRUE(downloadWindow()->installButton()->isEnabled());
        EXPECT_FALSE(airPlayStarted());
        EXPECT_FALSE(std::filesystem::exists(app(userFolder())));
        downloadWindow()->onCancelButtonClicked();
        runFor(0.1);
    }
    EXPECT_EQ(network().exchanges().size(), 1u);  // only the allowed address of a known release was asked for
}

TEST_F(GliderTest, ProgressFollowsTheExpectedLengthOnly)
{
    const std::string body(2'000'000, 'x');
    auto response = ns::SimulatedResponse::withBody(body, 1'000'000);
    network().route("https://download.corvane.example/big/glider.zip", response);
    chooseAirPlay();
    clickInstall();
    confUI({"56", "9.0", "https://download.corvane.example/big/glider.zip"});
    runFor(0.25);
    EXPECT_TRUE(downloadWindow()->isDownloading());
    EXPECT_DOUBLE_EQ(downloadWindow()->progressIndicator()->doubleValue(), 0.5);
    EXPECT_FALSE(downloadWindow()->installButton()->isEnabled());
    runFor(1);
    EXPECT_FALSE(downloadWindow()->isDownloading());

    // No length announced: the bar stays while the bytes arrive.
    response.headers.clear();
    network().route("https://download.corvane.example/big/glider.zip", response);
    downloadWindow()->startDownloadWithURL("https://download.corvane.example/big/glider.zip");
    runFor(0.25);
    EXPECT_DOUBLE_EQ(downloadWindow()->progressIndicator()->doubleValue(), 0);
}

TEST_F(GliderTest, AFailedDownloadOffersTheManualPackageAndStoresTheRunningPath)
{
    auto response = ns::SimulatedResponse::withBody(fileBytes(fixture("glider.zip")), 100);
    response.stopAfterChunks = 2;
    response.failure = ns::Error{"NSURLErrorDomain", -1005, "The network connection was lost."};
    network().route(kAddress, response);
    installFrom();
    EXPECT_TRUE(stripShown());
    EXPECT_EQ(downloadWindow()->progressIndicator()->superview(), nullptr);
    auto text = downloadWindow()->downloadFailTextField()->attributedStringValue();
    const std::string plain = text->string();
    const size_t link = plain.find("download manually");
    ASSERT_NE(link, std::string::npos);
    EXPECT_EQ(text->attributeAt(ns::LinkAttributeName, link).toString(),
              "https://download.corvane.example/glider/glider.pkg");
    EXPECT_FALSE(text->attributeAt(ns::LinkAttributeName, 0).toBool());
    EXPECT_TRUE(downloadWindow()->downloadFailTextField()->isSelectable());
    EXPECT_EQ(ns::UserDefaults::standardUserDefaults()->stringForKey("AppRunningPath"),
              ns::Bundle::mainBundle()->bundlePath());
    EXPECT_FALSE(airPlayStarted());
    EXPECT_FALSE(std::filesystem::exists(downloadsFolder() + "/glider.zip"));  // never left looking complete
}

TEST_F(GliderTest, CancelStopsTheDownloadAndEndsTheSheet)
{
    network().route(kAddress, ns::SimulatedResponse::withBody(fileBytes(fixture("glider.zip")), 10));
    chooseAirPlay();
    clickInstall();
    confUI({"56", kShippedVersion, kAddress});
    runFor(0.35);
    ASSERT_TRUE(downloadWindow()->isDownloading());
    ns::Button* cancel = downloadWindow()->cancelButton();
    cancel->performClick(cancel);
    runFor(0.1);
    EXPECT_EQ(network().activeTaskCount(), 0u);
    EXPECT_FALSE(downloadWindow()->isDownloading());
    EXPECT_TRUE(downloadWindow()->installButton()->isEnabled());
    EXPECT_FALSE(glider()->isDownloadWindowVisible());
    EXPECT_EQ(select()->window()->attachedSheet(), nullptr);
    EXPECT_TRUE(select()->isWindowShowing());
    runFor(5);
    EXPECT_FALSE(airPlayStarted());
}

// --- Installation --------------------------------------------------------------------------------

TEST_F(GliderTest, AVerifiedArchiveInstallsAndStartsTheAirPlayShare)
{
    network().route(kAddress, ns::SimulatedResponse::withBody(fileBytes(fixture("glider.zip")), 100));
    // An earlier download of the same name is replaced.
    std::filesystem::create_directories(downloadsFolder());
    std::ofstream(downloadsFolder() + "/glider.zip") << "old";
    installFrom();
    EXPECT_TRUE(airPlayStarted());
    EXPECT_EQ(glider()->downloadWindowController(), nullptr);
    EXPECT_FALSE(select()->isWindowShowing());
    EXPECT_EQ(glider()->getGliderPath(), app(userFolder()));
    EXPECT_TRUE(glider()->isGliderInstalled());
    EXPECT_EQ(glider()->getCurrentGliderVersion(), kShippedVersion);
    // The archive stays; what was unpacked goes.
    EXPECT_EQ(fileBytes(downloadsFolder() + "/glider.zip"), fileBytes(fixture("glider.zip")));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(downloadsFolder()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"glider.zip"});
    std::vector<std::string> installed;
    for (const auto& entry : std::filesystem::directory_iterator(userFolder()))
        installed.push_back(entry.path().filename().string());
    EXPECT_EQ(installed, std::vector<std::string>{"glider.app"});
}

TEST_F(GliderTest, ABadArchiveKeepsTheWorkingHelperAndStartsNothing)
{
    struct Case {
        const char* name;
        const char* file;
        const char* version;
    };
    const Case cases[] = {
        {"an archive that is not the release's", "glider-tampered.zip", kShippedVersion},
        {"an entry that leaves its folder", "glider-hostile.zip", "6.0"},
        {"a link, even one inside the archive", "glider-link.zip", "6.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().recorder().clear();
        std::filesystem::remove_all(app(userFolder()));
        writeCopy(userFolder(), "2.0");
        core().setAnswer("IRnxConfContext", 0, 1440, std::string(c.version));
        network().route(kAddress, ns::SimulatedResponse::withBody(fileBytes(fixture(c.file)), 100));
        installFrom(c.version);
        EXPECT_TRUE(stripShown());
        EXPECT_EQ(stripText().rfind("Installation failed", 0), 0u);
        EXPECT_FALSE(airPlayStarted());
        EXPECT_EQ(glider()->getCurrentGliderVersion(), "2.0");
        EXPECT_TRUE(glider()->isGliderInstalled());
        EXPECT_FALSE(std::filesystem::exists(downloads_.path() + "/escaped"));
        EXPECT_FALSE(std::filesystem::exists(downloadsFolder() + "/escaped"));
        downloadWindow()->onCancelButtonClicked();
        select()->close();
        runFor(0.1);
    }
}

TEST_F(GliderTest, AFolderThatCannotTakeTheHelperIsAFailureNotASuccess)
{
    // The plug-ins folder cannot be made (a file is in its way), so the
    // install's own frameworks folder is the target, which does not exist.
    std::filesystem::create_directories(std::filesystem::path(userFolder()).parent_path());
    std::ofstream(userFolder()) << "in the way";
    network().route(kAddress, ns::SimulatedResponse::withBody(fileBytes(fixture("glider.zip")), 100));
    installFrom();
    EXPECT_EQ(glider()->getGliderInstallFolder(), inAppFolder());
    EXPECT_TRUE(stripShown());
    EXPECT_FALSE(airPlayStarted());
    EXPECT_FALSE(glider()->isGliderInstalled());
    std::filesystem::remove(userFolder());
}

TEST_F(GliderTest, AdministratorOperationsAreRefusedAndNamedInThePrompt)
{
    writeCopy(userFolder(), "2.0");
    EXPECT_FALSE(glider()->authRemovePath(""));
    EXPECT_FALSE(glider()->authCopyPath(app(userFolder()) + "-missing", "/tmp/x"));
    EXPECT_FALSE(glider()->authRemovePath(app(userFolder())));
    EXPECT_FALSE(glider()->authCopyPath(app(userFolder()), app(inAppFolder())));
    EXPECT_EQ(KLAuthentication::sharedInstance()->delegate(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(app(userFolder())));
    EXPECT_FALSE(std::filesystem::exists(app(inAppFolder())));
    EXPECT_NE(glider()->authenticationGetPromptText(), KLGliderMgr::kAdminPromptKey);
}

TEST_F(GliderTest, AFinishedInstallationStartsTheShareUnlessAnotherShareIsReceived)
{
    struct Case {
        int setting;
        bool receiving;
        bool starts;
    };
    const Case cases[] = {{0, true, false}, {1, true, false}, {2, true, false}, {3, true, true}, {0, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "setting " << c.setting << (c.receiving ? ", receiving" : ""));
        core().recorder().clear();
        core().setAnswer("IRnxShareAPI", 0, 4, 0);
        core().setAnswer("IRnxShareAPI", 0, 20, 0);
        chooseAirPlay();
        ASSERT_NE(downloadWindow(), nullptr);
        // The setting changes and someone's share arrives while the helper installs.
        core().setAnswer("IRnxShareAPI", 0, 4, c.setting);
        core().setAnswer("IRnxShareAPI", 0, 20, c.receiving ? 1 : 0);
        glider()->gliderDidInstalled();
        runFor(0.1);
        EXPECT_EQ(glider()->downloadWindowController(), nullptr);
        EXPECT_EQ(airPlayStarted(), c.starts);
        select()->close();
        if (auto* sending = registry()->sharingSendingController())
            sending->stopSharing();
        runFor(0.2);
    }
    // With the selection window closed nothing happens.
    chooseAirPlay();
    select()->close();
    core().recorder().clear();
    glider()->gliderDidInstalled();
    EXPECT_FALSE(airPlayStarted());
}

TEST_F(GliderTest, OnlyTheHelperItselfMayReportItsInstallation)
{
    const std::string helper = app(userFolder()) + "/Contents/MacOS/glider";
    struct Case {
        const char* name;
        std::optional<ns::PeerCredentials> sender;
        bool starts;
    };
    const Case cases[] = {
        {"no sender", std::nullopt, false},
        {"another program", ns::PeerCredentials{4242, ::getuid(), "/usr/bin/python3"}, false},
        {"the helper of another user", ns::PeerCredentials{4242, ::getuid() + 1, helper}, false},
        {"the helper", ns::PeerCredentials{4242, ::getuid(), helper}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        core().recorder().clear();
        chooseAirPlay();
        ns::DistributedNotificationCenter::defaultCenter().postFromOtherProcess(
            "example.kelo.glider.notification.installation-finished", std::nullopt, {}, c.sender);
        runFor(0.2);
        EXPECT_EQ(airPlayStarted(), c.starts);
        EXPECT_EQ(glider()->isDownloadWindowVisible(), !c.starts);
        select()->close();
        runFor(0.1);
    }
}

TEST_F(GliderTest, ProxyCredentialsGoOnlyToTheConfiguredProxyOnce)
{
    ::setenv("https_proxy", "http://proxy.corp.example:3128", 1);
    const ns::URLProtectionSpace proxy{"proxy.corp.example", 3128, "http", "corp", ns::kAuthenticationMethodHTTPBasic,
                                       true};
    struct Case {
        const char* name;
        ns::URLProtectionSpace space;
        const char* known;  // the core's "USER PASSWORD", "" for none
        bool installs;
    };
    ns::URLProtectionSpace server = proxy;
    server.isProxy = false;
    ns::URLProtectionSpace otherProxy = proxy;
    otherProxy.host = "proxy.evil.example";
    const Case cases[] = {
        {"the configured proxy", proxy, "ann secret", true},
        {"the configured proxy, no credentials known", proxy, "", false},
        {"a server asking", server, "ann secret", false},
        {"another proxy", otherProxy, "ann secret", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(app(userFolder()));
        core().recorder().clear();
        core().setAnswer("IRnxConfMgrAPI", 0, 1441, std::string(c.known));
        auto response = ns::SimulatedResponse::withBody(fileBytes(fixture("glider.zip")), 100);
        response.proxy = ns::SimulatedResponse::Proxy{c.space, "ann", "secret"};
        network().route(kAddress, response);
        const size_t before = network().exchanges().size();
        installFrom();
        EXPECT_EQ(airPlayStarted(), c.installs);
        const auto exchanges = network().exchanges();
        ASSERT_EQ(exchanges.size(), before + 1);
        const auto& answers = exchanges.back().challengeAnswers;
        if (c.installs) {
            ASSERT_EQ(answers.size(), 1u);
            ASSERT_TRUE(answers[0]);
            EXPECT_EQ(answers[0]->persistence, ns::URLCredentialPersistence::None);
        } else {
            EXPECT_TRUE(answers.empty() || !answers[0]);
            EXPECT_TRUE(stripShown());
        }
        if (glider()->downloadWindowController())
            downloadWindow()->onCancelButtonClicked();
        select()->close();
        runFor(0.1);
    }
}

TEST_F(GliderTest, LaunchingRunsOnlyAVerifiedHelper)
{
    auto* backend = dynamic_cast<ns::RecordingWorkspaceBackend*>(ns::Workspace::shared().backend().get());
    ASSERT_NE(backend, nullptr);
    writeCopy(userFolder(), "2.1", false);
    backend->clearEvents();
    glider()->launchGlider();
    EXPECT_TRUE(backend->events().empty());
    EXPECT_TRUE(glider()->isDownloadWindowVisible());
    glider()->closeWindow();
    EXPECT_FALSE(glider()->isDownloadWindowVisible());
    writeCopy(userFolder(), "2.1");
    glider()->launchGlider();
    const auto events = backend->events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ns::WorkspaceEvent::Kind::Launch);
    EXPECT_EQ(events[0].target, app(userFolder()) + "/Contents/MacOS/glider");
}

} // namespace
} // namespace confuitest
