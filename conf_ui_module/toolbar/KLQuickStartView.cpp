/*
 * Shows a panel of three large buttons (audio, share, invite) with the meeting's facts above them
 * and an active speaker line at the top. initWithFrame registers the action names and builds the
 * subviews; clicks come back by name to handlers here, some of which pass on to the weakly held
 * controller. relayoutUI places the visible buttons first, then hangs the facts and the copy link
 * off the audio button's frame. updateUI changes what shows without moving the row, so a
 * relayoutUI has to follow for gaps to close. showCopyURLTip_ decides whether the copy link or the
 * copied text takes the spot they share.
 */
#include "toolbar/KLQuickStartView.h"

#include "Audio/KLAudioMgr.h"
#include "breakout/KLBreakoutSessionMgr.h"
#include "frame/entry/KLTimerMgr.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "participants/KLUserHelper.h"
#include "share/KLShareMgr.h"
#include "toolbar/KLQuickStartButton.h"
#include "toolbar/KLQuickStartMgr.h"
#include "toolbar/KXConfToolbarController.h"
#include "video/KLActiveSpeakerTextView.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/GraphicsContext.h"
#include "ns/Perform.h"
#include "ns/Shadow.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// Captions and texts, also their localisation keys.
constexpr const char kQSJoinAudio[] = "Join Audio";
constexpr const char kQSShare[] = "LN_Share_21795";
constexpr const char kQSInviteOthers[] = "Invite Others";
constexpr const char kQSCopyURL[] = "Copy URL";
constexpr const char kQSButtonRole[] = "button";
constexpr const char kQSParticipantID[] = "Participant ID:";
constexpr const char kQSBreakoutRooms[] = "Breakout Rooms";
constexpr const char kQSInvitationURL[] = "Invitation URL:";
constexpr const char kQSHostName[] = "Host Name:";
constexpr const char kQSMeetingTopic[] = "Meeting Topic:";
constexpr const char kQSPassword[] = "Password:";
constexpr const char kQSNumericPassword[] = "LN_Meeting_Info_Numeric_Pass_105984";
constexpr const char kQSNumericTip[] = "LN_Meeting_Info_Numeric_Tip_105984";
constexpr const char kQSCopied[] = "LN_Invitation_CopiedToClipboard_21232";
constexpr const char kQSComputerAudioConnected[] = "Computer Audio Connected";
constexpr const char kQSPhoneConnected[] = "Phone Connected";
constexpr const char kQSShowSecret[] = "Show";
constexpr const char kQSHideSecret[] = "Hide";

// Button images: normal, hover, pressed, disabled. The hover image is the
// "_click" one and the pressed image the "_hover" one.
constexpr const char kQSAudioDefault[] = "WebMeeting_Audio_default";
constexpr const char kQSAudioClick[] = "WebMeeting_Audio_click";
constexpr const char kQSAudioHover[] = "WebMeeting_Audio_hover";
constexpr const char kQSAudioDisable[] = "WebMeeting_Audio_disable";
constexpr const char kQSScreenDefault[] = "WebMeeting_Screen_default";
constexpr const char kQSScreenClick[] = "WebMeeting_Screen_click";
constexpr const char kQSScreenHover[] = "WebMeeting_Screen_hover";
constexpr const char kQSScreenDisable[] = "WebMeeting_Screen_disable";
constexpr const char kQSInviteDefault[] = "WebMeeting_invite_default";
constexpr const char kQSInviteClick[] = "WebMeeting_invite_click";
constexpr const char kQSInviteHover[] = "WebMeeting_invite_hover";
constexpr const char kQSInviteDisable[] = "WebMeeting_invite_disable";

// Action names the buttons send to the view.
constexpr const char kQSAudioAction[] = "onAudioOptionButtonClicked:";
constexpr const char kQSShareAction[] = "onASButtonClicked:";
constexpr const char kQSInviteAction[] = "onInviteButtonClicked:";
constexpr const char kQSCopyURLAction[] = "onCopyURL:";
constexpr const char kQSShowPasswordAction[] = "onShowPasswordClicked:";
constexpr const char kQSShowNumPasswordAction[] = "onShowNumPasswordClicked:";
constexpr const char kQSShowCopyURLPerform[] = "showCopyURL";
// Has to equal the name of a row in kKLTimerHandlerRows, since qsCopyURLTimerRow looks up the
// interval and repeat count by it.
constexpr const char kQSCopyURLTimer[] = "kKLTimerCopyURL";

// Geometry.
constexpr double kQSButtonWidth = 180;
constexpr double kQSButtonHeight = 160;
// Added to the audio button's height and taken off its y in relayoutUI; both uses have to change
// together or the button tops no longer line up.
constexpr double kQSAudioExtraHeight = 20;
constexpr double kQSButtonGap = 50;
// Button width plus gap, 180 + 50. relayoutUI's row width relies on this sum, so a change to
// either part has to be made here too.
constexpr double kQSButtonPitch = 230;
constexpr double kQSRowLift = 60;
constexpr double kQSInfoInset = 38;
constexpr double kQSInfoAboveButtons = 40;
constexpr double kQSFieldHeight = 24;
constexpr double kQSFieldPadding = 6;
constexpr double kQSSpeakerWidth = 240;
constexpr double kQSSpeakerHeight = 40;
constexpr double kQSSpeakerTopGap = 7;
constexpr double kQSCopyLinkWidth = 200;
constexpr double kQSCopyLinkHeight = 23;
constexpr double kQSCopyLinkMargin = 10;
constexpr double kQSRevealGap = 4;
// Seconds between a successful copy and the switch from the link to the copied text.
constexpr double kQSCopiedDelay = 0.3;
constexpr uint32_t kQSButtonTitleLight = 0x000000;
constexpr uint32_t kQSButtonTitleDark = 0xF2F2F2;
constexpr uint32_t kQSLinkLight = 0x0E71EB;
constexpr uint32_t kQSLinkDark = 0x2D8CFF;
// A password never shows as typed unless its owner reveals it.
constexpr const char kQSSecretMask[] = "\u2022";

std::string qsLocalized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// The same attributes serve for measuring and for drawing, so a width from qsTextSize fits the
// text that is later set with them. Bold and italic are stripped from the system font.
ns::Dict qsTextAttributes(double size)
{
    auto font = ns::Font::systemFont(size)->convertToNotHaveTrait(ns::BoldFontMask | ns::ItalicFontMask);
    return ns::Dict{{ns::FontAttributeName, ns::Value(font)},
                    {ns::ForegroundColorAttributeName, ns::Value(klPriTextColor())},
                    {ns::ShadowAttributeName, ns::Value(ns::make<ns::Shadow>())}};
}

ns::Size qsTextSize(const std::string& text, const ns::Dict& attributes)
{
    return ns::AttributedString::create(text, attributes)->size();
}

// Null when there is no UI manager, or when it has no breakout manager; callers check before use.
KLBreakoutSessionMgr* qsBreakoutMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->BOMgr() : nullptr;
}

// Without a breakout manager the answer is false, so the panel falls back to its ordinary meeting
// form with the invite button and the copy link.
bool qsInBreakoutRoom()
{
    KLBreakoutSessionMgr* breakout = qsBreakoutMgr();
    return breakout && breakout->isBOSession();
}

// The toolbar's tips would cover the panel's windows.
void qsHideToolbarTips()
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    if (auto toolbar = ns::protect(main ? main->toolbarController() : nullptr))
        toolbar->hideAllTips();
}

// Compares by content, not by pointer, because the table's name is a different string object. Null
// means that no row has this name, and switch2ShowCopyURLTip then starts no timer.
const KLTimerHandlerRow* qsCopyURLTimerRow()
{
    for (const KLTimerHandlerRow& row : kKLTimerHandlerRows) {
        if (std::string_view(row.name) == kQSCopyURLTimer)
            return &row;
    }
    return nullptr;
}

// The order of the image parameters is the order of ButtonRow::images; swapping two would compile
// and only show up as wrong pictures on hover or press.
void qsSetImages(KLQuickStartButton& button, const char* normal, const char* hover, const char* pressed,
                 const char* disabled)
{
    button.setImage(KXConfImageHelper::getConfImage(normal));
    button.setHoverImage(KXConfImageHelper::getConfImage(hover));
    button.setPressImage(KXConfImageHelper::getConfImage(pressed));
    button.setDisableImage(KXConfImageHelper::getConfImage(disabled));
}

} // namespace

// Covers an owner that drops the view without calling cleanUp. A second run after an explicit
// cleanUp finds the members already null and does no further work on them.
KLQuickStartView::~KLQuickStartView()
{
    cleanUp();
}

// --- Creation --------------------------------------------------------------------------------------------

void KLQuickStartView::initWithFrame(KLQuickStartMgr* mgr)
{
    // Held weakly so that the view does not keep its controller alive; each use has to cope with a
    // null result.
    quickStartMgr_ = ns::weakRef(mgr);
    showCopyURLTip_ = false;
    maxTitleWidth_ = kMinTitleWidth;
    // The order matters from here on: the text attributes have to exist before relayoutUI measures
    // captions with them, and the buttons and fields have to exist before there is anything to
    // place.
    registerActions();
    initComponents();
    initSubviews();
    relayoutUI();
}

// Binds each action name to a member function. A button only carries the name, so a name given to
// setAction without an entry here has no handler in this view.
void KLQuickStartView::registerActions()
{
    const auto action = [this](const char* name, void (KLQuickStartView::*method)(ns::Object*)) {
        // The sender is unwrapped to a plain object pointer to fit the handlers' signature; the
        // handlers themselves ignore it and act on the view's state.
        registerAction(name, [this, method](const ns::Value& sender) { (this->*method)(sender.objectValue().get()); });
    };
    action(kQSAudioAction, &KLQuickStartView::onAudioOptionButtonClicked);
    action(kQSShareAction, &KLQuickStartView::onASButtonClicked);
    action(kQSInviteAction, &KLQuickStartView::onInviteButtonClicked);
    action(kQSCopyURLAction, &KLQuickStartView::onCopyURL);
    action(kQSShowPasswordAction, &KLQuickStartView::onShowPasswordClicked);
    action(kQSShowNumPasswordAction, &KLQuickStartView::onShowNumPasswordClicked);
}

void KLQuickStartView::initComponents()
{
    titleAttributes_ = qsTextAttributes(15);
    contentAttributes_ = qsTextAttributes(13);
    initCopyURLButton();
}

void KLQuickStartView::initCopyURLButton()
{
    auto link = ns::make<KLButton>(ns::Rect(0, 0, kQSCopyLinkWidth, kQSCopyLinkHeight));
    link->setTitle(qsLocalized(kQSCopyURL));
    link->setTitleColor(KLHexColor(kQSLinkLight, kQSLinkDark));
    link->setFont(ns::Font::systemFont(12));
    link->setPressTitleColor(klPriTextColor());
    link->setBackgroundColor(ns::Color::clear());
    link->setPressBackgoundColor(ns::Color::clear());
    link->setAlignment(ns::TextAlignment::Left);
    // Equal margins keep the centred title where a left-aligned one with
    // a margin of 10 would be.
    link->setTitleMargins(kQSCopyLinkMargin, kQSCopyLinkMargin);
    link->setBordered(false);
    link->setTarget(this);
    link->setAction(kQSCopyURLAction);
    // Comes after the title, font and margins, because the fitted width depends on them.
    link->widthToFit();
    link->setAccessibilityRoleDescription(qsLocalized(kQSButtonRole));
    buttonCopyURL_ = link;
    addSubview(link);
}

void KLQuickStartView::initButtons()
{
    // One row per button. The member's address is stored so that the loop below can fill
    // audioButton_, shareButton_ and inviteButton_ with the same code.
    struct ButtonRow {
        ns::Ref<KLQuickStartButton>* button;
        ns::Rect frame;
        const char* title;
        const char* images[4];
        const char* action;
    };
    // The frames start at x 0, 230 and 460. The sizes matter more than the positions: relayoutUI
    // keeps each button's size and recomputes its origin.
    const ButtonRow rows[] = {
        {&audioButton_, ns::Rect(0, 0, kQSButtonWidth, kQSButtonHeight + kQSAudioExtraHeight), kQSJoinAudio,
         {kQSAudioDefault, kQSAudioClick, kQSAudioHover, kQSAudioDisable}, kQSAudioAction},
        {&shareButton_, ns::Rect(kQSButtonPitch, 0, kQSButtonWidth, kQSButtonHeight), kQSShare,
         {kQSScreenDefault, kQSScreenClick, kQSScreenHover, kQSScreenDisable}, kQSShareAction},
        {&inviteButton_, ns::Rect(2 * kQSButtonPitch, 0, kQSButtonWidth, kQSButtonHeight), kQSInviteOthers,
         {kQSInviteDefault, kQSInviteClick, kQSInviteHover, kQSInviteDisable}, kQSInviteAction},
    };
    for (const ButtonRow& row : rows) {
        auto button = ns::make<KLQuickStartButton>(row.frame);
        button->setTarget(this);
        button->setAction(row.action);
        button->setImagePosition(ns::CellImagePosition::ImageAbove);
        button->setBordered(false);
        button->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                                    ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxYMargin);
        button->setTitleColor(KLHexColor(kQSButtonTitleLight, kQSButtonTitleDark));
        button->setPressTitleColor(ns::Color::gray());
        button->setTitle(qsLocalized(row.title));
        qsSetImages(*button, row.images[0], row.images[1], row.images[2], row.images[3]);
        *row.button = button;
        addSubview(button);
    }
}

// Makes a read-only, transparent label that starts hidden. The frame is provisional: placeCaption
// and placeValue set the real one and unhide the field, so a fact that is never placed, such as a
// password the meeting lacks, stays invisible.
ns::Ref<ns::TextField> KLQuickStartView::newTextField()
{
    auto field = ns::make<ns::TextField>(ns::Rect(0, 0, kMinTitleWidth, 30));
    field->setEditable(false);
    field->setSelectable(false);
    field->setBordered(false);
    field->setBezeled(false);
    field->setHidden(true);
    field->setFont(ns::Font::systemFont(13));
    field->setTextColor(klPriTextColor());
    field->setBackgroundColor(ns::Color::clear());
    field->setDrawsBackground(false);
    addSubview(field);
    return field;
}

// Makes the Show/Hide link beside a secret. It stays hidden until placeRevealButton puts it at the
// end of the value, and its title is rewritten there on each layout.
ns::Ref<KLButton> KLQuickStartView::newRevealButton(const char* action)
{
    auto button = ns::make<KLButton>(ns::Rect(0, 0, kQSCopyLinkWidth, kQSCopyLinkHeight));
    button->setTitle(qsLocalized(kQSShowSecret));
    button->setTitleColor(KLHexColor(kQSLinkLight, kQSLinkDark));
    button->setFont(ns::Font::systemFont(12));
    button->setPressTitleColor(klPriTextColor());
    button->setBackgroundColor(ns::Color::clear());
    button->setTitleMargins(kQSRevealGap, kQSRevealGap);
    button->setBordered(false);
    button->setHidden(true);
    button->setTarget(this);
    button->setAction(action);
    button->widthToFit();
    addSubview(button);
    return button;
}

void KLQuickStartView::initSubviews()
{
    initButtons();
    // The speaker line is centred and sits 7 points below the top edge. relayoutUI repeats this
    // formula on each pass, so the two have to stay in step.
    const ns::Rect b = bounds();
    auto speaker = ns::make<KLActiveSpeakerTextView>(
        ns::Rect((b.size.width - kQSSpeakerWidth) / 2, b.size.height - kQSSpeakerTopGap - kQSSpeakerHeight,
                 kQSSpeakerWidth, kQSSpeakerHeight));
    speaker->initWithFrame();
    speaker->setHidden(true);
    talkingTextView_ = speaker;
    addSubview(speaker);
    // Identifiers let a user's tools find a fact whatever it says.
    const std::pair<ns::Ref<ns::TextField>*, const char*> fields[] = {
        {&meetTopicLabel_, "meetTopicLabel"},     {&meetTopic_, "meetTopic"},
        {&hostNameLabel_, "hostNameLabel"},       {&hostName_, "hostName"},
        {&inviteURLLabel_, "inviteURLLabel"},     {&inviteURL_, "inviteURL"},
        {&urlState_, "urlState"},                 {&participantLabel_, "participantLabel"},
        {&participantID_, "participantID"},       {&passwordLabel_, "passwordLabel"},
        {&password_, "password"},                 {&numPasswordLabel_, "numPasswordLabel"},
        {&numPasswordTip_, "numPasswordTip"},     {&numPassword_, "numPassword"},
    };
    // A field added to this table also belongs in the list in cleanUp, which releases the fields
    // one by one.
    for (const auto& [field, identifier] : fields) {
        *field = newTextField();
        (*field)->setIdentifier(identifier);
    }
    showPasswordButton_ = newRevealButton(kQSShowPasswordAction);
    showPasswordButton_->setIdentifier("showPassword");
    showNumPasswordButton_ = newRevealButton(kQSShowNumPasswordAction);
    showNumPasswordButton_->setIdentifier("showNumPassword");
}

// Releases the subviews and the state behind them, and can run more than once. Afterwards
// getShowingButtonCount is 0, so a late relayoutUI or setFrame returns before it touches the
// cleared attributes.
void KLQuickStartView::cleanUp()
{
    // The timer and the delayed call go first, so neither can fire into a view whose parts are
    // already released. The delayed call captures a bare this, so cancelling it is required and
    // not just tidy.
    KLTimerMgr::removeTimerWithTarget(this);
    ns::cancelPerforms(this);
    quickStartMgr_.reset();
    titleAttributes_.clear();
    contentAttributes_.clear();
    // The member is nulled before cleanup runs on the object, so code reached from that cleanup
    // sees no link instead of one half torn down. The reveal buttons and the three large buttons
    // follow the same pattern.
    if (auto link = std::exchange(buttonCopyURL_, nullptr))
        link->cleanup();
    if (auto speaker = std::exchange(talkingTextView_, nullptr)) {
        speaker->cleanUp();
        speaker->removeFromSuperview();
    }
    for (ns::Ref<ns::TextField>* field :
         {&meetTopicLabel_, &meetTopic_, &hostNameLabel_, &hostName_, &inviteURLLabel_, &inviteURL_, &urlState_,
          &participantLabel_, &participantID_, &passwordLabel_, &password_, &numPasswordLabel_, &numPasswordTip_,
          &numPassword_})
        field->reset();
    for (ns::Ref<KLButton>* reveal : {&showPasswordButton_, &showNumPasswordButton_}) {
        if (auto button = std::exchange(*reveal, nullptr))
            button->cleanup();
    }
    for (ns::Ref<KLQuickStartButton>* button : {&audioButton_, &shareButton_, &inviteButton_}) {
        if (auto released = std::exchange(*button, nullptr))
            released->cleanup();
    }
}

// --- Layout -----------------------------------------------------------------------------------------------

void KLQuickStartView::setFrame(ns::Rect frame)
{
    // The base call comes first because relayoutUI reads bounds(). A frame set before the buttons
    // exist is harmless, as the layout then stops at a button count of 0.
    ns::View::setFrame(frame);
    relayoutUI();
}

void KLQuickStartView::drawRect(ns::Rect)
{
    // Fills the whole bounds whatever part was asked to be redrawn. The labels draw no background
    // of their own, so this colour is what lies behind the text.
    klBackgroundColor()->setFill();
    ns::rectFill(bounds());
}

// Counts buttons that exist and are not hidden, so 0 stands both for a row with nothing to show
// and for a view not yet built or already cleaned up.
int KLQuickStartView::getShowingButtonCount() const
{
    int count = 0;
    for (const auto* button : {audioButton_.get(), shareButton_.get(), inviteButton_.get()}) {
        if (button && !button->isHidden())
            ++count;
    }
    return count;
}

// Centres the visible buttons as one row, then places the speaker line, the facts and the copy
// link. With no visible button it leaves everything where it was, the facts included.
void KLQuickStartView::relayoutUI()
{
    const int count = getShowingButtonCount();
    if (count == 0)
        return;
    const ns::Size size = bounds().size;
    // One pitch per button less the last gap: three buttons give 230 * 3 - 50 = 640, two give 410.
    // In a view 1000 wide, three buttons start at x = (1000 - 640) / 2 = 180.
    const double rowWidth = kQSButtonPitch * count - kQSButtonGap;
    double x = std::max(0.0, std::ceil((size.width - rowWidth) / 2));
    // The y axis points up here, so subtracting the lift lowers the row and leaves room for the
    // facts above it. A height of 700 gives (700 - 160) / 2 - 60 = 210; a height of 200 would give
    // -40 and is held at 0.
    const double y = std::max(0.0, std::ceil((size.height - kQSButtonHeight) / 2 - kQSRowLift));
    for (KLQuickStartButton* button : {audioButton_.get(), shareButton_.get(), inviteButton_.get()}) {
        if (!button || button->isHidden())
            continue;
        const ns::Size buttonSize = button->frame().size;
        // The audio button is taller by its subtitle line: the tops align.
        const double top = button == audioButton_.get() ? y - kQSAudioExtraHeight : y;
        button->setFrame(ns::Rect(x, top, buttonSize.width, buttonSize.height));
        // Advances by the button's real width, which updateUI can change for the audio button, so
        // a wider one pushes its neighbours right instead of covering them.
        x += buttonSize.width + kQSButtonGap;
    }
    if (talkingTextView_)
        talkingTextView_->setFrame(ns::Rect((size.width - kQSSpeakerWidth) / 2,
                                            size.height - kQSSpeakerTopGap - kQSSpeakerHeight, kQSSpeakerWidth,
                                            kQSSpeakerHeight));
    // Both calls read the audio button's frame through getBaseInfoPoint, so they have to run after
    // the loop has moved it.
    relayoutMeetingInfoUI();
    relayoutCopyURLButton();
}

// Finds the width of the caption column: the widest caption in the current language, never below
// kMinTitleWidth, rounded up to a whole point. The password captions count only when their rows
// will show, so they don't widen the column for nothing. The caller has to make sure the
// conference helper exists, because hasPassword uses it unchecked.
double KLQuickStartView::maxTitleWidth() const
{
    std::vector<const char*> captions = {kQSParticipantID, kQSBreakoutRooms, kQSInvitationURL, kQSHostName,
                                         kQSMeetingTopic};
    if (hasPassword())
        captions.push_back(kQSPassword);
    if (hasH323Password()) {
        captions.push_back(kQSNumericPassword);
        captions.push_back(kQSNumericTip);
    }
    double widest = kMinTitleWidth;
    for (const char* key : captions) {
        const std::string text = qsLocalized(key);
        if (!text.empty())
            widest = std::max(widest, qsTextSize(text, titleAttributes_).width);
    }
    return std::ceil(widest);
}

// The origin of the lowest fact row, from which the others climb. With the audio button at (180,
// 190) and 180 high, it is (180 + 38, 190 + 180 + 40) = (218, 410).
ns::Point KLQuickStartView::getBaseInfoPoint() const
{
    if (!audioButton_)
        return {kQSInfoInset, kQSInfoAboveButtons};
    const ns::Rect audio = audioButton_->frame();
    return {audio.origin.x + kQSInfoInset, audio.origin.y + audio.size.height + kQSInfoAboveButtons};
}

// Sets, places and unhides a caption. The height is a parameter because the invitation caption
// covers two rows and the numeric password tip is as tall as its text.
void KLQuickStartView::placeCaption(ns::TextField* field, const std::string& text, ns::Point at, double width,
                                    double height)
{
    if (!field)
        return;
    field->setAttributedStringValue(ns::AttributedString::create(text, titleAttributes_));
    field->setFrame(ns::Rect(at.x, at.y, width, height));
    field->setHidden(false);
}

// Takes the row's caption point and converts it to the value's own position, so callers pass the
// same point for both. The frame is sized to the text plus 6 points and returned so that a reveal
// button can be set against its right edge. A null field gives an empty rectangle.
ns::Rect KLQuickStartView::placeValue(ns::TextField* field, const std::string& text, ns::Point at)
{
    if (!field)
        return {};
    const ns::Point value = getContentInfoPoint(at);
    const ns::Rect frame(value.x, value.y, qsTextSize(text, contentAttributes_).width + kQSFieldPadding,
                         kQSFieldHeight);
    field->setAttributedStringValue(ns::AttributedString::create(text, contentAttributes_));
    field->setFrame(frame);
    field->setHidden(false);
    return frame;
}

// The title is changed and refitted before the button is placed, since Show and Hide differ in
// width. The button starts where the value's frame ends, so it moves when the value changes
// length.
void KLQuickStartView::placeRevealButton(KLButton* button, bool revealed, ns::Rect valueFrame)
{
    if (!button)
        return;
    button->setTitle(qsLocalized(revealed ? kQSHideSecret : kQSShowSecret));
    button->widthToFit();
    button->setFrameOrigin(ns::Point(valueFrame.origin.x + valueFrame.size.width, valueFrame.origin.y));
    button->setHidden(false);
}

// Gives one bullet for each UTF-16 unit, so "abc123" becomes six bullets. A character outside the
// basic plane counts as two, and an empty secret stays empty.
std::string KLQuickStartView::maskedUnlessRevealed(const std::string& secret, bool revealed) const
{
    if (revealed)
        return secret;
    std::string masked;
    for (size_t count = ns::str::utf16Length(secret); count > 0; --count)
        masked += kQSSecretMask;
    return masked;
}

// Fills and places the facts from the bottom row up: participant ID, room name or invitation URL,
// numeric password, password, host, topic. Each optional row moves `row` only when it is present,
// so the rows above close up without it.
void KLQuickStartView::relayoutMeetingInfoUI()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    if (!helper)
        return;
    // Computed again on each layout, because the optional password captions can come and go. The
    // null check on the helper above also covers the password queries made from here on.
    maxTitleWidth_ = maxTitleWidth();
    const double captionWidth = maxTitleWidth_ + kQSFieldPadding;
    const ns::Point base = getBaseInfoPoint();
    placeCaption(participantLabel_.get(), qsLocalized(kQSParticipantID), base, captionWidth, kQSFieldHeight);
    placeValue(participantID_.get(), std::to_string(static_cast<int32_t>(helper->getMyAttendeeID())), base);

    ns::Point row = getUpTitlePoint(base);
    // The invitation label and value are reused for the room's name inside a breakout room. That
    // takes one row, while the invitation takes two: the lower for the copy link or the copied
    // text, the upper for the URL.
    if (KLBreakoutSessionMgr* breakout = qsBreakoutMgr(); breakout && breakout->isBOSession()) {
        // A room without a name shows none.
        placeCaption(inviteURLLabel_.get(), qsLocalized(kQSBreakoutRooms), row, captionWidth, kQSFieldHeight);
        placeValue(inviteURL_.get(), breakout->getMeetingName().value_or(std::string()), row);
    } else {
        refreshCopiedState();
        row = getUpTitlePoint(row);
        // The caption spans the URL's row and the link's row below it.
        placeCaption(inviteURLLabel_.get(), qsLocalized(kQSInvitationURL),
                     ns::Point(row.x, row.y - kQSFieldHeight), captionWidth, 2 * kQSFieldHeight);
        placeValue(inviteURL_.get(), helper->getJoinMeetingURL(), row);
    }
    if (hasH323Password()) {
        row = getUpTitlePoint(row);
        const std::string tip = qsLocalized(kQSNumericTip);
        const ns::Size tipSize = qsTextSize(tip, titleAttributes_);
        placeCaption(numPasswordTip_.get(), tip, row, tipSize.width + kQSFieldPadding,
                     tipSize.height + kQSFieldPadding);
        // The tip sits below its password and is as tall as its measured text, so the next row is
        // moved up by that height plus the 6 points of padding instead of by a fixed step.
        row.y += tipSize.height + kQSFieldPadding;
        placeCaption(numPasswordLabel_.get(), qsLocalized(kQSNumericPassword), row, captionWidth, kQSFieldHeight);
        const ns::Rect value =
            placeValue(numPassword_.get(), maskedUnlessRevealed(helper->getH323Password(), numPasswordRevealed_), row);
        placeRevealButton(showNumPasswordButton_.get(), numPasswordRevealed_, value);
    }
    if (hasPassword()) {
        row = getUpTitlePoint(row);
        const std::string caption = qsLocalized(kQSPassword);
        placeCaption(passwordLabel_.get(), caption, row, qsTextSize(caption, titleAttributes_).width + kQSFieldPadding,
                     kQSFieldHeight);
        // Masking happens before measuring, so the frame fits the bullets or the clear text,
        // whichever is shown, and the reveal button follows it.
        const ns::Rect value =
            placeValue(password_.get(), maskedUnlessRevealed(helper->getRawMeetingPassword(), passwordRevealed_), row);
        placeRevealButton(showPasswordButton_.get(), passwordRevealed_, value);
    }
    row = getUpTitlePoint(row);
    placeCaption(hostNameLabel_.get(), qsLocalized(kQSHostName), row, captionWidth, kQSFieldHeight);
    placeValue(hostName_.get(), helper->getMeetingHostName(), row);
    row = getUpTitlePoint(row);
    placeCaption(meetTopicLabel_.get(), qsLocalized(kQSMeetingTopic), row, captionWidth, kQSFieldHeight);
    placeValue(meetTopic_.get(), helper->getMeetingTopic(), row);
}

// Shows or hides the copied text in the row just above the participant ID. relayoutCopyURLButton
// works out the same point for the link and hides it while showCopyURLTip_ is set, so the two do
// not overlap.
void KLQuickStartView::refreshCopiedState()
{
    if (!urlState_)
        return;
    if (!showCopyURLTip_) {
        urlState_->setHidden(true);
        return;
    }
    const std::string text = ns::str::formatv("(%@)", qsLocalized(kQSCopied));
    const ns::Point at = getContentInfoPoint(getUpTitlePoint(getBaseInfoPoint()));
    urlState_->setAttributedStringValue(ns::AttributedString::create(text, contentAttributes_));
    urlState_->setFrame(
        ns::Rect(at.x, at.y, qsTextSize(text, contentAttributes_).width + kQSFieldPadding, kQSFieldHeight));
    urlState_->setHidden(false);
}

void KLQuickStartView::relayoutCopyURLButton()
{
    if (!buttonCopyURL_)
        return;
    const ns::Point at = getContentInfoPoint(getUpTitlePoint(getBaseInfoPoint()));
    // Shifts the link left by its own title margin so that its text, not its frame, lines up with
    // the values: for a column at x = 300 the frame starts at 290 and the title at 300.
    buttonCopyURL_->setFrameOrigin(ns::Point(at.x - kQSCopyLinkMargin, at.y));
    buttonCopyURL_->setHidden(qsInBreakoutRoom() || showCopyURLTip_);
}

// --- State -------------------------------------------------------------------------------------------------

bool KLQuickStartView::hasPassword() const
{
    return !KXConfHelper::sharedConfHelper()->getRawMeetingPassword().empty();
}

// The numeric password gets its own row only when the normal one holds something other than
// digits. With "123456" the answer is false, as that password is itself numeric; with "ab12" it is
// true, provided the helper has a numeric one.
bool KLQuickStartView::hasH323Password() const
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const std::string password = helper->getRawMeetingPassword();
    const bool hasNonDigit =
        std::any_of(password.begin(), password.end(), [](char c) { return c < '0' || c > '9'; });
    return !password.empty() && hasNonDigit && !helper->getH323Password().empty();
}

// Brings subtitles and visibility in line with the meeting's state. It does not place the row: a
// button hidden here leaves its gap until the next relayoutUI.
void KLQuickStartView::updateUI()
{
    KLQuickStartMgr* mgr = quickStartMgr();
    if (audioButton_) {
        std::string subTitle;
        if (mgr && mgr->isVoipConnected())
            subTitle = qsLocalized(kQSComputerAudioConnected);
        else if (mgr && mgr->isTeleConnected())
            subTitle = qsLocalized(kQSPhoneConnected);
        // Computer audio is tested before the phone, so it wins. With neither connected, or
        // without a controller, the empty string clears an earlier subtitle.
        audioButton_->setSubTitle(subTitle);
        // Only the width is refreshed. The height keeps the extra 20 points on which the alignment
        // in relayoutUI depends.
        audioButton_->setFrameSize(ns::Size(audioButton_->getBtnWidth(), audioButton_->frame().size.height));
        audioButton_->setNeedsDisplay(true);
    }
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (shareButton_) {
        KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
        // Without a share manager the condition is false and the button stays visible; only an
        // explicit "disabled" hides it.
        shareButton_->setHidden(share && share->isScreenShareDisabled());
    }
    if (inviteButton_)
        inviteButton_->setHidden(qsInBreakoutRoom());
    KLAudioMgr* audio = registry ? registry->audioMgr() : nullptr;
    // An outside provider's teleconference names no speakers: the line keeps its state.
    if (talkingTextView_ && !(audio && audio->isJoin3rdPartyTele()))
        talkingTextView_->setHidden(KLUserHelper::getAllUserCount() < 2);
}

void KLQuickStartView::activeSpeakerChanged()
{
    if (talkingTextView_)
        talkingTextView_->updateActiveSpeakerName();
}

// --- Actions ------------------------------------------------------------------------------------------------

void KLQuickStartView::onAudioOptionButtonClicked(ns::Object*)
{
    // Keeps the view alive to the end of the handler, whatever the controller's action releases on
    // the way. The share and invite handlers do the same.
    auto protect = ns::protect(this);
    qsHideToolbarTips();
    if (auto mgr = ns::protect(quickStartMgr()))
        mgr->onOpenAudioOption();
}

void KLQuickStartView::onASButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    qsHideToolbarTips();
    if (auto mgr = ns::protect(quickStartMgr()))
        mgr->onScreenShare();
}

void KLQuickStartView::onInviteButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    qsHideToolbarTips();
    if (auto mgr = ns::protect(quickStartMgr()))
        mgr->onInvite();
}

// Copies the invitation, speaks the confirmation and swaps the link for the copied text after a
// short delay. When the copy fails nothing is said or shown.
void KLQuickStartView::onCopyURL(ns::Object*)
{
    if (!KXConfHelper::sharedConfHelper()->copyJoinMeetingURL())
        return;
    auto protect = ns::protect(this);
    if (KLAXHelper::isVoiceOverOn()) {
        // Takes keyboard focus off the window's current control for VoiceOver users, before the
        // confirmation is spoken and the link is hidden.
        if (auto w = ns::protect(window()))
            w->makeFirstResponder(nullptr);
    }
    KLSpeecher::speakString(qsLocalized(kQSCopied));
    // The lambda holds a bare this, which is valid only because cleanUp cancels the view's pending
    // calls.
    ns::perform(this, kQSShowCopyURLPerform, kQSCopiedDelay, [this] { showCopyURL(); });
}

void KLQuickStartView::showCopyURL()
{
    switch2ShowCopyURLTip(true);
}

// Shows the copied text in place of the link. With `timed` a timer brings the link back; otherwise
// this call sets no end to it. The text also stays if the timer manager or the timer's table row
// is missing.
void KLQuickStartView::switch2ShowCopyURLTip(bool timed)
{
    showCopyURLTip_ = true;
    setNeedsDisplay(true);
    relayoutUI();
    KLTimerMgr* timer = KLTimerMgr::shareTimer_1_0();
    const KLTimerHandlerRow* row = qsCopyURLTimerRow();
    // A timer already running is left alone, so a second copy during the countdown does not extend
    // it: the text goes when the first timer fires.
    if (!timed || !timer || !row || timer->isExistTimer(this, kQSCopyURLTimer))
        return;
    ns::Weak<KLQuickStartView> weak = ns::weakRef(this);
    // The callback holds the view weakly and gives up if it is gone. It clears the flag before the
    // layout, since relayoutUI reads it to choose between the link and the copied text.
    timer->addTimer(this, kQSCopyURLTimer, row->interval, row->repeatNumber, [weak](bool*) {
        auto view = weak.lock();
        if (!view)
            return;
        view->showCopyURLTip_ = false;
        view->setNeedsDisplay(true);
        view->relayoutUI();
    });
}

// Flips only this secret's state; the numeric password has its own flag. Only the facts need a new
// layout, because the buttons do not depend on the text's width.
void KLQuickStartView::onShowPasswordClicked(ns::Object*)
{
    passwordRevealed_ = !passwordRevealed_;
    relayoutMeetingInfoUI();
}

void KLQuickStartView::onShowNumPasswordClicked(ns::Object*)
{
    numPasswordRevealed_ = !numPasswordRevealed_;
    relayoutMeetingInfoUI();
}

// A double click toggles full screen. The test is for exactly two, so the third click of a triple
// does not toggle it back.
void KLQuickStartView::mouseDown(ns::Event& event)
{
    if (event.clickCount() != 2)
        return;
    auto protect = ns::protect(this);
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Read before the toggle, because afterwards the state may already have changed. The value
    // saved below is its opposite, the state being entered: from a normal window, true is stored.
    const bool wasFullScreen = main && main->isFullScreen();
    switchFullscreen();
    auto* control = dynamic_cast<KXConfMainWindow*>(window());
    // The choice is remembered only for a main window that reports itself as the control window;
    // any other window is toggled but leaves the preference as it was.
    if (!control || !control->isControlWindow())
        return;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    if (auto preferences = ns::protect(registry ? registry->userMeetingPreferences() : nullptr))
        preferences->setMeetingMainWindowFullscreenStatusByUser(!wasFullScreen);
}

// Does nothing while the view is in no window.
void KLQuickStartView::switchFullscreen()
{
    if (auto w = ns::protect(window()))
        w->toggleFullScreen();
}
