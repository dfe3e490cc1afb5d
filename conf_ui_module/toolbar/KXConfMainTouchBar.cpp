/*
 * Runs the meeting's Touch Bar and the Control Strip button that appears while the app is inactive
 * and sharing. reloadItems picks the item identifiers from the meeting's state,
 * makeItemForIdentifier builds the items for them, and the update methods refresh items already in
 * a bar. A second bar, modelTouchBar_, is made on demand for the Control Strip with the same
 * delegate and identifiers, so refreshes go through bars() to reach both. Touches arrive as named
 * actions from registerActions and are handed to the feature managers, which are looked up at each
 * use because any of them can be null.
 */
#include "toolbar/KXConfMainTouchBar.h"

#include "Audio/KLAudioMgr.h"
#include "alerts/KXAlertManager.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "chat/KXConfChatMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUILoader.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "interpretation/KLClosedCaptionMgr.h"
#include "participants/KLUserHelper.h"
#include "recording/KLRecordMgr.h"
#include "share/KLShareMgr.h"
#include "share/KXShareSelectWindowController.h"
#include "share/KXShareSelectWindowModel.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KXConfVideoMgr.h"

#include "KCommonUI/KLTouchBarSupport.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxUser.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageNames.h"
#include "ns/NotificationCenter.h"
#include "ns/SegmentedControl.h"
#include "ns/TextField.h"
#include "ns/Value.h"
#include "ns/Window.h"
#include "tb/ButtonTouchBarItem.h"
#include "tb/ControlStrip.h"
#include "tb/CustomTouchBarItem.h"
#include "tb/PopoverTouchBarItem.h"
#include "tb/TouchBarItem.h"

#include <algorithm>
#include <utility>

namespace {

constexpr double kTbarImageSide = 20;
constexpr double kTbarSegmentWidth = 56;
constexpr double kTbarMaxButtonWidth = 64;
constexpr double kTbarIconSide = 24;
constexpr double kTbarLeaveFontSize = 15;
// audioImage compares the user's audioType with these two values; anything else, including the -1
// it uses for a missing status, gets the no-audio image.
constexpr int kTbarAudioComputer = 0;
constexpr int kTbarAudioTelephone = 1;
// The audio settings page of the main window's settings.
constexpr int kTbarAudioSettingsPage = 1;
// The chat id every chat opener passes: the meeting's chat with everyone.
constexpr uint32_t kTbarEveryoneChatId = 4294967294u;

constexpr const char* kTbarChatImage = "toolbar_chat_press";
constexpr const char* kTbarRecordImage = "toolbar_start_recordlocal_press";

// Calls a manager getter on the shared UI manager, or gives null when there is none. The call
// inside decltype is never run, so a missing registry only matters in the body, where it is
// tested.
template <typename Getter>
auto tbarFeature(Getter getter) -> decltype((KXConfUIMgr::sharedUIMgr()->*getter)())
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? (registry->*getter)() : nullptr;
}

// False also when the UI manager is gone. reloadItems depends on this: once it has seen true here,
// it uses the registry pointer without a test of its own.
bool tbarConfReady()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry && registry->isConfReady();
}

bool tbarInBreakoutRoom()
{
    KLBreakoutSessionMgr* bo = tbarFeature(&KXConfUIMgr::BOMgr);
    return bo && bo->isBOSession();
}

// Computer sound alone counts as sharing here, so the share button turns into a stop button for
// it. The Control Strip item is stricter and asks only for isSendingSharing.
bool tbarSendingShareOrSound()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    return helper->isSendingSharing() || helper->isSendingComputerAudio();
}

// The screens the share selection offers, in order.
std::vector<ns::Ref<KXShareSelectWindowModel>> tbarScreens()
{
    // A missing share manager or selection controller gives an empty list, which the callers treat
    // as nothing to share.
    KLShareMgr* share = tbarFeature(&KXConfUIMgr::shareMgr);
    KXShareSelectWindowController* selection = share ? share->selectShareMgr() : nullptr;
    if (!selection)
        return {};
    return selection->getScreensModelList();
}

// The steps every action takes first: tips go, the caption options close.
void tbarActionPreamble()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // The reference is held for the length of the call, so the controller stays alive even if
    // hiding the tips leads to its release.
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->hideAllTips();
    if (auto cc = ns::protect(tbarFeature(&KXConfUIMgr::closedCaptionMgr)))
        cc->closeCCOptionWindow();
}

// A copy of the image at the size given, as a template or not.
ns::Ref<ns::Image> tbarSizedCopy(const ns::Ref<ns::Image>& image, bool templateImage)
{
    if (!image)
        return nullptr;
    // Size and template flag are set on a copy, so the image passed in keeps its own.
    auto copy = image->copy();
    copy->setSize(ns::Size(kTbarImageSide, kTbarImageSide));
    copy->setTemplate(templateImage);
    return copy;
}

ns::Ref<ns::Button> tbarButton(std::string title, ns::Ref<ns::Image> image, ns::Object* target, const char* action)
{
    auto button = ns::Button::buttonWithTitle(std::move(title), target, action);
    // A null image leaves a button with its title only, as for the leave item; the escape item
    // gets its image afterwards from applyEscapeImage.
    if (image)
        button->setImage(std::move(image));
    return button;
}

// The Touch Bar keeps buttons narrow: at most this wide.
void tbarLimitWidth(ns::Button& button)
{
    // Fitting has to come first, since it sets the frame that is then capped: a fitted width of 90
    // becomes 64, while 40 stays 40. The height is kept.
    button.sizeToFit();
    ns::Size size = button.frame().size;
    size.width = std::min(size.width, kTbarMaxButtonWidth);
    button.setFrameSize(size);
}

ns::Ref<tb::CustomTouchBarItem> tbarCustomItem(const std::string& identifier, ns::Ref<ns::View> view)
{
    auto item = ns::make<tb::CustomTouchBarItem>(identifier);
    item->setView(std::move(view));
    return item;
}

// Finds an item in a bar and returns its view as the type asked for. Null when the bar is null,
// the item is absent or the view is of another type, so callers must test the result.
template <typename ViewType>
ViewType* tbarItemView(tb::TouchBar* bar, const char* identifier)
{
    tb::TouchBarItem* item = bar ? bar->itemForIdentifier(identifier) : nullptr;
    return item ? dynamic_cast<ViewType*>(item->view()) : nullptr;
}

// The slot is created at first use, which avoids any dependence on the order in which static
// objects are set up. It is returned by reference so that releaseShared can empty it.
ns::Ref<KXConfMainTouchBar>& tbarShared()
{
    static ns::Ref<KXConfMainTouchBar> bar;
    return bar;
}

} // namespace

// --- Lifecycle -----------------------------------------------------------------------------

KXConfMainTouchBar* KXConfMainTouchBar::sharedMainTouchBar()
{
    ns::Ref<KXConfMainTouchBar>& shared = tbarShared();
    if (!shared) {
        // The slot is filled before the setup runs, so a call to sharedMainTouchBar made during
        // initWithIdentifier gets this same object and does not create a second one.
        shared = ns::make<KXConfMainTouchBar>();
        shared->initWithIdentifier(KLAutoIdentifier());
    }
    return shared.get();
}

void KXConfMainTouchBar::releaseShared()
{
    // Emptying the slot first moves the reference into the local variable, which keeps the bar
    // alive through the cleanup. A later sharedMainTouchBar then builds a new bar.
    if (auto bar = std::exchange(tbarShared(), nullptr)) {
        bar->removeControlStripItem();
        // The observers' handlers hold a bare this, so they have to go before the last reference
        // does.
        ns::NotificationCenter::defaultCenter().removeObserver(bar.get());
    }
}

void KXConfMainTouchBar::initWithIdentifier(std::string identifier)
{
    setCustomizationIdentifier(std::move(identifier));
    // Actions are registered before any identifiers are set, because the items built for those
    // identifiers refer to the actions by name.
    registerActions();
    reloadItems();
    setDelegate(this);
    auto& center = ns::NotificationCenter::defaultCenter();
    // Becoming active or inactive is half of the condition for the Control Strip item, so both
    // notifications evaluate it again.
    for (const char* name : {ns::ApplicationDidBecomeActiveNotification, ns::ApplicationDidResignActiveNotification})
        center.addObserver(this, name, nullptr, [this](const ns::Notification&) { updateControlStripItem(); });
}

void KXConfMainTouchBar::registerActions()
{
    using Action = void (KXConfMainTouchBar::*)(ns::Object*);
    // These strings must match the ones passed where the buttons and controls are built; a new
    // action needs an entry here as well as a method.
    const std::pair<const char*, Action> actions[] = {
        {"onToggleAV:", &KXConfMainTouchBar::onToggleAV},
        {"onSettingButtonClicked:", &KXConfMainTouchBar::onSettingButtonClicked},
        {"onChatButtonClicked:", &KXConfMainTouchBar::onChatButtonClicked},
        {"onLeaveButtonClicked:", &KXConfMainTouchBar::onLeaveButtonClicked},
        {"onShareButtonClicked:", &KXConfMainTouchBar::onShareButtonClicked},
        {"onScreenShare:", &KXConfMainTouchBar::onScreenShare},
        {"onRecordButtonClicked:", &KXConfMainTouchBar::onRecordButtonClicked},
        {"onRecordLocalButtonClicked:", &KXConfMainTouchBar::onRecordLocalButtonClicked},
        {"onRecordCloudButtonClicked:", &KXConfMainTouchBar::onRecordCloudButtonClicked},
        {"onRecordSegmentClicked:", &KXConfMainTouchBar::onRecordSegmentClicked},
        {"onESC:", &KXConfMainTouchBar::onESC},
        {"presentSystemModalFunctionBar:", &KXConfMainTouchBar::presentSystemModalFunctionBar},
    };
    for (const auto& action : actions) {
        const Action method = action.second;
        // The member pointer is captured by value, as the table is local and gone by the time an
        // action fires. The sender is unwrapped to a plain object pointer, which the methods cast
        // to the control type they expect.
        registerAction(action.first,
                       [this, method](const ns::Value& sender) { (this->*method)(sender.objectValue().get()); });
    }
}

// --- Items -----------------------------------------------------------------------------------

void KXConfMainTouchBar::reload()
{
    // Counts only calls from outside; the first build in initWithIdentifier goes to reloadItems
    // directly and is not counted.
    ++reloads_;
    reloadItems();
}

// Chooses the identifiers for three cases: before the meeting is ready just the connecting label,
// also as principal item; in silent mode nothing; otherwise a list built from what the user may
// do. A view-only user with chat on, for example, gets chat, the flexible space, leave and
// settings.
void KXConfMainTouchBar::reloadItems()
{
    std::vector<std::string> identifiers;
    std::string principal;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (!tbarConfReady()) {
        identifiers = {kItemConnecting};
        principal = kItemConnecting;
    } else if (!registry->isInSilentMode()) {
        const bool viewOnly = helper->isViewOnly();
        if (!viewOnly)
            identifiers.push_back(kItemSegmentedAV);
        KLRecordMgr* record = registry->recordMgr();
        // Recording is offered when at least one kind is possible, cloud or local. With
        // canStartCMR false and local recording disabled the item is left out, the same condition
        // under which onRecordButtonClicked returns early.
        if (record && !record->isRecordDisabled() && (record->canStartCMR() || !record->isLocalRecordDisabled()) &&
            !viewOnly)
            identifiers.push_back(kItemRecording);
        KLShareMgr* share = registry->shareMgr();
        // Only a share manager that reports sharing as disabled removes the item; a missing
        // manager does not.
        if (!(share && share->isScreenShareDisabled()) && !viewOnly)
            identifiers.push_back(kItemShareScreen);
        if (!helper->isChatOff())
            identifiers.push_back(kItemToggleChat);
        // The flexible space takes up the free width, which pushes leave and settings to the far
        // end.
        identifiers.insert(identifiers.end(), {tb::TouchBarItemIdentifierFlexibleSpace, kItemQuit, kItemToggleSetting});
    }
    setDefaultItemIdentifiers(identifiers);
    setPrincipalItemIdentifier(principal);
    // The second bar is kept in step only if it already exists; otherwise modelTouchBar copies the
    // current identifiers when it creates it.
    if (modelTouchBar_) {
        modelTouchBar_->setDefaultItemIdentifiers(identifiers);
        modelTouchBar_->setPrincipalItemIdentifier(principal);
    }
}

void KXConfMainTouchBar::update()
{
    // Holds this object until the end, in case one of the calls below leads to releaseShared. The
    // action handlers do the same.
    auto protect = ns::protect(this);
    ++updates_;
    // These steps refresh items that are already there and leave the list of identifiers alone; a
    // change in what is offered, such as recording becoming disabled, needs reload.
    updateAVItem();
    updateLeaveMeetingItem();
    updateShareScreenItem();
    updateChatMessageItem();
    updateEscapeKeyReplacementItem();
}

// This bar first, then the Control Strip's bar if it has been created; calling this never creates
// it. The pointers are borrowed, so use them at once and don't store them.
std::vector<tb::TouchBar*> KXConfMainTouchBar::bars()
{
    std::vector<tb::TouchBar*> out{this};
    if (modelTouchBar_)
        out.push_back(modelTouchBar_.get());
    return out;
}

void KXConfMainTouchBar::updateAVItem()
{
    for (tb::TouchBar* bar : bars()) {
        auto* control = tbarItemView<ns::SegmentedControl>(bar, kItemSegmentedAV);
        // The item is absent while connecting, in silent mode and for view-only users.
        if (!control)
            continue;
        auto audio = audioImage();
        auto video = videoImage();
        // Without an image of our own, for instance when there is no current user, the system's
        // template image is used. Segment 0 is audio and segment 1 video, an order onToggleAV
        // relies on.
        control->setImage(audio ? audio : ns::Image::named(ns::ImageNameTouchBarAudioInputTemplate), 0);
        control->setImage(video ? video : ns::Image::named(ns::ImageNameTouchBarCommunicationVideoTemplate), 1);
    }
}

void KXConfMainTouchBar::updateLeaveMeetingItem()
{
    for (tb::TouchBar* bar : bars())
        applyLeaveTitle(tbarItemView<ns::Button>(bar, kItemQuit));
}

void KXConfMainTouchBar::updateShareScreenItem()
{
    for (tb::TouchBar* bar : bars()) {
        // The share item is a popover whose button is its collapsed representation, not its view,
        // so tbarItemView would not find it.
        if (auto* popover = dynamic_cast<tb::PopoverTouchBarItem*>(bar->itemForIdentifier(kItemShareScreen)))
            updateShareScreenButton(dynamic_cast<ns::Button*>(popover->collapsedRepresentation()));
    }
    // Whether something is being shared also decides the Control Strip item, so a change of share
    // state has to reach it from here.
    updateControlStripItem();
}

void KXConfMainTouchBar::updateChatMessageItem()
{
    for (tb::TouchBar* bar : bars())
        updateChatButton(tbarItemView<ns::Button>(bar, kItemToggleChat));
}

void KXConfMainTouchBar::updateEscapeKeyReplacementItem()
{
    if (!NSTouchBarAvaliable())
        return;
    KXConfMainWindow* window = confWindow();
    // The escape key is replaced only while the meeting window is key and the user is not remote
    // controlling; in the other cases the identifier is cleared.
    const bool key = window && window->isKeyWindow() && !KXConfHelper::sharedConfHelper()->isRemoteController();
    setEscapeKeyReplacementItemIdentifier(key ? kItemESC : "");
    if (!window)
        return;
    // Fetched after the identifier is set, since the item depends on it. The image is applied
    // again on each update because the full screen state may have changed.
    tb::TouchBarItem* item = escapeKeyReplacementItem();
    applyEscapeImage(item ? dynamic_cast<ns::Button*>(item->view()) : nullptr);
}

// Serves as delegate for both bars, with bar telling which one is asking. Null, for an unknown
// identifier or when a builder has no valid image, means there is no item to show.
ns::Ref<tb::TouchBarItem> KXConfMainTouchBar::makeItemForIdentifier(tb::TouchBar* bar, const std::string& identifier)
{
    if (identifier == kItemSegmentedAV)
        return makeAVItem(identifier);
    if (identifier == kItemToggleSetting) {
        auto button = tbarButton("", ns::Image::named(ns::ImageNameActionTemplate), this, "onSettingButtonClicked:");
        button->setImagePosition(ns::CellImagePosition::ImageOnly);
        tbarLimitWidth(*button);
        return tbarCustomItem(identifier, button);
    }
    if (identifier == kItemToggleChat)
        return makeChatItem(identifier);
    if (identifier == kItemConnecting)
        return tbarCustomItem(identifier,
                              ns::TextField::labelWithString(KXBundleHelper::localizedString("Connecting...")));
    // Only the main bar gets a record item. recordPopoverItem_ holds a single popover that the
    // record actions fill and close, and an item for the second bar would replace it.
    if (identifier == kItemRecording)
        return bar == modelTouchBar_.get() ? nullptr : makeRecordItem(identifier);
    if (identifier == kItemShareScreen)
        return makeShareItem(identifier);
    if (identifier == kItemQuit)
        return makeLeaveItem(identifier);
    if (identifier == kItemESC)
        return makeEscapeItem(identifier);
    return nullptr;
}

ns::Ref<tb::TouchBarItem> KXConfMainTouchBar::makeAVItem(const std::string& identifier)
{
    auto control = ns::make<ns::SegmentedControl>();
    control->setSegmentCount(2);
    // With momentary tracking the segments act as push buttons: none stays selected, and
    // selectedSegment tells which one was touched while the action runs.
    control->setTrackingMode(ns::SegmentSwitchTracking::Momentary);
    control->setSegmentStyle(ns::SegmentStyle::Separated);
    for (size_t segment = 0; segment < 2; ++segment)
        control->setWidth(kTbarSegmentWidth, segment);
    control->setTarget(this);
    control->setAction("onToggleAV:");
    auto item = tbarCustomItem(identifier, control);
    // The images are set on the control directly, because updateAVItem looks the item up in a bar
    // and this one has not been handed over yet.
    auto audio = audioImage();
    auto video = videoImage();
    control->setImage(audio ? audio : ns::Image::named(ns::ImageNameTouchBarAudioInputTemplate), 0);
    control->setImage(video ? video : ns::Image::named(ns::ImageNameTouchBarCommunicationVideoTemplate), 1);
    return item;
}

ns::Ref<tb::TouchBarItem> KXConfMainTouchBar::makeChatItem(const std::string& identifier)
{
    ns::Ref<ns::Image> base = KXBundleHelper::getImageByName(kTbarChatImage);
    if (!base || !base->isValid())
        return nullptr;
    // Tinted orange and not a template, since a template image would be drawn in the system's
    // colour and lose the tint.
    auto image = tbarSizedCopy(base->tinted(ns::Color::orange()), false);
    // The title 999 is there for tbarLimitWidth to measure, so the button has room for three
    // digits within the 64 point cap. updateChatButton then sets the real count or hides the
    // button.
    auto button = tbarButton("999", image, this, "onChatButtonClicked:");
    button->setImagePosition(ns::CellImagePosition::ImageLeading);
    button->setImageHugsTitle(true);
    tbarLimitWidth(*button);
    updateChatButton(button.get());
    return tbarCustomItem(identifier, button);
}

ns::Ref<tb::TouchBarItem> KXConfMainTouchBar::makeRecordItem(const std::string& identifier)
{
    ns::Ref<ns::Image> base = KXBundleHelper::getImageByName(kTbarRecordImage);
    if (!base || !base->isValid())
        return nullptr;
    auto popover = ns::make<tb::PopoverTouchBarItem>(identifier);
    auto button = tbarButton(KXBundleHelper::localizedString("Record"), tbarSizedCopy(base, true), this,
                             "onRecordButtonClicked:");
    button->setImagePosition(ns::CellImagePosition::ImageLeading);
    popover->setCollapsedRepresentation(button);
    // Kept so that the record handlers can reach the popover without a lookup. Its bar is not set
    // here: onRecordButtonClicked builds one at each touch to suit the recording state.
    recordPopoverItem_ = popover;
    return popover;
}

ns::Ref<tb::TouchBarItem> KXConfMainTouchBar::makeShareItem(const std::string& identifier)
{
    auto popover = ns::make<tb::PopoverTouchBarItem>(identifier);
    // Starts with an empty bar; onShareButtonClicked fills it with the screens present at the
    // moment of the touch.
    popover->setPopoverTouchBar(ns::make<tb::TouchBar>());
    auto button = ns::Button::buttonWithTitle("");
    popover->setCollapsedRepresentation(button);
    // This also sets the button's target and action, which is why it is created without them.
    updateShareScreenButton(button.get());
    return popover;
}

ns::Ref<tb::TouchBarItem> KXConfMainTouchBar::makeLeaveItem(const std::string& identifier)
{
    auto button = tbarButton(quitButtonTitle(), nullptr, this, "onLeaveButtonClicked:");
    applyLeaveTitle(button.get());
    return tbarCustomItem(identifier, button);
}

ns::Ref<tb::TouchBarItem> KXConfMainTouchBar::makeEscapeItem(const std::string& identifier)
{
    auto button = tbarButton("", nullptr, this, "onESC:");
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    applyEscapeImage(button.get());
    return tbarCustomItem(identifier, button);
}

void KXConfMainTouchBar::applyLeaveTitle(ns::Button* button) const
{
    if (!button)
        return;
    // An attributed title carries its own alignment, so the centring has to be part of its
    // attributes along with colour and font.
    auto style = ns::ParagraphStyle::defaultStyle();
    style->alignment = ns::TextAlignment::Center;
    button->setAttributedTitle(ns::AttributedString::create(
        quitButtonTitle(), ns::Dict{{ns::ForegroundColorAttributeName, ns::Value(ns::Color::red())},
                                    {ns::FontAttributeName, ns::Value(ns::Font::systemFont(kTbarLeaveFontSize))},
                                    {ns::ParagraphStyleAttributeName, ns::Value(style)}}));
}

void KXConfMainTouchBar::applyEscapeImage(ns::Button* button) const
{
    if (!button)
        return;
    KXConfMainWindow* window = confWindow();
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Either source is enough: if the main UI manager or the window itself reports full screen,
    // the button shows the exit image.
    const bool fullScreen = (main && main->isFullScreen()) || (window && window->isFullScreen());
    button->setImage(ns::Image::named(fullScreen ? ns::ImageNameTouchBarExitFullScreenTemplate
                                                 : ns::ImageNameTouchBarEnterFullScreenTemplate));
}

// --- Images and titles -------------------------------------------------------------------------

ns::Ref<ns::Image> KXConfMainTouchBar::audioImage() const
{
    // With no current user the result is null, and the callers fall back to the system's
    // microphone image.
    IRnxUser* me = KLUserHelper::getMySelf();
    if (!me)
        return nullptr;
    const RnxUserAudioStatus* audio = me->GetAudioStatus();
    const int type = audio ? audio->audioType : -1;
    const bool muted = audio && audio->isMuted;
    // The image names what a touch will do, not the present state: a muted user on computer audio,
    // type 0, gets toolbar_unmute_voip_normal. No status or another type keeps the no-audio image.
    const char* name = "toolbar_noaudio_normal";
    if (type == kTbarAudioComputer)
        name = muted ? "toolbar_unmute_voip_normal" : "toolbar_mute_voip_normal";
    else if (type == kTbarAudioTelephone)
        name = muted ? "toolbar_unmute_tele_normal" : "toolbar_mute_tele_normal";
    return tbarSizedCopy(KXConfImageHelper::getConfImage(name), false);
}

ns::Ref<ns::Image> KXConfMainTouchBar::videoImage() const
{
    KXConfVideoMgr* video = tbarFeature(&KXConfUIMgr::videoMgr);
    // A missing video manager counts as video off, which gives the start image.
    const bool on = video && video->isMyVideoTurnOn();
    auto image = tbarSizedCopy(KXConfImageHelper::getConfImage(on ? "toolbar_stop_video_normal"
                                                                  : "toolbar_start_video_normal"),
                               true);
    if (image)
        image->setTemplate(false);
    return image;
}

std::string KXConfMainTouchBar::quitButtonTitle() const
{
    // The breakout room is tested before the host role, so a host inside one sees Leave Breakout
    // Room and not End Meeting. onLeaveButtonClicked tests the room first too, which keeps title
    // and action in agreement.
    if (tbarInBreakoutRoom())
        return KXBundleHelper::localizedString("Leave Breakout Room");
    return KXConfHelper::sharedConfHelper()->amIHost() ? KXBundleHelper::localizedString("End Meeting")
                                                       : KXBundleHelper::localizedString("Leave Meeting");
}

void KXConfMainTouchBar::updateChatButton(ns::Button* button) const
{
    if (!button)
        return;
    KXConfChatMgr* chat = tbarFeature(&KXConfUIMgr::chatMgr);
    const int unread = chat ? chat->getUnreadChatCount() : 0;
    // The chat button is visible only while there are unread messages: with 3 it shows "3", with 0
    // or no chat manager it is hidden and its title is left as it was.
    button->setHidden(unread < 1);
    if (unread >= 1)
        button->setTitle(std::to_string(unread));
}

void KXConfMainTouchBar::updateShareScreenButton(ns::Button* button)
{
    if (!button)
        return;
    button->setTarget(this);
    button->setAction("onShareButtonClicked:");
    button->setImagePosition(ns::CellImagePosition::ImageLeading);
    // Both branches set title, image and colour, because the same button switches back and forth
    // and would otherwise keep a part of its former look.
    if (tbarSendingShareOrSound()) {
        button->setTitle(KXBundleHelper::localizedString("LN_Stop_Desktop_17163"));
        button->setImage(ns::Image::named(ns::ImageNameTouchBarRecordStopTemplate));
        button->setBezelColor(ns::Color::deviceRGB(0.89, 0.29, 0.25, 1));
    } else {
        button->setTitle(KXBundleHelper::localizedString("LN_Share_Desktop_17163"));
        button->setImage(nullptr);
        button->setBezelColor(ns::Color::calibratedRGB(0.27, 0.73, 0.26, 1));
    }
}

// --- Control Strip -------------------------------------------------------------------------------

void KXConfMainTouchBar::updateControlStripItem()
{
    if (!tbarConfReady())
        return;
    ns::Application* app = ns::Application::sharedIfExists();
    const bool active = app && app->isActive();
    // The item is wanted only while another app is in front and a share is being sent. Coming back
    // to this app or ending the share removes it.
    if (!active && KXConfHelper::sharedConfHelper()->isSendingSharing())
        setUpControlStripItem();
    else
        removeControlStripItem();
}

void KXConfMainTouchBar::setUpControlStripItem()
{
    // updateControlStripItem runs at every share update and activation change, so an item already
    // in place must not be added again.
    if (controlStripItemInstalled_)
        return;
    tb::ControlStrip::setSystemModalShowsCloseBoxWhenFrontMost(true);
    // Built once and kept in controlStripItem_ after removal, so later shares reuse the same item
    // and identifier.
    if (!controlStripItem_) {
        ns::Ref<ns::Image> icon;
        if (ns::Application* app = ns::Application::sharedIfExists())
            icon = app->applicationIconImage();
        // The icon is resized on a copy, which leaves the application's own icon at its size. An
        // empty image takes its place when there is no icon.
        icon = icon ? icon->copy() : ns::make<ns::Image>();
        icon->setSize(ns::Size(kTbarIconSide, kTbarIconSide));
        auto button = tbarButton("", icon, this, "presentSystemModalFunctionBar:");
        button->setImagePosition(ns::CellImagePosition::ImageOnly);
        controlStripItem_ = tbarCustomItem(KLAutoIdentifier(), button);
    }
    tb::ControlStrip::addSystemTrayItem(controlStripItem_);
    // Adding the item and making it present are separate steps, and removeControlStripItem has to
    // undo both.
    tb::ControlStrip::setControlStripPresence(controlStripItem_->identifier(), true);
    controlStripItemInstalled_ = true;
}

void KXConfMainTouchBar::removeControlStripItem()
{
    if (controlStripItemInstalled_ && controlStripItem_) {
        // A second bar that was presented is dismissed first, while the Control Strip item it was
        // opened from is still installed.
        if (showModel_ && modelTouchBar_)
            tb::ControlStrip::dismissSystemModalTouchBar(modelTouchBar_.get());
        showModel_ = false;
        tb::ControlStrip::removeSystemTrayItem(controlStripItem_.get());
        tb::ControlStrip::setControlStripPresence(controlStripItem_->identifier(), false);
    }
    // Only the installed flag is cleared; the item object stays for the next
    // setUpControlStripItem.
    controlStripItemInstalled_ = false;
}

void KXConfMainTouchBar::presentSystemModalFunctionBar(ns::Object*)
{
    if (!controlStripItem_)
        return;
    // The first touch creates the second bar through modelTouchBar(). showModel_ then records that
    // it was presented, so that removing the item also dismisses it.
    tb::ControlStrip::presentSystemModalTouchBar(ns::protect(modelTouchBar()), controlStripItem_->identifier());
    showModel_ = true;
}

tb::TouchBar* KXConfMainTouchBar::modelTouchBar()
{
    if (!modelTouchBar_) {
        auto bar = ns::make<tb::TouchBar>();
        bar->setDelegate(this);
        bar->setCustomizationIdentifier(KLAutoIdentifier());
        // Takes over the identifiers reloadItems last set on this bar; from here on reloadItems
        // writes to both.
        bar->setDefaultItemIdentifiers(defaultItemIdentifiers());
        bar->setPrincipalItemIdentifier(principalItemIdentifier());
        modelTouchBar_ = std::move(bar);
    }
    return modelTouchBar_.get();
}

// --- Actions -----------------------------------------------------------------------------------

void KXConfMainTouchBar::onToggleAV(ns::Object* sender)
{
    auto* control = dynamic_cast<ns::SegmentedControl*>(sender);
    // Only segment 0 means audio. Any other value, or a sender that is not a segmented control,
    // toggles video.
    if (control && control->selectedSegment() == 0)
        toggleAudio();
    else
        toggleVideo();
}

void KXConfMainTouchBar::toggleAudio()
{
    auto protect = ns::protect(this);
    tbarActionPreamble();
    if (auto audio = ns::protect(tbarFeature(&KXConfUIMgr::audioMgr)))
        audio->onAudio();
    // Redraws the audio and video images in both bars after the audio manager has handled the
    // touch.
    updateAVItem();
}

void KXConfMainTouchBar::toggleVideo()
{
    auto protect = ns::protect(this);
    tbarActionPreamble();
    if (auto video = ns::protect(tbarFeature(&KXConfUIMgr::videoMgr)))
        video->onMyVideo();
}

void KXConfMainTouchBar::onSettingButtonClicked(ns::Object*)
{
    KXConfHelper::sharedConfHelper()->notifyPTOpenMediaSetting(kTbarAudioSettingsPage);
}

void KXConfMainTouchBar::onChatButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    tbarActionPreamble();
    auto main = ns::protect(KXConfUIMgr::sharedMainUIMgr());
    if (!main)
        return;
    KXConfChatMgr* chat = tbarFeature(&KXConfUIMgr::chatMgr);
    // Works as a toggle. A missing chat manager counts as chat not showing, so the chat is opened.
    if (chat && chat->isChatShowing())
        main->closeChat();
    else
        main->openChatWithChatId(kTbarEveryoneChatId);
}

void KXConfMainTouchBar::onLeaveButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    tbarActionPreamble();
    if (tbarInBreakoutRoom()) {
        if (auto alerts = ns::protect(tbarFeature(&KXConfUIMgr::alertManager)))
            alerts->showLeaveBOAlert();
        // Returns even when there is no alert manager, so that a touch inside a breakout room
        // never leads to the window for leaving the whole meeting.
        return;
    }
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
        loader->showLeaveConfConfirmWindow();
}

void KXConfMainTouchBar::onShareButtonClicked(ns::Object* sender)
{
    auto protect = ns::protect(this);
    auto share = ns::protect(tbarFeature(&KXConfUIMgr::shareMgr));
    if (!share || share->isScreenShareDisabled())
        return;
    if (tbarSendingShareOrSound()) {
        share->stopShare();
        // Refreshes the button and the Control Strip item right after the stop.
        updateShareScreenItem();
        return;
    }
    const auto screens = tbarScreens();
    if (screens.empty())
        return;
    // With a single screen there is nothing to choose, so sharing starts at once; two or more go
    // on to the popover.
    if (screens.size() == 1) {
        selectedModel_ = screens.front();
        prepareScreenShare();
        return;
    }
    auto* popover = dynamic_cast<tb::PopoverTouchBarItem*>(itemForIdentifier(kItemShareScreen));
    if (!popover) {
        // The Control Strip Touch Bar's share item was touched.
        if (modelTouchBar_)
            popover = dynamic_cast<tb::PopoverTouchBarItem*>(modelTouchBar_->itemForIdentifier(kItemShareScreen));
        if (!popover)
            return;
    }
    auto bar = ns::protect(popover->popoverTouchBar());
    if (!bar) {
        popover->setPopoverTouchBar(ns::make<tb::TouchBar>());
        bar = ns::protect(popover->popoverTouchBar());
    }
    std::vector<std::string> names;
    std::vector<ns::Ref<tb::TouchBarItem>> items;
    for (size_t index = 0; index < screens.size(); ++index) {
        const std::string& name = screens[index]->name;
        auto item = tb::ButtonTouchBarItem::buttonTouchBarItem(name, name, this, "onScreenShare:");
        // The tag carries the screen's position in the list, which is how onScreenShare finds the
        // touched screen again.
        item->button()->setTag(int64_t(index));
        names.push_back(name);
        items.push_back(item);
    }
    // The identifiers give the order of the buttons and the template items supply them, so both
    // lists are filled from the same names.
    bar->setDefaultItemIdentifiers(names);
    bar->setTemplateItems(items);
    popover->showPopover(sender);
}

void KXConfMainTouchBar::onScreenShare(ns::Object* sender)
{
    auto protect = ns::protect(this);
    // Without a sender the screen already in selectedModel_ is used, and the popovers are left
    // alone.
    if (sender) {
        // The popover may have been opened from either bar, so it is dismissed in both.
        for (tb::TouchBar* bar : bars())
            if (auto* popover = dynamic_cast<tb::PopoverTouchBarItem*>(bar->itemForIdentifier(kItemShareScreen)))
                popover->dismissPopover(sender);
        // The list is read again, since screens may have been added or removed while the popover
        // was open.
        const auto screens = tbarScreens();
        if (screens.empty())
            return;
        auto* view = dynamic_cast<ns::View*>(sender);
        const int64_t tag = view ? view->tag() : 0;
        // A tag outside the current list falls back to the first screen: with two screens tag 1
        // picks the second, while 2 or -1 picks the first.
        selectedModel_ = tag < 0 || size_t(tag) >= screens.size() ? screens.front() : screens[size_t(tag)];
    }
    prepareScreenShare();
}

void KXConfMainTouchBar::prepareScreenShare()
{
    KLShareMgr* share = tbarFeature(&KXConfUIMgr::shareMgr);
    auto selection = ns::protect(share ? share->selectShareMgr() : nullptr);
    // Nothing is shared unless there is a selection controller, a chosen screen and a positive
    // checkCanSendShare for it. The check comes last because it needs the other two.
    if (selection && selectedModel_ && selection->checkCanSendShare(selectedModel_.get()))
        selection->prepareScreenShareWithModel(selectedModel_);
}

void KXConfMainTouchBar::onRecordButtonClicked(ns::Object* sender)
{
    auto protect = ns::protect(this);
    auto record = ns::protect(tbarFeature(&KXConfUIMgr::recordMgr));
    // The permissions are tested again at the touch, as they may have changed since reloadItems
    // offered the item.
    if (!record || record->isRecordDisabled() || KXConfHelper::sharedConfHelper()->isViewOnly())
        return;
    const bool localAllowed = !record->isLocalRecordDisabled();
    const bool cloud = record->canStartCMR();
    if (!localAllowed && !cloud)
        return;
    auto popover = recordPopoverItem_;
    // While recording, the popover offers pause or resume and stop. When not recording and both
    // kinds are possible, it offers local or cloud. If just one kind is possible it starts without
    // a popover: local allowed and cloud not, for example, goes straight to
    // onRecordLocalButtonClicked.
    if (record->amIRecording() && popover) {
        auto bar = ns::make<tb::TouchBar>();
        bar->setDefaultItemIdentifiers({kPopoverItemSegmented});
        auto control = ns::make<ns::SegmentedControl>();
        control->setSegmentCount(2);
        control->setTrackingMode(ns::SegmentSwitchTracking::Momentary);
        // Segment 0 shows play while the recording is paused and pause while it runs; segment 1 is
        // stop. onRecordSegmentClicked relies on this order.
        control->setImage(ns::Image::named(record->isRecordingPaused() ? ns::ImageNameTouchBarPlayTemplate
                                                                       : ns::ImageNameTouchBarPauseTemplate),
                          0);
        auto stop = ns::Image::named(ns::ImageNameTouchBarRecordStopTemplate);
        control->setImage(stop ? stop->tinted(ns::Color::red()) : nullptr, 1);
        control->setTarget(this);
        control->setAction("onRecordSegmentClicked:");
        bar->setTemplateItems({tbarCustomItem(kPopoverItemSegmented, control)});
        popover->setPopoverTouchBar(bar);
        // The same bar serves a tap and a press-and-hold, so both show the choices for the current
        // state.
        popover->setPressAndHoldTouchBar(bar);
        popover->showPopover(sender);
        return;
    }
    if (!record->amIRecording() && localAllowed && cloud && popover) {
        auto bar = ns::make<tb::TouchBar>();
        bar->setDefaultItemIdentifiers({kPopoverItemLocal, kPopoverItemCloud});
        bar->setTemplateItems(
            {tb::ButtonTouchBarItem::buttonTouchBarItem(kPopoverItemLocal, KXBundleHelper::localizedString("LN_Local_17163"),
                                                        this, "onRecordLocalButtonClicked:"),
             tb::ButtonTouchBarItem::buttonTouchBarItem(kPopoverItemCloud, KXBundleHelper::localizedString("Cloud"), this,
                                                        "onRecordCloudButtonClicked:")});
        popover->setPopoverTouchBar(bar);
        popover->setPressAndHoldTouchBar(bar);
        popover->showPopover(sender);
        return;
    }
    // At least one kind is allowed by now, so local recording being disabled means that cloud is
    // possible.
    if (!localAllowed)
        onRecordCloudButtonClicked(sender);
    else
        onRecordLocalButtonClicked(sender);
}

void KXConfMainTouchBar::onRecordLocalButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    // Checked again because the popover can stay open while the permission changes. The popover is
    // closed either way.
    if (auto record = ns::protect(tbarFeature(&KXConfUIMgr::recordMgr)); record && !record->isLocalRecordDisabled())
        record->onRecord();
    closeRecordPopover();
}

void KXConfMainTouchBar::onRecordCloudButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    if (auto record = ns::protect(tbarFeature(&KXConfUIMgr::recordMgr)); record && record->canStartCMR())
        record->onCMRRecord();
    closeRecordPopover();
}

void KXConfMainTouchBar::onRecordSegmentClicked(ns::Object* sender)
{
    auto protect = ns::protect(this);
    auto record = ns::protect(tbarFeature(&KXConfUIMgr::recordMgr));
    auto* control = dynamic_cast<ns::SegmentedControl*>(sender);
    // The recording may have ended while the popover was open; the touch then only closes it.
    if (record && control && record->amIRecording()) {
        if (control->selectedSegment() == 0)
            record->onPauseResumeRecord();
        else
            record->stopRecording(true);
    }
    closeRecordPopover();
}

void KXConfMainTouchBar::closeRecordPopover()
{
    // The local copy keeps the popover alive during the dismissal. It is null until a record item
    // has been built.
    if (auto popover = recordPopoverItem_)
        popover->dismissPopover();
}

void KXConfMainTouchBar::onESC(ns::Object*)
{
    if (auto window = ns::protect(confWindow()))
        window->toggleMeetingFullScreen();
}

// --- Queries -----------------------------------------------------------------------------------

KXConfMainWindow* KXConfMainTouchBar::confWindow()
{
    // Null while there is no main UI manager, so every caller tests the result before using it.
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    return main ? main->confWindow() : nullptr;
}

bool KXConfMainTouchBar::shouldWindowShowedInScreenShot(int64_t windowNumber) const
{
    ns::Application* app = ns::Application::sharedIfExists();
    // A window number that is not one of this app's windows gives true, as does a missing
    // application object. For the app's own windows the isEnabledShareKeloWindows setting decides.
    if (!app || !app->windowWithWindowNumber(windowNumber))
        return true;
    return KXConfHelper::sharedConfHelper()->isEnabledShareKeloWindows();
}
