/*
 * Runs the window in which the user picks what to share and passes the choice on. showSelections
 * builds the window once, fills models_ for the requested mode and lets the grid fetch its items
 * by index from that list; selection changes then drive the Share button, the check boxes and a
 * pulsing frame over the chosen screen. The list and the grid have to stay in step, so each
 * rebuild of models_ is followed by a reload before a selection is made. Thumbnails and the frame
 * are delayed work, performed under names on this object and taken back when the window closes or
 * is cleaned up.
 */
#include "share/KXShareSelectWindowController.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLGliderMgr.h"
#include "share/KLShareFileStorageMgr.h"
#include "share/KLSharePaddingView.h"
#include "share/KLSharePaddingWindow.h"
#include "share/KLShareMgr.h"
#include "share/KLShareNumberView.h"
#include "share/KLShareSelectFileStorageItem.h"
#include "share/KLShareSelectWindow.h"
#include "share/KXConfSendingSharingController.h"
#include "share/KXShareSelectCollectionViewItem.h"
#include "share/KXShareSelectView.h"
#include "share/KXShareSelectWindowModel.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCaptureHelper.h"
#include "KCommonUI/KLCaptureModel.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLSegmentedControl.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "core/IRnxConfContext.h"

#include "ca/KeyframeAnimation.h"
#include "ca/Layer.h"
#include "ns/Button.h"
#include "ns/CollectionViewFlowLayout.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/ImageNames.h"
#include "ns/Perform.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextField.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// --- Texts -------------------------------------------------------------------------------------------
constexpr const char* kTitleNormal = "Select a window or an application that you want to share";
constexpr const char* kTitleDesktop = "Select a desktop to share";
constexpr const char* kTitleApplication = "Select an application to share";
constexpr const char* kShareButtonTitle = "LN_Share_21795";
constexpr const char* kConfirmButtonTitle = "Confirm";
constexpr const char* kAudioBoxTitle = "Share computer sound";
constexpr const char* kAudioBoxTip =
    "Other participants will be able to hear the audio running on your computer as well as see your shared screen.";
constexpr const char* kVideoBoxTitle = "Optimize for full-screen video clip";
constexpr const char* kVideoBoxTip =
    "Optimize the screen sharing for the best full-screen video clip viewing experience.";
constexpr const char* kOptionsOffNote =
    "Computer sound and the video clip optimization are set by the host while several participants share at once.";
constexpr const char* kTabBasic = "LN_Share_Basic_Type_21795";
constexpr const char* kTabAdvanced = "LN_Share_Advance_Type_21795";
constexpr const char* kTabFiles = "Files";

// --- Images ------------------------------------------------------------------------------------------
constexpr const char* kCaptureErrorImage = "share_getCaptureError";

// The items that are neither screens nor windows.
struct FixedItem {
    // Has to point to a string, if only an empty one, because makeFixedItem reads its first
    // character. The image and the tool tip key may be null.
    const char* nameKey;
    const char* image;
    int64_t sharingType;
    const char* toolTipKey;
};
constexpr FixedItem kPlaceholderItem{"", nullptr, kShareSelectTypePlaceholder, nullptr};
constexpr FixedItem kAirPlayItem{"iPhone/iPad via AirPlay", "share_airplay", kShareSelectTypeAirPlay, nullptr};
constexpr FixedItem kCableItem{"iPhone/iPad via Cable", "share_cable", kShareSelectTypeCable, nullptr};
constexpr FixedItem kWhiteboardItem{"Whiteboard", "share_whiteboard", kShareSelectTypeWhiteboard, nullptr};
constexpr FixedItem kCameraItem{"LN_Share_Camera_21795", "share_camera", kShareSelectTypeCamera,
                                "LN_Share_Camera_Tooltip_21795"};
constexpr FixedItem kFrameItem{"LN_Share_Frame_39044", "share_frame", kShareSelectTypeFrame,
                               "LN_Share_Frame_Tooltip_21795"};
constexpr FixedItem kComputerAudioItem{"LN_Share_Sound_Only_21795", "share_audio", kShareSelectTypeComputerAudio,
                                       "LN_Share_Sound_Tooltip_21795"};

// --- Rules ------------------------------------------------------------------------------------------
constexpr int kShareSettingOptionsOff = 3;
// The cable item needs system 10 or later.
constexpr long long kCableMinimumSystem = 10;
// Exactly this many items before the windows get a placeholder after them.
constexpr size_t kItemsBeforePlaceholder = 3;
constexpr double kMinimumAlpha = 0.00001;
constexpr const char* kWordName = "Microsoft Word";
constexpr const char* kExcelName = "Microsoft Excel";
constexpr const char* kHelperOwnerName = "glider";
constexpr const char* kCaptureHostName = "Fennix";
constexpr double kDrawableSide = 0.0001;

// --- Timing and overlays ----------------------------------------------------------------------------
constexpr const char* kUpdatePaddingWindow = "updatePaddingWindow";
// A thumbnail's capture: a perform, so that clean-up takes every pending one
// back before the module goes.
constexpr const char* kCaptureThumbnail = "captureThumbnail";
constexpr const char* kOrderPaddingWindowFront = "orderPaddingWindowFront";
constexpr double kSelectionHighlightDelay = 0.1;
constexpr double kPaddingOrderDelay = 0.1;
constexpr const char* kOpacityAnimationKey = "opacityAnimation";
constexpr double kOpacityAnimationDuration = 3.0;
constexpr double kBadgeSize = 120;
constexpr double kBadgeInset = 30;
constexpr double kBadgeTopOffset = 150;
constexpr int kBadgeLevel = 101;
constexpr uint64_t kWindowBehaviour =
    ns::WindowCollectionBehavior::MoveToActiveSpace | ns::WindowCollectionBehavior::FullScreenAuxiliary;

// --- Layout ---------------------------------------------------------------------------------------------
// Three tiles a row beside the scroller.
constexpr double kWindowWidth = 780;
constexpr double kWindowHeight = 580;
constexpr double kMargin = 20;
// The tops here are measured down from the window's upper edge to the lower edge of the control,
// because the content view counts y from the bottom: the title lands at 580 - 36 = 544.
constexpr double kTitleTop = 36;
constexpr double kTabsTop = 72;
constexpr double kTabsHeight = 24;
constexpr double kGridTop = 108;
constexpr double kBottomBar = 64;
constexpr double kButtonWidth = 110;
constexpr double kButtonHeight = 30;
constexpr double kBoxHeight = 18;
constexpr uint32_t kShareButtonColour = 0x0E72ED;
constexpr uint32_t kScreenTitleColour = 0x2E8CFF;
constexpr uint32_t kWindowLight = 0xFFFFFF;
constexpr uint32_t kWindowDark = 0x232333;

std::string localized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

ns::Ref<KXShareSelectWindowModel> makeFixedItem(const FixedItem& fixed)
{
    // The window and display IDs are not set here; a fixed item is recognised by its sharing type
    // alone. Its level and order are the lowest int32 value and so compare below the windows'
    // orders, which count up from 0.
    auto model = ns::make<KXShareSelectWindowModel>();
    model->name = *fixed.nameKey ? localized(fixed.nameKey) : std::string();
    if (fixed.image)
        model->image = KXConfImageHelper::getConfImage(fixed.image);
    model->sharingType = fixed.sharingType;
    if (fixed.toolTipKey)
        model->toolTip = localized(fixed.toolTipKey);
    model->level = std::numeric_limits<int32_t>::min();
    model->order = std::numeric_limits<int32_t>::min();
    return model;
}

bool isFixedKind(int64_t type)
{
    // These kinds have no window or display to identify them. The placeholder is left out on
    // purpose, which keeps its tile invalid; the file storage kinds are missing too, as callers
    // test those with containShareType.
    switch (type) {
    case kShareSelectTypeWhiteboard:
    case kShareSelectTypeAirPlay:
    case kShareSelectTypeCamera:
    case kShareSelectTypeCable:
    case kShareSelectTypeFrame:
    case kShareSelectTypeComputerAudio:
        return true;
    default:
        return false;
    }
}

bool contextAnswers(int (IRnxConfContext::*query)())
{
    // Without a conference context every question is answered with no. For a negative question
    // this means permission: the whiteboard then counts as not disabled and is offered.
    IRnxConfContext* context = KLConfHelper::getConfContext();
    return context && (context->*query)() != 0;
}

KLShareMgr* shareMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->shareMgr() : nullptr;
}

KXConfSendingSharingController* sendingController()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->sharingSendingController() : nullptr;
}

bool isScreenRecordingPermitted()
{
    return kl_app::isScreenRecordingOn();
}

} // namespace

// One pending thumbnail: cancelled, it draws nothing when its turn comes.
struct KXShareSelectWindowController::CaptureOperation {
    bool cancelled = false;
    // Set just before the capture, whether or not that brings a picture. A finished operation
    // stays in captureBlockArray_ until the next cancel, so pendingCaptureOperationCount has to
    // skip it.
    bool finished = false;
};

KXShareSelectWindowController::KXShareSelectWindowController() = default;

// cleanUp may have been called before, so it can run twice on one object; each of its steps has to
// accept work already done.
KXShareSelectWindowController::~KXShareSelectWindowController()
{
    cleanUp();
}

// --- The window -----------------------------------------------------------------------------------------

void KXShareSelectWindowController::loadWindow()
{
    // Built once. Later shows reuse the window with its controls, so anything that depends on the
    // mode or the available tabs is set in the update methods and not here.
    if (window_)
        return;
    window_ = ns::make<KLShareSelectWindow>(ns::Rect(0, 0, kWindowWidth, kWindowHeight));
    buildLayout();
    window_->setDelegate(this);
    window_->setCollectionBehavior(kWindowBehaviour);
    window_->setLevel(KLUtil::getFloatingWindowLevel());
    // The window itself is see-through; the visible background is the content view's layer with
    // its rounded corners, which an opaque window would show as a square.
    window_->setBackgroundColor(ns::Color::clear());
    window_->setOpaque(false);
    window_->setMovableByWindowBackground(true);
    window_->setHidesOnDeactivate(false);
    window_->setHasShadow(true);
    window_->setAutorecalculatesKeyViewLoop(true);
    // Closing only hides the window: window_ owns it, and the next showSelections brings the same
    // one up again.
    window_->setReleasedWhenClosed(false);
    window_->setTitle(localized(kTitleNormal));

    // The handlers of this window hold the controller weakly. It owns the window and thereby the
    // buttons, so a strong reference here would keep them all alive in a circle.
    selectTypeButton_->setActionHandler([weak = ns::weakRef(this)](ns::Object*) {
        if (auto self = weak.lock())
            self->selectTypeButtonClick();
    });
    currentShareSelectType_ = kShareSelectTabBasic;

    if (ns::Button* close = window_->standardWindowButtonOfKind(KLShareSelectWindow::kCloseButton))
        close->setActionHandler([weak = ns::weakRef(this)](ns::Object*) {
            if (auto self = weak.lock())
                self->onStandardCloseButtonClicked();
        });
    if (ns::Button* miniaturize = window_->standardWindowButtonOfKind(KLShareSelectWindow::kMiniaturizeButton))
        miniaturize->setActionHandler([weak = ns::weakRef(window_.get())](ns::Object*) {
            if (auto window = weak.lock())
                window->miniaturize();
        });

    // The data-source way: items made by identifier, one selected at a time.
    collectionView_->setDataSource(this);
    collectionView_->setDelegate(this);
    collectionView_->setMgrDelegate(this);
    collectionView_->setSelectable(true);
    // selectedIndex relies on this when it takes the first selected index for the whole selection.
    collectionView_->setAllowsMultipleSelection(false);
    collectionView_->registerClassForItemWithIdentifier([] { return ns::make<KXShareSelectCollectionViewItem>(); },
                                                        kShareSelectItemIdentifier);
    auto layout = ns::make<ns::CollectionViewFlowLayout>();
    // The grid is 780 - 2 * 20 = 740 wide, so three items of 240 fill 720 of it and leave 20 for
    // the scroller. Any spacing added below comes out of those 20.
    layout->setItemSize({KXShareSelectCollectionViewItem::kItemWidth, KXShareSelectCollectionViewItem::kItemHeight});
    layout->setMinimumLineSpacing(0);
    layout->setMinimumInteritemSpacing(0);
    collectionView_->setCollectionViewLayout(layout);
    // In showSelections the list is filled only after this call, which is why the grid is reloaded
    // there again.
    collectionView_->reloadData();
}

void KXShareSelectWindowController::buildLayout()
{
    ns::View* content = window_->contentView();
    content->setWantsLayer(true);
    if (ca::Layer* layer = content->layer()) {
        layer->setBackgroundColor(KLHexColor(kWindowLight, kWindowDark));
        layer->setCornerRadius(8);
    }
    // A flexible margin below keeps the title and the tabs at their distance from the window's
    // upper edge when the height changes.
    const unsigned top = ns::AutoresizingMask::MinYMargin;

    titleField_ = ns::TextField::labelWithString(localized(kTitleNormal));
    titleField_->setAlignment(ns::TextAlignment::Center);
    titleField_->setFont(ns::Font::boldSystemFont(14));
    titleField_->setFrame(ns::Rect(kMargin * 4, kWindowHeight - kTitleTop, kWindowWidth - kMargin * 8, 20));
    titleField_->setAutoresizingMask(top | ns::AutoresizingMask::WidthSizable);
    content->addSubview(titleField_);

    selectTypeButton_ = ns::make<KLSegmentedControl>(
        ns::Rect(kWindowWidth / 2 - 120, kWindowHeight - kTabsTop, 240, kTabsHeight));
    selectTypeButton_->setAutoresizingMask(top);
    selectTypeButton_->setIdentifier("selectTypeButton");
    content->addSubview(selectTypeButton_);

    // What remains between the bottom bar and the tabs: 580 - 108 - 64 = 408 high, starting at y
    // 64.
    scrollView_ = ns::make<ns::ScrollView>(
        ns::Rect(kMargin, kBottomBar, kWindowWidth - 2 * kMargin, kWindowHeight - kGridTop - kBottomBar));
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setDrawsBackground(false);
    scrollView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    scrollView_->setFocusRingType(KLAXHelper::isTabToAllControlOptionOn() ? ns::FocusRingType::Exterior
                                                                          : ns::FocusRingType::Default);
    collectionView_ = ns::make<KXShareSelectCollectionView>(ns::Rect(0, 0, kWindowWidth - 2 * kMargin, 0));
    collectionView_->setIdentifier("collectionView");
    scrollView_->setDocumentView(collectionView_);
    content->addSubview(scrollView_);

    checkBoxContainer_ = ns::make<ns::View>(ns::Rect(kMargin, 12, kWindowWidth - 3 * kMargin - kButtonWidth, 44));
    audioShareCheckBox_ = ns::Button::checkboxWithTitle(localized(kAudioBoxTitle), [weak = ns::weakRef(this)](ns::Object*) {
        if (auto self = weak.lock())
            self->onAudioShareCheckBoxClicked();
    });
    audioShareCheckBox_->setToolTip(localized(kAudioBoxTip));
    audioShareCheckBox_->setFrame(ns::Rect(0, 24, 320, kBoxHeight));
    videoShareCheckBox_ = ns::Button::checkboxWithTitle(localized(kVideoBoxTitle), [weak = ns::weakRef(this)](ns::Object*) {
        if (auto self = weak.lock())
            self->onVideoShareCheckBoxClicked();
    });
    videoShareCheckBox_->setToolTip(localized(kVideoBoxTip));
    videoShareCheckBox_->setFrame(ns::Rect(0, 2, 320, kBoxHeight));
    checkBoxContainer_->addSubview(audioShareCheckBox_);
    checkBoxContainer_->addSubview(videoShareCheckBox_);
    content->addSubview(checkBoxContainer_);

    // Lies in the same strip as the check boxes. updateUI hides one of the two and shows the
    // other, so they never appear together.
    disableVideoShareTextField_ = ns::TextField::wrappingLabelWithString(localized(kOptionsOffNote));
    disableVideoShareTextField_->setFrame(ns::Rect(kMargin, 14, kWindowWidth - 3 * kMargin - kButtonWidth, 36));
    disableVideoShareTextField_->setHidden(true);
    content->addSubview(disableVideoShareTextField_);

    screenShareButton_ = ns::make<KLButton>(
        ns::Rect(kWindowWidth - kMargin - kButtonWidth, 18, kButtonWidth, kButtonHeight));
    screenShareButton_->setTitle(localized(kShareButtonTitle));
    screenShareButton_->setBackgroundColor(ns::Color::fromHex(kShareButtonColour));
    screenShareButton_->setTitleColor(ns::Color::white());
    screenShareButton_->setCornerRadius(6);
    screenShareButton_->setActionHandler([weak = ns::weakRef(this)](ns::Object*) {
        if (auto self = weak.lock())
            self->onScreenShare();
    });
    content->addSubview(screenShareButton_);
}

bool KXShareSelectWindowController::isWindowShowing() const
{
    return window_ && window_->isVisible();
}

void KXShareSelectWindowController::showSelections(int mode)
{
    auto protect = ns::protect(this);
    // The order below matters. The list comes before the reload, which asks for its size. updateUI
    // comes before updateCheckBox: the first shows or hides the check boxes by the share setting,
    // the second hides them again outside the normal mode. The button's title comes before
    // updateShareButton, which builds the accessibility label from it.
    closeSharingErrorAlert();
    loadWindow();
    updateSelectModels(mode);
    collectionView_->reloadData();
    updateUI();
    updateCheckBox();
    updateTitle();
    updateOKButtonTitle();
    window_->makeKeyAndOrderFront();
    // The selection is made from code here, so the button and the boxes are refreshed directly
    // afterwards instead of waiting for the grid's callbacks.
    selectFirstItem();
    updateShareButton();
    updateCheckBoxForSelect();
    showNumberWindow();
}

void KXShareSelectWindowController::selectFirstItem()
{
    // An empty list clears the selection, as index 0 would point to nothing.
    if (models_.empty()) {
        collectionView_->setSelectionIndexes(ns::IndexSet());
        return;
    }
    // Falls back to the first item when nothing on the list is being shared. While the window
    // shown at index 6 is shared, the loop stops there and 6 is selected.
    size_t index = 0;
    for (size_t i = 0; i < models_.size(); ++i) {
        if (isSharingObject(models_[i].get())) {
            index = i;
            break;
        }
    }
    collectionView_->setSelectionIndexes(ns::IndexSet(index));
}

void KXShareSelectWindowController::closeSharingErrorAlert()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto alerts = ns::protect(registry ? registry->alertManager() : nullptr))
        alerts->closeSharingErrorAlert();
}

void KXShareSelectWindowController::prepareShowSelectionsWithType(int type)
{
    auto protect = ns::protect(this);
    // Asked before anything else: without the permission the user gets the alert and no window,
    // and preparedRequestType_ keeps its earlier value.
    if (!isScreenRecordingPermitted()) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (auto alerts = ns::protect(registry ? registry->alertManager() : nullptr))
            alerts->showUnableScreenRecordingAlert();
        return;
    }
    auto sending = ns::protect(sendingController());
    if (!sending)
        return;
    preparedRequestType_ = type;
    // Only the desktop mode skips the window: it shares the first screen of the list at once, with
    // window ID 0 because a display is meant. The other modes let the user choose.
    if (type != kShareSelectModeDesktop) {
        showSelections(type);
        return;
    }
    const auto screens = ns::Screen::screens();
    if (screens.empty() || !screens.front())
        return;
    // The requester gets control once the core runs the share (the share
    // manager's start), not while it is only asked for.
    sending->startShareWithWindowID(0, screens.front()->screenNumber(), KXConfSendingSharingController::kSharingTypeDesktop,
                                    true);
}

void KXShareSelectWindowController::hideSelections()
{
    if (window_)
        window_->close();
}

void KXShareSelectWindowController::close()
{
    auto protect = ns::protect(this);
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    // The glider's window and the overlays are closed here directly and not left to
    // windowWillClose, because cleanUp has already taken the delegate away when it calls this.
    if (auto glider = ns::protect(registry ? registry->gliderMgr() : nullptr))
        glider->closeWindow();
    closePaddingWindow();
    closeNumberWindow();
    if (window_)
        window_->close();
}

// --- Items ------------------------------------------------------------------------------------------------

std::vector<ns::Ref<KXShareSelectWindowModel>> KXShareSelectWindowController::getScreensModelList() const
{
    // Asked once for the whole list. Without the permission each screen is still listed and can be
    // chosen, but shows the error picture in place of its own.
    const bool permitted = isScreenRecordingPermitted();
    std::vector<ns::Ref<KXShareSelectWindowModel>> screens;
    for (const auto& shot : KLCaptureHelper::getScreenShots()) {
        auto model = KXShareSelectWindowModel::modelWithCaptureModel(shot.get());
        model->sharingType = kShareSelectTypeDesktop;
        if (!permitted)
            model->image = KXConfImageHelper::getConfImage(kCaptureErrorImage);
        screens.push_back(std::move(model));
    }
    return screens;
}

bool KXShareSelectWindowController::isShareableWindowRecord(const KLCaptureModel& record)
{
    // Ordinary windows lie at level 0; menus, floating panels and the like have other levels and
    // are not offered.
    if (record.level != 0)
        return false;
    const std::string owner = ns::str::trimWhitespace(record.appName);
    // For these two owners a window without a title, or titled just like the application, is
    // dropped: "Microsoft Word" goes, "Report.docx" stays. Both names are trimmed first, so spaces
    // around them make no difference.
    if (owner == kWordName || owner == kExcelName) {
        const std::string title = ns::str::trimWhitespace(record.windowName);
        if (title.empty() || title == owner)
            return false;
    }
    // Windows of these owners are left out whatever their title or level.
    if (owner == kHelperOwnerName || owner == kCaptureHostName)
        return false;
    // Fully transparent windows are on screen for the system but show the user nothing, so an
    // alpha of 0 is refused while 0.5 passes.
    return !(record.alphaValue < kMinimumAlpha);
}

std::vector<ns::Ref<KXShareSelectWindowModel>> KXShareSelectWindowController::getWindowsModelList() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    std::vector<ns::Ref<KXShareSelectWindowModel>> windows;
    const auto records =
        KLCaptureHelper::getWindowInfo(kKLWindowListOptionOnScreenOnly | kKLWindowListExcludeDesktopElements);
    for (const auto& record : records) {
        // The application's own windows are dropped as well, so the selection window does not
        // offer itself.
        if (!record || !isShareableWindowRecord(*record) || helper->isCurrentProcessWindow(record->windowID))
            continue;
        auto model = KXShareSelectWindowModel::modelWithCaptureModel(record.get());
        model->sharingType = kShareSelectTypeWindow;
        // Counts the kept windows only, which leaves no gaps: if the second of three records is
        // refused, the other two get the orders 0 and 1.
        model->order = static_cast<int64_t>(windows.size());
        // A general icon until captureThumbnail puts the real picture in its place; it stays if
        // the capture fails.
        model->image = ns::Image::named(ns::ImageNameIconViewTemplate);
        windows.push_back(std::move(model));
    }
    return windows;
}

KLShareFileStorageMgr& KXShareSelectWindowController::shareFileStorageMgr()
{
    // Made on first use. cleanUp drops it, so a reference returned here must not be kept beyond
    // that, and a later call makes a new one.
    if (!shareFileStorageMgr_)
        shareFileStorageMgr_ = ns::make<KLShareFileStorageMgr>();
    return *shareFileStorageMgr_;
}

bool KXShareSelectWindowController::isAdvancedTabAvailable() const
{
    KLShareMgr* share = shareMgr();
    if (!share)
        return false;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* video = registry ? registry->videoMgr() : nullptr;
    // The conditions are the same as in advancedModels, so the tab is offered exactly when its
    // list has something to show. Change both together, or the tab opens empty or an item can't be
    // reached.
    const bool camera = share->canShareCamera() && video && video->getCameraCount() >= 1;
    return camera || share->canShareFrame() || share->canShareComputerAudioOnly();
}

bool KXShareSelectWindowController::isFilesTabAvailable()
{
    return shareFileStorageMgr().hasAtLeastOneType();
}

std::vector<ns::Ref<KXShareSelectWindowModel>> KXShareSelectWindowController::advancedModels() const
{
    std::vector<ns::Ref<KXShareSelectWindowModel>> items;
    KLShareMgr* share = shareMgr();
    if (!share)
        return items;
    // The order of these tests is the order of the tiles: frame, computer sound, camera.
    if (share->canShareFrame())
        items.push_back(makeFixedItem(kFrameItem));
    if (share->canShareComputerAudioOnly())
        items.push_back(makeFixedItem(kComputerAudioItem));
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfVideoMgr* video = registry ? registry->videoMgr() : nullptr;
    if (share->canShareCamera() && video && video->getCameraCount() >= 1)
        items.push_back(makeFixedItem(kCameraItem));
    return items;
}

ns::Ref<KXShareSelectWindowModel> KXShareSelectWindowController::fileStorageModel(
    const KLShareFileStorageModel& storage) const
{
    auto model = ns::make<KXShareSelectWindowModel>();
    model->name = storage.name();
    model->image = KXConfImageHelper::getConfImage(storage.imageName());
    // The storage's own kind goes into the model. isSharingObject and the tile's validity both
    // depend on it, as the window and display IDs are not set here.
    model->sharingType = storage.sharingType();
    model->level = std::numeric_limits<int32_t>::min();
    model->order = std::numeric_limits<int32_t>::min();
    return model;
}

std::vector<ns::Ref<KXShareSelectWindowModel>> KXShareSelectWindowController::fileStorageModels()
{
    std::vector<ns::Ref<KXShareSelectWindowModel>> items;
    for (const auto& storage : shareFileStorageMgr().filterSharedFiles())
        if (storage)
            items.push_back(fileStorageModel(*storage));
    return items;
}

void KXShareSelectWindowController::updateSelectModels(int mode)
{
    // Kept for the title, the button and the tabs, which are updated from it afterwards.
    // windowWillClose sets it back to normal.
    supportCenterShareType_ = mode;
    std::vector<ns::Ref<KXShareSelectWindowModel>> items;
    // The application and desktop modes ignore the tab. Otherwise the tab counts only while it is
    // available: with the advanced tab chosen and its last item gone, the basic list is built
    // instead.
    if (mode == kShareSelectModeApplication) {
        items = getWindowsModelList();
    } else if (mode == kShareSelectModeDesktop) {
        items = getScreensModelList();
    } else if (currentShareSelectType_ == kShareSelectTabAdvanced && isAdvancedTabAvailable()) {
        items = advancedModels();
    } else if (currentShareSelectType_ == kShareSelectTabFiles && isFilesTabAvailable()) {
        items = fileStorageModels();
    } else {
        items = getScreensModelList();
        if (!contextAnswers(&IRnxConfContext::IsWhiteboardDisabled))
            items.push_back(makeFixedItem(kWhiteboardItem));
        items.push_back(makeFixedItem(kAirPlayItem));
        if (KXConfHelper::sharedConfHelper()->getSystemVersion() >= kCableMinimumSystem)
            items.push_back(makeFixedItem(kCableItem));
        // One screen, the whiteboard and AirPlay make three items, so an empty tile follows as the
        // fourth. With the cable item there are four already and none is added.
        if (items.size() == kItemsBeforePlaceholder)
            items.push_back(makeFixedItem(kPlaceholderItem));
        for (auto& window : getWindowsModelList())
            items.push_back(std::move(window));
    }
    // Models that left the list are cleaned, while one carried over into the new list must not be.
    // They are compared by reference, so a new model for the same window does not spare the old
    // one.
    for (const auto& old : models_)
        if (old && std::find(items.begin(), items.end(), old) == items.end())
            old->cleanUp();
    // The grid still shows the old items at this point, so callers reload it next. The captures
    // start after the assignment because they take their models from models_.
    models_ = std::move(items);
    asyncCaptureImage();
}

// --- Thumbnails -----------------------------------------------------------------------------------------

ns::Size KXShareSelectWindowController::fitThumbnailSize(ns::Size size)
{
    // Negative, infinite and undefined sides become 0 here and 1 at the end, so the divisions
    // below work with finite numbers.
    double width = std::isfinite(size.width) ? std::max(0.0, size.width) : 0;
    double height = std::isfinite(size.height) ? std::max(0.0, size.height) : 0;
    if (width > kThumbnailWidth || height > kThumbnailHeight) {
        // Windows at least twice as wide as high are fitted by width, the others by height. A 2000
        // x 500 window that is too large gets the full thumbnail width and a quarter of it as
        // height; one of 1000 x 800 gets the full height and 1.25 times that as width, both
        // rounded down. Sizes within both limits are not enlarged.
        if (width >= 2 * height) {
            height = std::floor(height / (width / kThumbnailWidth));
            width = kThumbnailWidth;
        } else {
            width = std::floor(width / (height / kThumbnailHeight));
            height = kThumbnailHeight;
        }
    }
    // Rounding down can take the short side of a very flat window to 0, and an image needs a side
    // of at least 1.
    return {std::max(1.0, width), std::max(1.0, height)};
}

void KXShareSelectWindowController::cancelCaptureOperations()
{
    // The closures share these operations, so the flag reaches them even after the list is
    // cleared. A thumbnail whose turn comes anyway sees it and returns.
    for (const auto& operation : captureBlockArray_)
        operation->cancelled = true;
    captureBlockArray_.clear();
    ns::cancelPerforms(this, kCaptureThumbnail);
}

size_t KXShareSelectWindowController::pendingCaptureOperationCount() const
{
    return static_cast<size_t>(std::count_if(captureBlockArray_.begin(), captureBlockArray_.end(),
                                             [](const auto& operation) { return !operation->finished; }));
}

void KXShareSelectWindowController::asyncCaptureImage()
{
    // A new round replaces the old one, so captures for models no longer listed are not carried
    // out.
    cancelCaptureOperations();
    const bool permitted = isScreenRecordingPermitted();
    // The loop runs over a copy, which stays whole if models_ is replaced meanwhile.
    const auto snapshot = models_;
    for (const auto& model : snapshot) {
        // Without the permission no capture is queued for a window; the error picture takes the
        // place of its icon right away.
        if (model->sharingType == kShareSelectTypeWindow && !permitted) {
            model->image = KXConfImageHelper::getConfImage(kCaptureErrorImage);
            continue;
        }
        auto operation = std::make_shared<CaptureOperation>();
        captureBlockArray_.push_back(operation);
        // With a delay of 0 the capture still waits for the run loop, so the window can come up
        // before the first one starts. The closure owns the model, which stays valid after the
        // list changes, but holds the controller weakly.
        ns::perform(this, kCaptureThumbnail, 0, [weak = ns::weakRef(this), model, operation] {
            if (operation->cancelled)
                return;
            operation->finished = true;
            if (auto self = weak.lock())
                self->captureThumbnail(*model);
        });
    }
}

void KXShareSelectWindowController::captureThumbnail(KXShareSelectWindowModel& model)
{
    // The other kinds are queued too but end here: screens came with their picture from the screen
    // shots, and fixed items have an image of their own.
    if (model.sharingType != kShareSelectTypeWindow)
        return;
    auto shot = KLCaptureHelper::getWindowShot(model.windowID);
    // A window gone meanwhile keeps its icon.
    if (!shot)
        return;
    const ns::Size fitted = fitThumbnailSize(shot->size());
    // The picture is scaled when it is drawn and not now. The handler therefore keeps the
    // full-size shot, which lives as long as this image does.
    model.image = ns::Image::withSize(fitted, false, [shot, fitted](const ns::Rect& destination) {
        if (fitted.width > kDrawableSide && fitted.height > kDrawableSide)
            shot->drawInRect(destination, ns::Rect(), ns::CompositingOperation::SourceOver, 1.0, true,
                             ns::ImageInterpolation::Default);
        return true;
    });
    refreshItemShowing(&model);
}

void KXShareSelectWindowController::refreshItemShowing(const KXShareSelectWindowModel* model)
{
    if (!collectionView_)
        return;
    // Only visible items need this. One that scrolls into view later gets its model, with the new
    // picture, when the grid asks for it.
    for (ns::CollectionViewItem* item : collectionView_->visibleItems()) {
        auto* shareItem = dynamic_cast<KXShareSelectCollectionViewItem*>(item);
        if (shareItem && shareItem->model() == model)
            shareItem->refreshFromModel();
    }
}

// --- Tabs, boxes, title -------------------------------------------------------------------------------------

void KXShareSelectWindowController::updateUI()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // The position is worked out again at each show, so a place the user dragged the window to is
    // not kept.
    window_->setFrameOrigin(helper->calcWindowInitialRect(window_.get()).origin);

    KLShareMgr* share = shareMgr();
    const bool optionsOff = share && share->getShareSettingType() == kShareSettingOptionsOff;
    checkBoxContainer_->setHidden(optionsOff);
    disableVideoShareTextField_->setHidden(!optionsOff);

    const bool advanced = isAdvancedTabAvailable();
    const bool files = isFilesTabAvailable();
    // Translates a segment's index into a tab, and has to be filled in step with labels. With
    // files but no advanced items, segment 1 means files.
    shareSelectTypeArray_ = {kShareSelectTabBasic};
    std::vector<std::string> labels = {localized(kTabBasic)};
    if (advanced) {
        shareSelectTypeArray_.push_back(kShareSelectTabAdvanced);
        labels.push_back(localized(kTabAdvanced));
    }
    if (files) {
        shareSelectTypeArray_.push_back(kShareSelectTabFiles);
        labels.push_back(localized(kTabFiles));
    }
    selectTypeButton_->setSegmentCount(labels.size());
    for (size_t segment = 0; segment < labels.size(); ++segment)
        selectTypeButton_->setLabel(labels[segment], segment);
    selectTypeButton_->layoutSegments();
    const int64_t selected = selectTypeButton_->selectedSegment();
    // The tabs can have become fewer since the last show: with segment 2 selected and only two
    // left, the first one is taken. The list needs no rebuild then, as updateSelectModels falls
    // back to the basic items for a tab that is gone.
    if (selected < 0 || static_cast<size_t>(selected) >= labels.size()) {
        selectTypeButton_->setSelectedSegment(0);
        currentShareSelectType_ = kShareSelectTabBasic;
    }
    // Tabs make sense only in the normal mode, and only with at least one besides the basic one.
    selectTypeButton_->setHidden(supportCenterShareType_ != kShareSelectModeNormal || (!advanced && !files));
}

void KXShareSelectWindowController::updateCheckBox()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
    bool sound = audio && audio->isAudioShareEnabled();
    // The conference's default can tick the box only on the first show of this controller. Later
    // shows follow the audio manager's state alone, so the default does not override a choice made
    // since.
    if (!onceCheckedShareAudioForScreenShare_) {
        onceCheckedShareAudioForScreenShare_ = true;
        sound = sound || contextAnswers(&IRnxConfContext::IsShareComputerSoundOnByDefault);
    }
    audioShareCheckBox_->setState(sound ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
    KXConfSendingSharingController* sending = sendingController();
    const bool video = sending && sending->isVideoShareEnabled();
    videoShareCheckBox_->setState(video ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
    // Outside the normal mode no options are offered, whatever updateUI decided from the share
    // setting.
    if (supportCenterShareType_ != kShareSelectModeNormal)
        checkBoxContainer_->setHidden(true);
}

void KXShareSelectWindowController::updateCheckBoxForSelect()
{
    if (!audioShareCheckBox_)
        return;
    KXShareSelectWindowModel* model = selectedModel();
    // Sharing computer sound alone turns off both boxes. Without a selection they stay enabled, as
    // the Share button is off then anyway.
    const bool enabled = !model || model->sharingType != kShareSelectTypeComputerAudio;
    audioShareCheckBox_->setEnabled(enabled);
    videoShareCheckBox_->setEnabled(enabled);
}

void KXShareSelectWindowController::updateTitle()
{
    const char* title = supportCenterShareType_ == kShareSelectModeDesktop       ? kTitleDesktop
                        : supportCenterShareType_ == kShareSelectModeApplication ? kTitleApplication
                                                                                 : kTitleNormal;
    window_->setTitle(localized(title));
    titleField_->setStringValue(localized(title));
}

void KXShareSelectWindowController::updateOKButtonTitle()
{
    screenShareButton_->setTitle(
        localized(supportCenterShareType_ == kShareSelectModeNormal ? kShareButtonTitle : kConfirmButtonTitle));
}

void KXShareSelectWindowController::updateShareButton()
{
    if (!screenShareButton_)
        return;
    KXShareSelectWindowModel* model = selectedModel();
    // Read back from the button, so updateOKButtonTitle has to run first when the mode changes.
    const std::string title = screenShareButton_->title();
    // The placeholder can be selected in the list but never shared. For a real item the label
    // names the target: title "Share" and window "Notes" give "Share - Notes".
    const bool enabled = model && model->sharingType != kShareSelectTypePlaceholder;
    screenShareButton_->setEnabled(enabled);
    screenShareButton_->setAccessibilityLabel(enabled ? ns::str::formatv("%@ - %@", title, model->name) : title);
}

void KXShareSelectWindowController::selectTypeButtonClick()
{
    auto protect = ns::protect(this);
    if (!selectTypeButton_)
        return;
    const int64_t segment = selectTypeButton_->selectedSegment();
    // The click is dropped when the control and shareSelectTypeArray_ don't match, which would
    // make the segment stand for the wrong tab, when no segment is selected, or when the value is
    // none of the tabs.
    if (selectTypeButton_->segmentCount() != shareSelectTypeArray_.size() || segment < 0 ||
        static_cast<size_t>(segment) >= shareSelectTypeArray_.size() || shareSelectTypeArray_[segment] >= 3)
        return;
    currentShareSelectType_ = shareSelectTypeArray_[segment];
    // In the other modes the tab is remembered, but the list on show does not depend on it and
    // stays.
    if (supportCenterShareType_ != kShareSelectModeNormal)
        return;
    // The same steps as in showSelections: list, reload, selection, then the controls that depend
    // on the selection.
    updateSelectModels(kShareSelectModeNormal);
    collectionView_->reloadData();
    selectFirstItem();
    updateShareButton();
    updateCheckBoxForSelect();
}

void KXShareSelectWindowController::onAudioShareCheckBoxClicked()
{
    // Read when a share starts.
}

void KXShareSelectWindowController::onVideoShareCheckBoxClicked()
{
    // Goes one way only: ticking the video box ticks the sound box, while unticking it leaves the
    // sound as it is. The sound can still be turned off on its own afterwards.
    if (videoShareCheckBox_->state() == ns::ControlStateValue::On)
        audioShareCheckBox_->setState(ns::ControlStateValue::On);
}

// --- Selection ----------------------------------------------------------------------------------------------

long KXShareSelectWindowController::selectedIndex() const
{
    if (!collectionView_)
        return -1;
    const ns::IndexSet selection = collectionView_->selectionIndexes();
    if (selection.count() == 0)
        return -1;
    return static_cast<long>(selection.firstIndex());
}

KXShareSelectWindowModel* KXShareSelectWindowController::selectedModel() const
{
    const long index = selectedIndex();
    // An index beyond the list can occur between a change of models_ and the grid's reload. The
    // pointer returned is borrowed from models_ and ends with the next rebuild unless someone else
    // holds the model.
    if (index < 0 || static_cast<size_t>(index) >= models_.size())
        return nullptr;
    return models_[static_cast<size_t>(index)].get();
}

bool KXShareSelectWindowController::isSharingObject(const KXShareSelectWindowModel* model) const
{
    if (!model)
        return false;
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Sound alone is reported apart from the other shares, so it is tested before the check that a
    // share is being sent at all.
    if (helper->isSendingComputerAudio() && model->sharingType == kShareSelectTypeComputerAudio)
        return true;
    KXConfSendingSharingController* sending = sendingController();
    if (!helper->isSendingSharing() || !sending)
        return false;
    const uint32_t window = sending->sharedWindowId();
    const uint32_t display = sending->sharedDisplayId();
    const int64_t type = sending->getShareType();
    // A share without a window or display can be told only by a fixed kind. For other kinds, zero
    // IDs identify nothing, and items whose own IDs are 0 must not match them.
    if (window == 0 && display == 0 && !isFixedKind(type))
        return false;
    // All three have to agree: a shared window 42 matches the item with that window ID, no display
    // and the same kind. Fixed items match with both IDs 0.
    if (model->windowID == window && model->displayID == display && model->sharingType == type)
        return true;
    // A file storage item is made without a window ID, though a window is being shared for it.
    // Here the kind alone has to decide.
    return window != 0 && KLShareFileStorageMgr::containShareType(type) && model->sharingType == type;
}

size_t KXShareSelectWindowController::numberOfItemsInSection(ns::CollectionView*, size_t)
{
    return models_.size();
}

ns::Ref<ns::CollectionViewItem> KXShareSelectWindowController::itemForRepresentedObjectAtIndexPath(
    ns::CollectionView* view, const ns::IndexPath& path)
{
    // The grid may ask with an index from before the list shrank; it then gets no item.
    if (!view || path.item() >= models_.size())
        return nullptr;
    auto made = view->makeItemWithIdentifier(kShareSelectItemIdentifier, path);
    auto item = std::dynamic_pointer_cast<KXShareSelectCollectionViewItem>(made);
    // Also covers an item of another class under this identifier. The new one gets the identifier
    // as well, so that it can be reused like the others.
    if (!item) {
        item = ns::make<KXShareSelectCollectionViewItem>();
        item->setReuseIdentifier(kShareSelectItemIdentifier);
    }
    const auto& model = models_[path.item()];
    // Items are reused, so everything from here on is set for each model, even to an empty value;
    // what is skipped would show the previous model's state.
    item->setRepresentedObject(ns::Value(ns::Ref<ns::Object>(model)));
    auto* tile = dynamic_cast<KXShareSelectView*>(item->view());
    if (!tile)
        return item;
    // The tile reaches its model through this link. Until it is set, model() is null and no help
    // icon appears.
    tile->collectionViewItem = ns::weakRef(item.get());
    tile->collectionView = ns::weakRef(collectionView_.get());
    tile->imageView = ns::weakRef(dynamic_cast<ns::ImageView*>(tile->viewWithTag(kShareSelectImageViewTag)));
    tile->nameField = ns::weakRef(dynamic_cast<ns::TextField*>(tile->viewWithTag(kShareSelectNameFieldTag)));
    // Names of screens get one blue in light and dark appearance; other names follow the
    // appearance.
    tile->normalTitleColor =
        model->displayID != 0 ? KLHexColor(kScreenTitleColour, kScreenTitleColour) : KLHexColor(KXShareSelectView::kTitleLight, KXShareSelectView::kTitleDark);
    // The placeholder meets none of these conditions, so its tile takes no hover and no clicks.
    tile->isValid = model->displayID != 0 || model->windowID != 0 || isFixedKind(model->sharingType) ||
                    KLShareFileStorageMgr::containShareType(model->sharingType);
    item->sharingType = model->sharingType;
    // Only window names show as a tool tip; the empty string removes one left over from an earlier
    // use of the tile.
    tile->setToolTip(model->sharingType == kShareSelectTypeWindow ? model->name : std::string());
    tile->applyTitleColor();
    tile->setNeedsDisplay(true);
    return item;
}

void KXShareSelectWindowController::didSelectItemsAtIndexPaths(ns::CollectionView*, const ns::IndexPathSet&)
{
    collectionViewSelectedItemDidChange(collectionView_.get());
}

void KXShareSelectWindowController::didDeselectItemsAtIndexPaths(ns::CollectionView*, const ns::IndexPathSet&)
{
    collectionViewSelectedItemDidChange(collectionView_.get());
}

void KXShareSelectWindowController::collectionViewSelectedItemDidChange(KXShareSelectCollectionView*)
{
    updateShareButton();
    updateCheckBoxForSelect();
    // Changing the selection from one tile to another can report both a deselection and a
    // selection. Each report starts the wait of 0.1 seconds again, so the highlight moves once,
    // after the last one.
    ns::cancelPerforms(this, kUpdatePaddingWindow);
    ns::perform(this, kUpdatePaddingWindow, kSelectionHighlightDelay, [weak = ns::weakRef(this)] {
        if (auto self = weak.lock())
            self->updatePaddingWindow();
    });
}

void KXShareSelectWindowController::collectionViewItemSelectionDidChange(KXShareSelectCollectionView*)
{
    // The highlight is left alone here; only the button follows this callback.
    updateShareButton();
}

void KXShareSelectWindowController::collectionViewStartShareSelectedItem(KXShareSelectCollectionView*)
{
    onScreenShare();
}

// --- Starting and closing ----------------------------------------------------------------------------------

void KXShareSelectWindowController::startScreenShareGlider()
{
    auto protect = ns::protect(this);
    // Starts AirPlay without the selection window: a new AirPlay model goes the same way as one
    // picked from the grid.
    startScreenShareWithModel(makeFixedItem(kAirPlayItem));
}

void KXShareSelectWindowController::onStandardCloseButtonClicked()
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // For a direct share client that is not sending yet, closing this window means leaving the
    // conference, and no confirmation is asked. While its share is running, the window just closes
    // like for anyone else.
    if (contextAnswers(&IRnxConfContext::IsDirectShareClient) && !helper->isSendingSharing()) {
        // The window and its overlays go before the conference is left, so none of them stays on
        // screen while that happens.
        close();
        if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
            loader->leaveConfWithoutConfirm();
        return;
    }
    if (auto share = ns::protect(shareMgr()))
        share->setAutoShareControllerId(0);
    close();
}

bool KXShareSelectWindowController::windowShouldClose(ns::Window*)
{
    if (auto registry = ns::protect(KXConfUIMgr::sharedUIMgr()))
        registry->cancelSelectingSharing();
    return true;
}

void KXShareSelectWindowController::windowWillClose(ns::Window*)
{
    // Later tab clicks and updates read this, so a mode requested once must not outlive its
    // window.
    supportCenterShareType_ = kShareSelectModeNormal;
    isDuringFileStorageSharing_ = false;
    cancelCaptureOperations();
    // The overlays stand for this window's tiles.
    closePaddingWindow();
    closeNumberWindow();
}

// --- Screen highlight and badges ---------------------------------------------------------------------------

size_t KXShareSelectWindowController::screenItemCount() const
{
    // The screen list holds one item per screen; counting them needs no
    // pictures.
    return ns::Screen::screens().size();
}

void KXShareSelectWindowController::updatePaddingWindow()
{
    // This runs after a delay, and the window may have been closed in the meantime.
    if (!isWindowShowing())
        return;
    // Done before the selection is looked at, so choosing a window or nothing at all also removes
    // the frame from the last screen.
    closePaddingWindow();
    const long index = selectedIndex();
    if (index < 0 || static_cast<size_t>(index) >= models_.size())
        return;
    auto model = models_[static_cast<size_t>(index)];
    // Taken from the display each time, because its place and size may have changed since the list
    // was made.
    model->frame = KLCaptureHelper::cgRect2NSRect(KLCaptureHelper::displayBounds(model->displayID));
    showPaddingWindow(model.get());
}

void KXShareSelectWindowController::showPaddingWindow(KXShareSelectWindowModel* model)
{
    // Only a screen with a real area gets a frame, and only if there are two or more to tell
    // apart.
    if (!model || model->modelType != kKLCaptureModelTypeScreen || model->frame.size.width <= 0 ||
        model->frame.size.height <= 0 || screenItemCount() < 2)
        return;
    auto protect = ns::protect(this);
    if (paddingWindow_) {
        paddingWindow_->setTitle(model->name);
        // An unchanged frame can come to the front at once. After a move the window follows 0.1
        // seconds later, and an earlier wait is cancelled so that only the newest one counts.
        if (paddingWindow_->frame() == model->frame) {
            paddingWindow_->orderFront();
        } else {
            paddingWindow_->setFrame(model->frame, true);
            ns::cancelPerforms(this, kOrderPaddingWindowFront);
            ns::perform(this, kOrderPaddingWindowFront, kPaddingOrderDelay, [weak = ns::weakRef(this)] {
                if (auto self = weak.lock())
                    self->orderPaddingWindowFront();
            });
        }
    } else {
        paddingWindow_ = ns::make<KLSharePaddingWindow>(model->frame);
        // One above the shielding level, so that other windows don't cover the frame.
        paddingWindow_->setLevel(ns::WindowLevel::Shielding + 1);
        paddingWindow_->setTitle(model->name);
        paddingWindow_->setAcceptsMouseMovedEvents(false);
        ns::View* content = paddingWindow_->contentView();
        auto frameView = ns::make<KLSharePaddingView>(content->bounds());
        frameView->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
        frameView->setWantsLayer(true);
        // Has to stay the first subview: the animation below and closePaddingWindow both find it
        // by that place.
        content->addSubview(frameView);
        paddingWindow_->orderFront();
    }
    const auto subviews = paddingWindow_->contentView()->subviews();
    if (subviews.empty() || !subviews.front()->layer())
        return;
    auto pulse = ca::KeyframeAnimation::withKeyPath("opacity");
    // Fades from full to a tenth and back within 3 seconds, without end. Adding it again under the
    // same key replaces the running animation, so pulses don't pile up.
    pulse->setValues(ns::Array{1.0, 0.1, 1.0});
    pulse->setDuration(kOpacityAnimationDuration);
    pulse->setRepeatCount(std::numeric_limits<double>::infinity());
    subviews.front()->layer()->addAnimation(pulse, kOpacityAnimationKey);
}

void KXShareSelectWindowController::orderPaddingWindowFront()
{
    if (paddingWindow_)
        paddingWindow_->orderFront();
}

void KXShareSelectWindowController::closePaddingWindow()
{
    // Has to happen even without a visible window: a waiting perform would otherwise bring the
    // closed frame back to the front.
    ns::cancelPerforms(this, kOrderPaddingWindowFront);
    if (!paddingWindow_)
        return;
    const auto subviews = paddingWindow_->contentView()->subviews();
    if (!subviews.empty() && subviews.front()->layer())
        subviews.front()->layer()->removeAllAnimations();
    // The window is closed but kept, and showPaddingWindow uses it again; only cleanUp lets it go.
    if (paddingWindow_->isVisible())
        paddingWindow_->close();
}

void KXShareSelectWindowController::showNumberWindow()
{
    const auto screens = KLCaptureHelper::getScreenInfo();
    // Numbers help only to tell screens apart. Both lists have to show at least two, as the badges
    // are placed from the first while the second is the system's present view.
    if (screens.size() < 2 || ns::Screen::screens().size() < 2)
        return;
    // Badges are kept and only the missing ones are made. The number is the index plus one: with
    // two present, the next one reads "3".
    while (screenNumberArray_.size() < screens.size()) {
        auto badge = ns::make<KLSharePaddingWindow>(ns::Rect(0, 0, kBadgeSize, kBadgeSize));
        badge->setLevel(kBadgeLevel);
        const std::string number = ns::str::formatv("%ld", static_cast<long>(screenNumberArray_.size() + 1));
        badge->setTitle(number);
        ns::View* content = badge->contentView();
        auto numberView = ns::make<KLShareNumberView>(content->bounds());
        numberView->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
        numberView->setNumber(number);
        content->addSubview(numberView);
        screenNumberArray_.push_back(std::move(badge));
    }
    // All badges go first, since after a screen is removed there are more of them than screens,
    // and the loop below would leave the surplus standing.
    closeNumberWindow();
    for (size_t i = 0; i < screens.size(); ++i) {
        const ns::Rect screen = screens[i]->frame;
        // The offset runs from the screen's upper edge to the badge's lower one: on a 1920 x 1080
        // screen at the origin the badge sits at (30, 930) and ends at 1050, which leaves 30 above
        // it as on the left.
        const ns::Rect badgeFrame(screen.origin.x + kBadgeInset, screen.origin.y + screen.size.height - kBadgeTopOffset,
                                  kBadgeSize, kBadgeSize);
        screenNumberArray_[i]->setFrame(badgeFrame, true);
        screenNumberArray_[i]->orderFront();
    }
}

void KXShareSelectWindowController::closeNumberWindow()
{
    for (const auto& badge : screenNumberArray_)
        if (badge->isVisible())
            badge->close();
}

void KXShareSelectWindowController::screenResolutionDidChanged()
{
    if (!isWindowShowing())
        return;
    auto protect = ns::protect(this);
    // With several screens the frame and badges are placed anew from the current bounds; with a
    // single one left there is nothing to tell apart, and both go.
    if (ns::Screen::screens().size() > 1) {
        updatePaddingWindow();
        showNumberWindow();
        return;
    }
    closePaddingWindow();
    closeNumberWindow();
}

// --- Clean-up ----------------------------------------------------------------------------------------------------

void KXShareSelectWindowController::cleanUp()
{
    auto protect = ns::protect(this);
    // The wait for the virtual audio device ends with the window.
    KLTimerMgr::removeTimerWithTarget(this);
    // Takes back all delayed work of this object at once, whatever its name, before the things it
    // uses are taken apart.
    ns::cancelPerforms(this);
    if (window_)
        removeNSScrollViewMirrorViewFromNSWindow(window_.get());
    // The popover is shared by all tiles and lives outside the window, so releasing the window
    // would not remove it.
    KXShareSelectView::closeHelpTip();
    if (window_) {
        // The delegate goes first, so that windowWillClose does not run in the middle of the
        // clean-up; close() takes down the overlays itself.
        window_->setDelegate(nullptr);
        close();
    }
    cancelCaptureOperations();
    // The controls may still be held elsewhere for a while; without a handler, a late click on
    // them does nothing.
    if (screenShareButton_)
        screenShareButton_->setActionHandler({});
    if (audioShareCheckBox_)
        audioShareCheckBox_->setActionHandler({});
    if (videoShareCheckBox_)
        videoShareCheckBox_->setActionHandler({});
    for (const auto& model : models_)
        if (model)
            model->cleanUp();
    models_.clear();
    shareSelectTypeArray_.clear();
    if (collectionView_) {
        // The grid's links back to this controller are cut before its items are cleaned, so it
        // can't ask for models from the list just emptied.
        collectionView_->setMgrDelegate(nullptr);
        collectionView_->setDataSource(nullptr);
        for (ns::CollectionViewItem* item : collectionView_->visibleItems())
            if (auto* shareItem = dynamic_cast<KXShareSelectCollectionViewItem*>(item))
                shareItem->cleanUp();
        collectionView_->cleanUp();
    }
    if (selectTypeButton_)
        selectTypeButton_->setActionHandler({});
    // close() has done this already if there was a window. The badges, like the frame below, are
    // checked again for the case that there was none, and only then released.
    for (const auto& badge : screenNumberArray_)
        if (badge->isVisible())
            badge->close();
    screenNumberArray_.clear();
    ns::cancelPerforms(this, kOrderPaddingWindowFront);
    if (paddingWindow_ && paddingWindow_->isVisible())
        paddingWindow_->close();
    paddingWindow_ = nullptr;
    shareFileStorageMgr_ = nullptr;
    fileStorageItem_ = nullptr;
}
