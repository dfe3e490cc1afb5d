#pragma once
// KLGliderDownloadWindowController: the small window telling the user that a
// plug-in is needed to share an iPhone or iPad screen. Install asks the
// manager for the download address; the manager answers with
// startDownloadWithURL (the archive then downloads with its progress shown
// and, when complete and whole, goes to the manager to install) or with a
// failure. A failure shows a strip across the top: "Get URL failed", or the
// network text with a "download manually" link to the installer package.
// Cancel stops a download and closes the window (ending its sheet). Made
// and owned by KLGliderMgr, which it knows weakly. Main thread only.

#include "frame/loader/KLInvisibleWindow.h"
#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/URLDownload.h"

#include <string>

namespace ns {
class AttributedString;
class Box;
class Button;
class Font;
class ProgressIndicator;
class TextField;
class Window;
}
class KLGliderMgr;

// The window: a panel kept out of the shared picture.
class KLGliderDownloadWindow : public KLInvisibleWindow {
public:
    using KLInvisibleWindow::KLInvisibleWindow;
    std::string className() const override { return "KLGliderDownloadWindow"; }
};

class KLGliderDownloadWindowController : public ns::Object, public ns::URLDownloadDelegate {
public:
    static constexpr const char* kTitle = "Share an iPhone/iPad screen";
    static constexpr const char* kContent = "A plugin is required to share an iPhone/iPad screen.";
    static constexpr const char* kInstall = "Install";
    static constexpr const char* kCancel = "Cancel";
    static constexpr const char* kNoURLText = "Get URL failed";
    static constexpr const char* kDownloadFailedText =
        "Installation failed, please check your network and try again. Or ";
    static constexpr const char* kDownloadManuallyText = "download manually";
    static constexpr const char* kAppRunningPathKey = "AppRunningPath";
    static constexpr int kFailReasonDownload = 0;
    static constexpr int kFailReasonNoURL = 1;
    static constexpr double kButtonMinWidth = 80;

    ~KLGliderDownloadWindowController() override;

    // --- Lifecycle ----------------------------------------------------------------
    // Builds the window (ordered out) and runs windowDidLoad; once.
    void init();
    // Title, texts, strip colour and button titles, then the button layout.
    void windowDidLoad();
    void setGliderMgr(KLGliderMgr* manager);
    KLGliderMgr* gliderMgr() const;
    // Ends a running sheet and closes the window, when it is visible.
    void closeWindow();
    // Stops the download, forgets the manager and the path, closes.
    void cleanUp();

    // --- Layout -------------------------------------------------------------------
    // Install at least 80 wide, 10 from the right edge; Cancel at least 80
    // wide, left of it, on its line.
    void resetControlSizeToFit();
    void addProgressIndicator();
    void removeProgressIndicator();
    void addDownloadFailView();
    void removeDownloadFailView();

    // --- Actions ------------------------------------------------------------------
    void onInstallButtonClicked();
    void onCancelButtonClicked();
    // Starts fetching address (the manager's checked one); nothing for an
    // empty address or one no request can be made of.
    void startDownloadWithURL(const std::string& address);
    // kFailReasonDownload or kFailReasonNoURL: the failure strip's text.
    void updateFailUIWithReason(int reason);
    // The text over its whole length with the font, the link, blue and a
    // single underline; nullptr for an empty text.
    static ns::Ref<ns::AttributedString> hyperlinkFromString(const std::string& text, const std::string& url,
                                                             const ns::Ref<ns::Font>& font);

    // --- The download's events ------------------------------------------------------
    void downloadDidBegin(ns::URLDownload* download) override;
    void downloadDidReceiveResponse(ns::URLDownload* download, const ns::URLResponse& response) override;
    void downloadDecideDestinationWithSuggestedFilename(ns::URLDownload* download,
                                                        const std::string& filename) override;
    void downloadDidReceiveDataOfLength(ns::URLDownload* download, uint64_t length) override;
    void downloadDidFinish(ns::URLDownload* download) override;
    void downloadDidFailWithError(ns::URLDownload* download, const ns::Error& error) override;
    void downloadDidReceiveAuthenticationChallenge(ns::URLDownload* download,
                                                   const ns::Ref<ns::URLAuthenticationChallenge>& challenge) override;

    // --- Queries --------------------------------------------------------------------
    ns::Window* window() const { return window_.get(); }
    ns::TextField* contentTextField() const { return contentTextField_.get(); }
    ns::Button* installButton() const { return installButton_.get(); }
    ns::Button* cancelButton() const { return cancelButton_.get(); }
    ns::ProgressIndicator* progressIndicator() const { return downloadProgressIndicator_.get(); }
    ns::Box* installFailView() const { return installFailView_.get(); }
    ns::TextField* downloadFailTextField() const { return downloadFailTextField_.get(); }
    const std::string& downloadPath() const { return downloadPath_; }
    bool isDownloading() const { return isDownloading_; }

private:
    void cancelDownload();
    void stopProgressAnimation();

    ns::Weak<KLGliderMgr> gliderMgr_;
    ns::Ref<KLGliderDownloadWindow> window_;
    ns::Ref<ns::TextField> contentTextField_;
    ns::Ref<ns::Button> installButton_;
    ns::Ref<ns::Button> cancelButton_;
    ns::Ref<ns::ProgressIndicator> downloadProgressIndicator_;
    ns::Ref<ns::Box> installFailView_;
    ns::Ref<ns::TextField> downloadFailTextField_;
    ns::Ref<ns::URLDownload> downloadURL_;
    double fileSize_ = 0;
    double downloadSize_ = 0;
    std::string downloadPath_;
    bool isDownloading_ = false;
};
