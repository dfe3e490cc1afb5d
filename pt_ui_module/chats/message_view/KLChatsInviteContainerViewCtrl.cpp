/*
 * Runs the recipient strip of a new chat: a label, a token field and a close button. Each
 * selection change in the field takes the term being typed, shows local matches at once in a list
 * window and, for a long enough term, asks for remote matches after a delay and appends them. A
 * picked entry comes back as a dictionary and becomes a token a moment later. The list window is
 * shared, so its delegate tells whether it currently serves this picker. Delayed calls and several
 * callbacks hold a plain this, so cleanUp must run before the object goes; the destructor sees to
 * that.
 */
#include "chats/message_view/KLChatsInviteContainerViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "channels/KLChatsInviteTextView.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/LayoutManager.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

constexpr double kPickerInitialWidth = 600;
constexpr double kPickerSideMargin = 16;
constexpr double kPickerCloseSide = 24;
// These names identify the delayed calls, so that a pending one can be cancelled without touching
// the others.
constexpr const char* kPickerStartSearch = "startSearch";
constexpr const char* kPickerSpeak = "spkSearchResult";
constexpr const char* kPickerAddToken = "addCellWithInfo";

std::string pickerLoc(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

bool pickerHasJid(const std::vector<std::string>& jids, const std::string& jid)
{
    return std::find(jids.begin(), jids.end(), jid) != jids.end();
}

} // namespace

// The strip lays its parts out again whenever its size changes.
class KLChatsInviteStripView : public KLDrawingView {
public:
    using KLDrawingView::KLDrawingView;
    std::function<void()> onResize;
    // The base is not called: layoutStrip sets the frames of the label, the scroll view and the
    // button itself.
    void resizeSubviewsWithOldSize(ns::Size /*oldSize*/) override
    {
        if (onResize)
            onResize();
    }
};

KLChatsInviteContainerViewCtrl::KLChatsInviteContainerViewCtrl() = default;

// An owner may have called cleanUp already; the second call returns at once.
KLChatsInviteContainerViewCtrl::~KLChatsInviteContainerViewCtrl()
{
    cleanUp();
}

// Builds the strip on first use. After cleanUp nothing new is built: the result is the old strip,
// or null if there never was one.
ns::View* KLChatsInviteContainerViewCtrl::view()
{
    if (!view_ && !cleanedUp_) {
        loadView();
        customViewDidLoad();
    }
    return view_.get();
}

void KLChatsInviteContainerViewCtrl::loadView()
{
    auto strip = ns::make<KLChatsInviteStripView>(ns::Rect{0, 0, kPickerInitialWidth, kMinHeight});
    // Holds a plain this, and the strip can outlive the controller while a superview keeps it, so
    // cleanUp clears the handler.
    strip->onResize = [this] { layoutStrip(); };
    // Set before the setup that follows, because customViewDidLoad and layoutStrip return early
    // without a view.
    view_ = strip;
    view_->setIdentifier("newChatMemberPicker");
    toField_ = ns::TextField::labelWithString(std::string());
    toField_->setIdentifier("newChatToField");
    tokenScrollView_ = ns::make<ns::ScrollView>();
    tokenScrollView_->setDrawsBackground(false);
    inviteTextView_ = ns::make<KLChatsInviteTextView>();
    inviteTextView_->setIdentifier("newChatTokenField");
    inviteTextView_->setRichText(true);
    inviteTextView_->setDelegate(this);
    tokenScrollView_->setDocumentView(inviteTextView_);
    closeButton_ = ns::make<KLIMOnlyImageButton>(ns::Rect{0, 0, kPickerCloseSide, kPickerCloseSide});
    closeButton_->setIdentifier("newChatCloseButton");
    view_->addSubview(toField_);
    view_->addSubview(tokenScrollView_);
    view_->addSubview(closeButton_);
}

// Runs once, when the view is made: the view exists by then, so no retry
// is needed.
void KLChatsInviteContainerViewCtrl::customViewDidLoad()
{
    if (!view_)
        return;
    inviteTextView_->setFont(ns::Font::systemFont(14));
    inviteTextView_->setTextContainerInset(ns::Size{1, 8});
    inviteTextView_->setAccessibilityLabel(pickerLoc("Enter members to invite, Search by name"));

    toField_->setStringValue(pickerLoc("To:"));
    // The label must have its final size before layoutStrip runs, since the token field starts
    // where the label ends.
    toField_->sizeToFit();

    closeButton_->setRadius(8);
    closeButton_->setImage(ns::Image::named("NewUI_Chats_Info_Close"));
    closeButton_->setAlternateImage(ns::Image::named("NewUI_Chats_Info_Close_Highlight"));
    closeButton_->setHoverBackgroundColor(NSColorFromHex(0xF7F7FA));
    closeButton_->setKlAccessibilityLabel(pickerLoc("Close"));
    closeButton_->setKlAccessibilityRoleDescription(pickerLoc("button"));
    // The handler keeps only a weak reference, so the button does not keep its own controller
    // alive.
    const ns::Weak<KLChatsInviteContainerViewCtrl> weak = ns::weakRef(this);
    closeButton_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->close(sender);
    });

    view_->setDrawingHandler([](KLDrawingView* drawn, ns::Rect) {
        NSColorFromHex(0xEDEDF4)->setStroke();
        ns::BezierPath::strokeLine(ns::Point{0, 1}, ns::Point{drawn->bounds().size.width, 1});
    });
    layoutStrip();
    // Does nothing while the strip is not yet in a window, which is why viewDidShow and
    // animationDone ask for the focus again.
    makeTokenFieldFirstResponder();
    // The observer captures this directly, so it has to be removed in cleanUp.
    ns::NotificationCenter::defaultCenter().addObserver(
        this, kWindowDidDecompressNotification, nullptr,
        [this](const ns::Notification& notification) { animationDone(notification); });
}

// Places the label and the close button at fixed distances from the high-y edge, so they keep
// their place there as the strip grows. The token field takes the height, less one point, and the
// width left between them.
void KLChatsInviteContainerViewCtrl::layoutStrip()
{
    if (!view_ || !toField_)
        return;
    const ns::Rect bounds = view_->bounds();
    const ns::Size label = toField_->frame().size;
    toField_->setFrame(ns::Rect{kPickerSideMargin, bounds.size.height - 10 - label.height, label.width, label.height});
    const double fieldX = kPickerSideMargin + label.width + 4;
    // With a strip 600 wide and a label 20 wide, the field starts at 40 and is 600 - 40 - 24 - 32
    // = 504 wide. It ends at 544, 16 points before the close button at 560. A strip too narrow for
    // this gives 0 rather than a negative width.
    const double fieldWidth = std::max(0.0, bounds.size.width - fieldX - kPickerCloseSide - 2 * kPickerSideMargin);
    tokenScrollView_->setFrame(ns::Rect{fieldX, 1, fieldWidth, std::max(0.0, bounds.size.height - 1)});
    inviteTextView_->setFrame(ns::Rect{0, 0, fieldWidth, std::max(0.0, bounds.size.height - 1)});
    inviteTextView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    closeButton_->setFrame(ns::Rect{bounds.size.width - kPickerSideMargin - kPickerCloseSide,
                                    bounds.size.height - 8 - kPickerCloseSide, kPickerCloseSide, kPickerCloseSide});
}

void KLChatsInviteContainerViewCtrl::makeTokenFieldFirstResponder()
{
    if (ns::Window* window = view_ ? view_->window() : nullptr)
        window->makeFirstResponder(inviteTextView_.get());
}

void KLChatsInviteContainerViewCtrl::viewDidShow()
{
    makeTokenFieldFirstResponder();
}

void KLChatsInviteContainerViewCtrl::animationDone(const ns::Notification& /*notification*/)
{
    if (view_ && view_->window())
        makeTokenFieldFirstResponder();
}

void KLChatsInviteContainerViewCtrl::cleanUp()
{
    if (cleanedUp_)
        return;
    // Set first, so that view() builds nothing from here on and a search answer that still arrives
    // is dropped.
    cleanedUp_ = true;
    // The delayed search, token and speech calls all capture this directly and must not fire
    // later.
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // Going away (at shutdown too) makes no list window.
    if (KLChatsAtListWindowCtrl* list = KLChatsAtListWindowCtrl::existingWindowController();
        list && list->delegate() == this) {
        // The window is shared, so it is closed only while this picker is its delegate; a list
        // serving somebody else is left alone.
        list->close();
        list->setDelegate(nullptr);
    }
    // The text view may be kept alive elsewhere and would go on calling a delegate that is gone.
    if (inviteTextView_)
        inviteTextView_->setDelegate(nullptr);
    if (closeButton_) {
        closeButton_->setActionHandler(nullptr);
        closeButton_->cleanUp();
    }
    // The strip may stay in its superview after this, and a later resize would call into a dead
    // controller.
    if (auto* strip = dynamic_cast<KLChatsInviteStripView*>(view_.get()))
        strip->onResize = nullptr;
}

// --- Members and closing -------------------------------------------------------------------------

std::optional<ns::Dict> KLChatsInviteContainerViewCtrl::getNewChatMembersInfo()
{
    if (!inviteTextView_)
        return std::nullopt;
    const std::optional<std::vector<std::string>> jids = inviteTextView_->getInvitedUserJIDs();
    // No recipients gives nullopt rather than an empty list, so a caller that gets a dictionary
    // has at least one entry under "jids".
    if (!jids || jids->empty())
        return std::nullopt;
    ns::Array list;
    for (const std::string& jid : *jids)
        list.emplace_back(jid);
    return ns::Dict{{"jids", list}, {"name", inviteTextView_->mucName()}};
}

void KLChatsInviteContainerViewCtrl::close(ns::Object* /*sender*/)
{
    // Only announces the wish to close; neither the view nor the controller is taken down here.
    ns::NotificationCenter::defaultCenter().postNotificationName(kRemoveNewChatNotification, nullptr, {});
}

// --- Growing with the text -----------------------------------------------------------------------

bool KLChatsInviteContainerViewCtrl::textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range,
                                                                     const std::string& /*replacement*/)
{
    // Runs before the edit, so the range refers to the old text. In a text of 10, replacing 8 to
    // 10 or inserting at 10 reaches the end and allows scrolling; replacing 3 to 5 does not.
    // textDidChange reads the answer afterwards.
    shouldAutoScroll_ = view && range.location + range.length == view->length();
    return true;
}

// Gives the whole text one look after each change, so pasted text loses its own font and colours.
// The typing attributes get the same style, so that the next typed character matches.
void KLChatsInviteContainerViewCtrl::restyleText()
{
    ns::TextStorage& storage = inviteTextView_->textStorage();
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->lineSpacing = 3;
    const ns::Dict style{{ns::FontAttributeName, ns::Font::systemFont(13)},
                         {ns::ForegroundColorAttributeName, ns::Color::black()},
                         {ns::BackgroundColorAttributeName, ns::Color::white()},
                         {ns::ParagraphStyleAttributeName, paragraph}};
    // Groups the attribute changes, so the layout is told once, at the end.
    storage.beginEditing();
    storage.addAttributes(style, ns::Range{0, storage.length()});
    storage.endEditing();
    inviteTextView_->setTypingAttributes(style);
}

void KLChatsInviteContainerViewCtrl::textDidChange(const ns::Notification& /*notification*/)
{
    if (!inviteTextView_)
        return;
    // The style sets the font and line spacing, so it has to be applied before the height is
    // measured.
    restyleText();
    ns::LayoutManager* layout = inviteTextView_->layoutManager();
    ns::TextContainer* container = inviteTextView_->textContainer();
    if (!layout || !container)
        return;
    layout->ensureLayout();
    const ns::Range glyphs = layout->glyphRangeForCharacterRange(ns::Range{0, inviteTextView_->length()});
    // The 20 extra points leave room around the text: 34 points of text ask for 54.
    const double height = layout->boundingRectForGlyphRange(glyphs, container).size.height + 20;
    // Up to kMinHeight the minimum is reported, and up to kMaxHeight the measured height. Above
    // that no height is reported; the field scrolls to its end instead, and only if the last edit
    // reached the end, so an edit in the middle keeps its place.
    if (height <= kMinHeight) {
        if (heightChange_)
            heightChange_(kMinHeight);
    } else if (height <= kMaxHeight) {
        if (heightChange_)
            heightChange_(float(height));
    } else if (shouldAutoScroll_) {
        inviteTextView_->scrollRangeToVisible(ns::Range{inviteTextView_->length(), 0});
    }
}

// --- Searching ------------------------------------------------------------------------------------

KLChatsAtListWindowCtrl* KLChatsInviteContainerViewCtrl::listWindow()
{
    // cleanUp and isListShownForUs ask for the existing controller instead, as they must not bring
    // one into being.
    return KLChatsAtListWindowCtrl::defaultWindowController();
}

// Being visible is not enough, as the list may be open for another delegate. The keys, the speech
// and the merging of remote results all depend on this answer.
bool KLChatsInviteContainerViewCtrl::isListShownForUs() const
{
    KLChatsAtListWindowCtrl* list = KLChatsAtListWindowCtrl::existingWindowController();
    return list && list->delegate() == this && list->isWindowVisible();
}

void KLChatsInviteContainerViewCtrl::textViewDidChangeSelection(const ns::Notification& /*notification*/)
{
    if (!inviteTextView_)
        return;
    const std::optional<std::string> term = inviteTextView_->getInviteUserNameWhenSelectionChange();
    // No term and a term of blanks both end up empty and close the list.
    searchKey_ = ns::str::trimWhitespaceAndNewline(term.value_or(std::string()));
    // A search already scheduled is not cancelled on this path; startSearch finds the empty key
    // and returns.
    if (searchKey_.empty()) {
        listWindow()->close();
        return;
    }
    // Each change restarts the delay, so a remote search goes out only once the term has rested
    // for kRemoteSearchDelay.
    ns::cancelPerforms(this, kPickerStartSearch);
    if (ns::str::utf16Length(searchKey_) >= kRemoteSearchMinLength)
        ns::perform(this, kPickerStartSearch, kRemoteSearchDelay, [this] { startSearch(); });
    // Local matches do not wait for the delay, and they are looked up for short terms too.
    showList();
}

// Moves the list to the term and brings it up. With attachWhenHidden a list already visible is
// only moved, not shown again.
void KLChatsInviteContainerViewCtrl::placeAndShowList(KLChatsAtListWindowCtrl* list, bool attachWhenHidden)
{
    ns::Window* listWindow = list->window();
    // Uses the window's height as it is now, so callers fill the list before coming here.
    listWindow->setFrameOrigin(getAtWindowOriginWithHeight(listWindow->frame().size.height));
    if (attachWhenHidden && list->isWindowVisible())
        return;
    list->showWindow(this);
    ns::Window* own = view_ ? view_->window() : nullptr;
    // As a child window the list stays above the strip's window and moves with it. The check
    // avoids attaching it twice.
    if (own && listWindow->parentWindow() != own)
        own->addChildWindow(ns::protect(listWindow), ns::WindowOrderingMode::Above);
}

void KLChatsInviteContainerViewCtrl::showList()
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger)
        return;
    KLChatsAtListWindowCtrl* list = listWindow();
    std::vector<ns::Ref<KLBuddyAdapter>> matches = messenger->getMatchedBuddiesByKey(searchKey_, kLocalSearchFilter);
    if (matches.empty()) {
        list->close();
        return;
    }
    const std::vector<std::string> tokens = inviteTextView_->getInvitedUserJIDs().value_or(std::vector<std::string>());
    // Drops empty entries and people who are already tokens. Going backwards keeps the remaining
    // indices valid after an erase: removing index 2 does not move 0 and 1.
    for (size_t i = matches.size(); i-- > 0;)
        if (!matches[i] || pickerHasJid(tokens, matches[i]->m_jID))
            matches.erase(matches.begin() + ptrdiff_t(i));
    if (matches.empty()) {
        list->close();
        return;
    }
    // Takes over the shared list before filling it; from here on isListShownForUs can be true for
    // this picker.
    list->setDelegate(this);
    list->setListType(KLChatsAtListWindowCtrl::kListTypeNewChat);
    if (!list->setData(std::move(matches)))
        return;
    placeAndShowList(list, false);
    schedule2SpkSearchResult();
}

void KLChatsInviteContainerViewCtrl::startSearch()
{
    // The term may have been emptied since the call was scheduled.
    if (searchKey_.empty() || !KXPTAppInterfaceAdapter::sharedMessengerAdapter())
        return;
    KLUserModule* users = KLUserModule::shareInstance();
    if (!users)
        return;
    // The answer can come after the picker is gone, so the callback holds only a weak reference.
    const ns::Weak<KLChatsInviteContainerViewCtrl> weak = ns::weakRef(this);
    users->searchBuddy(searchKey_, [weak](const std::string& key, const std::vector<std::string>& jids,
                                          const ns::Error* /*error*/) {
        auto self = weak.lock();
        // Drops answers that no longer fit: one for "ann" is ignored once the field says "anna".
        // This check also makes sure that the term is unchanged before the list is touched.
        if (!self || self->cleanedUp_ || key.empty() || self->searchKey_.empty() || key != self->searchKey_ ||
            jids.empty())
            return;
        KLUserModule* module = KLUserModule::shareInstance();
        if (!module)
            return;
        KLChatsAtListWindowCtrl* list = listWindow();
        // What the list shows now: nothing once it was closed for this term.
        std::vector<ns::Ref<KLBuddyAdapter>> result =
            self->isListShownForUs() ? list->getData() : std::vector<ns::Ref<KLBuddyAdapter>>();
        const std::vector<std::string> tokens =
            self->inviteTextView_->getInvitedUserJIDs().value_or(std::vector<std::string>());
        bool appended = false;
        for (const std::string& jid : jids) {
            // Looks through the entries added in this loop as well, so an ID that occurs twice in
            // the answer is listed once.
            const bool listed = std::any_of(result.begin(), result.end(),
                                            [&jid](const ns::Ref<KLBuddyAdapter>& b) { return b && b->m_jID == jid; });
            if (listed || pickerHasJid(tokens, jid))
                continue;
            ns::Ref<KLBuddyAdapter> buddy = module->getBuddyByJId(jid);
            // Only people can be picked from the remote results; rooms, room devices, robots and
            // pending contacts are left out, as are IDs with no buddy behind them.
            if (!buddy || buddy->isKeloRoom || buddy->isRobot || buddy->isPending || buddy->isRoomDevice)
                continue;
            result.push_back(std::move(buddy));
            appended = true;
        }
        // If the answer added nobody, the list is left as it is and not announced again.
        if (result.empty() || !appended)
            return;
        list->setDelegate(self.get());
        list->setListType(KLChatsAtListWindowCtrl::kListTypeNewChat);
        if (!list->setData(std::move(result), true))
            return;
        // A list already open is moved to fit its current height but not shown again; a closed one
        // is opened.
        self->placeAndShowList(list, true);
        self->schedule2SpkSearchResult();
    });
}

ns::Point KLChatsInviteContainerViewCtrl::getAtWindowOriginWithHeight(double height)
{
    // The term's glyphs in the field's own coordinates (container inset and
    // scrolling included), so the list lines up with the term on screen.
    ns::Rect inWindow;
    if (inviteTextView_)
        inWindow = inviteTextView_->convertRectToView(
            inviteTextView_->boundingRectForRange(inviteTextView_->inviteRange()), nullptr);
    ns::Window* own = view_ ? view_->window() : nullptr;
    const ns::Rect onScreen = own ? own->convertRectToScreen(inWindow) : inWindow;
    // The list goes below the term, and screen y grows upwards: with the term's lower edge at 500
    // and a list 200 high, the origin is at 300 less kListGap.
    return ns::Point{onScreen.origin.x, onScreen.origin.y - (height + kListGap)};
}

// --- Keys --------------------------------------------------------------------------------------------

bool KLChatsInviteContainerViewCtrl::textViewDoCommandBySelector(ns::TextView* /*view*/, const std::string& selector)
{
    KLChatsAtListWindowCtrl* list = listWindow();
    const bool visible = isListShownForUs();
    if (selector == "cancelOperation:") {
        if (!visible)
            return false;
        list->close();
        return true;
    }
    if (selector == "moveDown:" || selector == "moveUp:") {
        if (!visible)
            return false;
        if (selector == "moveDown:")
            list->selectNextUser();
        else
            list->selectPreviousUser();
        spkSelectedItem();
        return true;
    }
    if (selector == "insertNewline:") {
        // Never a line break in the recipients, list or not.
        if (visible) {
            // With nothing selected the list stays open and no token is added.
            if (const std::optional<ns::Dict> info = list->getSelectedUserInfo()) {
                // The selection is read and handed on before the list closes.
                addTokenLater(*info);
                list->close();
            }
        }
        return true;
    }
    // Tab moves the focus and never enters a tab character; the key is taken even when there is no
    // window.
    if (selector == "insertTab:" || selector == "insertBacktab:") {
        if (ns::Window* own = view_ ? view_->window() : nullptr) {
            if (selector == "insertTab:")
                own->selectNextKeyView();
            else
                own->selectPreviousKeyView();
        }
        return true;
    }
    return false;
}

void KLChatsInviteContainerViewCtrl::addTokenLater(const ns::Dict& info)
{
    // The chosen entry travels along as the call's argument, so it does not depend on the list
    // still being open or unchanged. cleanUp cancels the call if the picker goes first.
    ns::perform(this, kPickerAddToken, kAddTokenDelay, [this](const ns::Value& argument) {
        if (inviteTextView_ && argument.isDict())
            inviteTextView_->addCellWithInfo(argument.dictValue());
    }, ns::Value(info));
}

void KLChatsInviteContainerViewCtrl::selectUserInAtList(const ns::Dict& userInfo)
{
    // A pick made in the list takes the same delayed path as Return, but the list is not closed
    // here.
    addTokenLater(userInfo);
}

// --- Spoken feedback -----------------------------------------------------------------------------------

void KLChatsInviteContainerViewCtrl::schedule2SpkSearchResult()
{
    if (!KLAXHelper::isVoiceOverOn())
        return;
    // Restarting the delay means that local results followed closely by remote ones are announced
    // once, with the final count.
    ns::cancelPerforms(this, kPickerSpeak);
    ns::perform(this, kPickerSpeak, kSpeakDelay, [this] { spkSearchResult(); });
}

void KLChatsInviteContainerViewCtrl::spkSearchResult()
{
    // Checked again because the list may have closed, or VoiceOver been turned off, during the
    // delay.
    if (!KLAXHelper::isVoiceOverOn() || !isListShownForUs())
        return;
    const size_t count = listWindow()->getData().size();
    if (count == 0)
        return;
    const std::string results = ns::str::formatv(pickerLoc("LN_Accessibility_%ld_Results_60775"), int64_t(count));
    // With nothing selected only the count is spoken.
    KLSpeecher::speakString(results + ns::str::formatv(" %@", selectedBuddyVoiceString().value_or("")));
}

void KLChatsInviteContainerViewCtrl::spkSelectedItem()
{
    if (!KLAXHelper::isVoiceOverOn())
        return;
    const std::optional<std::string> voice = selectedBuddyVoiceString();
    if (voice && !voice->empty())
        KLSpeecher::speakString(*voice);
}

// Builds the spoken text for the selected entry. It gives nullopt when the list is not ours,
// nothing is selected or the user module has no text for the ID.
std::optional<std::string> KLChatsInviteContainerViewCtrl::selectedBuddyVoiceString()
{
    if (!isListShownForUs())
        return std::nullopt;
    const std::optional<ns::Dict> selected = listWindow()->getSelectedUserInfo();
    KLUserModule* users = KLUserModule::shareInstance();
    if (!selected || !users)
        return std::nullopt;
    const auto jid = selected->find("jid");
    const std::string voice = users->buddyVoiceString(jid != selected->end() ? jid->second.toString() : std::string());
    if (voice.empty())
        return std::nullopt;
    // For a voice text "Ann" this gives "Ann,", the localized word for selected, a comma and the
    // localized word for button.
    return voice + ns::str::formatv(",%@, %@", pickerLoc("LN_Accessibility_Selected_60775"), pickerLoc("button"));
}
