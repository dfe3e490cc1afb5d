/*
 * Runs a one-line search field with a hint label, a shortcut label and a clear button, and draws
 * the rounded box around them. loadView makes the parts and wires them with handlers that hold the
 * controller weakly. Typing reaches controlTextDidChange, which passes the text to the list;
 * clearing from code takes the same path, so the list hears one kind of change. When the field
 * loses the keyboard, the end of the search is queued rather than run at once, and taking the
 * keyboard back cancels it. cleanUp cuts these links before the controller goes away.
 */
#include "chats/list/KLChatsSearchFieldCtrl.h"

#include "main_window/widgets/KLIMOnlyImageButton.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Value.h"
#include "ns/Window.h"

namespace {

// Layout of the field's parts in its 52-point-high view; the clear button
// and the shortcut stay at the right edge as the list resizes the view.
constexpr double kJumpToSide = 22;
// (52 - 20) / 2 = 16 centres the 20-point field, and the clear button of the same height, in the
// view.
constexpr double kJumpToFieldY = 16;
constexpr double kJumpToFieldHeight = 20;
constexpr double kJumpToClearSide = 20;
constexpr double kJumpToShortcutWidth = 48;

} // namespace

// --- The field's view ---------------------------------------------------------------------------------------

KLChatsSearchFieldView::KLChatsSearchFieldView(ns::Rect frame) : KLTrackingBaseView(frame)
{
}

void KLChatsSearchFieldView::setDrawingHandler(DrawingHandler handler)
{
    drawingHandler_ = std::move(handler);
    setNeedsDisplay(true);
}

void KLChatsSearchFieldView::drawRect(ns::Rect dirtyRect)
{
    KLTrackingBaseView::drawRect(dirtyRect);
    if (drawingHandler_) {
        // The copy keeps the running function alive if it replaces or clears drawingHandler_
        // through setDrawingHandler or cleanUp.
        DrawingHandler handler = drawingHandler_;
        handler(dirtyRect);
    }
}

void KLChatsSearchFieldView::cleanUp()
{
    KLTrackingBaseView::cleanUp();
    drawingHandler_ = nullptr;
    setHoverHandler(nullptr);
}

// --- The text field -------------------------------------------------------------------------------------------

KLChatsJumpToTextField::KLChatsJumpToTextField(ns::Rect frame) : ns::TextField(frame)
{
}

bool KLChatsJumpToTextField::becomeFirstResponder()
{
    // A refused focus returns before the handler runs, so the owner does not hide its labels for a
    // field that has no keyboard.
    if (!ns::TextField::becomeFirstResponder())
        return false;
    if (focusHandler_) {
        FocusHandler handler = focusHandler_;
        handler();
    }
    return true;
}

void KLChatsJumpToTextField::postTextDidChange()
{
    postControlNotification(ns::ControlTextDidChangeNotification);
}

// --- Set-up ----------------------------------------------------------------------------------------------------

KLChatsSearchFieldCtrl::~KLChatsSearchFieldCtrl()
{
    // The queued end-of-edit job captures a bare this, so it must not outlive the controller.
    ns::cancelPerforms(this);
    if (observing_)
        ns::NotificationCenter::defaultCenter().removeObserver(this, kKLHotkeyValueDidChanged);
}

ns::Ref<ns::View> KLChatsSearchFieldCtrl::loadView()
{
    const double width = 240;
    fieldView_ = ns::make<KLChatsSearchFieldView>(ns::Rect{0, 0, width, kHeight});
    fieldView_->setIdentifier("jumpToView");

    // At 240 wide the button starts at 240 - 22 - 20 = 198. The field then gets 198 - 22 - 4 = 172
    // points, from 22 to 194, which leaves a gap of 4 before the button.
    const double clearX = width - kJumpToSide - kJumpToClearSide;
    searchField_ = ns::make<KLChatsJumpToTextField>(
        ns::Rect{kJumpToSide, kJumpToFieldY, clearX - kJumpToSide - 4, kJumpToFieldHeight});
    searchField_->setIdentifier("jumpToField");
    searchField_->setBezeled(false);
    searchField_->setBordered(false);
    searchField_->setDrawsBackground(false);
    searchField_->setUsesSingleLineMode(true);
    searchField_->setFont(ns::Font::systemFont(13));
    searchField_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);

    backLabel_ = ns::TextField::labelWithString("");
    backLabel_->setIdentifier("jumpToLabel");
    backLabel_->setFont(ns::Font::systemFont(13));
    backLabel_->setFrame(ns::Rect{kJumpToSide + 2, kJumpToFieldY + 1, 160, 18});

    rightLabel_ = ns::TextField::labelWithString("");
    rightLabel_->setIdentifier("jumpToShortcut");
    rightLabel_->setFont(ns::Font::systemFont(12));
    rightLabel_->setAlignment(ns::TextAlignment::Right);
    rightLabel_->setFrame(ns::Rect{clearX - kJumpToShortcutWidth, kJumpToFieldY + 1, kJumpToShortcutWidth, 18});
    rightLabel_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);

    clearButton_ = ns::make<KLIMOnlyImageButton>(ns::Rect{clearX, kJumpToFieldY, kJumpToClearSide, kJumpToClearSide});
    clearButton_->setIdentifier("jumpToClearButton");
    clearButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);

    // The labels lie under the field, which draws no background: they show
    // through it and a click on them lands in the field.
    fieldView_->addSubview(backLabel_);
    fieldView_->addSubview(rightLabel_);
    fieldView_->addSubview(searchField_);
    fieldView_->addSubview(clearButton_);
    // The parts exist now: set them up once, here, rather than waiting for
    // the view on a timer.
    customViewDidLoad();
    return fieldView_;
}

// Uses the parts without null checks, so loadView must call it after the last of them is created.
void KLChatsSearchFieldCtrl::customViewDidLoad()
{
    // The controller owns the parts and the parts keep these handlers; a strong reference in them
    // would form a cycle and neither side would be freed. Each handler therefore locks the weak
    // one for the length of its call and does nothing once the controller is gone.
    const ns::Weak<ns::Object> weak = weak_from_this();
    auto lock = [weak] { return std::static_pointer_cast<KLChatsSearchFieldCtrl>(weak.lock()); };
    // 1.
    fieldView_->setDrawingHandler([lock](ns::Rect dirtyRect) {
        if (auto self = lock())
            self->drawBackGround(dirtyRect);
    });
    fieldView_->setMouseLocationHandler([lock](bool inside) {
        if (auto self = lock())
            self->mouseLocationChange(inside);
    });
    searchField_->setFocusHandler([lock] {
        if (auto self = lock())
            self->fieldBecomeFirstResponder(self->searchField_.get());
    });
    // 2.
    backLabel_->setStringValue(KXBundleHelper::localizedString(kBackLabelKey));
    // 3.
    setupSearchHotKeyLabel();
    // Hidden until mouseLocationChange finds the pointer over an idle, empty field.
    rightLabel_->setHidden(true);
    // 4.
    searchField_->setFocusRingType(ns::FocusRingType::None);
    searchField_->setDelegate(this);
    // 5.
    clearButton_->setRadius(float(kClearButtonRadius));
    clearButton_->setHidden(true);
    clearButton_->setKlAccessibilityLabel(KXBundleHelper::localizedString(kClearButtonLabelKey));
    clearButton_->setActionHandler([lock](ns::Object* sender) {
        if (auto self = lock())
            self->clearText(sender);
    });
    // 6.
    shouldReload = true;
    // The shortcut label follows the user's shortcut settings.
    if (!observing_ && isShared()) {
        observing_ = true;
        ns::NotificationCenter::defaultCenter().addObserver(this, kKLHotkeyValueDidChanged, nullptr,
                                                            [lock](const ns::Notification& n) {
                                                                if (auto self = lock())
                                                                    self->hotkeyValueDidChanged(n);
                                                            });
    }
    // The light look until the list picks a scheme.
    applyTypeColours();
}

ns::TextField* KLChatsSearchFieldCtrl::searchField()
{
    view();
    return searchField_.get();
}

ns::TextField* KLChatsSearchFieldCtrl::backLabel()
{
    view();
    return backLabel_.get();
}

ns::TextField* KLChatsSearchFieldCtrl::rightLabel()
{
    view();
    return rightLabel_.get();
}

KLIMOnlyImageButton* KLChatsSearchFieldCtrl::clearButton()
{
    view();
    return clearButton_.get();
}

std::string KLChatsSearchFieldCtrl::text() const
{
    // Unlike the outlet getters this does not load the view; before loading, the text counts as
    // empty.
    return searchField_ ? searchField_->stringValue() : std::string();
}

bool KLChatsSearchFieldCtrl::isEditing() const
{
    if (!searchField_)
        return false;
    // During an edit the window's first responder is the field editor, not the field itself, so
    // the field's current editor is what has to be compared.
    ns::TextView* editor = searchField_->currentEditor();
    ns::Window* window = searchField_->window();
    return editor && window && window->firstResponder() == editor;
}

// --- Typing and keys -------------------------------------------------------------------------------------------

void KLChatsSearchFieldCtrl::controlTextDidChange(const ns::Notification&)
{
    const std::string current = text();
    if (clearButton_)
        clearButton_->setHidden(current.empty());
    // Hidden even when the text has just become empty, since the caret is then normally in the
    // field; clearText puts the label back afterwards when it is not.
    if (backLabel_)
        backLabel_->setHidden(true);
    if (rightLabel_)
        rightLabel_->setHidden(true);
    if (searchByKey_) {
        SearchByKey handler = searchByKey_;
        handler(current);
    }
}

bool KLChatsSearchFieldCtrl::controlTextViewDoCommandBySelector(ns::Control*, ns::TextView*,
                                                                const std::string& selector)
{
    // A handler may make the list release this controller, and members are still used after the
    // handlers return.
    auto protect = ns::protect(this);
    if (selector == "insertNewline:") {
        // Search mode ends before the list opens the highlighted result; the
        // list keeps the highlighted session across that.
        if (searchField_) {
            // Disabling drops the editing session: keep what was typed so
            // that the clearing below sees it and reports the change.
            searchField_->validateEditing();
            // If this queues the end-of-edit job, the job later finds the text cleared and reports
            // nothing.
            searchField_->setEnabled(false);
        }
        clearText(nullptr);
        isOpenWithEnter = true;
        if (openSelectedSessoin_) {
            OpenSelectedSession handler = openSelectedSessoin_;
            handler();
        }
        if (searchField_)
            searchField_->setEnabled(true);
        return true;
    }
    if (selector == "moveDown:" || selector == "moveUp:") {
        if (selectNextCell_) {
            SelectNextCell handler = selectNextCell_;
            handler(selector == "moveUp:");
        }
        return true;
    }
    if (selector == "cancelOperation:") {
        clearText(nullptr);
        return true;
    }
    return false;
}

void KLChatsSearchFieldCtrl::clearText(ns::Object*)
{
    if (!searchField_ || text().empty())
        return;
    auto protect = ns::protect(this);
    // Setting the value in code does not announce a change by itself, hence the explicit notice
    // that follows.
    searchField_->setStringValue("");
    // As a user's deletion: the delegate (this controller) hears it first.
    searchField_->postTextDidChange();
    // Must follow the notice, because controlTextDidChange hides this label. With the caret in the
    // field it stays hidden; otherwise the hint returns.
    if (backLabel_)
        backLabel_->setHidden(isEditing());
}

void KLChatsSearchFieldCtrl::startSearchChat()
{
    ns::TextField* field = searchField();
    if (ns::Window* window = field->window())
        window->makeFirstResponder(field);
}

// --- Focus ------------------------------------------------------------------------------------------------------

void KLChatsSearchFieldCtrl::fieldBecomeFirstResponder(ns::Object*)
{
    // Back before the list left search mode: it stays in it.
    ns::cancelPerforms(this, kEndEditingReloadName);
    if (backLabel_)
        backLabel_->setHidden(true);
    if (rightLabel_)
        rightLabel_->setHidden(true);
    const std::string current = text();
    if (!current.empty() && searchByKey_) {
        SearchByKey handler = searchByKey_;
        handler(current);
    }
}

void KLChatsSearchFieldCtrl::controlTextDidEndEditing(const ns::Notification&)
{
    const std::string current = text();
    if (backLabel_)
        backLabel_->setHidden(!current.empty());
    if (!shouldReload)
        return;
    // A click on a search result takes the keyboard from the field before
    // the list hears of the click: the list leaves search mode once the
    // event has been handled, unless the click was on a result (the list
    // clears shouldReload while it handles one, and the text with it).
    ns::cancelPerforms(this, kEndEditingReloadName);
    // With a delay of 0 the job still waits for the event loop instead of running inside this
    // call. Cancelling the old one first keeps at most one queued under this name, and
    // fieldBecomeFirstResponder, cleanUp and the destructor cancel it too.
    ns::perform(this, kEndEditingReloadName, 0, [this] { endSearchAfterEditing(); });
}

// Checks shouldReload again because the list may have cleared it after the job was queued. With
// "abc" typed, the list gets an empty key now and "abc" again on the next focus.
void KLChatsSearchFieldCtrl::endSearchAfterEditing()
{
    // The list leaves search mode; the text stays for when the field takes
    // the keyboard again.
    if (shouldReload && searchByKey_ && !text().empty()) {
        SearchByKey handler = searchByKey_;
        handler(std::string());
    }
}

// --- Shortcut label --------------------------------------------------------------------------------------------

void KLChatsSearchFieldCtrl::setupSearchHotKeyLabel()
{
    if (!rightLabel_)
        return;
    const KLHotkeyCombo combo = KLHotkeyCombo::hotkeyCombo(kKLHotkeyJumpToChat, false);
    if (combo.isInvalid() || combo.isNullCombo()) {
        rightLabel_->setStringValue("");
        return;
    }
    rightLabel_->setStringValue(combo.characterSymbol());
}

void KLChatsSearchFieldCtrl::hotkeyValueDidChanged(const ns::Notification& notification)
{
    const ns::Dict& info = notification.userInfo();
    if (!info.empty()) {
        // Outside data: anything but the jump-to identifier's name leaves
        // the label alone.
        const auto found = info.find(kKLHotkeyName);
        if (found == info.end() || !found->second.isString() || found->second.stringValue() != kKLHotkeyJumpToChat)
            return;
    }
    setupSearchHotKeyLabel();
}

void KLChatsSearchFieldCtrl::mouseLocationChange(bool inside)
{
    if (!rightLabel_)
        return;
    // The hint label's visibility stands for both conditions at once: it is hidden on focus, on
    // typing and when an edit ends with text.
    const bool emptyAndIdle = backLabel_ && !backLabel_->isHidden();
    rightLabel_->setHidden(!(inside && emptyAndIdle));
}

// --- Colours ------------------------------------------------------------------------------------------------------

void KLChatsSearchFieldCtrl::setType(uint64_t type)
{
    if (type == type_)
        return;
    // Stored before view(), since a first load runs applyTypeColours and would otherwise use the
    // old type.
    type_ = type;
    view();
    applyTypeColours();
    fieldView_->setNeedsDisplay(true);
}

// Only type 2 is dark here; 0, 1 and 3 share the light colours. The labels and the field must
// exist, which loadView ensures and setType forces through view().
void KLChatsSearchFieldCtrl::applyTypeColours()
{
    const bool dark = type_ == 2;
    const ns::Ref<ns::Color> labelColor = dark ? NSColorFromHex(kDarkLabelHex) : kl_color::klGrey();
    backLabel_->setTextColor(labelColor);
    rightLabel_->setTextColor(labelColor);
    searchField_->setTextColor(dark ? ns::Color::white() : ns::Color::black());
    updateClearButton();
}

void KLChatsSearchFieldCtrl::updateClearButton()
{
    if (!clearButton_)
        return;
    const bool dark = type_ == 2;
    const ns::Ref<ns::Image> normal =
        ns::Image::named(dark ? "NewUI_Chats_Info_RemoveMember_Highlight" : "NewUI_Chats_Info_RemoveMember");
    clearButton_->setImage(normal);
    clearButton_->setAlternateImage(normal);
    clearButton_->setHoverImage(ns::Image::named(dark ? "NewUI_Chats_Info_RemoveMember_Selected_Highlight"
                                                      : "NewUI_Chats_Info_RemoveMember_Highlight"));
    clearButton_->setHoverBackgroundColor(dark ? ns::Color::white() : NSColorFromHex(kClearHoverHex));
}

// Paints the scheme's backdrop first, then the rounded box. Types 0 and 3 lay no backdrop, so
// whatever is behind the view stays visible around their filled box; 1 and 2 get an outline
// instead of a filled box.
void KLChatsSearchFieldCtrl::drawBackGround(ns::Rect rect)
{
    if (!searchField_ || !clearButton_)
        return;
    // 1.
    if (type_ == 2) {
        ns::Color::rgb(43 / 255.0, 42 / 255.0, 61 / 255.0, 1)->setFill();
        ns::BezierPath::fillRect(rect);
    } else if (type_ == 1) {
        ns::Color::white()->setFill();
        ns::BezierPath::fillRect(rect);
    }
    // 2.
    ns::Rect box = ns::unionRect(searchField_->frame(), clearButton_->frame());
    // At a width of 240 the union of field and button is x 22 to 218, y 16 to 36. Six points on
    // each side make the box x 16 to 224, y 10 to 42, which stays inside the 52-point height.
    box.origin.x -= kBackgroundInset;
    box.origin.y -= kBackgroundInset;
    box.size.width += 2 * kBackgroundInset;
    box.size.height += 2 * kBackgroundInset;
    const ns::Ref<ns::BezierPath> path = ns::BezierPath::withRoundedRect(box, kBackgroundRadius, kBackgroundRadius);
    // 3.
    if (type_ == 2) {
        NSColorFromHex(kDarkOutlineHex)->setStroke();
        path->stroke();
    } else if (type_ == 1) {
        NSColorFromHex(kNarrowOutlineHex)->setStroke();
        path->stroke();
    } else {
        NSColorFromHex(kLightFillHex)->setFill();
        path->fill();
    }
}

// --- Clean-up ------------------------------------------------------------------------------------------------------

void KLChatsSearchFieldCtrl::cleanUp()
{
    ns::cancelPerforms(this);
    if (searchField_) {
        searchField_->setDelegate(nullptr);
        searchField_->setFocusHandler(nullptr);
    }
    searchByKey_ = nullptr;
    selectNextCell_ = nullptr;
    openSelectedSessoin_ = nullptr;
    if (clearButton_)
        clearButton_->setActionHandler(nullptr);
    if (fieldView_)
        fieldView_->cleanUp();
    if (observing_) {
        ns::NotificationCenter::defaultCenter().removeObserver(this, kKLHotkeyValueDidChanged);
        // Keeps a second cleanUp and the destructor from removing the observer again.
        observing_ = false;
    }
    KLBaseViewController::cleanUp();
}
