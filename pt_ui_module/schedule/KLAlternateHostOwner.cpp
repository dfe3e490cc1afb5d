/*
 * Turns what happens in the host field into searches, tokens, a field height and an error check. A
 * selection change works out the text typed since the last token and keeps its range, then
 * searches for it, closes the list, or asks for a token once a separator follows a valid address.
 * The controller does the work on the text and the list; later picks from the list use the range
 * kept here. The views are held weakly, so the methods look them up again and give up when one is
 * gone. The views and the controller must be set before the typing and key handlers can act.
 */
#include "schedule/KLAlternateHostOwner.h"

#include "schedule/KLAlternateHostController.h"
#include "schedule/KLAlternateHostHelper.h"
#include "schedule/KLAlternateHostSearchListWindowController.h"

#include "utility/KXPTUtilHelper.h"

#include "KCommonUI/KLUtil.h"
#include "ns/AttributedString.h"
#include "ns/Notification.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/Window.h"

namespace {

// Estimated width of one character of a token's label, in points.
constexpr double kKLCharacterWidth = 7.9;
// Room a token takes besides its label, in characters.
constexpr size_t kKLTokenExtraCharacters = 3;
// The only heights requiredAHTextFieldHeight gives: with more tokens than three lines hold, the
// field stays at 70 points.
constexpr double kKLOneLineHeight = 30;
constexpr double kKLTwoLineHeight = 50;
constexpr double kKLThreeLineHeight = 70;
constexpr double kKLLabelGap = 5;

// The typed key: trimmed, without the separators ";" and ",".
std::string klSearchKey(const std::string& typed)
{
    // Only the ends are trimmed of spaces, while ";" and "," go wherever they stand: " ann lee;"
    // gives "ann lee".
    std::string key = ns::str::trimWhitespaceAndNewline(typed);
    std::erase_if(key, [](char c) { return c == ';' || c == ','; });
    return key;
}

// A space counts as a separator here, although klSearchKey leaves inner spaces in the key.
bool klHasSeparator(const std::string& typed)
{
    return typed.find_first_of(" ;,") != std::string::npos;
}

} // namespace

// The controller points to its owner without retaining it, so it must be cleaned up before this
// object goes. The derived part is already destroyed here and alternateHostOwnerWindow is pure at
// this level, so an owner has to clean up earlier itself; this call then finds nothing to do.
KLAlternateHostOwner::~KLAlternateHostOwner()
{
    cleanupAlternateHost();
}

void KLAlternateHostOwner::setAlternateHostViews(ns::View* label, ns::ScrollView* scrollView, ns::TextView* textView)
{
    label_ = label ? ns::weakRef(label) : ns::Weak<ns::View>();
    scrollView_ = scrollView ? ns::weakRef(scrollView) : ns::Weak<ns::ScrollView>();
    textView_ = textView ? ns::weakRef(textView) : ns::Weak<ns::TextView>();
}

void KLAlternateHostOwner::setAlternateHostController(ns::Ref<KLAlternateHostController> controller)
{
    // Setting the same controller again must not clean it up, or the field would be left with one
    // that has forgotten its owner.
    if (controller_ && controller_ != controller)
        controller_->cleanup();
    controller_ = std::move(controller);
}

void KLAlternateHostOwner::cleanupAlternateHost()
{
    if (!controller_)
        return;
    // The local reference keeps the controller alive until its cleanup returns, after the member
    // has given it up.
    ns::Ref<KLAlternateHostController> controller = std::move(controller_);
    controller->cleanup();
}

// --- Typing --------------------------------------------------------------------------------

std::optional<std::string> KLAlternateHostOwner::getAlternateHostWhenSelectionChange()
{
    ns::TextView* field = alternateHostTextView();
    if (!field)
        return std::nullopt;
    const ns::Range selection = field->selectedRange();
    // Returning here leaves the range from an earlier call in place.
    if (selection.length != 0 || selection.location == 0)
        return std::nullopt;
    const std::u16string& text = field->textStorage().utf16();
    const size_t caret = selection.location;
    size_t start = std::min(caret, text.size());
    // Each token is one attachment character in the text, so walking back to the nearest one finds
    // where typing began. For a token followed by "bo" with the caret at 3, start stops at 1, the
    // range is {1, 2} and the result is "bo". Positions are UTF-16 units, as in the field's
    // ranges.
    while (start > 0 && text[start - 1] != ns::AttachmentCharacter)
        --start;
    alternateHostTextRange_ = ns::Range{start, caret - start};
    if (caret > text.size())
        return std::nullopt;
    return ns::str::fromUtf16(std::u16string_view(text).substr(start, caret - start));
}

void KLAlternateHostOwner::textViewDidChangeSelection(const ns::Notification& notification)
{
    ns::TextView* field = alternateHostTextView();
    if (!field || notification.object() != field || !controller_)
        return;
    // This also refreshes alternateHostTextRange_, which the search below passes on, so it has to
    // run first.
    const std::string typed = getAlternateHostWhenSelectionChange().value_or(std::string());
    const std::string key = klSearchKey(typed);
    if (!typed.empty() && !key.empty())
        initAlternatehostSearchListWithString(key);
    else if (controller_)
        controller_->closeAlternateHostSearchListWindow();
    if (klHasSeparator(typed)) {
        if (key.empty())
            return;
        // The separator ends the address: a valid one becomes a token after the delay, and
        // anything else closes the list the search above may have opened.
        if (KLUtil::isValidEmail(key))
            updateAlternateHostTextViewByEmail(key);
        else if (controller_)
            controller_->closeAlternateHostSearchListWindow();
    } else if (typed.empty()) {
        // Reached with the caret right after a token, at the start of the field, or with a
        // selection; the height is then fitted to the tokens now in the field.
        rearrangeAlternateHostTextField();
    }
}

void KLAlternateHostOwner::initAlternatehostSearchListWithString(const std::string& key)
{
    if (controller_)
        controller_->initAlternatehostSearchListWithString(key, alternateHostTextRange_);
}

void KLAlternateHostOwner::selectUserInAlternateHostSearchList(const ns::Dict& entry)
{
    if (controller_)
        controller_->selectUserInAlternateHostSearchList(entry, alternateHostTextRange_);
}

void KLAlternateHostOwner::updateAlternateHostTextViewByEmail(const std::string& email)
{
    if (!controller_)
        return;
    const std::string name = KLAlternateHostHelper::sharedInstance()->getAlternateHostDisplayNameByEmail(email);
    // The address also stands in as the JID, since only the address was typed.
    controller_->requestTokenForEntry(KLAlternateHostSearchListWindowController::makeEntry(name, email, email));
}

// --- Keys ----------------------------------------------------------------------------------

bool KLAlternateHostOwner::textViewDoCommandBySelector(ns::TextView* textView, const std::string& selector)
{
    // Handled before the field is checked, so Tab moves the focus instead of entering a tab
    // character, whichever text view sent it.
    if (selector == "insertTab:") {
        if (ns::Window* window = textView ? textView->window() : nullptr)
            window->selectNextKeyView();
        return true;
    }
    ns::TextView* field = alternateHostTextView();
    KLAlternateHostSearchListWindowController* list =
        controller_ ? controller_->alternateHostSearchListWindow() : nullptr;
    if (!field || textView != field || !list)
        return false;
    // Keeps the controller alive through the calls below, even if one of them makes the owner drop
    // it.
    auto protect = ns::protect(controller_.get());
    const bool visible = controller_->isAlternateHostSearchListVisible();
    if (selector == "moveDown:" || selector == "moveUp:") {
        // With no list showing, the arrow keys are left to the text view.
        if (!visible)
            return false;
        if (selector == "moveDown:")
            list->selectNextUser();
        else
            list->selectPreviousUser();
        return true;
    }
    if (selector != "insertNewline:")
        return false;
    // Return never puts a line break in the field.
    if (!visible)
        return true;
    const std::optional<ns::Dict> entry = list->getSelectedUserInfo();
    if (!entry)
        return false;
    // The entry is a copy, so closing the list afterwards cannot change what the token is made
    // from.
    controller_->requestTokenForEntry(*entry);
    controller_->closeAlternateHostSearchListWindow();
    return true;
}

// --- Height and validation ---------------------------------------------------------------

double KLAlternateHostOwner::requiredAHTextFieldHeight()
{
    if (!controller_)
        return kKLOneLineHeight;
    KLAlternateHostHelper* helper = KLAlternateHostHelper::sharedInstance();
    size_t characters = 0;
    for (const std::string& email : controller_->getInvitedUserInfoFromView()) {
        const std::string name = helper->getAlternateHostDisplayNameByEmail(email);
        // Counts UTF-16 units, not bytes. A 20-character label counts as 23, or 181.7 points: one
        // such token fits the 343-point line, two (363.4) need two lines, and four (726.8) pass
        // 686 and get three.
        characters += ns::str::toUtf16(name.empty() ? email : name).size() + kKLTokenExtraCharacters;
    }
    const double estimate = double(characters) * kKLCharacterWidth;
    if (estimate > kFieldWidth * 2)
        return kKLThreeLineHeight;
    if (estimate > kFieldWidth)
        return kKLTwoLineHeight;
    return kKLOneLineHeight;
}

void KLAlternateHostOwner::rearrangeAlternateHostTextField()
{
    ns::ScrollView* scroll = alternateHostScrollView();
    ns::View* label = alternateHostLabel();
    if (!scroll || !label)
        return;
    const double height = requiredAHTextFieldHeight();
    // The field hangs below its label with y growing upwards: a label at y 100 and a height of 50
    // put the field at 45, its top 5 points under the label.
    scroll->setFrame(ns::Rect(kFieldX, label->frame().origin.y - height - kKLLabelGap, kFieldWidth, height));
    alternateHostFieldDidRearrange();
}

bool KLAlternateHostOwner::checkAlternateHostError()
{
    ns::ScrollView* scroll = alternateHostScrollView();
    ns::TextView* field = alternateHostTextView();
    // A hidden field never blocks the owner, whatever it still holds.
    if (!scroll || scroll->isHidden() || !controller_ || !field)
        return false;
    KXPTUtilHelper* util = KXPTUtilHelper::sharedHelper();
    if (util && util->checkAlternateHostError(controller_->getInvitedUserInfoFromView()))
        return true;
    // Typed text may stand only after the last token.
    const std::u16string text = ns::str::toUtf16(ns::str::trimWhitespaceAndNewline(field->string()));
    std::u16string typed;
    for (const char16_t c : text) {
        if (c != ns::AttachmentCharacter) {
            typed.push_back(c);
            continue;
        }
        // Text gathered before a token is an error at once: "x" and then a token fails here, while
        // a token and then "x" goes on to the address check below.
        if (!typed.empty())
            return true;
    }
    // Trimmed as reading the field trims it: a space after the last token
    // does not make the address behind it wrong.
    const std::string last = ns::str::trimWhitespaceAndNewline(ns::str::fromUtf16(typed));
    return !last.empty() && !KLUtil::isValidEmail(last);
}
