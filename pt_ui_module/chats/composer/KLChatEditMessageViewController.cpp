/*
 * Runs the editor in which a chat message is changed: it builds the views, lays them out, follows
 * typing and hands the finished text to a delegate. Typing restyles the text and checks its
 * length; Save or Enter goes through saveEdit, and the outcome comes back through
 * cancelEditWithResult, which ends the edit or shows an error. Error display, the Save button's
 * state and the layout are tied together in updateUIForError. A mention list shared with other
 * users of it is steered from the text view's delegate calls, so cleanUp has to detach this editor
 * from it.
 */
#include "chats/composer/KLChatEditMessageViewController.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/composer/KLChatInputBaseTextView.h"
#include "main_window/widgets/KLScrollView.h"

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLTrackingView.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ca/Layer.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/ImageView.h"
#include "ns/Notification.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/Window.h"

#include <algorithm>
#include <functional>

// The editor's emoji button: a picture that follows the pointer (another
// picture while it is over it) and reports a press, the pointer entering
// and the pointer leaving.
class KLChatEditEmojiButton : public KLTrackingView {
public:
    using Handler = std::function<void(ns::Object*)>;
    explicit KLChatEditEmojiButton(ns::Rect frame) : KLTrackingView(frame) {}

    void build()
    {
        imageView_ = ns::make<ns::ImageView>(bounds());
        imageView_->setImage(kl_string::resourceImage("emoji_builtin_normal"));
        addSubview(imageView_);
    }
    // An empty handler is allowed; its event is then not reported.
    void setHandlers(Handler click, Handler entered, Handler exited)
    {
        click_ = std::move(click);
        entered_ = std::move(entered);
        exited_ = std::move(exited);
    }
    void setHovered(bool hovered) override
    {
        // Compared before the base class call, which takes over the new state. A repeated call
        // with the same state stops below, so entering and leaving are each reported once.
        const bool changed = hovered != isHovered();
        KLTrackingView::setHovered(hovered);
        if (!changed)
            return;
        if (imageView_)
            imageView_->setImage(kl_string::resourceImage(hovered ? "emoji_builtin_selected" : "emoji_builtin_normal"));
        // The handler runs as a local copy with the button protected, so it may lead to cleanUp,
        // which empties the members, without destroying the function being run.
        auto protect = ns::protect(this);
        if (Handler handler = hovered ? entered_ : exited_)
            handler(this);
    }
    void mouseDown(ns::Event& /*event*/) override
    {
        auto protect = ns::protect(this);
        if (Handler handler = click_)
            handler(this);
    }
    void cleanUp() override
    {
        // With the handlers gone, a press or hover that still arrives reports nothing.
        click_ = nullptr;
        entered_ = nullptr;
        exited_ = nullptr;
        KLTrackingView::cleanUp();
    }

private:
    ns::Ref<ns::ImageView> imageView_;
    Handler click_;
    Handler entered_;
    Handler exited_;
};

// The editor's rounded background. Its edge shows whether the text has
// the keyboard, as the text view tells it.
class KLChatEditBaseView : public KLBaseView, public KLChatInputFocusReceiver {
public:
    // The qualified name states which version runs: in a constructor a virtual call would not
    // reach a derived class.
    explicit KLChatEditBaseView(ns::Rect frame) : KLBaseView(frame) { KLChatEditBaseView::commonInit(); }

    void commonInit() override
    {
        KLBaseView::commonInit();
        // Comes first because the border settings, here and in toBeFirstResponder, need the layer.
        setWantsLayer(true);
        layer()->setBorderWidth(1);
        // Gives the edge its unfocused colour from the start.
        toBeFirstResponder(false);
    }
    void toBeFirstResponder(bool becoming) override
    {
        textFocused_ = becoming;
        // A thin edge sets the white editor off from the white list under it.
        layer()->setBorderColor(becoming ? kl_color::klBlue() : ns::Color::rgb(0.86, 0.88, 0.91));
        setNeedsDisplay(true);
    }
    bool textFocused() const { return textFocused_; }
    std::string className() const override { return "KLChatEditBaseView"; }

private:
    bool textFocused_ = false;
};

namespace {

// The starting size only; layoutViews works from the view's current bounds.
constexpr double kEditorWidth = 400;
constexpr double kEditorHeight = 86;
constexpr double kButtonHeight = 24;
constexpr double kEmojiSize = 20;
constexpr double kErrorLineHeight = 17;
constexpr double kInsetX = 9;
constexpr double kInsetY = 10;
constexpr double kGap = 8;

std::string text(const char* key) { return KXBundleHelper::localizedString(key); }

// The editor's text look: the system font of 13 in black on white, plain paragraphs.
ns::Dict editTextAttributes()
{
    return ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(13))},
                    {ns::ForegroundColorAttributeName, ns::Value(ns::Color::white(0))},
                    {ns::BackgroundColorAttributeName, ns::Value(ns::Color::white(1))},
                    {ns::ParagraphStyleAttributeName,
                     ns::Value(ns::Ref<ns::Object>(ns::ParagraphStyle::defaultStyle()))}};
}

} // namespace

KLChatEditMessageViewController::KLChatEditMessageViewController() = default;

KLChatEditMessageViewController::~KLChatEditMessageViewController()
{
    // The text view can be held elsewhere and outlive this object, so it must not keep a pointer
    // to it.
    if (textView_)
        textView_->setDelegate(nullptr);
    cleanUp();
}

void KLChatEditMessageViewController::init()
{
    // view_ marks the views as built, which makes repeated calls harmless. view(),
    // replaceAttString and updateUIForError rely on this to work in any order.
    if (!view_)
        buildView();
}

ns::View* KLChatEditMessageViewController::view()
{
    init();
    return view_.get();
}

ns::View* KLChatEditMessageViewController::emojiButton() const { return emojiButton_.get(); }

KLChatInputBaseTextView* KLChatEditMessageViewController::textView() const { return textView_.get(); }

// Creates all parts before the closing layoutViews call, which reads the buttons' widths and uses
// each part without a null check.
void KLChatEditMessageViewController::buildView()
{
    view_ = ns::make<KLChatEditBaseView>(ns::Rect(0, 0, kEditorWidth, kEditorHeight));
    view_->setIdentifier("editView");
    view_->setCornerRadius(kCornerRadius);
    view_->setBackgroundColor(ns::Color::white(1));

    // The editor's text, in a scroll view so that a long message scrolls.
    const ns::Rect textFrame(0, 0, kEditorWidth - kTextTrailing, kEditorHeight);
    textView_ = ns::make<KLChatInputTextView>(textFrame);
    textView_->awakeFromNib();
    textView_->setIdentifier("editTextView");
    textView_->setTextContainerInset(ns::Size(kInsetX, kInsetY));
    textView_->setRichText(true);
    textView_->setEditable(true);
    textView_->setSelectable(true);
    textView_->setAllowsUndo(true);
    textView_->setVerticallyResizable(true);
    textView_->setHorizontallyResizable(false);
    textView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    textView_->setFont(ns::Font::systemFont(13));
    // Emptied, it says what it is for.
    textView_->setPlaceholderType(1);
    textView_->setDelegate(this);
    // Overlay scrollers: a short text area (the error line showing) keeps
    // its width and shows no bar over the text.
    textScrollView_ = ns::make<KLScrollView>(textFrame);
    textScrollView_->setIdentifier("editTextScrollView");
    textScrollView_->setDocumentView(textView_);
    textScrollView_->setHasVerticalScroller(true);
    textScrollView_->setHasHorizontalScroller(false);
    textScrollView_->setAutohidesScrollers(true);
    textScrollView_->setDrawsBackground(false);
    view_->addSubview(textScrollView_);

    // The handlers are stored in views this object owns. A strong reference in them would form a
    // cycle, and a bare pointer could outlive the editor.
    const ns::Weak<KLChatEditMessageViewController> weak = ns::weakRef(this);
    emojiButton_ = ns::make<KLChatEditEmojiButton>(ns::Rect(0, 0, kEmojiSize, kEmojiSize));
    emojiButton_->build();
    emojiButton_->setIdentifier("editEmojiButton");
    emojiButton_->setAccessibilityLabel(text("Emoji"));
    emojiButton_->setHandlers(
        [weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->showEmojiPanel(sender);
        },
        [weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->viewEntered(sender);
        },
        [weak](ns::Object* sender) {
            if (auto self = weak.lock())
                self->viewExited(sender);
        });
    emojiButton_->setHidden(false);
    view_->addSubview(emojiButton_);

    // The title has to be set before sizeToFit, which replaces the zero starting width;
    // layoutViews later keeps that width and sets the height back to kButtonHeight.
    auto makeButton = [&](const char* key, const char* identifier,
                          void (KLChatEditMessageViewController::*action)(ns::Object*)) {
        auto button = ns::make<KLButton>(ns::Rect(0, 0, 0, kButtonHeight));
        button->setIdentifier(identifier);
        button->setTitleMargins(8, 8);
        button->setTitle(text(key));
        button->sizeToFit();
        button->setActionHandler([weak, action](ns::Object* sender) {
            if (auto self = weak.lock())
                (self.get()->*action)(sender);
        });
        view_->addSubview(button);
        return button;
    };
    saveButton_ = makeButton(kSaveKey, "editSaveButton", &KLChatEditMessageViewController::saveEdit);
    cancelButton_ = makeButton(kCancelKey, "editCancelButton", &KLChatEditMessageViewController::cancelEdit);

    errorInfo_ = ns::TextField::labelWithString({});
    errorInfo_->setIdentifier("editErrorInfo");
    errorInfo_->setTextColor(kl_color::klRed());
    errorInfo_->setHidden(true);
    view_->addSubview(errorInfo_);

    // These two must agree with the hidden error line, since updateUIForError does nothing to the
    // layout when the type equals errorType_.
    errorType_ = kErrorNone;
    saveBottom_ = kSaveBottom;
    layoutViews();
}

// Buttons at the bottom right (Save last), the error line under them when
// shown, the emoji button at the top right, the text filling the rest.
void KLChatEditMessageViewController::layoutViews()
{
    if (!view_)
        return;
    const ns::Rect b = view_->bounds();
    // Positions are worked out as distances from an edge and then turned into y. In a view 86
    // high, the error line, 4 above the bottom and 17 high, lies at y 65 when flipped and at 4
    // when not.
    const bool flipped = view_->isFlipped();
    // y of a part of height h whose bottom edge is `fromBottom` above the view's bottom.
    auto yFromBottom = [&](double fromBottom, double h) { return flipped ? b.size.height - fromBottom - h : fromBottom; };
    auto yFromTop = [&](double fromTop, double h) { return flipped ? fromTop : b.size.height - fromTop - h; };

    const double saveWidth = saveButton_->frame().size.width;
    const double cancelWidth = cancelButton_->frame().size.width;
    const double buttonsY = yFromBottom(saveBottom_, kButtonHeight);
    // Placed from the right edge inwards: in a width of 400, a Save button 50 wide starts at 342,
    // and a Cancel button 60 wide starts at 274.
    saveButton_->setFrame(ns::Rect(b.size.width - kGap - saveWidth, buttonsY, saveWidth, kButtonHeight));
    cancelButton_->setFrame(
        ns::Rect(b.size.width - kGap - saveWidth - kGap - cancelWidth, buttonsY, cancelWidth, kButtonHeight));
    // The max calls here and below keep a view smaller than its margins from producing negative
    // sizes.
    errorInfo_->setFrame(ns::Rect(kInsetX, yFromBottom(4, kErrorLineHeight), std::max(0.0, b.size.width - 2 * kInsetX),
                                  kErrorLineHeight));
    // Centred in the strip of kTextTrailing that the text leaves free on the right.
    emojiButton_->setFrame(ns::Rect(b.size.width - kTextTrailing + (kTextTrailing - kEmojiSize) / 2,
                                    yFromTop(kInsetY, kEmojiSize), kEmojiSize, kEmojiSize));
    // One point in from the edge, which the text's own background would cover.
    const double textBottom = saveBottom_ + kButtonHeight + 2;
    // A larger saveBottom_, as with the error line showing, takes its extra height from the text.
    const double textHeight = std::max(0.0, b.size.height - textBottom - 1);
    const double textWidth = std::max(0.0, b.size.width - kTextTrailing - 1);
    textScrollView_->setFrame(ns::Rect(1, yFromTop(1, textHeight), textWidth, textHeight));
    // The text fills what the scroll view shows (clicks and the placeholder
    // reach all of it) and grows past it with a long message.
    const ns::Size shown = textScrollView_->contentSize();
    // Has to follow the scroll view's new frame, from which the shown size comes. Only the width
    // is fixed here; sizeToFit settles the height, with the shown height as its minimum.
    textView_->setFrameSize(ns::Size(shown.width, textView_->frame().size.height));
    textView_->setMinSize(ns::Size(0, shown.height));
    textView_->setMaxSize(ns::Size(1e7, 1e7));
    textView_->sizeToFit();
}

// May run more than once, as the destructor calls it too. Afterwards guid_ and delegate_ are
// empty, so saveEdit stops at its checks and the emoji calls do nothing.
void KLChatEditMessageViewController::cleanUp()
{
    // Drops a mention insertion that selectUserInAtList has scheduled on this object.
    ns::cancelPerforms(this);
    // A parse the text view has waiting would keep it (and the module's
    // code) alive past unloading.
    if (textView_)
        ns::cancelPerforms(textView_.get());
    // The shared list outlives the editor: it forgets it.
    if (KLChatsAtListWindowCtrl* list = KLChatsAtListWindowCtrl::existingWindowController();
        list && list->delegate() == this) {
        // Reached only while this editor is the list's delegate; a list in use by someone else is
        // left alone.
        list->close();
        list->setDelegate(nullptr);
    }
    delegate_ = nullptr;
    guid_.clear();
    sessionId_.clear();
    eventId_.clear();
    event_.clear();
    if (emojiButton_)
        emojiButton_->cleanUp();
}

// --- Content ------------------------------------------------------------------------------------

void KLChatEditMessageViewController::replaceAttString(const ns::AttributedString* replacement)
{
    if (!replacement)
        return;
    // The text can be set before anyone has asked for the view, so the views are built here if
    // needed.
    init();
    ns::TextStorage& storage = textView_->textStorage();
    // Begin and end join the replacement and the attribute changes into one edit.
    storage.beginEditing();
    storage.setAttributedString(*replacement);
    // Measured after the replacement, so it covers the new text and not the old length.
    const ns::Range whole{0, storage.length()};
    // A link would open on a click while the text is being edited.
    storage.removeAttribute(ns::LinkAttributeName, whole);
    storage.removeAttribute("KIM_KLLinkAttributeName", whole);
    storage.addAttribute(ns::ParagraphStyleAttributeName,
                         ns::Value(ns::Ref<ns::Object>(ns::ParagraphStyle::defaultStyle())), whole);
    storage.endEditing();
    // An empty selection at the end: the caret stands after the last character.
    textView_->setSelectedRange(ns::Range{storage.length(), 0});
}

void KLChatEditMessageViewController::updateAllViews()
{
    // Does not build the views, unlike view() and updateUIForError; before that there is nothing
    // to refresh.
    if (!view_)
        return;
    layoutViews();
    textView_->setNeedsDisplay(true);
    view_->setNeedsDisplay(true);
}

size_t KLChatEditMessageViewController::textLength() const
{
    // The length that both saveEdit and textDidChange hold against kMaxTextLength, so the two
    // agree on when a text is too long.
    return textView_ ? textView_->textStorage().length() : 0;
}

// --- Actions -------------------------------------------------------------------------------------

void KLChatEditMessageViewController::saveEdit(ns::Object* /*sender*/)
{
    // Done before any check, so the list goes away even when nothing gets saved.
    closeMentionList();
    if (!textView_)
        return;
    const std::string body = textView_->textStorage().string();
    // A blank text saves nothing and says nothing: the editor stays as it is.
    if (body.empty() || guid_.empty() || ns::str::trimWhitespaceAndNewline(body).empty())
        return;
    // Checked before the connection, so an overlong text is reported as such even when offline. A
    // text of exactly kMaxTextLength passes.
    if (textLength() > kMaxTextLength) {
        updateUIForError(kErrorTooLong);
        return;
    }
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || !messenger->isConnectionGood()) {
        updateUIForError(kErrorNotSent);
        return;
    }
    // Takes away an error left from an earlier try before the text is handed on.
    updateUIForError(kErrorNone);
    if (!delegate_ || !delegate_->respondsToEditOrSendTextMessageWithInfo())
        return;
    // The delegate may let go of the editor during the call, and the code after it still uses
    // members.
    auto protect = ns::protect(this);
    // The styled text goes out as a copy, so typing that continues during the save does not alter
    // it.
    const ns::Dict info{{"body", ns::Value(body)},
                        {"attrString", ns::Value(ns::Ref<ns::Object>(textView_->textStorage().copy()))},
                        {"isEdit", ns::Value(true)},
                        {"guid", ns::Value(guid_)}};
    delegate_->EditOrSendTextMessageWithInfo(info);
    if (!saveButton_)
        return;
    // Save stays disabled under its saving title until updateUIForError next runs, whatever type
    // that call brings.
    saveButton_->setEnabled(false);
    setSaveTitle(kSavingKey);
}

void KLChatEditMessageViewController::setSaveTitle(const char* key)
{
    saveButton_->setTitle(text(key));
    // The button follows its title; Cancel stays beside it.
    saveButton_->sizeToFit();
    // The title changes the button's width, and Cancel is placed from it.
    layoutViews();
}

// Also the way a successful save ends, through cancelEditWithResult. The error and the Save button
// are reset before the delegate is told, since it may drop the editor in that call.
void KLChatEditMessageViewController::cancelEdit(ns::Object* /*sender*/)
{
    auto protect = ns::protect(this);
    closeMentionList();
    updateUIForError(kErrorNone);
    if (delegate_ && delegate_->respondsToEndEditMessage())
        delegate_->endEditMessage();
}

void KLChatEditMessageViewController::updateUIForError(uint64_t type)
{
    init();
    // Must come before the early return below. After a successful save the type is already
    // kErrorNone when cancelEdit passes kErrorNone again; with the order reversed, Save would stay
    // disabled under its saving title.
    if (!saveButton_->isEnabled()) {
        saveButton_->setEnabled(true);
        setSaveTitle(kSaveKey);
    }
    if (type == errorType_)
        return;
    errorType_ = type;
    const bool shown = type != kErrorNone;
    errorInfo_->setHidden(!shown);
    // Moves the buttons up to make room for the error line; it takes effect in the layoutViews
    // call at the end.
    saveBottom_ = shown ? kSaveBottomWithError : kSaveBottom;
    if (type == kErrorTooLong)
        errorInfo_->setStringValue(text(kTooLongKey));
    else if (type == kErrorNotSent)
        errorInfo_->setStringValue(text(kNotSentKey));
    else
        errorInfo_->setStringValue({});
    layoutViews();
}

void KLChatEditMessageViewController::cancelEditWithResult(bool result, const std::string& messageId)
{
    // A result for another message is ignored. When either id is empty they cannot be compared,
    // and the result counts as this editor's.
    if (!messageId.empty() && !guid_.empty() && messageId != guid_)
        return;
    if (result) {
        cancelEdit(nullptr);
        return;
    }
    // Brings Save back as well, so the user can try again with the text still in place.
    updateUIForError(kErrorNotSent);
}

void KLChatEditMessageViewController::showEmojiPanel(ns::Object* sender)
{
    // A hidden editor opens no panel, even if its button still reports the pointer.
    if (!view_ || view_->isHidden() || !delegate_)
        return;
    auto protect = ns::protect(this);
    delegate_->showEmojiWnd(sender);
}

// Hovering opens the panel just as a press does.
void KLChatEditMessageViewController::viewEntered(ns::Object* sender) { showEmojiPanel(sender); }

void KLChatEditMessageViewController::viewExited(ns::Object* sender)
{
    // Does not ask whether the view is hidden, so a panel opened earlier can still be closed then.
    if (!delegate_)
        return;
    auto protect = ns::protect(this);
    delegate_->closeEmojiWnd(sender);
}

// --- Text view delegate ---------------------------------------------------------------------------

void KLChatEditMessageViewController::textDidChange(const ns::Notification& /*notification*/)
{
    if (!textView_ || textLength() == 0)
        return;
    textView_->scheduleEmojiParsing();
    ns::TextStorage& storage = textView_->textStorage();
    storage.beginEditing();
    // Sets these four attributes over the whole text and leaves others alone; the underline is not
    // among them, so it is removed separately.
    storage.addAttributes(editTextAttributes(), ns::Range{0, storage.length()});
    storage.removeAttribute(ns::UnderlineStyleAttributeName, ns::Range{0, storage.length()});
    storage.endEditing();
    // Too long shows as soon as it is; it clears once the text is short enough.
    if (textLength() > kMaxTextLength)
        updateUIForError(kErrorTooLong);
    else if (errorType_ == kErrorTooLong)
        updateUIForError(kErrorNone);
}

// Asked before the change is made, so range is the place the new text will take. It only watches
// for "@" and ":" and lets each change through.
bool KLChatEditMessageViewController::textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range,
                                                                      const std::string& replacement)
{
    if (view != textView_.get())
        return true;
    // Mentions exist only in groups. The remembered location marks a mention as begun, -1 meaning
    // none, and textViewDidChangeSelection goes by it.
    if (isGroup_ && replacement == "@") {
        textView_->setAtLocation(int64_t(range.location));
        textView_->setKeyRange(range);
        // The empty key opens the list with no name typed yet; it differs from a missing key,
        // which closes the list.
        showAtListWithKey(std::string());
    } else if (replacement == ":") {
        // Stays on until Enter goes through the save branch below, which turns it off.
        textView_->setShouldParseEmoji(true);
    }
    return true;
}

void KLChatEditMessageViewController::textViewDidChangeSelection(const ns::Notification& notification)
{
    if (!textView_ || notification.object() != textView_.get())
        return;
    // While a mention is open, each caret move passes the name typed so far to the list, which
    // narrows as the user types.
    if (textView_->atLocation() != -1 && isGroup_)
        showAtListWithKey(textView_->getUserNameWhenSelectionChange());
}

// True means the command was dealt with here and the text view does nothing more; false leaves it
// to the text view's usual behaviour.
bool KLChatEditMessageViewController::textViewDoCommandBySelector(ns::TextView* view, const std::string& selector)
{
    if (view != textView_.get())
        return false;
    auto protect = ns::protect(this);
    // Null when no list is shown; Escape and the arrow keys then keep their normal meaning.
    KLChatsAtListWindowCtrl* atList = KLChatsAtListWindowCtrl::shownMentionList();
    if (selector == "cancelOperation:") {
        if (!atList)
            return false;
        atList->close();
        return true;
    }
    if (selector == "moveDown:" || selector == "moveUp:") {
        if (!atList)
            return false;
        selector == "moveDown:" ? atList->selectNextUser() : atList->selectPreviousUser();
        return true;
    }
    if (selector == "insertNewline:") {
        const ns::Event* event = ns::Application::shared().currentEvent();
        // Tested before the list, so Shift with Enter breaks the line even while the list is open.
        if (event && (event->modifierFlags() & ns::EventModifier::Shift))
            return false;
        if (atList) {
            const std::optional<ns::Dict> member = atList->getSelectedUserInfo();
            // A list with nobody selected does not take the key: a line break goes in and nothing
            // is saved.
            if (!member)
                return false;
            selectUserInAtList(*member);
            atList->close();
            return true;
        }
        // The key counts as handled even when saveEdit refuses the text, so no line break is
        // added. The open mention and emoji parsing end in either case.
        saveEdit(nullptr);
        textView_->setAtLocation(-1);
        textView_->setShouldParseEmoji(false);
        return true;
    }
    // Without an answer from the text view, the normal deletion takes place.
    if (selector == "deleteBackward:")
        return textView_->giveEmojiCodeBackBeforeCaret().value_or(false);
    if (selector == "insertTab:") {
        // Tab moves the focus on from the editor; with no next view or no window it falls through
        // to the text view.
        ns::View* next = view_ ? view_->nextKeyView() : nullptr;
        ns::Window* window = view_ ? view_->window() : nullptr;
        if (!next || !window)
            return false;
        window->makeFirstResponder(next);
        return true;
    }
    return false;
}

// --- Mention list ---------------------------------------------------------------------------------

void KLChatEditMessageViewController::closeMentionList()
{
    if (KLChatsAtListWindowCtrl* list = KLChatsAtListWindowCtrl::shownMentionList())
        list->close();
}

void KLChatEditMessageViewController::showAtListWithKey(const std::optional<std::string>& key)
{
    KLChatsAtListWindowCtrl* list = KLChatsAtListWindowCtrl::defaultWindowController();
    // No key means the caret is not in a name, so the list has nothing to offer.
    if (!key) {
        list->close();
        return;
    }
    auto protect = ns::protect(this);
    const std::optional<ns::Rect> glyphs =
        textView_ ? chat_input::screenRectOfCharacters(*textView_, textView_->keyRange()) : std::nullopt;
    // The session, type and key go in before canShowWindow is asked, so that its answer is about
    // this request and not the one before.
    list->setSessionID(sessionId_);
    list->setListType(0);
    list->updateWithKey(*key);
    ns::Window* window = view_ ? view_->window() : nullptr;
    // Without a match, a place on the screen or a parent window, a list left from an earlier key
    // is closed.
    if (!list->canShowWindow() || !glyphs || !window) {
        list->close();
        return;
    }
    // Offsets the list from the characters: an origin of 300, 500 gives 294, 515. Passing this
    // object along is what makes cleanUp check the list's delegate.
    list->showAbove(window, ns::Point{glyphs->origin.x - 6, glyphs->origin.y + 15}, this);
}

void KLChatEditMessageViewController::selectUserInAtList(const ns::Dict& userInfo)
{
    // A weak reference, since the text view may be gone when the delay ends. The local name hides
    // the text() helper within this function.
    const ns::Weak<KLChatInputTextView> text = textView_;
    // Scheduled on this object so that cleanUp can cancel it. The delay lets the Enter command
    // finish and the list close before the name is put into the text.
    ns::perform(this, "atGroupUser", 0.1, [text, userInfo] {
        if (auto view = text.lock())
            view->atGroupUser(userInfo);
    });
}
