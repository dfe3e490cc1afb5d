/*
 * Runs the Home pane: it builds the action buttons, the side pane and the update banner in code,
 * then keeps their faces, places and enabled states in step with the call status. loadView()
 * builds and wires the view; after that, listeners and button handlers come back through weak
 * references to this object. A status change goes through updateButtonsByStatus(), which looks up
 * a row of settings and then refits the labels. cleanUp() undoes the registrations and delegates,
 * and the destructor calls it too.
 */
#include "home/KLHomeMgr.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTUIApi.h"
#include "frame/KLPTUIMgr.h"
#include "frame/KXLoader.h"
#include "home/KLBackgroundImageView.h"
#include "home/KLDirectShareMgr.h"
#include "home/KLHomeButton.h"
#include "home/KLHomeUpcomingViewController.h"
#include "home/KLHomeView.h"
#include "home/KLPTMeetingManager.h"
#include "home/KLShareScreenPreferenceMenu.h"
#include "home/KLStartMeetingHelper.h"
#include "main_window/KLBannerItem.h"
#include "main_window/KLMainTabsMgr.h"
#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLCustomBorderView.h"
#include "settings/KLSettingMgr.h"
#include "updates/KLCheckUpdateManager.h"
#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLTouchBarSupport.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ca/Layer.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageNames.h"
#include "ns/NotificationCenter.h"
#include "ns/TextField.h"
#include "ns/Window.h"
#include "tb/CustomTouchBarItem.h"
#include "tb/TouchBarItem.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The Home view as the interface file lays it out.
const ns::Rect kHomeViewFrame(0, 0, 880, 560);
constexpr double kHomeContainerWidth = 300;
constexpr double kHomeContainerHeight = 440;
constexpr double kHomePaneWidth = 360;
constexpr double kHomePaneHeight = 440;
constexpr double kHomeUpcomingHeight = 170;
constexpr double kHomeButtonSide = 60;
constexpr double kHomeLabelWidth = 112;
constexpr double kHomeLabelHeight = 17;
constexpr double kHomeArrowWidth = 16;
constexpr double kHomeArrowHeight = 24;
constexpr double kHomeSettingSide = 24;
constexpr double kNewVersionBannerHeight = 36;
constexpr uint64_t kNewVersionBannerPriority = 10;

// Where the grid puts an item inside the buttons container.
struct HomeGridPlace {
    ns::Point withRoomDevice;
    ns::Point without;
};
// Each pair keeps its x and changes just its y: without the room-device row the upper group comes
// down by 82 (Join from 368 to 286) and the lower one by 85 (Schedule from 200 to 115). A label or
// arrow must move by the same amount as its button, or the group comes apart.
constexpr HomeGridPlace kHomeWrapPlace{{6, 311}, {6, 229}};
constexpr HomeGridPlace kJoinPlace{{181, 368}, {181, 286}};
constexpr HomeGridPlace kJoinLabelPlace{{155, 335}, {155, 253}};
constexpr HomeGridPlace kSchedulePlace{{31, 200}, {31, 115}};
constexpr HomeGridPlace kScheduleLabelPlace{{5, 167}, {5, 82}};
constexpr HomeGridPlace kSharePlace{{181, 200}, {181, 115}};
constexpr HomeGridPlace kShareLabelPlace{{155, 167}, {155, 82}};
constexpr HomeGridPlace kShareArrowPlace{{260, 162}, {260, 77}};

// The New Meeting group inside its wrap view.
const ns::Rect kHomeWrapFrame(0, 0, 150, 117);
// These are relative to the wrap view, whose own place is added: 6 + 25 and 311 + 57 put the
// button at (31, 368), level with Join and in line with Schedule below. The label lands at (5,
// 335) in the same way, so a change here or in kHomeWrapPlace shifts the alignment with the rest
// of the grid.
const ns::Rect kStartButtonInWrap(25, 57, kHomeButtonSide, kHomeButtonSide);
const ns::Rect kStartLabelInWrap(-1, 24, kHomeLabelWidth, kHomeLabelHeight);
const ns::Rect kStartArrowInWrap(111, 19, kHomeArrowWidth, kHomeArrowHeight);
// Call a Room Device keeps the place the interface file gives it.
constexpr ns::Point kCallSipPlace(31, 40);
constexpr ns::Point kCallSipLabelPlace(5, 7);

constexpr int64_t kHomeStatusIdle = 0;
constexpr int64_t kHomeStatusStarting = 1;
constexpr int64_t kHomeStatusInMeeting = 2;

// What a call status does to the buttons; an empty field leaves that
// state as it is.
struct HomeStatusRow {
    std::optional<bool> startEnabled;
    bool startArrowHidden = false;
    bool scheduleByWebService = false;
    std::optional<bool> shareEnabled;
    bool shareArrowHidden = false;
};

// Turns a status into settings without touching a view. In a meeting the share button is enabled
// just while presenting, when it serves to stop the share. Its arrow then shows only if presenting
// is true and presentingInMeeting is false; when not presenting, the button is disabled and the
// arrow hidden.
HomeStatusRow homeStatusRow(int64_t status, bool presenting, bool presentingInMeeting)
{
    switch (status) {
    case kHomeStatusInMeeting:
        return {true, true, false, presenting, presenting ? presentingInMeeting : true};
    case kHomeStatusIdle:
        return {true, false, true, true, false};
    case kHomeStatusStarting:
        return {false, false, false, false, true};
    // A status outside the three known ones leaves the start, schedule and share buttons enabled
    // or disabled as they were, but still shows both arrows.
    default:
        return {std::nullopt, false, false, std::nullopt, false};
    }
}

std::string homeText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

ns::Ref<ns::TextField> makeHomeLabel(const std::string& identifier, const std::string& text, ns::Point origin)
{
    auto label = ns::TextField::labelWithString(text);
    label->setIdentifier(identifier);
    label->setFont(ns::Font::systemFont(12));
    label->setAlignment(ns::TextAlignment::Center);
    label->setTextColor(klContentDesTextColor());
    label->setFrame(ns::Rect(origin.x, origin.y, kHomeLabelWidth, kHomeLabelHeight));
    return label;
}

void moveHomeItem(ns::View* view, const HomeGridPlace& place, bool withRoomDevice)
{
    if (view)
        view->setFrameOrigin(withRoomDevice ? place.withRoomDevice : place.without);
}

// Sizes a label to fit, at most maxWidth wide, centred on the button
// (its height and vertical place kept).
void fitHomeLabel(ns::TextField* label, const ns::View* button, double maxWidth)
{
    if (!label || !button)
        return;
    // sizeToFit() may change the whole size, so the height and y are saved first. With a button at
    // x 25 and 60 wide the centre is 55: a label that fits in 80 starts at 15 and ends at 95.
    // Label and button must share a superview, since their frames are compared directly.
    const double y = label->frame().origin.y;
    const double height = label->frame().size.height;
    label->sizeToFit();
    const double width = std::min(label->frame().size.width, maxWidth);
    label->setFrame(ns::Rect(ns::midX(button->frame()) - width / 2, y, width, height));
}

void placeArrowAfterLabel(ns::View* arrow, const ns::TextField* label)
{
    // Reads the label's right edge, so the label has to be fitted first; the arrow keeps its own
    // y.
    if (arrow && label)
        arrow->setFrameOrigin(ns::Point(ns::maxX(label->frame()), arrow->frame().origin.y));
}

void centreHorizontallyInSuperview(ns::View* view)
{
    ns::View* super = view ? view->superview() : nullptr;
    if (!super)
        return;
    // In the 300-wide container a 60-wide button lands at x 120. The y stays as it was.
    view->setFrameOrigin(
        ns::Point((super->frame().size.width - view->frame().size.width) / 2, view->frame().origin.y));
}

KXPTUtilHelper* homeUtil()
{
    return KXPTUtilHelper::sharedHelper();
}

int64_t currentHomeCallStatus()
{
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // Without a helper the status counts as idle, so the pane offers a new meeting.
    return helper ? static_cast<int64_t>(helper->getCallStatus()) : kHomeStatusIdle;
}

} // namespace

KLHomeMgr::KLHomeMgr() = default;

KLHomeMgr::~KLHomeMgr()
{
    // cleanUp() returns early when isCleaned() holds, so an earlier call by hand is not repeated
    // here.
    cleanUp();
}

// --- Loading --------------------------------------------------------------------------------------

ns::Ref<ns::View> KLHomeMgr::loadView()
{
    auto view = ns::make<KLHomeView>(kHomeViewFrame);
    view->setIdentifier("homeView");
    view->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    // The pieces must exist before viewDidLoad(), which uses the buttons, the panes and
    // bannerItem_ without null checks.
    buildButtons(view.get());
    buildExpandView(view.get());
    buildBannerItem();
    setView(view);
    viewDidLoad();
    // Connected last: the layout follows resizes from now on.
    view->setViewController(this);
    // One layout by hand, since the view was not yet connected when it got its size.
    viewFrameChanged(view.get());
    return view;
}

ns::Ref<KLHomeButton> KLHomeMgr::makeHomeButton(const char* identifier, ns::Rect frame, int tag,
                                                void (KLHomeMgr::*action)(ns::Object*))
{
    auto button = ns::make<KLHomeButton>(frame);
    auto cell = ns::make<KLAccessibilityButtonCell>();
    cell->setBordered(false);
    // The cell asks this object about accessibility, so cleanUp() has to take the delegate back
    // before the manager goes away.
    cell->setDelegate(this);
    button->setCell(cell);
    button->setIdentifier(identifier);
    button->setBordered(false);
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    // Tags run from 1 to 5 and are more than marks:
    // cellAccessibilityAdjustedFrameInScreenCoordinate() turns them into a horizontal slot, so a
    // new button needs a number of its own.
    button->setTag(tag);
    // The lift needs a layer of its own.
    button->setWantsLayer(true);
    // The manager holds the button and the button holds the handler, so a strong reference here
    // would form a cycle. weak_from_this() is empty until a shared pointer owns the manager, which
    // means loadView() must not run from the constructor, or the buttons would do nothing. The
    // locked self keeps the manager alive while the action runs.
    ns::Weak<ns::Object> weak = weak_from_this();
    button->setActionHandler([weak, action](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLHomeMgr>(weak.lock()))
            ((*self).*action)(sender);
    });
    return button;
}

ns::Ref<KLButton> KLHomeMgr::makeArrowButton(const char* identifier, ns::Rect frame,
                                             void (KLHomeMgr::*action)(ns::Object*))
{
    auto arrow = ns::make<KLButton>(frame);
    arrow->setIdentifier(identifier);
    arrow->setBordered(true);
    // A square bezel leaves the narrow arrow room for its image; a push
    // button's padding would take all of it.
    arrow->setBezelStyle(ns::BezelStyle::TexturedSquare);
    arrow->setImagePosition(ns::CellImagePosition::ImageOnly);
    arrow->setImage(KXBundleHelper::getImageByName("NewUI_Drop_Down"));
    ns::Weak<ns::Object> weak = weak_from_this();
    arrow->setActionHandler([weak, action](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLHomeMgr>(weak.lock()))
            ((*self).*action)(sender);
    });
    return arrow;
}

void KLHomeMgr::buildButtons(ns::View* view)
{
    viewButtonsContainer_ = ns::make<ns::View>(ns::Rect(16, 60, kHomeContainerWidth, kHomeContainerHeight));
    viewButtonsContainer_->setIdentifier("viewButtonsContainer");
    view->addSubview(viewButtonsContainer_);
    ns::View* container = viewButtonsContainer_.get();

    // Items start at their places for the room-device layout; updateButtonCount() picks the right
    // set later. The new-meeting button, label and arrow share a wrap view so that one origin
    // moves all three.
    startMeetingWrapView_ = ns::make<ns::View>(ns::Rect(kHomeWrapPlace.withRoomDevice, kHomeWrapFrame.size));
    startMeetingWrapView_->setIdentifier("startMeetingWrapView");
    container->addSubview(startMeetingWrapView_);
    startMeetingButton_ = makeHomeButton("startMeetingButton", kStartButtonInWrap, 1, &KLHomeMgr::onStartMeeting);
    startMeetingWrapView_->addSubview(startMeetingButton_);
    startMeetingTextField_ = makeHomeLabel("startMeetingTextField", homeText("LN_Home_NewMeeting_NewIM"),
                                           kStartLabelInWrap.origin);
    startMeetingWrapView_->addSubview(startMeetingTextField_);
    meetingSettingTextButton_ =
        makeArrowButton("meetingSettingTextButton", kStartArrowInWrap, &KLHomeMgr::onMeetingSetting);
    startMeetingWrapView_->addSubview(meetingSettingTextButton_);

    auto square = [](ns::Point origin) { return ns::Rect(origin.x, origin.y, kHomeButtonSide, kHomeButtonSide); };
    joinMeetingButton_ = makeHomeButton("joinMeetingButton", square(kJoinPlace.withRoomDevice), 2,
                                        &KLHomeMgr::onJoinMeeting);
    container->addSubview(joinMeetingButton_);
    joinMeetingTextField_ = makeHomeLabel("joinMeetingTextField", homeText("Join"), kJoinLabelPlace.withRoomDevice);
    container->addSubview(joinMeetingTextField_);
    scheduleButton_ = makeHomeButton("scheduleButton", square(kSchedulePlace.withRoomDevice), 3,
                                     &KLHomeMgr::onScheduleMeeting);
    container->addSubview(scheduleButton_);
    scheduleTextField_ = makeHomeLabel("scheduleTextField", homeText("Schedule"), kScheduleLabelPlace.withRoomDevice);
    container->addSubview(scheduleTextField_);
    shareScreenButton_ = makeHomeButton("shareScreenButton", square(kSharePlace.withRoomDevice), 4,
                                        &KLHomeMgr::onShareScreen);
    container->addSubview(shareScreenButton_);
    shareScreenTextField_ =
        makeHomeLabel("shareScreenTextField", homeText("Share Screen"), kShareLabelPlace.withRoomDevice);
    container->addSubview(shareScreenTextField_);
    shareScreenSettingButton_ =
        makeArrowButton("shareScreenSettingButton",
                        ns::Rect(kShareArrowPlace.withRoomDevice, ns::Size(kHomeArrowWidth, kHomeArrowHeight)),
                        &KLHomeMgr::onScreenShareSetting);
    container->addSubview(shareScreenSettingButton_);
    callSipButton_ = makeHomeButton("callSipButton", square(kCallSipPlace), 5, &KLHomeMgr::onCallSip);
    container->addSubview(callSipButton_);
    callSipTextField_ = makeHomeLabel("callSipTextField", homeText("LN_Call_Room_Device_71388"), kCallSipLabelPlace);
    container->addSubview(callSipTextField_);

    // The gear sits in the container's corner, at 300 - 24 = 276 and 440 - 24 = 416. It is not
    // part of the grid, so updateButtonCount() leaves it alone.
    settingButton_ = ns::make<KLButton>(ns::Rect(kHomeContainerWidth - kHomeSettingSide,
                                                 kHomeContainerHeight - kHomeSettingSide, kHomeSettingSide,
                                                 kHomeSettingSide));
    settingButton_->setIdentifier("settingButton");
    ns::Weak<ns::Object> weak = weak_from_this();
    settingButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLHomeMgr>(weak.lock()))
            self->onSetting(sender);
    });
    container->addSubview(settingButton_);
}

void KLHomeMgr::buildExpandView(ns::View* view)
{
    // The starting x of 348 leaves 32 points after the buttons, which end at 316;
    // viewFrameChanged() works out the real one. Inside, the upcoming panel takes 170 of the 440
    // points of height and the image view gets the other 270.
    expandView_ = ns::make<KLBaseView>(ns::Rect(kHomeContainerWidth + 48, 60, kHomePaneWidth, kHomePaneHeight));
    expandView_->setIdentifier("expandView");
    expandView_->setWantsLayer(true);
    view->addSubview(expandView_);
    upcomingViewContainer_ = ns::make<KLCustomBorderView>(ns::Rect(0, 0, kHomePaneWidth, kHomeUpcomingHeight));
    upcomingViewContainer_->setIdentifier("upcomingViewContainer");
    expandView_->addSubview(upcomingViewContainer_);
    imageView_ = ns::make<KLBackgroundImageView>(
        ns::Rect(0, kHomeUpcomingHeight, kHomePaneWidth, kHomePaneHeight - kHomeUpcomingHeight));
    imageView_->setIdentifier("imageView");
    imageView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    expandView_->addSubview(imageView_);
    // Called by hand, because a view made in code is not woken by a nib loader.
    imageView_->awakeFromNib();
}

void KLHomeMgr::buildBannerItem()
{
    auto content = ns::make<KLBaseView>(ns::Rect(0, 0, 600, kNewVersionBannerHeight));
    content->setIdentifier("newVersionBanner");
    content->setBackgroundColor(NSColorFromHexWithAlpha(0xE5F0FD, 1.0));
    auto text = ns::TextField::labelWithString(homeText("A new version is available."));
    text->setIdentifier("newVersionBannerText");
    text->setFont(ns::Font::systemFont(13));
    text->setFrame(ns::Rect(16, 9, 300, 18));
    content->addSubview(text);
    auto update = ns::Button::buttonWithTitle(homeText("Update"));
    update->setIdentifier("newVersionBannerUpdateButton");
    update->setFrameOrigin(ns::Point(324, 5));
    ns::Weak<ns::Object> weak = weak_from_this();
    update->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLHomeMgr>(weak.lock()))
            self->onUpdate(sender);
    });
    content->addSubview(update);
    bannerItem_ = KLBannerItem::itemWithContentView(content, kNewVersionBannerPriority);
}

void KLHomeMgr::viewDidLoad()
{
    // 1. The buttons' hover shadow may reach past their container.
    viewButtonsContainer_->setWantsLayer(true);
    if (ca::Layer* layer = viewButtonsContainer_->layer())
        layer->setMasksToBounds(false);

    // 2. The new-version banner: only on Home, only once a new version is known.
    bannerItem_->setAvailable([](unsigned tabType, bool) {
        KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance();
        return tabType == kType && updates && updates->isNewVersionAvailable();
    });
    if (KLMainTabsMgr* tabs = mainTabsMgr())
        tabs->addBannerItem(bannerItem_);

    // 3. Faces and accessibility texts.
    startMeetingButton_->setImage(KXBundleHelper::getImageByName("NewUI_Video on"));
    startMeetingButton_->setAccessibilityLabel(homeText("Start New Meeting"));
    meetingSettingTextButton_->setAccessibilityLabel(homeText("Start New Meeting Options"));
    joinMeetingButton_->setImage(KXBundleHelper::getImageByName("NewUI_Join"));
    joinMeetingButton_->setAccessibilityLabel(homeText("Join Meeting"));
    scheduleButton_->setImage(KXBundleHelper::getImageByName("NewUI_Schedule"));
    scheduleButton_->setAccessibilityLabel(homeText("Schedule Meeting"));
    shareScreenButton_->setImage(KXBundleHelper::getImageByName("NewUI_Share"));
    // The spoken text follows the visible label, which updateButtonsByStatus() switches between
    // sharing and stopping. Once the label is gone, the weak reference gives an empty text.
    ns::Weak<ns::TextField> shareLabel = shareScreenTextField_;
    shareScreenButton_->setAccessibilityLabelBlock([shareLabel]() {
        auto label = shareLabel.lock();
        return label ? label->stringValue() : std::string();
    });
    shareScreenSettingButton_->setAccessibilityLabel(homeText("Share Screen Options"));
    callSipButton_->setImage(KXBundleHelper::getImageByName("NewUI_Call_SIP"));
    callSipButton_->setAccessibilityLabel(homeText("LN_Call_Room_Device_71388"));
    ns::Ref<ns::Image> gear = KXBundleHelper::getImageByName("NewUI_Setting");
    settingButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
    settingButton_->setImageScaling(ns::ImageScaling::None);
    settingButton_->setBordered(true);
    settingButton_->setImage(gear);
    // Without the picture there is nothing to tint, so the hover and pressed pictures are left
    // unset.
    if (gear) {
        settingButton_->setHoverImage(gear->tinted(kl_color::klBlue()));
        settingButton_->setPressImage(gear->tinted(kl_color::klDark()));
    }
    const std::string settings = homeText("Settings");
    settingButton_->setAccessibilityLabel(settings);
    settingButton_->setToolTip(settings);

    // 4. The upcoming-meeting panel inside its container.
    upcomingViewController_ = ns::make<KLHomeUpcomingViewController>();
    upcomingViewController_->view()->setFrame(upcomingViewContainer_->bounds());
    // Both references are weak: the controller may keep this callback, and a strong reference to
    // the panel would then hold it alive through itself. If either side is gone, the view is not
    // inserted.
    ns::Weak<KLCustomBorderView> container = upcomingViewContainer_;
    ns::Weak<KLHomeUpcomingViewController> panel = upcomingViewController_;
    upcomingViewController_->viewAppear([container, panel]() {
        auto into = container.lock();
        auto controller = panel.lock();
        if (into && controller)
            into->addSubview(controller->viewRef());
    });
    upcomingViewController_->start();

    // 5. Listeners.
    addListenEvent();

    // 6. States.
    showStartMeetingType();
    updateBorder();
    ns::Weak<ns::Object> weak = weak_from_this();
    // updateBorder() has just set the starting look; the observer handles later changes.
    // observingImage_ records that it was added, so cleanUp() removes it only in that case.
    imageView_->usesCustomImageProperty().addObserver(this, [weak](const bool&, const bool&) {
        if (auto self = std::static_pointer_cast<KLHomeMgr>(weak.lock()))
            self->updateBorder();
    });
    observingImage_ = true;
    // The order of these calls matters. updateButtonCount() puts the labels back at their grid x,
    // so the refit inside updateButtonsByStatus() must come later. initOEX() comes after both
    // because updateButtonCount() would move its centred share button back to the grid.
    updateButtonCount();
    updateButtonsByStatus(currentHomeCallStatus());
    initOEX();
}

void KLHomeMgr::addListenEvent()
{
    // listening_ keeps a second call from registering the same callbacks twice, which would run
    // the updates twice. This object is passed as the key by which removeListenEvent() finds them
    // again.
    if (listening_)
        return;
    listening_ = true;
    ns::Weak<ns::Object> weak = weak_from_this();
    if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance()) {
        meetings->addListenMeetingStateChangeByTarget(
            this, [weak](const std::string&, const ns::Value& status, const ns::Error*) {
                if (auto self = std::static_pointer_cast<KLHomeMgr>(weak.lock()))
                    self->meetingStateChange(status.toInt64());
            });
    }
    auto& center = ns::NotificationCenter::defaultCenter();
    center.addObserver(this, kIM_StartMeetWithVideoUpdate, nullptr, [weak](const ns::Notification&) {
        if (auto self = std::static_pointer_cast<KLHomeMgr>(weak.lock()))
            self->handleStartMeetWithVideoUpdate();
    });
    center.addObserver(this, kNewVersionReadyNotification, nullptr, [weak](const ns::Notification&) {
        if (auto self = std::static_pointer_cast<KLHomeMgr>(weak.lock()))
            self->newVersionReadyNotification();
    });
}

void KLHomeMgr::removeListenEvent()
{
    if (!listening_)
        return;
    // Lowering the flag lets addListenEvent() register again after a removal.
    listening_ = false;
    if (KLPTMeetingManager* meetings = KLPTMeetingManager::shareInstance())
        meetings->removeAllListenByTarget(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

void KLHomeMgr::cleanUp()
{
    // Links to outside objects are cut before the members are released and before the base class
    // cleans up, because these steps still need the view, the banner item and the tabs manager.
    if (isCleaned())
        return;
    if (shareScreenButton_)
        shareScreenButton_->setAccessibilityLabelBlock(nullptr);
    // The menu is shared, so its delegate is cleared only if it is still this object; another
    // owner's stays. existingMenu() can return null, and then there is nothing to undo.
    if (KLMettingPreferenceMenu* menu = KLMettingPreferenceMenu::existingMenu(); menu && menu->delegate() == this)
        menu->setDelegate(nullptr);
    if (observingImage_ && imageView_)
        imageView_->usesCustomImageProperty().removeObserver(this);
    observingImage_ = false;
    removeListenEvent();
    // The tabs remove the item by its pointer, so this has to come before the reset further down.
    if (bannerItem_) {
        if (KLMainTabsMgr* tabs = mainTabsMgr())
            tabs->removeBannerItem(bannerItem_.get());
    }
    // isViewLoaded() is asked first so that teardown does not reach for a view that was not
    // loaded. The back reference goes before the view is removed, so a layout during the removal
    // can't reach a manager that is half torn down.
    if (auto* home = dynamic_cast<KLHomeView*>(isViewLoaded() ? view() : nullptr)) {
        home->setViewController(nullptr);
        // Out of the window, the clock loses its watcher.
        home->removeFromSuperview();
    }
    for (KLHomeButton* button : {startMeetingButton_.get(), joinMeetingButton_.get(), scheduleButton_.get(),
                                 shareScreenButton_.get(), callSipButton_.get()}) {
        if (!button)
            continue;
        // A button held elsewhere could outlast this object, so its cell must not keep pointing
        // here.
        if (auto* cell = dynamic_cast<KLAccessibilityButtonCell*>(button->cell()))
            cell->setDelegate(nullptr);
    }
    if (upcomingViewController_)
        upcomingViewController_->cleanUp();
    upcomingViewController_.reset();
    bannerItem_.reset();
    KLTabItemMgr::cleanUp();
}

// --- Appearing and compression ------------------------------------------------------------------

bool KLHomeMgr::isWindowCompressed() const
{
    KLPTMainWindowMgr* windowMgr = mainWindowMgr();
    KLMasterWindow* window = windowMgr ? windowMgr->masterWindow() : nullptr;
    // No window manager or no window counts as not compressed, so the two-pane layout applies.
    return window && window->isCompressed();
}

void KLHomeMgr::viewAppear(Completion completion)
{
    // The hidden flags and the start button's face are set before the base class gets the
    // completion, so the completion doesn't meet the old state.
    viewWillAppear();
    KLTabItemMgr::viewAppear(std::move(completion));
}

void KLHomeMgr::viewDisappear(Completion completion)
{
    viewWillDisappear();
    KLTabItemMgr::viewDisappear(std::move(completion));
}

void KLHomeMgr::viewWillAppear()
{
    view()->setHidden(false);
    expandView_->setHidden(isWindowCompressed());
    showStartMeetingType();
    if (upcomingViewController_)
        upcomingViewController_->viewWillAppear();
}

void KLHomeMgr::viewWillDisappear()
{
    if (expandView_)
        expandView_->setHidden(isWindowCompressed());
    if (upcomingViewController_)
        upcomingViewController_->viewWillDisappear();
}

void KLHomeMgr::windowWillCompress(ns::Object*)
{
    if (!isViewLoaded())
        return;
    // Compression runs as a pair of calls: the view is hidden here while the window changes size,
    // and windowDidCompress() shows it again but leaves the side pane hidden. Decompression works
    // the same way and brings the pane back as well.
    view()->setHidden(true);
    expandView_->setHidden(true);
}

void KLHomeMgr::windowWillDecompress(ns::Object*)
{
    if (isViewLoaded())
        view()->setHidden(true);
}

void KLHomeMgr::windowDidCompress(ns::Object*)
{
    if (!isViewLoaded())
        return;
    view()->setHidden(false);
    expandView_->setHidden(true);
    if (upcomingViewController_)
        upcomingViewController_->windowDidCompress();
}

void KLHomeMgr::windowDidDecompress(ns::Object*)
{
    if (!isViewLoaded())
        return;
    view()->setHidden(false);
    expandView_->setHidden(false);
    if (upcomingViewController_)
        upcomingViewController_->windowDidDecompress();
}

// --- Layout -----------------------------------------------------------------------------------------

void KLHomeMgr::viewFrameChanged(ns::View* view)
{
    if (!view || !viewButtonsContainer_ || !expandView_)
        return;
    const ns::Rect bounds = view->bounds();
    const double width = bounds.size.width;
    const double middleY = ns::midY(bounds);
    ns::Rect buttons = viewButtonsContainer_->frame();
    // Compressed, the side pane is hidden, so the buttons are centred alone across the view and
    // keep their y.
    if (isWindowCompressed()) {
        viewButtonsContainer_->setFrameOrigin(
            ns::Point(ns::midX(bounds) - buttons.size.width / 2, buttons.origin.y));
        return;
    }
    const double containerWidth = buttons.size.width;
    const double paneWidth = expandView_->frame().size.width;
    // The free width is shared as a left, a middle and a right gap. At 880 wide with panes of 300
    // and 360, free is 220 and a third rounds down to 73. If that is within kMaxGap, the buttons
    // start at 73 and the pane at 880 - 73 - 360 = 447, which leaves 74 between them.
    const double free = width - containerWidth - paneWidth;
    // Too narrow for both: the old places stay, since a negative gap would push the panes over the
    // edges.
    if (free < 0)
        return;
    double gap = std::floor(free / 3);
    // Past the limit the middle gap is held at about kMaxGap and the two outer gaps split what is
    // left, so a wide window doesn't pull the panes far apart.
    if (gap > kMaxGap)
        gap = std::floor((free - kMaxGap) * 0.5);
    // Both panes are centred by height: in a 560-high view a 440-high pane gets y 60.
    viewButtonsContainer_->setFrameOrigin(
        ns::Point(gap, middleY - buttons.size.height / 2));
    const ns::Rect pane = expandView_->frame();
    expandView_->setFrameOrigin(ns::Point(width - gap - paneWidth, middleY - pane.size.height / 2));
}

void KLHomeMgr::updateButtonCount()
{
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    // Without a helper the room-device button counts as switched off. Hiding it and moving the
    // others go by the same flag, so the grid closes up over the empty row.
    const bool roomDevice = helper && helper->IsStartVideoCallWithRoomSystemEnabled();
    callSipButton_->setHidden(!roomDevice);
    callSipTextField_->setHidden(!roomDevice);
    moveHomeItem(startMeetingWrapView_.get(), kHomeWrapPlace, roomDevice);
    moveHomeItem(joinMeetingButton_.get(), kJoinPlace, roomDevice);
    moveHomeItem(joinMeetingTextField_.get(), kJoinLabelPlace, roomDevice);
    moveHomeItem(scheduleButton_.get(), kSchedulePlace, roomDevice);
    moveHomeItem(scheduleTextField_.get(), kScheduleLabelPlace, roomDevice);
    moveHomeItem(shareScreenButton_.get(), kSharePlace, roomDevice);
    moveHomeItem(shareScreenTextField_.get(), kShareLabelPlace, roomDevice);
    moveHomeItem(shareScreenSettingButton_.get(), kShareArrowPlace, roomDevice);
}

void KLHomeMgr::initOEX()
{
    KXPTUtilHelper* util = homeUtil();
    // The rest applies just to an on-premises setup that can't schedule. With Schedule hidden,
    // Share Screen would sit alone in the right column, so its button and label are centred.
    if (!util || !util->isOnPremVersion() || util->isSupportScheduleMeeting4OnPremort())
        return;
    scheduleButton_->setHidden(true);
    scheduleTextField_->setHidden(true);
    centreHorizontallyInSuperview(shareScreenButton_.get());
    centreHorizontallyInSuperview(shareScreenTextField_.get());
}

void KLHomeMgr::updateBorder()
{
    if (!expandView_ || !imageView_ || !upcomingViewContainer_)
        return;
    // One border is used at a time: with a custom image the whole pane gets a 1-point line and the
    // upcoming container's own is disabled; without one it is the other way round.
    const bool custom = imageView_->usesCustomImage();
    expandView_->setWantsLayer(true);
    if (ca::Layer* layer = expandView_->layer()) {
        layer->setBorderWidth(custom ? 1 : 0);
        layer->setBorderColor(ns::Color::fromRGB255(35, 35, 52, 0.06));
    }
    upcomingViewContainer_->setDisableBorder(custom);
    expandView_->setNeedsDisplay(true);
}

// --- States ---------------------------------------------------------------------------------------------

void KLHomeMgr::showStartMeetingType()
{
    // In a meeting this button shows Back to Meeting, and a change of the video preference must
    // not paint over that.
    if (!startMeetingButton_ || currentHomeCallStatus() == kHomeStatusInMeeting)
        return;
    const bool withVideo = KLStartMeetingHelper::defaultMeetStartWithVideo();
    startMeetingButton_->setImage(KXBundleHelper::getImageByName(withVideo ? "NewUI_Video on" : "NewUI_Video off"));
    startMeetingButton_->setAccessibilityLabel(
        homeText(withVideo ? "starting new meeing with video" : "starting new meeing without video"));
}

void KLHomeMgr::updateButtonsByStatus(int64_t status)
{
    if (!startMeetingButton_)
        return;
    KXPTUtilHelper* util = homeUtil();
    const bool presenting = util && util->isInPresentSharing();
    const bool presentingInMeeting = util && util->isInPresentSharing_connectedToConf();
    const HomeStatusRow row = homeStatusRow(status, presenting, presentingInMeeting);

    if (status == kHomeStatusInMeeting) {
        startMeetingButton_->setImage(KXBundleHelper::getImageByName("NewUI_Back2Meeting"));
        startMeetingTextField_->setStringValue(homeText("Back to Meeting"));
        startMeetingButton_->setAccessibilityLabel(homeText("Back to Meeting"));
    } else {
        // This picks the picture for the video preference and also sets an accessibility text,
        // which the general one two lines below replaces. Swapping the calls would change what is
        // read out.
        showStartMeetingType();
        startMeetingTextField_->setStringValue(homeText("LN_Home_NewMeeting_NewIM"));
        startMeetingButton_->setAccessibilityLabel(homeText("Start New Meeting"));
    }
    // The test asks whether the row holds a value, not whether that value is true. While a meeting
    // is starting the value is false and the button is disabled; for an unknown status there is no
    // value and the button keeps its state.
    if (row.startEnabled)
        startMeetingButton_->setEnabled(*row.startEnabled);
    meetingSettingTextButton_->setHidden(row.startArrowHidden);

    // Only the idle row sets this, so in other states the schedule button keeps what the last idle
    // update gave it.
    if (row.scheduleByWebService) {
        KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
        scheduleButton_->setEnabled(helper && helper->canAccessKeloWebservice());
    }

    // Both conditions are needed: presenting while the status is idle still shows Share Screen.
    const bool stopFace = status == kHomeStatusInMeeting && presenting;
    shareScreenButton_->setImage(KXBundleHelper::getImageByName(stopFace ? "NewUI_Stop Share" : "NewUI_Share"));
    shareScreenTextField_->setStringValue(homeText(stopFace ? "Stop Share" : "Share Screen"));
    if (row.shareEnabled)
        shareScreenButton_->setEnabled(*row.shareEnabled);
    shareScreenSettingButton_->setHidden(row.shareArrowHidden);

    KXLoader* loader = KXLoader::sharedInstance();
    // Joining and calling a room device go by the same answer from the loader; without a loader
    // both buttons are disabled.
    const bool canJoin = loader && loader->canJoinByIDNow();
    joinMeetingButton_->setEnabled(canJoin);
    callSipButton_->setEnabled(canJoin);

    // Comes last, because the texts set above decide the label widths.
    relayoutLabels();
}

void KLHomeMgr::relayoutLabels()
{
    // Just the start and share labels are refitted: their texts change and an arrow trails them.
    // The other labels keep their full width and centre their text inside it. Each arrow is placed
    // after its own label has its final size.
    fitHomeLabel(startMeetingTextField_.get(), startMeetingButton_.get(), kLabelMaxWidth);
    placeArrowAfterLabel(meetingSettingTextButton_.get(), startMeetingTextField_.get());
    fitHomeLabel(shareScreenTextField_.get(), shareScreenButton_.get(), kLabelMaxWidth);
    placeArrowAfterLabel(shareScreenSettingButton_.get(), shareScreenTextField_.get());
}

// --- Actions ------------------------------------------------------------------------------------------------

void KLHomeMgr::onStartMeeting(ns::Object*)
{
    if (KLStartMeetingHelper::defaultMeetStartWithVideo())
        KLStartMeetingHelper::startVideoMeeting();
    else
        KLStartMeetingHelper::startNoVideoMeeting();
}

void KLHomeMgr::onMeetingSetting(ns::Object* sender)
{
    auto* anchor = dynamic_cast<ns::View*>(sender);
    if (!anchor)
        return;
    // Keeps the manager alive through the popup, since it is still used once that call returns.
    // The menu is anchored at x 0 and the far vertical end of the arrow's bounds, which is (0, 24)
    // for an arrow 24 high.
    auto protect = ns::protect(this);
    const ns::Rect bounds = anchor->bounds();
    KLMettingPreferenceMenu* menu = KLMettingPreferenceMenu::sharedMenu();
    menu->popupAtPosition(ns::Point(0, bounds.origin.y + bounds.size.height), anchor, KLHMenu::kAnchorTopLeft);
    menu->setDelegate(this);
}

void KLHomeMgr::onJoinMeeting(ns::Object*)
{
    KLPTUIApi::joinMeeting();
}

void KLHomeMgr::onScheduleMeeting(ns::Object*)
{
    if (KLPTMainWindowMgr* windowMgr = mainWindowMgr())
        windowMgr->scheduleNewMeeting();
}

void KLHomeMgr::onShareScreen(ns::Object*)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLDirectShareMgr* direct = ui ? ui->directShareMgr() : nullptr;
    KXPTUtilHelper* util = homeUtil();
    // This check goes by the connected state, not by the button's face. Stopping returns at once,
    // so the same click doesn't go on to start a new share.
    if (util && util->isInPresentSharing_connectedToConf()) {
        if (direct)
            direct->stopDirectShare();
        return;
    }
    // The share view goes up as the window's alert view before onDirectShare() runs. If the window
    // or that view is missing, the share is still tried.
    if (KLPTMainWindowMgr* windowMgr = mainWindowMgr()) {
        KLViewMgr* share = windowMgr->screenShareMgr();
        KLMasterWindow* window = windowMgr->masterWindow();
        if (share && window)
            window->setAlertView(share->viewRef());
    }
    if (direct)
        direct->onDirectShare();
}

void KLHomeMgr::onScreenShareSetting(ns::Object* sender)
{
    auto* anchor = dynamic_cast<ns::View*>(sender);
    if (!anchor)
        return;
    const ns::Rect bounds = anchor->bounds();
    KLShareScreenPreferenceMenu::sharedMenu()->popupAtPosition(ns::Point(0, bounds.origin.y + bounds.size.height),
                                                              anchor, KLHMenu::kAnchorTopLeft);
}

void KLHomeMgr::onCallSip(ns::Object*)
{
    if (KLPTUIMgr* ui = KLPTUIMgr::UIMgr())
        ui->showCallSipView();
}

void KLHomeMgr::onSetting(ns::Object*)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLSettingMgr* settings = ui ? ui->settingMgr() : nullptr)
        settings->showSettingWithIdentifier({});
}

void KLHomeMgr::onUpdate(ns::Object*)
{
    if (KLCheckUpdateManager* updates = KLCheckUpdateManager::shareInstance())
        updates->checkUpdate();
}

// Serves the Touch Bar's settings item. Unlike onSetting(), it names the General page.
void KLHomeMgr::showSettings(ns::Object*)
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    if (KLSettingMgr* settings = ui ? ui->settingMgr() : nullptr)
        settings->showSettingWithIdentifier(KLPTUIApi::kKLSettingItemIdentifierGeneral);
}

// --- Callbacks --------------------------------------------------------------------------------------------

void KLHomeMgr::meetingStateChange(int64_t status)
{
    // Keeps the manager alive until both updates are done, in case something they call releases
    // it. The buttons go first, then the upcoming panel gets the same status.
    auto protect = ns::protect(this);
    updateButtonsByStatus(status);
    if (upcomingViewController_)
        upcomingViewController_->meetingStateChange(status);
}

void KLHomeMgr::meetingTypeDidChanged()
{
    showStartMeetingType();
}

void KLHomeMgr::handleStartMeetWithVideoUpdate()
{
    showStartMeetingType();
}

void KLHomeMgr::newVersionReadyNotification()
{
    // Nothing is shown from here: the tabs are asked to update their banners, and the test set in
    // viewDidLoad() says whether this one is available.
    if (KLMainTabsMgr* tabs = mainTabsMgr())
        tabs->updateBannerItems();
}

void KLHomeMgr::menuWillClose(KLHMenu* menu)
{
    // A preference menu is linked through setDelegate() and another menu through
    // setMenuDelegate(), so the type decides which link is cleared. The early return leaves the
    // second link of a preference menu untouched. A null menu fails the cast and is ignored below.
    if (auto* options = dynamic_cast<KLMettingPreferenceMenu*>(menu)) {
        options->setDelegate(nullptr);
        return;
    }
    if (menu)
        menu->setMenuDelegate(nullptr);
}

bool KLHomeMgr::cellAccessibilityIsIgnored(KLAccessibilityButtonCell* cell)
{
    // A disabled button is left out for assistive technology. A cell without a control is not
    // ignored, because there is no enabled state to go by.
    auto* control = cell ? dynamic_cast<ns::Control*>(cell->controlView()) : nullptr;
    return control && !control->isEnabled();
}

ns::Rect KLHomeMgr::cellAccessibilityAdjustedFrameInScreenCoordinate(KLAccessibilityButtonCell* cell, ns::Rect)
{
    ns::View* control = cell ? cell->controlView() : nullptr;
    if (!control || !viewButtonsContainer_)
        return {};
    // The frame passed in is not used; the tag alone picks a square on one line of the container,
    // whatever the button's place in the grid. Tag 1 starts at x 0 and tag 3 at twice
    // kAccessibilitySquare. A tag of 0 would give a square to the left of the container.
    const double tag = static_cast<double>(control->tag());
    const ns::Rect square((tag - 1) * kAccessibilitySquare,
                          viewButtonsContainer_->frame().size.height - kAccessibilitySquare, kAccessibilitySquare,
                          kAccessibilitySquare);
    const ns::Rect inWindow = viewButtonsContainer_->convertRectToView(square, nullptr);
    ns::Window* window = viewButtonsContainer_->window();
    // The square goes from container to window and then to screen; without a window the window
    // coordinates are returned as they are.
    return window ? window->convertRectToScreen(inWindow) : inWindow;
}

// --- Touch Bar -----------------------------------------------------------------------------------------------

ns::Ref<tb::TouchBar> KLHomeMgr::makeTouchBar()
{
    auto bar = ns::make<tb::TouchBar>();
    bar->setDelegate(this);
    bar->setCustomizationIdentifier(className());
    // The fallback names equal those given in buildButtons(), so the bar can be described before
    // the view is built. makeItemForIdentifier() finds the buttons by these same identifiers, so a
    // renamed button needs its fallback changed too.
    bar->setDefaultItemIdentifiers({startMeetingButton_ ? startMeetingButton_->identifier() : "startMeetingButton",
                                    joinMeetingButton_ ? joinMeetingButton_->identifier() : "joinMeetingButton",
                                    scheduleButton_ ? scheduleButton_->identifier() : "scheduleButton",
                                    shareScreenButton_ ? shareScreenButton_->identifier() : "shareScreenButton",
                                    tb::TouchBarItemIdentifierFlexibleSpace,
                                    kKLHomeTouchBarSettingTouchBarItemIdentifier});
    return bar;
}

ns::Ref<tb::TouchBarItem> KLHomeMgr::makeItemForIdentifier(tb::TouchBar*, const std::string& identifier)
{
    for (KLHomeButton* button :
         {startMeetingButton_.get(), joinMeetingButton_.get(), scheduleButton_.get(), shareScreenButton_.get()}) {
        if (!button || button->identifier() != identifier)
            continue;
        ns::Ref<tb::CustomTouchBarItem> item = kl_touchbar::buttonItemWithAssociatedNonTemplateButton(identifier, button);
        auto* copy = item ? item->view() : nullptr;
        // With no item or no view there is nothing to bind, and the result goes back as it is,
        // null included.
        if (!copy)
            return item;
        // The binding makes the copy follow the real button, so updateButtonsByStatus() needs no
        // step for the Touch Bar. The start button's picture is bound too, as it changes with the
        // video preference and in a meeting.
        copy->bind("enabled", button, "enabled");
        if (button == startMeetingButton_.get())
            copy->bind("image", button, "image");
        return item;
    }
    // Reached when no button matched. That includes the four button names before the view is
    // built, for which the answer is null.
    if (identifier != kKLHomeTouchBarSettingTouchBarItemIdentifier)
        return nullptr;
    auto settings = ns::Button::buttonWithImage(ns::Image::named(ns::ImageNameActionTemplate));
    ns::Weak<ns::Object> weak = weak_from_this();
    settings->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLHomeMgr>(weak.lock()))
            self->showSettings(sender);
    });
    ns::Rect frame = settings->frame();
    // The limit works one way: a wider button is cut to kSettingItemMaxWidth, a narrower one keeps
    // its width.
    frame.size.width = std::min(frame.size.width, kSettingItemMaxWidth);
    settings->setFrame(frame);
    auto item = ns::make<tb::CustomTouchBarItem>(identifier);
    item->setView(settings);
    return item;
}
