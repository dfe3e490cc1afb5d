/*
 * Builds and runs the dialog that takes a meeting ID or link name, a screen name and three
 * options, and passes them to the conference API. The overlay made by loadView reports window
 * changes, which drive viewWillAppear, refilling the controls from saved state, and
 * viewWillDisappear, reporting a closed dialog. Typing and history picks both end in
 * updateJoinButtonStatus, whose result also gates the Return key. needCancelMeeting_ is set on
 * appearing and cleared before a join dismisses the dialog, so a join is not reported as a close.
 */
#include "home/KLJoinMeetingViewController.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/KLPTHelper.h"
#include "frame/KLPTUIMgr.h"
#include "frame/PTModuleTrace.h"
#include "home/KLHistoryMenuItemView.h"
#include "home/KLJoinMeetingNumberTextField.h"
#include "home/KXMeetingNumberFormatter.h"
#include "login/KLLoginMgr.h"
#include "login/KLProfileMenuController.h"

#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLCheckButton.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUIInterfaceBridge.h"
#include "KCommonUI/KXBundleHelper.h"
#include "KCommonUI/KXMaxLengthFormatter.h"
#include "KCommonUI/KXMeetingNumberAndRoomNameFormatter.h"
#include "StringExtensions.h"

#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/CharacterSet.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/LayoutConstraint.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/ProcessInfo.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <functional>

namespace {

constexpr int kBridgeTypeJoinWindow = 3;
constexpr int kBridgeJoinWindowClosed = 11;
constexpr double kFieldHeight = 40;
constexpr double kCheckHeight = 18;
constexpr double kSideMargin = 32;
constexpr double kButtonHeight = 32;
constexpr double kButtonWidth = 80;
// Join sits this far above the bottom in this build, to leave room for
// the terms notice under it.
constexpr double kJoinBottom = 42;

// The dialog's view tells its controller when it comes onto a window and
// when it leaves it.
class KLJoinMeetingView : public KLBaseView {
public:
    using KLBaseView::KLBaseView;
    std::function<void(bool onWindow)> windowChanged;

    // window() still gives the old window while this runs, so comparing it with the new one tells
    // arrival from departure. A move straight from one window to another calls the handler for
    // neither.
    void viewWillMoveToWindow(ns::Window* newWindow) override
    {
        KLBaseView::viewWillMoveToWindow(newWindow);
        if (newWindow && !window() && windowChanged)
            windowChanged(true);
        else if (!newWindow && window() && windowChanged)
            windowChanged(false);
    }
};

// Where the link words sit in the final notice: after the lead-in when the
// notice starts with it, else wherever they are. A translation whose lead-in
// and notice disagree still links the right words, and one without them
// links nothing.
ns::Range joinTermsLinkRange(const std::string& notice, const std::string& leadIn, const std::string& linkWords)
{
    if (linkWords.empty())
        return ns::Range{ns::NotFound, 0};
    // Ranges count UTF-16 units while std::string counts bytes, so the lengths are converted
    // before use; byte offsets would shift the link in a notice with accented or CJK text.
    const size_t length = ns::str::utf16Length(notice);
    // This is a starts-with test, which an empty lead-in also passes. With the lead-in "Terms: ",
    // the notice "Terms: read our Terms" is searched from unit 7, so the second "Terms", at 16, is
    // linked and not the first.
    if (notice.rfind(leadIn, 0) == 0) {
        const size_t from = ns::str::utf16Length(leadIn);
        const ns::Range after = ns::str::rangeOf(notice, linkWords, ns::str::NoOptions, ns::Range{from, length - from});
        if (after.location != ns::NotFound)
            return after;
    }
    return ns::str::rangeOf(notice, linkWords);
}

bool joinStartsWithDigit(const std::string& text)
{
    if (text.empty())
        return false;
    size_t i = 0;
    // The first character is decoded whole rather than tested by its first byte, as it may take
    // several bytes in UTF-8.
    return ns::CharacterSet::decimalDigits().contains(ns::str::decodeUtf8(text, i));
}

std::string withoutSpaces(const std::string& text)
{
    // Removes plain spaces anywhere in the text, which is how grouped numbers are typed; tabs and
    // other blanks stay.
    return ns::str::replaceAll(text, " ", "");
}

std::string trimmedName(const std::string& text)
{
    return ns::str::trim(text, ns::CharacterSet::whitespaceAndNewline());
}

ns::Ref<KLCheckButton> makeCheck(const char* title, const char* identifier)
{
    // The y of 0 is a placeholder position: layoutChecks gives the boxes their real places.
    auto box = ns::make<KLCheckButton>(ns::Rect(34, 0, 332, kCheckHeight));
    box->setTitle(KXBundleHelper::localizedString(title));
    box->setIdentifier(identifier);
    box->setFont(ns::Font::systemFont(13));
    return box;
}

} // namespace

KLJoinMeetingViewController::KLJoinMeetingViewController()
{
    pttrace::record("new KLJoinMeetingViewController");
}

KLJoinMeetingViewController::~KLJoinMeetingViewController()
{
    pttrace::record("delete KLJoinMeetingViewController");
}

// --- The ID check ----------------------------------------------------------------------------

bool KLJoinMeetingViewController::isKeloIDValid(const std::string& text)
{
    const std::string compact = withoutSpaces(text);
    if (compact.empty())
        return false;
    // Text that starts with a digit is judged as a number and needs at least 9 digits: "123 456
    // 789" passes, "1234 5678" does not. Other characters are not counted, so "12345678a" fails as
    // well.
    if (joinStartsWithDigit(compact))
        return ns::str::utf16Length(KXMeetingNumberFormatter::stripNonDigits(text)) > 8;
    const size_t length = ns::str::utf16Length(compact);
    // Anything else is a link name of 5 to 40 UTF-16 units once its spaces are gone: "my room"
    // counts as 6 and passes.
    return length >= 5 && length <= 40;
}

std::string KLJoinMeetingViewController::joinIDFromText(const std::string& text)
{
    const std::string compact = withoutSpaces(text);
    // Splits numbers from names by the same first-digit test as isKeloIDValid, so both read a text
    // the same way. "123 456 789" becomes "123456789" and "my room" becomes "myroom".
    return joinStartsWithDigit(compact) ? KXMeetingNumberFormatter::stripNonDigits(compact) : compact;
}

// --- View --------------------------------------------------------------------------------------

ns::View* KLJoinMeetingViewController::panel() const
{
    return panel_.get();
}

ns::Ref<ns::View> KLJoinMeetingViewController::loadView()
{
    // The window's alert slot is an overlay over all of its content: the
    // dialog sits centred on it and the window behind is dimmed.
    auto view = ns::make<KLJoinMeetingView>(ns::Rect(0, 0, kViewWidth, kViewHeight));
    view->setIdentifier("joinMeetingOverlay");
    view->setBackgroundColor(ns::Color::rgb(0, 0, 0, 0.3));
    auto panel = ns::make<KLBaseView>(ns::Rect(0, 0, kViewWidth, kViewHeight));
    panel->setIdentifier("joinMeetingView");
    // Flexible margins on the four sides share out any extra space, so the panel keeps its size
    // and stays in the middle as the overlay is resized.
    panel->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                               ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxYMargin);
    view->addSubview(panel);
    panel_ = panel;
    // The controller holds the view and the view holds this handler, so a strong reference here
    // would keep both alive for good.
    ns::Weak<ns::Object> weak = weak_from_this();
    view->windowChanged = [weak](bool onWindow) {
        auto self = std::static_pointer_cast<KLJoinMeetingViewController>(weak.lock());
        if (self && onWindow)
            self->viewWillAppear();
        else if (self)
            self->viewWillDisappear();
    };
    setView(view);
    // setup puts its controls into panel_, so panel_ has to be set before this call.
    setup();
    return view;
}

void KLJoinMeetingViewController::setup()
{
    // The cast holds because loadView, which calls this, has just stored a KLBaseView in panel_.
    auto* root = static_cast<KLBaseView*>(panel_.get());
    root->setBackgroundColor(ns::Color::white());
    root->setCornerRadius(8);
    const double width = kViewWidth - 2 * kSideMargin;
    ns::Weak<ns::Object> weak = weak_from_this();
    // Turns a member function into a button handler that holds the controller weakly: the
    // controller owns the buttons, and a click after it is gone does nothing.
    auto act = [weak](void (KLJoinMeetingViewController::*action)()) {
        return [weak, action](ns::Object*) {
            if (auto self = std::static_pointer_cast<KLJoinMeetingViewController>(weak.lock()))
                (self.get()->*action)();
        };
    };

    auto title = ns::TextField::labelWithString(KXBundleHelper::localizedString("Join a Meeting"));
    title->setIdentifier("titleLabel");
    title->setFont(ns::Font::boldSystemFont(24));
    title->setTextColor(ns::Color::fromHex(0x39394D));
    title->setSelectable(true);
    // Positions are counted down from the top with y growing upwards: 48 of margin, the 30 high
    // title, a gap of 24, then the ID field.
    title->setFrame(ns::Rect(kSideMargin, kViewHeight - 48 - 30, width, 30));
    root->addSubview(title);

    meetingIdTextField_ = KLJoinMeetingNumberTextField::createActiveBuleInputTextField(
        ns::Rect(kSideMargin, kViewHeight - 48 - 30 - 24 - kFieldHeight, width, kFieldHeight));
    meetingIdTextField_->setIdentifier("meetingIdTextField");
    meetingIdTextField_->setFont(ns::Font::systemFont(16));
    meetingIdTextField_->setPlaceholderString(KXBundleHelper::localizedString("Meeting ID or Personal Link Name"));
    meetingIdTextField_->setFormatter(ns::make<KXMeetingNumberAndRoomNameFormatter>());
    meetingIdTextField_->setDelegate(this);
    root->addSubview(meetingIdTextField_);

    const ns::Rect idFrame = meetingIdTextField_->frame();
    // A square of 26, its right edge 5 inside the field's and (40 - 26) / 2 = 7 above the field's
    // bottom. It is added after the field so that it lies on top of it.
    historyMeetingListButton_ = ns::make<KLButton>(
        ns::Rect(idFrame.origin.x + idFrame.size.width - 5 - 26, idFrame.origin.y + (kFieldHeight - 26) / 2, 26, 26));
    historyMeetingListButton_->setIdentifier("historyMeetingListButton");
    historyMeetingListButton_->setImage(KXBundleHelper::getImageByName("dropdown_normal"));
    const std::string historyTip = KXBundleHelper::localizedString("LN_HistoryMeetingList_NewIM");
    historyMeetingListButton_->setToolTip(historyTip);
    historyMeetingListButton_->setAccessibilityLabel(historyTip);
    historyMeetingListButton_->setActionHandler(act(&KLJoinMeetingViewController::onHistoryMeetingListButtonClicked));
    // Stays hidden until updateHistoryMeetingList finds records.
    historyMeetingListButton_->setHidden(true);
    root->addSubview(historyMeetingListButton_);

    screenNameTextField_ =
        KLTextField::createActiveBuleInputTextField(ns::Rect(kSideMargin, idFrame.origin.y - 16 - kFieldHeight, width,
                                                             kFieldHeight));
    screenNameTextField_->setIdentifier("screenNameTextField");
    screenNameTextField_->setFont(ns::Font::systemFont(16));
    screenNameTextField_->setPlaceholderString(KXBundleHelper::localizedString("Your Name"));
    screenNameTextField_->setFormatter(ns::make<KXMaxLengthFormatter>(kMaxScreenNameLength));
    screenNameTextField_->setDelegate(this);
    root->addSubview(screenNameTextField_);

    rememberNameCheckBox_ = makeCheck("Remember my name for future meetings", "rememberNameCheckBox");
    // The box starts ticked, and needRemeberScreenName reads this state when the name field is
    // first filled.
    rememberNameCheckBox_->setState(1);
    rememberNameCheckBox_->setActionHandler(act(&KLJoinMeetingViewController::onRememberName));
    notJoinAudioCheckBox_ = makeCheck("Don't connect to audio", "notJoinAudioCheckBox");
    notTurnOnVideoCheckBox_ = makeCheck("Turn off my video", "notTurnOnVideoCheckBox");
    root->addSubview(rememberNameCheckBox_);
    root->addSubview(notJoinAudioCheckBox_);
    root->addSubview(notTurnOnVideoCheckBox_);
    layoutChecks();

    joinButton_ = ns::make<KLButton>(
        ns::Rect(kViewWidth - kSideMargin - kButtonWidth, kJoinBottom, kButtonWidth, kButtonHeight));
    joinButton_->setIdentifier("joinButton");
    joinButton_->setTitle(KXBundleHelper::localizedString("Join"));
    joinButton_->setCornerRadius(12);
    joinButton_->setActionHandler(act(&KLJoinMeetingViewController::onJoinConference));
    // Both fields start empty; updateJoinButtonStatus enables the button once they hold usable
    // text.
    joinButton_->setEnabled(false);
    root->addSubview(joinButton_);
    cancelButton_ = ns::make<KLButton>(
        ns::Rect(kViewWidth - kSideMargin - 2 * kButtonWidth - 12, kJoinBottom, kButtonWidth, kButtonHeight));
    cancelButton_->setIdentifier("cancelButton");
    cancelButton_->setTitle(KXBundleHelper::localizedString("Cancel"));
    cancelButton_->setCornerRadius(12);
    cancelButton_->setActionHandler(act(&KLJoinMeetingViewController::onCancel));
    root->addSubview(cancelButton_);
    // Comes last because its constraints tie the notice to joinButton_, which must already be in
    // the panel.
    initOEX();
}

void KLJoinMeetingViewController::initOEX()
{
    // The notice, the link words and the lead-in are translated separately, so the link is found
    // by searching the final text rather than at a fixed position.
    const std::string notice = KXBundleHelper::localizedString(kJoinTermsNoticeKey);
    const std::string linkWords = KXBundleHelper::localizedString(kJoinTermsLinkWordsKey);
    const std::string leadIn = KXBundleHelper::localizedString(kJoinTermsLeadInKey);
    auto text = ns::AttributedString::create(notice);
    const ns::Range link = joinTermsLinkRange(notice, leadIn, linkWords);
    const std::string termsURL = KLProfileMenuController::termsOfServiceURL();
    // With no match or no address the notice is still shown, as plain text.
    if (link.location != ns::NotFound && !termsURL.empty()) {
        text->addAttributes({{ns::LinkAttributeName, ns::Value(termsURL)},
                             {ns::ForegroundColorAttributeName, ns::Value(ns::Color::deviceRGB(0.28, 0.6, 1.0, 1.0))},
                             {ns::UnderlineStyleAttributeName, ns::Value(ns::UnderlineStyleNone)},
                             {ns::UnderlineColorAttributeName, ns::Value(ns::Color::clear())}},
                            link);
    }
    auto paragraph = ns::make<ns::ParagraphStyle>();
    paragraph->alignment = ns::TextAlignment::Center;
    paragraph->lineBreakMode = ns::LineBreakMode::WordWrapping;
    // Font and paragraph style cover the whole text. They are other attributes than the link's, so
    // its colour and address stay as set above.
    text->addAttributes({{ns::FontAttributeName, ns::Value(ns::Font::systemFont(12))},
                         {ns::ParagraphStyleAttributeName, ns::Value(paragraph)}},
                        ns::Range{0, text->length()});

    termsTextField_ = ns::make<ns::TextField>();
    termsTextField_->setIdentifier("termsTextField");
    // The notice is placed by the constraints below; constraints derived from its empty frame
    // would conflict with them.
    termsTextField_->setTranslatesAutoresizingMaskIntoConstraints(false);
    termsTextField_->textFieldCell()->setAttributedStringValue(text);
    // In AppKit a text field follows links only when it is selectable and allows text attributes,
    // so both are on although the field is not editable.
    termsTextField_->setAllowsEditingTextAttributes(true);
    termsTextField_->setSelectable(true);
    termsTextField_->setBordered(false);
    termsTextField_->setBezeled(false);
    termsTextField_->setDrawsBackground(false);
    termsTextField_->setEditable(false);
    termsTextField_->setUsesSingleLineMode(false);
    termsTextField_->textFieldCell()->setWraps(true);

    ns::View* root = panel_.get();
    // Pins Join at the same height as its frame, so the notice has a fixed edge to hang from: its
    // top is 5 under the button, 42 - 5 = 37 above the panel's bottom.
    root->addConstraint(ns::LayoutConstraint::constraintWithItem(joinButton_.get(), ns::LayoutAttribute::Bottom,
                                                                 ns::LayoutRelation::Equal, root,
                                                                 ns::LayoutAttribute::Bottom, 1, -kJoinBottom));
    root->addSubview(termsTextField_);
    root->addConstraint(ns::LayoutConstraint::constraintWithItem(termsTextField_.get(), ns::LayoutAttribute::CenterX,
                                                                 ns::LayoutRelation::Equal, root,
                                                                 ns::LayoutAttribute::CenterX, 1, 0));
    root->addConstraint(ns::LayoutConstraint::constraintWithItem(termsTextField_.get(), ns::LayoutAttribute::Top,
                                                                 ns::LayoutRelation::Equal, joinButton_.get(),
                                                                 ns::LayoutAttribute::Bottom, 1, 5));
}

void KLJoinMeetingViewController::layoutChecks()
{
    // With the name field's bottom at 200, the remember box sits at 200 - 24 - 18 = 158. An
    // audioTopLayout_ of 16 puts the audio box at 158 - 18 - 16 = 124 and the video box at 90; a
    // value of -18 puts the audio box at 158, and the video box follows at 124.
    const double nameBottom = screenNameTextField_->frame().origin.y;
    const double rememberY = nameBottom - 24 - kCheckHeight;
    rememberNameCheckBox_->setFrameOrigin({34, rememberY});
    // The audio box takes the remember box's place while that is hidden.
    const double audioY = rememberY - kCheckHeight - audioTopLayout_;
    notJoinAudioCheckBox_->setFrameOrigin({34, audioY});
    notTurnOnVideoCheckBox_->setFrameOrigin({34, audioY - 16 - kCheckHeight});
}

// --- Appearance --------------------------------------------------------------------------------

void KLJoinMeetingViewController::viewWillAppear()
{
    // Set again at each appearance, so a dialog shown after an earlier join or close reports its
    // own closing.
    needCancelMeeting_ = true;
    updateUI();
}

void KLJoinMeetingViewController::viewWillDisappear()
{
    if (!needCancelMeeting_)
        return;
    // Cleared before the bridge is told, so a second disappearance set off by that call does not
    // send the event again.
    needCancelMeeting_ = false;
    KLUIInterfaceBridge* bridge = KLUIInterfaceBridge::sharedBridge();
    if (auto meeting = bridge ? bridge->klpMTData() : nullptr)
        meeting->eventChangedWithType(kBridgeTypeJoinWindow, kBridgeJoinWindowClosed, ns::Value());
}

void KLJoinMeetingViewController::updateUI()
{
    // The update methods use the controls directly, so the view is loaded first.
    if (!isViewLoaded())
        view();
    updateSavedUserNameTextField();
    updateHistoryMeetingList();
    updateRememberNameCheckBox();
    updateNotJoinAudioCheckBox();
    updateNotTurnOnVideoCheckBox();
    // Comes last because it depends on the name that updateSavedUserNameTextField has just filled
    // in.
    updateJoinButtonStatus();
}

bool KLJoinMeetingViewController::needRemeberScreenName() const
{
    // A missing or hidden box counts as yes, whatever its state; the box is hidden while the user
    // is signed in, when there is nothing to untick.
    return !rememberNameCheckBox_ || rememberNameCheckBox_->isHidden() || rememberNameCheckBox_->state() != 0;
}

void KLJoinMeetingViewController::updateSavedUserNameTextField()
{
    IRnxConfContext* context = KLPTHelper::getConfContext();
    if (!context)
        return;
    // Starts from the name of the system account. A remembered name replaces it if remembering is
    // on and that name is not empty, so the field is not left blank for want of a saved one.
    const std::string loginName = ns::ProcessInfo::processInfo().userName();
    std::string name = loginName;
    if (needRemeberScreenName()) {
        const std::string remembered = std::string(context->GetMyScreenName());
        if (!remembered.empty())
            name = remembered;
    }
    screenNameTextField_->setStringValue(name);
}

void KLJoinMeetingViewController::updateHistoryMeetingList()
{
    IRnxConfMgrAPI* conf = KLPTHelper::getConfApi();
    if (!conf)
        return;
    // Cleared after the API check, so when the API is not available the previous list and button
    // stay as they are.
    historyMeetingListArray_.clear();
    std::vector<RnxJoinHistoryRecord> records;
    if (!conf->GetJoinMeetingHistory(records) || records.empty()) {
        historyMeetingListButton_->setHidden(true);
        return;
    }
    historyMeetingListButton_->setHidden(false);
    for (const RnxJoinHistoryRecord& record : records) {
        std::string meetingId = std::string(record.meetingId);
        if (meetingId.empty())
            continue;
        // Numbers are formatted before the duplicate check because the list stores them formatted;
        // a raw number would not match its own earlier entry. The first record of an ID wins and
        // the topics of later ones are dropped.
        const bool numeric = joinStartsWithDigit(meetingId);
        if (numeric)
            meetingId = ext::formatMeetingNumber(meetingId);
        if (isMeeingIdAlreadyExitWithId(meetingId))
            continue;
        std::string topic = std::string(record.topic);
        // A number without a topic gets a general title, while a link name keeps an empty one,
        // which tells the menu to show the name on a single line.
        if (topic.empty())
            topic = numeric ? KXBundleHelper::localizedString("Kelo Meeting") : std::string();
        historyMeetingListArray_.push_back({meetingId, topic});
    }
}

bool KLJoinMeetingViewController::isMeeingIdAlreadyExitWithId(const std::string& meetingId) const
{
    // Blanks at either end are ignored, but spacing inside the ID counts.
    const std::string wanted = ns::str::trim(meetingId, ns::CharacterSet::whitespace());
    for (const HistoryEntry& entry : historyMeetingListArray_) {
        if (ns::str::trim(entry.meetingID, ns::CharacterSet::whitespace()) == wanted)
            return true;
    }
    return false;
}

void KLJoinMeetingViewController::updateRememberNameCheckBox()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    const bool signedIn = ui && ui->isLogin();
    rememberNameCheckBox_->setHidden(signedIn);
    // While the box is hidden, -18 cancels the box height that layoutChecks subtracts, so the
    // audio box moves up into the free place. layoutChecks has to run again for the new value to
    // show.
    audioTopLayout_ = signedIn ? -kCheckHeight : 16;
    layoutChecks();
}

void KLJoinMeetingViewController::updateNotJoinAudioCheckBox()
{
    // Without the API the box keeps its present state.
    if (IRnxConfMgrAPI* conf = KLPTHelper::getConfApi())
        notJoinAudioCheckBox_->setState(conf->IsJoinWithoutAudioSaved() != 0 ? 1 : 0);
}

void KLJoinMeetingViewController::updateNotTurnOnVideoCheckBox()
{
    if (IRnxConfMgrAPI* conf = KLPTHelper::getConfApi())
        notTurnOnVideoCheckBox_->setState(conf->IsJoinWithVideoOffSaved(1) != 0 ? 1 : 0);
}

bool KLJoinMeetingViewController::isKeloIDValid()
{
    return meetingIdTextField_ && isKeloIDValid(meetingIdTextField_->stringValue());
}

void KLJoinMeetingViewController::updateJoinButtonStatus()
{
    // The name field is made before the Join button in setup, so this test covers the field used
    // below as well.
    if (!joinButton_)
        return;
    // The name is trimmed first, so one made of blanks keeps Join disabled.
    joinButton_->setEnabled(isKeloIDValid() && !trimmedName(screenNameTextField_->stringValue()).empty());
}

// --- History drop-down ---------------------------------------------------------------------------

void KLJoinMeetingViewController::onHistoryMeetingListButtonClicked()
{
    // The Down key in the ID field also leads here, even while the button is hidden, so the list
    // may be empty.
    if (historyMeetingListArray_.empty())
        return;
    if (!historyListMenu_)
        historyListMenu_ = ns::make<ns::Menu>();
    // The menu object is reused, so the rows of the last opening go before the new ones are added.
    historyListMenu_->removeAllItems();
    const double rowWidth = meetingIdTextField_->frame().size.width;
    ns::Weak<ns::Object> weak = weak_from_this();
    long shown = 0;
    for (const HistoryEntry& entry : historyMeetingListArray_) {
        // The menu shows at most this many meetings; it has no scrolling.
        if (++shown > kHistoryMenuMaxCount)
            break;
        auto item = ns::make<ns::MenuItem>(entry.meetingTopic.empty() ? entry.meetingID : entry.meetingTopic);
        // The item's title may be the topic, so the ID travels in the represented object, where
        // onMenuAction reads it.
        item->setRepresentedObject(ns::Value(entry.meetingID));
        auto row = KLHistoryMenuItemView::create(ns::Rect(0, 0, rowWidth, KLHistoryMenuItemView::kRowHeight));
        // With no topic the ID takes the name line and the ID line is left out, so it does not
        // appear twice.
        if (entry.meetingTopic.empty()) {
            row->setMeetingName(entry.meetingID);
            row->setMeetingId(std::nullopt);
        } else {
            row->setMeetingName(entry.meetingTopic);
            row->setMeetingId(entry.meetingID);
        }
        item->setView(row);
        // The controller owns the menu and the menu its items, so the handler holds the controller
        // weakly to avoid a cycle.
        item->setActionHandler([weak](ns::Object* sender) {
            auto self = std::static_pointer_cast<KLJoinMeetingViewController>(weak.lock());
            if (self)
                self->onMenuAction(dynamic_cast<ns::MenuItem*>(sender));
        });
        historyListMenu_->addItem(item);
    }
    // Added after the loop, so the clearing row is there even when the list was cut short.
    auto clean = ns::make<ns::MenuItem>(KXBundleHelper::localizedString("Clear History"));
    auto cleanRow = KLHistoryMenuItemView::create(ns::Rect(0, 0, rowWidth, KLHistoryMenuItemView::kCleanRowHeight));
    cleanRow->setMeetingName(clean->title());
    cleanRow->setIsClean(true);
    clean->setView(cleanRow);
    clean->setActionHandler([weak](ns::Object*) {
        if (auto self = std::static_pointer_cast<KLJoinMeetingViewController>(weak.lock()))
            self->onCleanHistory();
    });
    historyListMenu_->addItem(clean);
    historyListMenu_->popUpMenuPositioningItem(nullptr, ns::Point(0, 0), meetingIdTextField_.get());
}

void KLJoinMeetingViewController::onMenuAction(ns::MenuItem* item)
{
    if (!item || !item->representedObject().isString())
        return;
    meetingIdTextField_->setStringValue(
        ns::str::trim(item->representedObject().stringValue(), ns::CharacterSet::whitespaceAndNewline()));
    // In AppKit, setting a field's text from code sends no change notification, so
    // controlTextDidChange would not run and the button is refreshed here.
    updateJoinButtonStatus();
    ns::Window* window = view()->window();
    // While a text field is being edited the first responder is its field editor, not the field.
    // Both are checked, so the focus is not set again on a name already being edited.
    if (window && window->firstResponder() != screenNameTextField_.get() &&
        !(screenNameTextField_->currentEditor() &&
          window->firstResponder() == static_cast<ns::Responder*>(screenNameTextField_->currentEditor())))
        window->makeFirstResponder(screenNameTextField_.get());
}

void KLJoinMeetingViewController::onCleanHistory()
{
    IRnxConfMgrAPI* conf = KLPTHelper::getConfApi();
    // The list and button change only once the stored history has really been cleared; on failure
    // the menu still offers the meetings.
    if (!conf || !conf->ClearJoinMeetingHistory())
        return;
    historyMeetingListArray_.clear();
    historyMeetingListButton_->setHidden(true);
}

// --- Actions ---------------------------------------------------------------------------------------

void KLJoinMeetingViewController::onRememberName()
{
    // Opting out forgets the remembered name; nothing of the user's is
    // stored in its place.
    if (rememberNameCheckBox_->state() != 0)
        return;
    // An empty saved name makes updateSavedUserNameTextField fall back to the system account's
    // name next time.
    if (IRnxConfMgrAPI* conf = KLPTHelper::getConfApi())
        conf->SaveRememberedScreenName(std::string());
}

void KLJoinMeetingViewController::onJoinConference()
{
    // Dismissing the dialog below can release the last reference to this controller, and the
    // method goes on after that.
    auto protect = ns::protect(this);
    IRnxConfMgrAPI* conf = KLPTHelper::getConfApi();
    IRnxConfContext* context = conf ? conf->GetConfContext() : nullptr;
    // Checked again here so that the method does not rely on its callers having looked at the Join
    // button.
    if (!conf || !context || !isKeloIDValid())
        return;
    const int32_t noAudio = notJoinAudioCheckBox_->state() != 0 ? 1 : 0;
    const int32_t videoOff = notTurnOnVideoCheckBox_->state() != 0 ? 1 : 0;
    const std::string meetingId = joinIDFromText(meetingIdTextField_->stringValue());
    const std::string name = trimmedName(screenNameTextField_->stringValue());
    if (std::string(context->GetJoinBlockingText()).empty() && !meetingId.empty())
        conf->JoinMeetingByID(1, meetingId, noAudio, videoOff);
    if (!name.empty()) {
        // The name for this join is set in any case, and it is stored for later joins only when
        // remembering is on.
        conf->SetJoinScreenName(1, name);
        if (needRemeberScreenName())
            conf->SaveRememberedScreenName(name);
    }
    // Must come before cleanUp: taking the view off its window runs viewWillDisappear, which would
    // otherwise report the dialog as closed without joining.
    needCancelMeeting_ = false;
    cleanUp();
    KXPTAppHelperAdapter* app = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    KLLoginMgr* login = ui ? ui->loginMgr() : nullptr;
    // isWindowLoaded is asked before window(), which in AppKit would load the window just to find
    // out whether it is visible.
    if (app && !app->canAccessKeloWebservice() && login && login->isWindowLoaded() && login->window()->isVisible())
        login->close();
}

void KLJoinMeetingViewController::onCancel()
{
    // needCancelMeeting_ is left set, so the disappearance that follows reports the dialog as
    // closed.
    dismiss();
}

void KLJoinMeetingViewController::dismiss()
{
    auto protect = ns::protect(this);
    // Returns early for a view that was never loaded, since asking for view() would build it just
    // to remove it.
    if (!isViewLoaded())
        return;
    auto* window = dynamic_cast<KLInvisiblePlainWindow*>(view()->window());
    // The dialog may sit in the window's alert slot or be an ordinary subview. The slot is emptied
    // only if it holds this view, so another alert is left alone; with no such window the cast
    // gives null and the view is simply removed.
    if (window && window->alertView() == view())
        window->setAlertView(nullptr);
    else
        view()->removeFromSuperview();
}

void KLJoinMeetingViewController::cleanUp()
{
    historyMeetingListArray_.clear();
    dismiss();
}

// --- Text delegate ---------------------------------------------------------------------------------

void KLJoinMeetingViewController::controlTextDidChange(const ns::Notification&)
{
    // This controller is the delegate of both text fields, so a change in either one leads here.
    updateJoinButtonStatus();
}

bool KLJoinMeetingViewController::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView*,
                                                                     const std::string& selector)
{
    if (selector == "moveDown:" && control == meetingIdTextField_.get()) {
        onHistoryMeetingListButtonClicked();
        // True marks the command as handled, so the text view does not also move the insertion
        // point.
        return true;
    }
    // The button's enabled state already stands for a valid ID and a non-blank name, so Return
    // follows the same rule as a click. False is returned below, which leaves Return's usual
    // handling to go on.
    if (selector == "insertNewline:" &&
        (control == meetingIdTextField_.get() || control == screenNameTextField_.get()) && joinButton_->isEnabled())
        onJoinConference();
    return false;
}
