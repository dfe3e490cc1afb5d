#pragma once
// KXShareSelectWindowController: the window where I pick what to share,
// one per meeting, made by the share manager on first use (selectShareMgr)
// and kept. Every show rebuilds the items of the tab or the requested mode
// (screens, whiteboard, devices and windows; portion, sound and camera;
// cloud files), reloads the grid, sets the tabs, the two option boxes,
// the title and the Share button, selects what I share (else the first
// item) and puts a numbered badge on every screen; the selected screen is
// outlined 0.1 s after a selection changes. Thumbnails of windows are
// drawn afterwards, one main-queue operation per item, cancelled on every
// rebuild, close and clean-up. Main thread only.

#include "share/KXShareSelectCollectionView.h"

#include "ns/CollectionViewDataSource.h"
#include "ns/CollectionViewDelegate.h"
#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Window.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ns {
class Button;
class ScrollView;
class TextField;
class View;
}

class KLButton;
class KLCaptureModel;
class KLSegmentedControl;
class KLShareFileStorageMgr;
class KLShareFileStorageModel;
class KLSharePaddingWindow;
class KLShareSelectFileStorageItem;
class KLShareSelectWindow;
class KXShareSelectWindowModel;

// The tabs, and the modes a participant's request opens the window in.
inline constexpr int kShareSelectTabBasic = 0;
inline constexpr int kShareSelectTabAdvanced = 1;
inline constexpr int kShareSelectTabFiles = 2;
inline constexpr int kShareSelectModeNormal = 0;
inline constexpr int kShareSelectModeDesktop = 1;
inline constexpr int kShareSelectModeApplication = 2;

class KXShareSelectWindowController : public ns::Object,
                                      public ns::CollectionViewDataSource,
                                      public ns::CollectionViewDelegate,
                                      public KXShareSelectCollectionViewDelegate,
                                      public ns::WindowDelegate {
public:
    // The thumbnail box of a window item.
    static constexpr double kThumbnailWidth = 220;
    static constexpr double kThumbnailHeight = 110;

    KXShareSelectWindowController();
    ~KXShareSelectWindowController() override;

    // --- Showing and closing ---------------------------------------------------------------------

    // Builds the items for the mode (0 normal, 1 screens only, 2 windows
    // only), sets tabs, boxes, title and button, shows the window, selects
    // and puts the badges on the screens.
    virtual void showSelections(int mode);
    // A request I accepted: mode 1 shares the first screen at once (the
    // window does not show), other modes show the window.
    virtual void prepareShowSelectionsWithType(int type);
    // Closes the window when it was ever loaded.
    virtual void hideSelections();
    // Closes the helper's download window, the overlays, then the window.
    void close();
    // The window is loaded and visible.
    bool isWindowShowing() const;
    KLShareSelectWindow* window() const { return window_.get(); }
    ns::ScrollView* scrollView() const { return scrollView_.get(); }

    // --- Items -------------------------------------------------------------------------------------

    // One item per screen; without screen-recording permission each shows
    // the capture error picture.
    virtual std::vector<ns::Ref<KXShareSelectWindowModel>> getScreensModelList() const;
    // The other applications' windows a share may show, front to back.
    std::vector<ns::Ref<KXShareSelectWindowModel>> getWindowsModelList() const;
    // The items shown, in order.
    const std::vector<ns::Ref<KXShareSelectWindowModel>>& models() const { return models_; }
    // YES for the item I am sharing now.
    bool isSharingObject(const KXShareSelectWindowModel* model) const;
    KXShareSelectCollectionView* shareSelectionView() const { return collectionView_.get(); }
    // The index of the selected item; -1 for none.
    long selectedIndex() const;
    // Pending thumbnail operations.
    size_t pendingCaptureOperationCount() const;

    // The window record a share may list: layer 0, not a document-less
    // word processor or spreadsheet window, not the device helper's or the
    // capture host's, not transparent (this client's own windows are left
    // out apart). Names are compared trimmed of white space, whole.
    static bool isShareableWindowRecord(const KLCaptureModel& record);
    // The size fitted into the thumbnail box: unchanged when it fits, else
    // scaled down along its longer side (width when at least twice the
    // height), each side at least 1.
    static ns::Size fitThumbnailSize(ns::Size size);

    // --- Controls ----------------------------------------------------------------------------------

    KLButton* shareButton() const { return screenShareButton_.get(); }
    ns::Button* audioShareCheckBox() const { return audioShareCheckBox_.get(); }
    ns::Button* videoShareCheckBox() const { return videoShareCheckBox_.get(); }
    ns::View* checkBoxContainer() const { return checkBoxContainer_.get(); }
    ns::TextField* disableVideoShareTextField() const { return disableVideoShareTextField_.get(); }
    KLSegmentedControl* selectTypeButton() const { return selectTypeButton_.get(); }
    int currentShareSelectType() const { return currentShareSelectType_; }
    int supportCenterShareType() const { return supportCenterShareType_; }
    // Enabled for a real item, with the item's name for screen readers.
    void updateShareButton();
    // Both boxes enabled unless computer sound is selected.
    void updateCheckBoxForSelect();

    // Actions of the window.
    void onScreenShare();
    void onAudioShareCheckBoxClicked();
    void onVideoShareCheckBoxClicked();
    void onStandardCloseButtonClicked();
    void selectTypeButtonClick();

    // --- Share checks and starts (KXShareSelectWindowControllerStart.cpp) ----------------------------

    // Whether the share setting lets me start a share of the item (nil: any)
    // now, by my role and what is sent and received; NO whenever it shows
    // an alert (in progress, locked, or the stop-other alert that keeps the
    // item for its Continue).
    virtual bool checkCanSendShare(const KXShareSelectWindowModel* model) const;
    // The check at the start of every share: NO while sharing is disabled
    // (no alert) or the setting forbids it for me (with its alert).
    bool canStartShare() const;
    // The selected item's share: the window closes when there is none; a
    // direct-share client is checked first.
    void prepareScreenShare();
    // Checks, the vanished-window and computer-sound refusals and the
    // helper's download for AirPlay, then the start.
    virtual void prepareScreenShareWithModel(ns::Ref<KXShareSelectWindowModel> model);
    // The start proper of each kind of item (sound only, cloud file, cable,
    // camera, window or screen), then the option boxes and the project mode.
    void startScreenShareWithModel(ns::Ref<KXShareSelectWindowModel> model);
    // The helper application finished installing: AirPlay starts.
    void startScreenShareGlider();
    // The last item handed to prepareScreenShareWithModel.
    KXShareSelectWindowModel* preparedModel() const { return preparedModel_.get(); }
    int preparedRequestType() const { return preparedRequestType_; }
    // Computer sound: alone (YES) or with the screen share's boxes (NO),
    // after the virtual audio device is ready.
    void startAudioShareWithComputerOnly(bool computerOnly);
    void resetAudioVideoShare(bool computerOnly);
    // The browser opened a cloud file's page: the hand-over runs 1.0 s later
    // (a new request replaces a pending one).
    virtual void shareWebDeepLinkWithAppName(const std::string& name, const std::string& vendor, bool isFromDeepLink);
    void onShareWebDeepLink(ns::Ref<KLShareSelectFileStorageItem> item);
    const std::string& deepLinkAppName() const;
    bool isDuringFileStorageSharing() const { return isDuringFileStorageSharing_; }
    int64_t fileStorageShareType() const { return fileStorageShareType_; }
    KLShareFileStorageMgr& shareFileStorageMgr();
    // The bundle identifier of a browser key ("firefox", "opera", "chrome",
    // "safari"); empty for another key.
    static std::string browserBundleIdentifierForKey(const std::string& key);
    // The browser's running processes, in the workspace's order.
    static std::vector<int> browserProcessIdsForKey(const std::string& key);
    static constexpr const char* kCheckCoreAudioTimerName = "kKLTimerCheckCoreAudio";
    // Shown when computer sound was asked for and its device could not be installed.
    static constexpr const char* kAudioDeviceNotInstalledText = "LN_Share_Audio_Device_Not_Installed";
    static constexpr const char* kShareWebDeepLinkPerform = "onShareWebDeepLink";
    static constexpr double kShareWebDeepLinkDelay = 1.0;
    static constexpr const char* kShareFailedText = "Screen sharing has failed to start. Please try again later.";

    // --- Screen highlight and badges ---------------------------------------------------------------

    // Outlines the selected screen (while the window shows).
    void updatePaddingWindow();
    void showPaddingWindow(KXShareSelectWindowModel* model);
    void closePaddingWindow();
    // A numbered badge on every screen while two or more exist.
    void showNumberWindow();
    void closeNumberWindow();
    KLSharePaddingWindow* paddingWindow() const { return paddingWindow_.get(); }
    const std::vector<ns::Ref<KLSharePaddingWindow>>& screenNumberWindows() const { return screenNumberArray_; }
    // The screens changed: the overlays follow, or close with one screen.
    virtual void screenResolutionDidChanged();

    // --- Grid ----------------------------------------------------------------------------------------

    size_t numberOfItemsInSection(ns::CollectionView*, size_t section) override;
    ns::Ref<ns::CollectionViewItem> itemForRepresentedObjectAtIndexPath(ns::CollectionView* view,
                                                                        const ns::IndexPath& path) override;
    void didSelectItemsAtIndexPaths(ns::CollectionView*, const ns::IndexPathSet&) override;
    void didDeselectItemsAtIndexPaths(ns::CollectionView*, const ns::IndexPathSet&) override;
    void collectionViewSelectedItemDidChange(KXShareSelectCollectionView*) override;
    void collectionViewStartShareSelectedItem(KXShareSelectCollectionView*) override;
    void collectionViewItemSelectionDidChange(KXShareSelectCollectionView*) override;

    // --- Window ----------------------------------------------------------------------------------------

    bool windowShouldClose(ns::Window*) override;
    void windowWillClose(ns::Window*) override;

    // Releases everything; also run on release.
    virtual void cleanUp();

private:
    struct CaptureOperation;

    void loadWindow();
    void buildLayout();
    void updateSelectModels(int mode);
    std::vector<ns::Ref<KXShareSelectWindowModel>> advancedModels() const;
    std::vector<ns::Ref<KXShareSelectWindowModel>> fileStorageModels();
    ns::Ref<KXShareSelectWindowModel> fileStorageModel(const KLShareFileStorageModel& storage) const;
    bool isAdvancedTabAvailable() const;
    bool isFilesTabAvailable();
    void asyncCaptureImage();
    void captureThumbnail(KXShareSelectWindowModel& model);
    void cancelCaptureOperations();
    void refreshItemShowing(const KXShareSelectWindowModel* model);
    void updateUI();
    void updateCheckBox();
    void updateTitle();
    void updateOKButtonTitle();
    void selectFirstItem();
    void closeSharingErrorAlert();
    void selectHandOverItem(const KLShareSelectFileStorageItem& item, long preferred);
    bool readAudioShareOption() const;
    bool readVideoShareOption() const;
    void orderPaddingWindowFront();
    size_t screenItemCount() const;
    KXShareSelectWindowModel* selectedModel() const;

    ns::Ref<KLShareSelectWindow> window_;
    ns::Ref<KXShareSelectCollectionView> collectionView_;
    ns::Ref<ns::ScrollView> scrollView_;
    ns::Ref<ns::TextField> titleField_;
    std::vector<ns::Ref<KXShareSelectWindowModel>> models_;
    ns::Ref<KLButton> screenShareButton_;
    ns::Ref<ns::Button> audioShareCheckBox_;
    ns::Ref<ns::Button> videoShareCheckBox_;
    ns::Ref<ns::View> checkBoxContainer_;
    ns::Ref<ns::TextField> disableVideoShareTextField_;
    ns::Ref<KLSegmentedControl> selectTypeButton_;
    int currentShareSelectType_ = kShareSelectTabBasic;
    std::vector<int> shareSelectTypeArray_;
    int supportCenterShareType_ = kShareSelectModeNormal;
    std::vector<std::shared_ptr<CaptureOperation>> captureBlockArray_;
    bool isDuringFileStorageSharing_ = false;
    ns::Ref<KLShareSelectFileStorageItem> fileStorageItem_;
    ns::Ref<KLShareFileStorageMgr> shareFileStorageMgr_;
    bool onceCheckedShareAudioForScreenShare_ = false;
    ns::Ref<KLSharePaddingWindow> paddingWindow_;
    std::vector<ns::Ref<KLSharePaddingWindow>> screenNumberArray_;
    ns::Ref<KXShareSelectWindowModel> preparedModel_;
    int preparedRequestType_ = 0;
    int64_t fileStorageShareType_ = 0;
    std::vector<int> fileStorageBrowserProcesses_;
};
