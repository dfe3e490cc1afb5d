/*
 * Builds the common parts of the contact group sheets and handles the people tokens in their
 * search field. makeSheetParts() creates a dimmed backdrop with a white card, adds the title and
 * the two buttons, and hands the pieces back so a controller can add its own rows. The backdrop
 * tells its owner through windowChanged when it enters or leaves a window. A token is one
 * attachment character whose cell carries a jid in its user info; insertToken() writes it there
 * and the query functions read it back by walking the text.
 */
#include "contacts/KLContactGroupSheetSupport.h"

#include "main_window/KLMasterWindow.h"
#include "main_window/KLPTMainWindowMgr.h"
#include "main_window/widgets/KLSheetButtons.h"
#include "main_window/widgets/KLSearchTextView.h"
#include "main_window/widgets/KLTokenTextAttachmentCell.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/LayoutManager.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

// The card: positions read from its top.
class KLContactGroupSheetCard : public KLBaseView {
public:
    using KLBaseView::KLBaseView;
    // Flipped, so y grows downwards and a row can be placed at the maxY of the previous row plus a
    // gap.
    bool isFlipped() const override { return true; }
    std::string className() const override { return "KLContactGroupSheetCard"; }
};

} // namespace

// The backdrop is 20 points larger than the card on each side: a 560 by 293 card gives a 600 by
// 333 view.
KLContactGroupSheetView::KLContactGroupSheetView(std::string className, ns::Size cardSize)
    : KLBaseView(ns::Rect(0, 0, cardSize.width + 40, cardSize.height + 40)), className_(std::move(className)),
      cardSize_(cardSize)
{
}

void KLContactGroupSheetView::setup()
{
    // A second call must not add another card.
    if (card_)
        return;
    setBackgroundColor(ns::Color::rgb(0, 0, 0, 0.3));
    card_ = ns::make<KLContactGroupSheetCard>(ns::Rect(20, 20, cardSize_.width, cardSize_.height));
    card_->setIdentifier("contactGroupSheetCard");
    card_->setBackgroundColor(ns::Color::white());
    card_->setCornerRadius(8);
    // All four margins stretch but width and height do not, so the card keeps its size while the
    // backdrop is resized around it.
    card_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MaxXMargin |
                               ns::AutoresizingMask::MinYMargin | ns::AutoresizingMask::MaxYMargin);
    addSubview(card_);
}

void KLContactGroupSheetView::viewWillMoveToWindow(ns::Window* newWindow)
{
    KLBaseView::viewWillMoveToWindow(newWindow);
    if (!windowChanged)
        return;
    // This runs before the move, so window() is still the old window. Only none-to-some and
    // some-to-none are reported; moving straight from one window to another calls nothing.
    if (newWindow && !window())
        windowChanged(true);
    else if (!newWindow && window())
        windowChanged(false);
}

namespace kl_group_sheet {

KLInvisiblePlainWindow* mainWindow()
{
    KLPTMainWindowMgr* main = KLPTMainWindowMgr::sharedMgr();
    // Null when the manager is missing, its window is not loaded yet, or the window is of another
    // class, so callers have to check.
    return main && main->isWindowLoaded() ? dynamic_cast<KLInvisiblePlainWindow*>(main->masterWindow()) : nullptr;
}

void dismissFrom(ns::View* view)
{
    KLInvisiblePlainWindow::dismissAlertView(view);
}

ns::Ref<ns::TextField> makeLabel(const char* identifier, const std::string& text, double size, bool bold)
{
    auto label = ns::TextField::labelWithString(text);
    label->setIdentifier(identifier);
    label->setFont(bold ? ns::Font::boldSystemFont(size) : ns::Font::systemFont(size));
    label->setTextColor(NSColorFromHex(0x232333));
    // Callers stack rows by this frame, so it has to match the text before it is returned.
    label->sizeToFit();
    return label;
}

ns::Ref<ns::TextField> makeErrorField(const char* identifier, double width)
{
    auto field = ns::TextField::labelWithString("");
    field->setIdentifier(identifier);
    field->setFont(ns::Font::systemFont(13));
    field->setTextColor(NSColorFromHex(kErrorColor));
    // The field starts empty, so its size is fixed here rather than fitted to the text.
    field->setFrameSize(ns::Size(width, 16));
    field->setHidden(true);
    return field;
}

void showError(ns::TextField* field, const std::string& text)
{
    if (!field)
        return;
    // Empty text only hides the field; the previous string stays in it until the next error
    // replaces it.
    if (KLUtil::isEmptyString(text)) {
        field->setHidden(true);
        return;
    }
    field->setStringValue(text);
    field->setHidden(false);
}

namespace {

ns::Rect sheetButtonFrame(const std::string& title)
{
    // Room for the title, never narrower than the usual button.
    const double width = std::max(88.0, ns::Font::systemFont(14)->sizeOfString(title).width + 32);
    // Rounded up so the title is not clipped by a fraction. A title 70.4 wide needs 102.4 and gets
    // 103; one 40 wide needs 72 and gets the minimum of 88. The origin is set later by
    // placeButtonPair().
    return ns::Rect(0, 0, std::ceil(width), kButtonHeight);
}

} // namespace

ns::Ref<KLButton> makeConfirmButton(const char* identifier, const std::string& title)
{
    return makeSheetConfirmButton(identifier, title, sheetButtonFrame(title));
}

ns::Ref<KLButton> makeCancelButton(const char* identifier, const std::string& title)
{
    return makeSheetCancelButton(identifier, title, sheetButtonFrame(title));
}

SheetParts makeSheetParts(const SheetLayout& layout, std::function<void(bool onWindow)> windowChanged,
                          std::function<void(ns::Object*)> confirm, std::function<void(ns::Object*)> cancel)
{
    SheetParts parts;
    parts.sheet = ns::make<KLContactGroupSheetView>(layout.className, layout.size);
    // setup() creates the card, so it has to run before card() is read below.
    parts.sheet->setup();
    parts.sheet->setIdentifier(layout.identifier);
    // Set while the sheet is still outside any window, so the first appearance is reported too.
    parts.sheet->windowChanged = std::move(windowChanged);
    parts.card = parts.sheet->card();
    parts.title = makeLabel(layout.titleIdentifier, layout.title, 24, true);
    parts.title->setFrameOrigin(ns::Point(kMargin, 48));
    parts.card->addSubview(parts.title);
    parts.confirm = makeConfirmButton(layout.confirmIdentifier, layout.confirmTitle);
    parts.confirm->setActionHandler(std::move(confirm));
    parts.card->addSubview(parts.confirm);
    parts.cancel = makeCancelButton(layout.cancelIdentifier, KXBundleHelper::localizedString("Cancel"));
    parts.cancel->setActionHandler(std::move(cancel));
    parts.card->addSubview(parts.cancel);
    // Done last, since the positions depend on the final widths of both buttons.
    placeButtonPair(*parts.confirm, *parts.cancel, layout.size, layout.buttonBottom, layout.buttonGap);
    return parts;
}

// Works from the bottom right corner: confirm first, then cancel to its left on the same y. If the
// margin and bottom were 40, the gap 12 and both buttons 88 by 40, a 560 by 293 card would put
// confirm at x 432, y 213 and cancel at x 332.
void placeButtonPair(KLButton& confirm, KLButton& cancel, ns::Size card, double bottom, double gap)
{
    const ns::Size size = confirm.frame().size;
    confirm.setFrameOrigin(ns::Point(card.width - kMargin - size.width, card.height - bottom - size.height));
    cancel.setFrameOrigin(ns::Point(ns::minX(confirm.frame()) - gap - cancel.frame().size.width, ns::minY(confirm.frame())));
}

ns::Ref<ns::TextField> makeNameField(const char* identifier, const std::string& placeholder)
{
    // The width of 100 is provisional; the caller sets the real frame.
    ns::Ref<KLTextField> field = KLTextField::createActiveBuleInputTextField(ns::Rect(0, 0, 100, kFieldHeight));
    field->setIdentifier(identifier);
    field->setFont(ns::Font::systemFont(16));
    ns::Dict attributes;
    // The placeholder carries its own attributes, so the font is repeated here to match the typed
    // text.
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(16));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(kPlaceholderColor));
    field->setPlaceholderAttributedString(ns::AttributedString::create(placeholder, attributes));
    setNameFieldBorders(field.get(), false);
    return field;
}

void setNameFieldBorders(ns::TextField* field, bool taken)
{
    // A null field or one of another class is left alone.
    auto* name = dynamic_cast<KLTextField*>(field);
    if (!name)
        return;
    // Both colours change together, so a taken name shows red whether or not the field is active.
    name->setBorderColor(NSColorFromHex(taken ? kErrorColor : kFieldBorderColor));
    name->setActiveBorderColor(NSColorFromHex(taken ? kErrorColor : kFieldActiveBorderColor));
    name->setNeedsDisplay(true);
}

// --- Tokens ---------------------------------------------------------------------------------------

KLTokenTextAttachmentCell* tokenCellAt(const KLSearchTextView& view, size_t index)
{
    const ns::TextStorage& storage = view.textStorage();
    if (index >= storage.length())
        return nullptr;
    // Ordinary typed characters have no attachment, so they yield null, as does an index past the
    // end.
    auto attachment = storage.attributeAt(ns::AttachmentAttributeName, index).objectAs<ns::TextAttachment>();
    return attachment ? dynamic_cast<KLTokenTextAttachmentCell*>(attachment->attachmentCell().get()) : nullptr;
}

namespace {

// Needs a non-null cell. A missing or non-string "jid" entry gives an empty string.
std::string tokenJid(const KLTokenTextAttachmentCell* cell)
{
    const auto it = cell->userInfo().find("jid");
    return it != cell->userInfo().end() && it->second.isString() ? it->second.stringValue() : std::string();
}

} // namespace

std::vector<std::string> tokenJidsInRange(const KLSearchTextView& view, ns::Range range)
{
    std::vector<std::string> jids;
    // Clamps the range to the text. With length 5, {3, 10} gives end 5 and visits 3 and 4, while
    // {9, 2} starts and ends at 5 and visits nothing. Limiting the length first keeps a huge value
    // from overflowing the sum when the location lies inside the text.
    const size_t end = std::min(range.location + std::min(range.length, view.length()), view.length());
    for (size_t index = std::min(range.location, end); index < end; ++index) {
        if (KLTokenTextAttachmentCell* cell = tokenCellAt(view, index)) {
            std::string jid = tokenJid(cell);
            // Tokens without a jid are skipped, but repeated jids are kept; invitedUserIds()
            // removes those.
            if (!jid.empty())
                jids.push_back(std::move(jid));
        }
    }
    return jids;
}

std::string tokenJidAt(const KLSearchTextView& view, size_t index)
{
    const KLTokenTextAttachmentCell* cell = tokenCellAt(view, index);
    return cell ? tokenJid(cell) : std::string();
}

std::vector<std::string> invitedUserIds(const KLSearchTextView& view)
{
    std::vector<std::string> jids;
    // Keeps the first occurrence and the text order, so tokens a, b, a give a, b. The strings can
    // be moved because the list being walked is a temporary.
    for (std::string& jid : tokenJidsInRange(view, ns::Range{0, view.length()}))
        if (std::find(jids.begin(), jids.end(), jid) == jids.end())
            jids.push_back(std::move(jid));
    return jids;
}

bool hasInvitedUsers(const KLSearchTextView& view)
{
    // Any token cell counts here, even one without a jid, and the walk stops at the first.
    for (size_t index = 0; index < view.length(); ++index)
        if (tokenCellAt(view, index))
            return true;
    return false;
}

bool insertToken(KLSearchTextView& view, const std::string& jid, const std::string& name,
                 std::function<void(const std::string& jid)> remove)
{
    const ns::Range range = view.inputNearFieldSelectionStringRange();
    // Compares by subtraction, after the location check, so that location plus length cannot
    // overflow.
    if (range.location > view.length() || range.length > view.length() - range.location)
        return false;
    // Asks with a single space because a token also takes up one character. A refusal leaves the
    // text untouched and returns false.
    if (!view.shouldChangeTextInRange(range, " "))
        return false;
    auto cell = ns::make<KLTokenTextAttachmentCell>();
    cell->setName(name);
    cell->setUserInfo(ns::Dict{{"jid", ns::Value(jid)}});
    // The jid is read from the cell passed in. Capturing the cell itself would make it own a
    // reference to itself and never be freed.
    cell->setRemove([remove = std::move(remove)](KLTokenTextAttachmentCell* removed) {
        if (remove && removed)
            remove(tokenJid(removed));
    });
    auto attachment = ns::make<ns::TextAttachment>();
    attachment->setAttachmentCell(cell);
    ns::TextStorage& storage = view.textStorage();
    // Grouped so that the storage handles the replacement as one edit.
    storage.beginEditing();
    storage.replaceCharacters(range, *ns::AttributedString::withAttachment(attachment));
    storage.endEditing();
    // Puts the cursor just after the new token: inserted at 4, it leaves the cursor at 5. This
    // precedes didChangeText(), so whoever is notified sees the final text and selection.
    view.setSelectedRange(ns::Range{range.location + 1, 0});
    view.didChangeText();
    return true;
}

size_t lineCount(KLSearchTextView& view)
{
    ns::LayoutManager* layout = view.layoutManager();
    // An empty text may have no line fragments, and the result is raised to 1 so that callers get
    // at least one line. Without a layout manager the count is also 1.
    const size_t lines = layout ? layout->numberOfLineFragments() : 1;
    return std::max<size_t>(1, lines);
}

} // namespace kl_group_sheet
