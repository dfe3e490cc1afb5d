/*
 * Configures, lays out and dismisses one reusable confirmation alert. setAlertType stores a kind
 * number, which indexes a table of fallback texts and button titles; applyKindTexts merges these
 * with what the caller set in title_ and content_, and updateUI turns the result into centred
 * paragraphs, measures them and fits the window around them. Both buttons reach the controller
 * through registered action names, tell the delegate and then run endSheetAndClose; the close
 * brings windowWillClose, where texts and delegate are dropped. The controller sits in a heap box
 * behind a static pointer, so releaseShared decides when it dies.
 */
#include "chats/KLChatAlertWindowController.h"

#include "chats/KLCustomEmojiMgr.h"

#include "KCommonUI/KLAnotherChatButton.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/LayoutManager.h"
#include "ns/TextContainer.h"
#include "ns/TextView.h"
#include "ns/Value.h"

#include <utility>

namespace chat_alert_detail {

// Made on first use, freed when the module terminates (releaseShared).
ns::Ref<KLChatAlertWindowController>*& sharedChatAlertBox()
{
    // The pointer itself is returned by reference, so releaseShared can null this very variable
    // and a later call to sharedChatAlert can fill it again.
    static ns::Ref<KLChatAlertWindowController>* box = nullptr;
    return box;
}

// Gives the slot inside the box. Asking for it may make the box but never a controller: the slot
// stays empty until sharedAlert fills it, so callers must test it.
ns::Ref<KLChatAlertWindowController>& sharedChatAlert()
{
    auto*& box = sharedChatAlertBox();
    if (!box)
        box = new ns::Ref<KLChatAlertWindowController>();
    return *box;
}

// How a kind treats a text the caller may have set.
enum class ChatAlertText {
    Unchanged,   // the caller's text, or none
    IfEmpty,     // the kind's text when the caller left it empty
    Emptied,     // never shown for this kind
};

// The texts are English keys, looked up by chatAlertText only when a kind is applied. A null title
// or content stands for an empty fallback, except for kind 11, whose title is computed.
struct ChatAlertKind {
    ChatAlertText titleRule;
    const char* title;
    ChatAlertText contentRule;
    const char* content;
    const char* confirm;
    const char* cancel;  // null: the cancel button is hidden
};

// Title of kinds 4, 5 and 6. Kinds 4 and 5 share the message below as well, while kind 6 has its
// own, so a change here shows in all three.
constexpr const char* kGroupMeetingTitle = "Group Meeting";
constexpr const char* kStartGroupMeetingMessage =
    "You are about to start a meeting and invite all members of this group to join. Are you sure?";
// Message of kinds 8 and 12.
constexpr const char* kClearHistoryWithUser = "This will also clear your chat history with this user.";

using T = ChatAlertText;
// Kinds 0 to 12, by number. Kind 11's title is made from the custom-emoji
// limit (imageTooLargeTitle), so it is left null here.
constexpr ChatAlertKind kChatAlertKinds[] = {
    {T::IfEmpty, "Clear chat history on this computer?", T::Unchanged, nullptr, "Clear", "Cancel"},
    {T::IfEmpty, "Leave this group?", T::IfEmpty, "This will also clear your chat history in this group.", "Leave",
     "Cancel"},
    {T::IfEmpty, "You have been removed from this group.", T::Unchanged, nullptr, "OK", nullptr},
    {T::Unchanged, nullptr, T::Emptied, nullptr, "OK", nullptr},
    {T::IfEmpty, kGroupMeetingTitle, T::IfEmpty, kStartGroupMeetingMessage, "Yes", "No"},
    {T::IfEmpty, kGroupMeetingTitle, T::IfEmpty, kStartGroupMeetingMessage, "Yes", "No"},
    {T::IfEmpty, kGroupMeetingTitle, T::IfEmpty,
     "You are about to invite all members of this group to join. Are you sure?", "Yes", "No"},
    {T::IfEmpty, "Are you sure you want to delete file?", T::IfEmpty,
     "The file will also be removed from shared groups and chats.", "Delete", "Cancel"},
    {T::IfEmpty, "Delete this contact?", T::IfEmpty, kClearHistoryWithUser, "Remove", "Cancel"},
    {T::IfEmpty, "remove this member?", T::Unchanged, nullptr, "Remove", "Cancel"},
    {T::IfEmpty, "Previous messages will never be visible to new group members. Do you want to continue?",
     T::Unchanged, nullptr, "Continue", "Cancel"},
    {T::IfEmpty, nullptr, T::Unchanged, nullptr, "OK", nullptr},
    {T::IfEmpty, "Are you sure you want to block this contact?", T::IfEmpty, kClearHistoryWithUser, "Block",
     "Cancel"},
};
// Ties the table's length to the kind numbers: 13 rows for kinds 0 to 12. applyKindTexts relies on
// it, since its only bounds check is against kTypeNone. The order of the rows is not checked, so a
// new kind's row must stand at its own number.
static_assert(std::size(kChatAlertKinds) == KLChatAlertWindowController::kTypeNone);

std::string chatAlertText(const char* text)
{
    return KXBundleHelper::localizedString(text);
}

// Changes text in place. With kind 8 a caller's title "Remove Ann?" stays, while an empty one
// becomes "Delete this contact?"; with kind 3 the content is cleared even if the caller set it. As
// the result is stored in the caller's field, the next call takes it for a set text until a close
// clears it.
void applyChatAlertText(std::string& text, ChatAlertText rule, const std::string& fallback)
{
    if (rule == ChatAlertText::Emptied)
        text.clear();
    else if (rule == ChatAlertText::IfEmpty && text.empty())
        text = fallback;
}

ns::Ref<ns::AttributedString> chatAlertParagraph(const std::string& text, ns::Ref<ns::Font> font)
{
    // U+2029 ends the paragraph, so the spacing after it applies.
    return ns::AttributedString::create(text + "\u2029", ns::Dict{{ns::FontAttributeName, ns::Value(std::move(font))},
                                                                {ns::ForegroundColorAttributeName,
                                                                 ns::Value(ns::Color::black())}});
}

} // namespace chat_alert_detail

// The lookup comes before the formatting because the key contains the %@ itself; with the limit
// already inserted, the text would no longer match its key.
std::string KLChatAlertWindowController::imageTooLargeTitle()
{
    return ns::str::formatv(KXBundleHelper::localizedString("The image size exceeds the limit (%@)."),
                            KLCustomEmojiMgr::fileSizeLimitText());
}

KLChatAlertWindowController* KLChatAlertWindowController::sharedAlert()
{
    using namespace chat_alert_detail;
    auto& controller = sharedChatAlert();
    if (!controller) {
        // Stored in the slot before init runs, so the slot already names this controller while its
        // window is being built.
        controller = ns::make<KLChatAlertWindowController>();
        controller->init();
    }
    return controller.get();
}

void KLChatAlertWindowController::releaseShared()
{
    using namespace chat_alert_detail;
    // Without a box there is nothing to close or free, and closeAlertWindow would make one just to
    // find it empty.
    if (!sharedChatAlertBox())
        return;
    closeAlertWindow();
    // The pointer is nulled before the delete starts, so code running during the destruction no
    // longer finds the dying box.
    delete std::exchange(sharedChatAlertBox(), nullptr);
}

void KLChatAlertWindowController::closeAlertWindow()
{
    using namespace chat_alert_detail;
    KLChatAlertWindowController* controller = sharedChatAlert().get();
    if (!controller || !controller->isWindowLoaded() || !controller->window()->isVisible())
        return;
    // The slot's reference could be dropped by something the closing sets off; this one keeps the
    // controller alive to the end of the function.
    auto protect = ns::protect(controller);
    controller->setDelegate(nullptr);
    controller->endSheetAndClose();
}

// The window may be held elsewhere and outlive the controller, so it must not keep this object as
// its delegate.
KLChatAlertWindowController::~KLChatAlertWindowController()
{
    if (isWindowLoaded())
        window()->setDelegate(nullptr);
}

void KLChatAlertWindowController::init()
{
    using namespace chat_alert_detail;
    auto alert = ns::make<KLChatAlertWindow>(ns::Rect(0, 0, kWindowWidth, kInitialHeight),
                                             ns::WindowStyleMask::Borderless);
    // The same window is shown again and again, so closing it must not release it.
    alert->setReleasedWhenClosed(false);
    alert->setBackgroundColor(ns::Color::white());
    alert->setHasShadow(true);
    alert->setDelegate(this);
    ns::View* content = alert->contentView();

    // The names must match the setAction strings of the buttons below, as that is how a click
    // finds its handler.
    registerAction("onAlertConfirmed:", [this](const ns::Value&) { onAlertConfirmed(nullptr); });
    registerAction("onCancel:", [this](const ns::Value&) { onCancel(nullptr); });

    auto leave = ns::make<KLAnotherChatButton>(ns::Rect(0, 0, kButtonWidth, kButtonHeight));
    leave->setIdentifier("leaveButton");
    leave->setKeyEquivalent("\r");
    leave->setTarget(this);
    leave->setAction("onAlertConfirmed:");
    content->addSubview(leave);

    // No target: Escape or a click travels the responder chain to this
    // controller, the window's delegate.
    auto cancel = ns::make<KLAnotherChatButton>(ns::Rect(0, 0, kButtonWidth, kButtonHeight));
    cancel->setIdentifier("cancelButton");
    cancel->setKeyEquivalent("\x1b");
    cancel->setAction("onCancel:");
    content->addSubview(cancel);

    // The size is only a start value; updateUI sets the real frame once there is text to measure.
    auto text = ns::make<ns::TextView>(ns::Rect(0, 0, 100, 100));
    text->setIdentifier("textView");
    // Without padding the lines use the full width of the view, so text and frame share the same
    // left and right edges.
    text->textContainer()->setLineFragmentPadding(0);
    text->setDrawsBackground(false);
    text->setSelectable(false);
    content->addSubview(text);

    // Plain pointers: the content view holds the three views as subviews, so these are good only
    // as long as the window keeps them.
    leaveButton_ = leave.get();
    cancelButton_ = cancel.get();
    textView_ = text.get();
    setWindow(alert);
}

// --- Configuration ----------------------------------------------------------------------------------

void KLChatAlertWindowController::setAlertType(uint64_t type)
{
    auto protect = ns::protect(this);
    // A visible alert goes before it is reused; closing drops its texts
    // and delegate.
    if (isWindowLoaded() && window()->isVisible()) {
        endSheetAndClose();
        setDelegate(nullptr);
    }
    alertType_ = type;
    // These three kinds are the ones whose table row has a null cancel title. Both places must
    // change together, or Cancel would show with the title of an earlier kind.
    if (cancelButton_)
        cancelButton_->setHidden(type == kTypeRemovedFromGroup || type == kTypeNotice || type == kTypeImageTooLarge);
    applyKindTexts();
    updateUI();
}

void KLChatAlertWindowController::applyKindTexts()
{
    using namespace chat_alert_detail;
    // Guards the table index as well: kTypeNone and all higher numbers leave texts and button
    // titles alone.
    if (alertType_ >= kTypeNone)
        return;
    const ChatAlertKind& kind = kChatAlertKinds[alertType_];
    const std::string defaultTitle =
        alertType_ == kTypeImageTooLarge ? imageTooLargeTitle() : (kind.title ? chatAlertText(kind.title) : "");
    applyChatAlertText(title_, kind.titleRule, defaultTitle);
    applyChatAlertText(content_, kind.contentRule, kind.content ? chatAlertText(kind.content) : "");
    if (leaveButton_)
        leaveButton_->setTitle(chatAlertText(kind.confirm));
    // For a kind without Cancel the old title stays on the hidden button; the next kind that shows
    // it sets its own.
    if (cancelButton_ && kind.cancel)
        cancelButton_->setTitle(chatAlertText(kind.cancel));
}

// setTitle and setContent only store their text, so a caller that changes them after setAlertType
// must call this again to see them.
void KLChatAlertWindowController::updateUI()
{
    using namespace chat_alert_detail;
    ns::Window* alert = isWindowLoaded() ? window() : nullptr;
    if (!alert || !textView_)
        return;
    auto protect = ns::protect(this);
    auto text = ns::make<ns::AttributedString>();
    if (!title_.empty())
        text->append(*chatAlertParagraph(title_, ns::Font::boldSystemFont(kTitleFontSize)));
    if (!content_.empty())
        text->append(*chatAlertParagraph(content_, ns::Font::systemFont(kContentFontSize)));
    if (text->length() > 0) {
        auto paragraph = ns::ParagraphStyle::defaultStyle();
        paragraph->alignment = ns::TextAlignment::Center;
        paragraph->paragraphSpacingBefore = 0;
        paragraph->paragraphSpacing = kParagraphSpacingAfter;
        text->addAttribute(ns::ParagraphStyleAttributeName, ns::Value(paragraph), ns::Range{0, text->length()});
    }
    textView_->textStorage().setAttributedString(*text);

    const ns::Rect frame = alert->frame();
    const double width = frame.size.width;
    const double textWidth = width - 2 * kTextX;
    ns::Rect textFrame = textView_->frame();
    // The final width, 410 - 2 * 30 = 350, is set before measuring, because the height depends on
    // where the lines wrap.
    textFrame.size.width = textWidth;
    textView_->setFrame(textFrame);
    ns::LayoutManager* layout = textView_->layoutManager();
    ns::TextContainer* container = textView_->textContainer();
    double height = 0;
    if (layout && container) {
        // The used rectangle is read only after layout is complete; otherwise it could describe
        // the previous text.
        layout->ensureLayout();
        height = layout->usedRectForTextContainer(container).size.height;
    }
    // Only the height changes. Text 50 high gives a window of 65 + 50 = 115: the buttons take 20
    // to 42, the text 45 to 95, and 20 remain beyond it.
    alert->setFrame(ns::Rect(frame.origin.x, frame.origin.y, width, kHeightBesideText + height), false);
    textView_->setFrame(ns::Rect(kTextX, kTextY, textWidth, height));
    layoutButtons(width);
}

// Centres the visible buttons as a group. With two buttons of 80 in a width of 410, Cancel starts
// at (410 - 80 - 80 - 5) / 2 = 122.5 and the confirm button at 207.5; alone, the confirm button
// starts at 165.
void KLChatAlertWindowController::layoutButtons(double width)
{
    if (!leaveButton_ || !cancelButton_)
        return;
    const double leaveWidth = leaveButton_->frame().size.width;
    if (cancelButton_->isHidden()) {
        leaveButton_->setFrameOrigin(ns::Point((width - leaveWidth) * 0.5, kButtonY));
        return;
    }
    const double cancelWidth = cancelButton_->frame().size.width;
    const double cancelX = (width - cancelWidth - leaveWidth - kButtonGap) * 0.5;
    cancelButton_->setFrameOrigin(ns::Point(cancelX, kButtonY));
    leaveButton_->setFrameOrigin(ns::Point(cancelX + cancelWidth + kButtonGap, kButtonY));
}

// --- Actions ------------------------------------------------------------------------------------------

void KLChatAlertWindowController::onAlertConfirmed(ns::Object*)
{
    // The delegate may drop the last references to the controller or to itself, so both are held
    // through the call. It is told before the close, while title and content can still be read.
    auto protect = ns::protect(this);
    if (auto d = ns::protect(delegate_))
        d->onAlertConfirmed(this);
    endSheetAndClose();
}

void KLChatAlertWindowController::onCancel(ns::Object*)
{
    // Same order as for confirming: the close would clear the delegate, so it has to hear of the
    // cancel first.
    auto protect = ns::protect(this);
    if (auto d = ns::protect(delegate_))
        d->onAlertCancel(this);
    endSheetAndClose();
}

// Reached because init made the controller the window's delegate. Clearing here, and not in the
// button handlers, covers a close from any path.
void KLChatAlertWindowController::windowWillClose(ns::Window*)
{
    title_.clear();
    content_.clear();
    setDelegate(nullptr);
}

void KLChatAlertWindowController::endSheetAndClose()
{
    if (!isWindowLoaded())
        return;
    // Holds the window while the sheet ends and the close runs. The sheet is ended first, so the
    // parent is released from it before the window goes; a window without a sheet parent is simply
    // closed.
    ns::Ref<ns::Window> alert = ns::refOf(window());
    if (ns::Window* parent = alert->sheetParent())
        parent->endSheet(alert.get());
    alert->close();
}
