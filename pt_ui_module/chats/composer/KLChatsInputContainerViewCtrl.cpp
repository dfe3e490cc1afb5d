/*
 * Runs the message input area of one chat: the text view, its row of buttons, the draft, the
 * typing status and the sending of what was written. Delegate calls from the text view drive it: a
 * key or an edit may open a pop-up list, schedule emoji parsing, change the height or send.
 * Sending cuts the text at its pictures and files, and the pieces go out in order through
 * sendMessageWithType, with text converted in EditOrSendTextMessageWithInfo. Flags in style_
 * decide which buttons and routes apply. Delayed calls and observers refer to the composer, so
 * cleanUp must run before it goes.
 */
#include "chats/composer/KLChatsInputContainerViewCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLChatsCommandData.h"
#include "chats/KLChatsMgr.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLPTAtUserCell.h"
#include "chats/KLPTEmojiCell.h"
#include "chats/code_snippet/KLCodeEditMgr.h"
#include "chats/code_snippet/KLCodeEditorWnd.h"
#include "chats/composer/KLChatInputDraft.h"
#include "chats/composer/KLChatsAtListWindowCtrl.h"
#include "chats/composer/KLChatsCommandListWindowCtrl.h"
#include "chats/composer/KLChatsScreenCaptureImageCell.h"
#include "chats/message_view/KLChatSessionContentViewCtrl.h"
#include "chats/message_view/KLChatsImageTextButton.h"
#include "chats/message_view/KLChatsSessionViewCtrl.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIMgr.h"
#include "im_bridge/KLMessageAdapter.h"
#include "im_bridge/KLMessageSessionAdapter.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "main_window/widgets/KLIMOnlyImageButton.h"
#include "updates/KLDownloadMgr.h"

#include "KCommonUI/KLAXHelper.h"
#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IKeloEmojiInfoList.h"
#include "core/IKeloMessenger.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/FileManager.h"
#include "ns/FileWrapper.h"
#include "ns/Font.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/LayoutManager.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/NotificationQueue.h"
#include "ns/Perform.h"
#include "ns/Scroller.h"
#include "ns/ClipView.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextContainer.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

KLMessengerAdapter* messengerAdapter()
{
    return KXPTAppInterfaceAdapter::sharedMessengerAdapter();
}

// Null until the UI manager exists, so callers test the result before using it.
KLChatsMgr* chatsMgr()
{
    KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
    return ui ? ui->chatMgr() : nullptr;
}

// Set at construction and again after each text change, so that what is typed next is black and in
// the composer's font whatever stands beside the caret.
ns::Dict composerTypingAttributes()
{
    return ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(KLChatsInputTextView::kFontSize))},
                    {ns::ForegroundColorAttributeName, ns::Value(ns::Color::black())}};
}

// The emoji-information list of one text: made by the messenger on the
// first built-in emoji, then handed to the call that takes it; a list that
// is not handed over goes back to the messenger when this goes.
class EmojiInfoListOwner {
public:
    // Copying is deleted because two owners of one list would release it twice.
    EmojiInfoListOwner() = default;
    EmojiInfoListOwner(const EmojiInfoListOwner&) = delete;
    EmojiInfoListOwner& operator=(const EmojiInfoListOwner&) = delete;
    ~EmojiInfoListOwner()
    {
        // Reached with a list still held when the message was not sent, for example when the
        // session was not found, or when an edit was refused.
        if (!list_)
            return;
        if (IKeloMessenger* messenger = KLMessengerAdapter::getMessenger())
            messenger->ReleaseMessageExtension(list_);
    }
    // NO when the messenger has no list to give.
    bool add(const KeloEmojiInfo_s& entry)
    {
        // Created on the first emoji, so a message without built-in emoji has a null list and
        // carries no emoji information.
        if (!list_) {
            auto* messenger = static_cast<IKeloMessenger*>(KLMessengerAdapter::getIMMessager());
            list_ = messenger ? messenger->CreateEmojiInfoList() : nullptr;
        }
        if (!list_)
            return false;
        list_->AddEmojiInfo(&entry);
        return true;
    }
    IKeloEmojiInfoList* get() const { return list_; }
    // The taker owns it from here.
    IKeloEmojiInfoList* handOver()
    {
        // Clearing list_ before returning is what keeps the destructor from releasing a list that
        // now belongs to the taker.
        IKeloEmojiInfoList* list = list_;
        list_ = nullptr;
        return list;
    }

private:
    IKeloEmojiInfoList* list_ = nullptr;
};

// A built-in emoji i travels as the one code point U+100000 + i.
std::u16string builtInEmojiUnits(uint32_t index)
{
    // The code point lies beyond U+FFFF and so takes a surrogate pair. Index 5 is U+100005: the
    // offset is 0xF0005, its upper part 0x3C0 gives 0xDBC0 and its lower ten bits give 0xDC05. The
    // result is two units long, which the position arithmetic in EditOrSendTextMessageWithInfo
    // relies on.
    const char32_t code = U'\U00100000' + index;
    const char32_t offset = code - 0x10000;
    return std::u16string{char16_t(0xD800 + (offset >> 10)), char16_t(0xDC00 + (offset & 0x3FF))};
}

Rnx::CStringT<char> coreText(const std::string& text)
{
    // Passes a C string, so the copy ends at the first NUL character in the text.
    return Rnx::CStringT<char>(text.c_str());
}

} // namespace

// --- Creation ---------------------------------------------------------------------------------

KLChatsInputContainerViewCtrl::KLChatsInputContainerViewCtrl(std::string sessionId)
    : sessionId_(std::move(sessionId)),
      inputTextView_(ns::make<KLChatsInputTextView>(ns::Rect{0, 0, kTextWidth, kTextHeight}))
{
    // The style flags are worked out once from the messenger's settings and the session; without a
    // messenger none is set here. Later, updateE2EStatus and showCodeSnippetButton change their
    // own flag and leave the others alone.
    if (KLMessengerAdapter* messenger = messengerAdapter()) {
        if (messenger->isFileTransferDisabled())
            style_ |= kStyleFileDisable;
        // Two conditions must hold: the editor is enabled, and the user's setting asks for the
        // button. showCodeSnippetButton repeats the same test when the setting changes.
        if (KLCodeEditMgr::isCodeEditorEnabled()
            && ns::UserDefaults::standardUserDefaults()->boolForKey(kKXSettingShowCodeSnippet))
            style_ |= kStyleCodeSnippet;
        if (messenger->isScreenCaptureEnabled())
            style_ |= kStyleScreenCapture;
        // A chat whose ID is the user's own JID is the notes chat. It skips the session lookup, so
        // it gets neither the encrypted nor the robot flag here, and isGroupChat_ is not touched.
        if (!sessionId_.empty() && sessionId_ == messenger->getMySelfJID()) {
            style_ |= kStyleMyNotes;
        } else if (!sessionId_.empty()) {
            if (messenger->isEnableE2EWithSessionID(sessionId_))
                style_ |= kStyleEncrypted;
            if (ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionByID(sessionId_)) {
                isGroupChat_ = session->isGroup();
                // The robot flag is looked up for one-to-one chats alone, where the session has a
                // single buddy to ask.
                if (!isGroupChat_) {
                    ns::Ref<KLBuddyAdapter> buddy = session->getSessionBuddy();
                    if (buddy && buddy->isRobot)
                        style_ |= kStyleRobot;
                }
            }
        }
    }
    inputTextView_->setSessionID(sessionId_);
    inputTextView_->setTypingAttributes(composerTypingAttributes());
}

KLChatsInputContainerViewCtrl::~KLChatsInputContainerViewCtrl()
{
    // If the owner has already called cleanUp, this runs it a second time, so its steps have to
    // bear being repeated.
    cleanUp();
}

void KLChatsInputContainerViewCtrl::setSessionViewCtrl(KLChatsSessionViewCtrl* owner)
{
    owner_ = owner;
    // Without an owner the text view loses its delegate too, so edits and keys no longer reach the
    // composer.
    if (inputTextView_)
        inputTextView_->setDelegate(owner ? static_cast<ns::TextViewDelegate*>(this) : nullptr);
}

void KLChatsInputContainerViewCtrl::cleanUp()
{
    calls_.record("cleanUp");
    // Observers and delayed calls go first. Their blocks capture this as a plain pointer, so one
    // that fired after the composer was gone would use freed memory.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    ns::cancelPerforms(this);
    cancelFocusPerform();
    // Emoji parsing and mention insertion are scheduled on the text view, not on the composer, so
    // they have to be cancelled separately.
    if (inputTextView_)
        ns::cancelPerforms(inputTextView_.get());
    // Drops the height block, so that nothing below can report a height to an owner that is
    // letting go.
    heightChange_ = nullptr;
    closeScreenShotMenu();
    cancelSystemCapture();
    removeCachedPictures();
    // Passing true means the composer's own text no longer counts as a use of a picture: from here
    // on a file survives if a stored draft names it. A draft that should keep its pictures must
    // therefore be saved before cleanUp.
    removeUnusedDraftPictures(true);
    if (KLCustomEmojiMgr* emoji = KLCustomEmojiMgr::sharedInstance()) {
        KLChatEmojiWindowController* picker = emoji->emojiWindowController();
        // The emoji window is shared between composers. It is closed and detached here just when
        // it still points at this one, since another chat may have taken it over.
        if (picker && picker->chatInputViewCtrl() == this) {
            if (picker->isWindowVisible())
                picker->close();
            picker->setChatInputViewCtrl(nullptr);
        }
    }
    // The shared mention list outlives the composer: it forgets it.
    if (KLChatsAtListWindowCtrl* list = KLChatsAtListWindowCtrl::existingWindowController();
        list && list->delegate() == this) {
        list->close();
        list->setDelegate(nullptr);
    }
    owner_ = nullptr;
    if (inputTextView_)
        inputTextView_->cleanUp();
    // The text leaves the input area: a window that outlives the composer
    // holds nothing of it.
    if (scrollView_)
        scrollView_->setDocumentView(nullptr);
    for (KLIMBaseButton* button : std::initializer_list<KLIMBaseButton*>{
             captureButton_.get(), captureRightButton_.get(), fileButton_.get(), codeButton_.get(), emojiButton_.get()})
        if (button)
            button->cleanup();
}

void KLChatsInputContainerViewCtrl::updateE2EStatus(bool encrypted)
{
    if (encrypted)
        style_ |= kStyleEncrypted;
    else
        style_ &= ~kStyleEncrypted;
}

ns::Ref<KLMessageSessionAdapter> KLChatsInputContainerViewCtrl::currentSession() const
{
    // Null without a messenger or with an empty session ID, so callers have to check it.
    KLMessengerAdapter* messenger = messengerAdapter();
    return messenger && !sessionId_.empty() ? messenger->getSessionByID(sessionId_) : nullptr;
}

// --- View ---------------------------------------------------------------------------------------

ns::Ref<ns::View> KLChatsInputContainerViewCtrl::loadView()
{
    auto view = ns::make<KLDrawingView>(ns::Rect{0, 0, kViewWidth, kViewHeight});
    view->setIdentifier("composerView");
    setupSubViews(view.get());
    // The base keeps the view; what follows needs it in place.
    setView(view);
    viewDidLoad();
    return view;
}

ns::Ref<KLChatsImageTextButton>
KLChatsInputContainerViewCtrl::makeTitledButton(void (KLChatsInputContainerViewCtrl::*action)(ns::Object*))
{
    // The frame is a starting size. layoutButtonsForShowTitle fits the width to the title later,
    // while the height stays fixed by a constraint.
    auto button = ns::make<KLChatsImageTextButton>(ns::Rect{0, 0, 81, 24});
    button->commonInit();
    button->setBordered(true);
    // The composer owns the button and the button owns its handler, so a strong reference here
    // would form a cycle and neither would be freed. Locking also keeps the composer alive while
    // the action runs.
    ns::Weak<KLChatsInputContainerViewCtrl> weak = ns::refOf(this);
    button->setActionHandler([weak, action](ns::Object* sender) {
        if (auto self = weak.lock())
            ((*self).*action)(sender);
    });
    return button;
}

ns::Ref<KLIMOnlyImageButton>
KLChatsInputContainerViewCtrl::makeImageButton(void (KLChatsInputContainerViewCtrl::*action)(ns::Object*))
{
    // The same wiring as makeTitledButton for buttons that show an image alone; their width and
    // height are fixed at 24 by constraints in setupSubViews.
    auto button = ns::make<KLIMOnlyImageButton>(ns::Rect{0, 0, 24, 24});
    button->commonInit();
    ns::Weak<KLChatsInputContainerViewCtrl> weak = ns::refOf(this);
    button->setActionHandler([weak, action](ns::Object* sender) {
        if (auto self = weak.lock())
            ((*self).*action)(sender);
    });
    return button;
}

void KLChatsInputContainerViewCtrl::setupSubViews(KLDrawingView* view)
{
    // The text view was made in the constructor, so it may already hold text or settings when the
    // view is built. This configures the same object and does not make a new one.
    KLChatsInputTextView* text = inputTextView_.get();
    text->setFrame(ns::Rect{0, 0, kTextWidth, kTextHeight});
    text->setIdentifier("composerTextView");
    text->setEditable(true);
    text->setRichText(true);
    text->setSelectable(true);
    text->setAllowsUndo(true);
    // The view grows downward with its text while the width follows the scroll view. The vertical
    // growth is what fitTextToScrollView and the height calculation build on.
    text->setVerticallyResizable(true);
    text->setHorizontallyResizable(false);
    text->setDrawsBackground(true);
    text->setBackgroundColor(ns::Color::white());
    text->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    text->setContinuousSpellCheckingEnabled(true);
    text->setGrammarCheckingEnabled(true);
    text->setFont(ns::Font::systemFont(KLChatsInputTextView::kFontSize));
    // One point above and one below the text; changeContainForViewSizeChange adds 2 to the
    // measured height, which matches this inset.
    text->setTextContainerInset(ns::Size{0, 1});
    text->setSessionID(sessionId_);
    text->setDelegate(this);

    scrollView_ = ns::make<ns::ScrollView>(ns::Rect{10, 10, kTextWidth, kTextHeight});
    scrollView_->setDocumentView(inputTextView_);
    scrollView_->setHasVerticalScroller(true);
    scrollView_->setHasHorizontalScroller(false);
    scrollView_->setAutohidesScrollers(true);
    if (ns::Scroller* scroller = scrollView_->verticalScroller())
        scroller->setControlSize(ns::ControlSize::Mini);
    scrollView_->setDrawsBackground(false);

    captureButton_ = makeTitledButton(&KLChatsInputContainerViewCtrl::screenshot);
    captureButton_->setIdentifier("composerScreenshotButton");
    captureRightButton_ = makeImageButton(&KLChatsInputContainerViewCtrl::screenshotMenu);
    captureRightButton_->setIdentifier("composerScreenshotMenuButton");
    captureRightButton_->setBordered(true);
    fileButton_ = makeTitledButton(&KLChatsInputContainerViewCtrl::file);
    fileButton_->setIdentifier("composerFileButton");
    codeButton_ = makeTitledButton(&KLChatsInputContainerViewCtrl::codeSnippet);
    codeButton_->setIdentifier("composerCodeButton");
    emojiButton_ = makeImageButton(&KLChatsInputContainerViewCtrl::emoji);
    emojiButton_->setIdentifier("composerEmojiButton");
    // The button tells its target of hovering (onMouseEntered/onMouseExited).
    emojiButton_->setTarget(this);
    captureButton_->setDropDown(false);

    for (ns::View* sub : std::initializer_list<ns::View*>{scrollView_.get(), captureButton_.get(),
                                                          captureRightButton_.get(), fileButton_.get(),
                                                          codeButton_.get(), emojiButton_.get()}) {
        // Constraints made from the autoresizing mask would conflict with the explicit ones
        // activated below.
        sub->setTranslatesAutoresizingMaskIntoConstraints(false);
        view->addSubview(ns::protect(sub));
    }
    // In a bot chat updateButtons hides the whole button row, so the text starts at its own top
    // distance. The constraint is kept in a member, unlike those that are created and forgotten in
    // the list below.
    inputViewTop_ = scrollView_->topAnchor().constraintEqualToAnchor(view->topAnchor(),
                                                                     isRobot() ? kRobotInputTop : kInputTop);
    // The file and code buttons are both tied to the view's leading edge, not to their left
    // neighbour, so a hidden neighbour's width does not matter. layoutButtonsForShowTitle computes
    // the distance and writes it into these kept constraints.
    fileButtonLeading_ = fileButton_->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor(), kButtonLeading);
    codeButtonLeading_ = codeButton_->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor(), kButtonLeading);
    // 81 is a starting value that gives way to the fitted width in layoutButtonsForShowTitle.
    captureButtonWidth_ = captureButton_->widthAnchor().constraintEqualToConstant(81);
    // Trailing and bottom constraints are written from the view to the subview so that the
    // constants are positive margins. The gap of 1 between the two capture buttons is counted
    // again by hand in layoutButtonsForShowTitle, and the two places must agree.
    ns::LayoutConstraint::activateConstraints({
        scrollView_->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor(), 10),
        view->trailingAnchor().constraintEqualToAnchor(scrollView_->trailingAnchor(), 26),
        view->bottomAnchor().constraintEqualToAnchor(scrollView_->bottomAnchor(), 10),
        inputViewTop_,
        captureButtonWidth_,
        captureButton_->heightAnchor().constraintEqualToConstant(24),
        captureButton_->leadingAnchor().constraintEqualToAnchor(view->leadingAnchor(), kButtonLeading),
        captureButton_->topAnchor().constraintEqualToAnchor(view->topAnchor(), kButtonTop),
        captureRightButton_->widthAnchor().constraintEqualToConstant(24),
        captureRightButton_->heightAnchor().constraintEqualToConstant(24),
        captureRightButton_->leadingAnchor().constraintEqualToAnchor(captureButton_->trailingAnchor(), 1),
        captureRightButton_->topAnchor().constraintEqualToAnchor(view->topAnchor(), kButtonTop),
        fileButton_->heightAnchor().constraintEqualToConstant(24),
        fileButtonLeading_,
        fileButton_->topAnchor().constraintEqualToAnchor(view->topAnchor(), kButtonTop),
        codeButton_->heightAnchor().constraintEqualToConstant(24),
        codeButtonLeading_,
        codeButton_->topAnchor().constraintEqualToAnchor(view->topAnchor(), kButtonTop),
        emojiButton_->widthAnchor().constraintEqualToConstant(24),
        emojiButton_->heightAnchor().constraintEqualToConstant(24),
        view->trailingAnchor().constraintEqualToAnchor(emojiButton_->trailingAnchor(), kButtonLeading),
        emojiButton_->topAnchor().constraintEqualToAnchor(view->topAnchor(), kButtonTop),
    });

    // White, with the separator along the top edge (unflipped: y = h).
    view->setDrawingHandler([](KLDrawingView* drawn, ns::Rect dirty) {
        // The handler captures nothing and works on the view it is given, so it creates no
        // reference back to the composer.
        ns::Color::white()->setFill();
        ns::BezierPath::fillRect(dirty);
        const ns::Rect bounds = drawn->bounds();
        ns::Color::fromHex(kSeparatorColor)->setStroke();
        ns::BezierPath::strokeLine(ns::Point{0, bounds.size.height},
                                            ns::Point{bounds.size.width, bounds.size.height});
    });
}

void KLChatsInputContainerViewCtrl::viewDidLoad()
{
    isMainViewLoaded_ = true;
    // The draft goes in before the frame observers exist; the direct call to fitTextToScrollView
    // below then sizes the view with the restored text in it.
    getDraftAndDate();
    auto& center = ns::NotificationCenter::defaultCenter();
    // Frame changes size the text view; outside bot sessions they also
    // switch the buttons' titles.
    view()->setPostsFrameChangedNotifications(true);
    // This block and those below hold a plain pointer to the composer. They are registered with
    // this as the observer, so the removeObserver call in cleanUp ends them together.
    center.addObserver(this, ns::ViewFrameDidChangeNotification, view(),
                       [this](const ns::Notification&) { viewFrameDidChange(); });
    // The text follows what its scroll view shows, once the layout has placed it.
    if (ns::ClipView* shown = scrollView_->contentView()) {
        shown->setPostsFrameChangedNotifications(true);
        center.addObserver(this, ns::ViewFrameDidChangeNotification, shown,
                           [this](const ns::Notification&) { fitTextToScrollView(); });
    }
    // Bot chats show no buttons, so they have no use for a change of the snippet setting. The
    // setting's key doubles as the notification's name; codeSnippet posts it.
    if (!isRobot())
        center.addObserver(this, kKXSettingShowCodeSnippet, nullptr,
                           [this](const ns::Notification&) { showCodeSnippetButton(); });
    fitTextToScrollView();
    updateButtons();
    // Where file transfer is off the text view accepts no drags at all; elsewhere it registers for
    // file URLs.
    if (isFileDisable())
        inputTextView_->unregisterDraggedTypes();
    else
        inputTextView_->registerForDraggedTypes({ns::PasteboardTypeFileURL});
    // Registered for any window, because the view may not be in one yet and can move later. The
    // block compares the sender with the window the view is in at that moment and ignores the
    // rest.
    center.addObserver(this, ns::WindowDidResizeNotification, nullptr,
                       [this](const ns::Notification& note) {
                           if (ns::View* v = isViewLoaded() ? view() : nullptr; v && note.object() == v->window())
                               OnWindowSizeDidChange();
                       });
}

namespace {

// What applyLook needs for one button. A null title means an image alone, and a null label means
// the title is read out instead. The image serves both the resting and the hover state.
struct ButtonLook {
    const char* image;
    const char* pressed;
    const char* title;
    const char* label;
    float radius;
};

// The command list sits 6 points left of and 18 above the first character,
// and widens with a text view wider than 511 points.
constexpr double kCommandListLeft = 6;
constexpr double kCommandListUp = 18;
constexpr double kCommandListWideText = 511;
constexpr double kCommandListExtraWidth = 17;
constexpr ButtonLook kShotLook{"NewUI_Chats_button_Shot_hover", "NewUI_Chats_button_Shot_highlight", "Screenshot",
                               nullptr, 6};
constexpr ButtonLook kArrowLook{"NewUI_Chats_button_Drop_hover", "NewUI_Chats_button_Drop_highlight", nullptr,
                                "LN_Accessibility_ScreenShotOption_60775", 6};
constexpr ButtonLook kFileLook{"NewUI_Chats_button_File_hover", "NewUI_Chats_button_File_highlight", "File", nullptr,
                               6};
constexpr ButtonLook kCodeLook{"NewUI_Chats_button_Code_Snippet_hover", "NewUI_Chats_button_Code_Snippet_highlight",
                               "Code", nullptr, 6};
constexpr ButtonLook kEmojiLook{"NewUI_Chats_button_Emoji_hover", "NewUI_Chats_button_Emoji_highlight", nullptr,
                                "LN_Accessibility_EMOJI_60775", 5};

void applyLook(KLIMOnlyImageButton& button, const ButtonLook& look, bool roleDescription)
{
    // One image is set for both states, so hovering changes the background colour and not the
    // picture.
    ns::Ref<ns::Image> image = KXBundleHelper::getImageByName(look.image);
    button.setImage(image);
    button.setHoverImage(image);
    button.setAlternateImage(KXBundleHelper::getImageByName(look.pressed));
    const std::string title = look.title ? KXBundleHelper::localizedString(look.title) : std::string();
    button.setTitle(title);
    // Falls back to the localized title. A look with neither title nor label would leave the
    // button without a spoken name.
    button.setKlAccessibilityLabel(look.label ? KXBundleHelper::localizedString(look.label) : title);
    if (roleDescription)
        button.setKlAccessibilityRoleDescription(KXBundleHelper::localizedString("button"));
    button.setRadius(look.radius);
    button.setHoverBackgroundColor(ns::Color::fromHex(0xF7F7FA));
    button.setHighlightBackgroundColor(ns::Color::fromHex(0xE7F1FD));
    // Buttons that show an image alone have no text colour to set, so the cast decides at run
    // time.
    if (auto* titled = dynamic_cast<KLChatsImageTextButton*>(&button))
        titled->setTextColor(ns::Color::fromHex(0x232333));
}

} // namespace

// Decides which buttons are shown, gives them their look and then measures the row with titles on.
// Because that last step switches the titles on again, a caller in a narrow view has to run
// viewFrameDidChange afterwards, as showCodeSnippetButton does.
void KLChatsInputContainerViewCtrl::updateButtons()
{
    // The buttons are made in setupSubViews; until then there is nothing to update.
    if (!captureButton_)
        return;
    // Returns before the row is measured, which is fine because viewFrameDidChange also leaves bot
    // chats alone before it reads the measurement.
    if (isRobot()) {
        for (KLIMOnlyImageButton* button : std::initializer_list<KLIMOnlyImageButton*>{
                 captureButton_.get(), captureRightButton_.get(), fileButton_.get(), codeButton_.get(),
                 emojiButton_.get()})
            button->setHidden(true);
        return;
    }
    if (isCreateStyle()) {
        captureButton_->setHidden(!isScreenCaptureEabled());
        captureRightButton_->setHidden(captureButton_->isHidden());
        fileButton_->setHidden(isFileDisable());
        codeButton_->setHidden(true);
    } else {
        captureButton_->setHidden(!isScreenCaptureEabled());
        captureRightButton_->setHidden(!isScreenCaptureEabled());
        fileButton_->setHidden(isFileDisable());
        codeButton_->setHidden(!isCodeSnippetEnabled());
        // Looks go to shown buttons. A button that is shown later passes through here again at
        // that time and gets its look then.
        if (!captureButton_->isHidden()) {
            applyLook(*captureButton_, kShotLook, true);
            applyLook(*captureRightButton_, kArrowLook, false);
            captureRightButton_->setDropDown(true);
            captureRightButton_->sizeToFit();
        }
        if (!fileButton_->isHidden())
            applyLook(*fileButton_, kFileLook, true);
        if (!codeButton_->isHidden())
            applyLook(*codeButton_, kCodeLook, true);
        applyLook(*emojiButton_, kEmojiLook, true);
    }
    // The stored length is the one with titles, even while they are hidden, because
    // viewFrameDidChange asks whether the titled row would fit.
    maxButtonsLenght_ = layoutButtonsForShowTitle(true);
}

// Places the visible buttons from left to right and returns the room the row needs. x is the right
// edge of the last one placed: with a capture button 90 wide and an arrow button 24 wide, x is 90
// + 1 + 24 + 8 = 123 and the file button starts at 131. If that is 60 wide, x becomes 191 and the
// code button starts at 199. The result adds 10 as clearance before the emoji button.
float KLChatsInputContainerViewCtrl::layoutButtonsForShowTitle(bool showTitle)
{
    isButtonShowTitle_ = showTitle;
    if (!captureButton_)
        return 0;
    // Hiding the title has to come before sizeToFit, since the width read afterwards depends on
    // it.
    auto fit = [showTitle](KLChatsImageTextButton& button) {
        button.setHideTitle(!showTitle);
        button.sizeToFit();
        button.setNeedsLayout(true);
    };
    unsigned x = unsigned(kButtonLeading);
    if (!captureButton_->isHidden()) {
        fit(*captureButton_);
        // The fitted width holds at the next layout too: a fixed 81 cut the
        // title in our fonts, and the row below is placed from this width.
        captureButtonWidth_->setConstant(captureButton_->frame().size.width);
        x = unsigned(captureButton_->frame().size.width) + 1 + unsigned(captureRightButton_->frame().size.width) + 8;
    }
    if (!fileButton_->isHidden()) {
        fit(*fileButton_);
        fileButtonLeading_->setConstant(x + 8);
        x = x + unsigned(fileButton_->frame().size.width) + 8;
    }
    if (!codeButton_->isHidden()) {
        fit(*codeButton_);
        codeButtonLeading_->setConstant(x + 8);
        x = x + unsigned(codeButton_->frame().size.width) + 8;
    }
    return float(x + 10);
}

void KLChatsInputContainerViewCtrl::fitTextToScrollView()
{
    // Frame notifications and direct calls both lead here, so it checks for itself that the view
    // and the text exist.
    if (!isViewLoaded() || !inputTextView_)
        return;
    // The text view fills what its scroll view shows (so that its
    // placeholder and clicks reach all of it), and grows past it with text.
    const double visible = scrollView_->contentSize().height;
    inputTextView_->setMinSize(ns::Size{0, visible});
    // The height limit is so large that text practically never meets it; what no longer fits is
    // scrolled.
    inputTextView_->setMaxSize(ns::Size{1e7, 1e7});
    inputTextView_->sizeToFit();
}

void KLChatsInputContainerViewCtrl::viewFrameDidChange()
{
    fitTextToScrollView();
    if (!emojiButton_ || isRobot())
        return;
    // Where the layout puts the emoji button (trailing 8), known before
    // the layout runs.
    const double emojiX = view()->frame().size.width - kButtonLeading - emojiButton_->frame().size.width;
    // Both directions compare with the titled length, so hiding the titles does not make room that
    // would bring them straight back. With a length of 279, an emoji button 24 wide and a margin
    // of 8, a view 300 wide gives 268 and hides the titles; they return at a width of 311, which
    // gives 279.
    if (isButtonShowTitle_ && maxButtonsLenght_ > emojiX)
        layoutButtonsForShowTitle(false);
    else if (!isButtonShowTitle_ && emojiX >= maxButtonsLenght_)
        layoutButtonsForShowTitle(true);
}

void KLChatsInputContainerViewCtrl::updatePlaceholderWithName(const std::string& name)
{
    // The create style comes first, then the notes chat, then the given name. With none of these
    // the placeholder is empty, and so is the spoken label.
    std::string placeholder;
    if (isCreateStyle())
        placeholder = KXBundleHelper::localizedString("Type message...");
    else if (isMyNotes())
        placeholder = KXBundleHelper::localizedString("What's on your mind...");
    else if (!name.empty())
        placeholder = ns::str::replaceAll(KXBundleHelper::localizedString("Message %@..."), "%@", name);
    inputTextView_->setMyPlaceholderString(placeholder);
    // The label drops the last three UTF-16 units, which are the dots: "Message Ann..." is read as
    // "Message Ann". Counting units and not bytes keeps a translated text from being cut inside a
    // character. A text of three units or fewer is used whole.
    const std::u16string units = ns::str::toUtf16(placeholder);
    inputTextView_->setAccessibilityLabel(
        units.size() > 3 ? ns::str::fromUtf16(std::u16string_view(units).substr(0, units.size() - 3)) : placeholder);
    inputTextView_->setNeedsDisplay(true);
}

const std::string& KLChatsInputContainerViewCtrl::placeholderString() const
{
    return inputTextView_->myPlaceholderString();
}

void KLChatsInputContainerViewCtrl::viewDidShow()
{
    calls_.record("viewDidShow");
    if (isCreateStyle()) {
        updateButtons();
        return;
    }
    // With VoiceOver on, the focus is left where the user has it.
    if (KLAXHelper::isVoiceOverOn())
        return;
    ns::Window* window = inputTextView_->window();
    if (!window)
        return;
    ns::Weak<KLChatsInputTextView> text = inputTextView_;
    // Showing the chat again before the delay is over replaces the waiting call, so at most one is
    // pending for this composer.
    cancelFocusPerform();
    // Remembered because the call is scheduled on the window. If the text view has left it by the
    // time of the cancel, this is how the window is still found.
    focusWindow_ = ns::protect(window);
    ns::perform(
        window, "makeFirstResponder", kShowFocusDelay,
        [window, text](const ns::Value&) {
            // Checked again after the delay: the text view may be gone or sit in another window,
            // and then the focus is not touched.
            if (auto view = text.lock(); view && view->window() == window)
                window->makeFirstResponder(view.get());
        },
        focusPerformKey());
}

ns::Value KLChatsInputContainerViewCtrl::focusPerformKey() const
{
    // Keyed by composer: another composer's call on the same window stays.
    return ns::Value(uint64_t(reinterpret_cast<uintptr_t>(this)));
}

void KLChatsInputContainerViewCtrl::cancelFocusPerform()
{
    // Passes the same name and key as the scheduling in viewDidShow; if they differed, the pending
    // call would not be found.
    if (ns::Ref<ns::Window> window = focusWindow_.lock())
        ns::cancelPerforms(window.get(), "makeFirstResponder", focusPerformKey());
    focusWindow_.reset();
}

void KLChatsInputContainerViewCtrl::onInputTextViewResponderChanged()
{
    if (isViewLoaded())
        view()->setNeedsDisplay(true);
    // A mention list belongs to a text that has the focus, so it closes when the focus changes.
    if (KLChatsAtListWindowCtrl* list = KLChatsAtListWindowCtrl::shownMentionList())
        list->close();
}

void KLChatsInputContainerViewCtrl::focusInputView()
{
    calls_.record("focusInputView");
    ns::Window* window = inputTextView_ ? inputTextView_->window() : nullptr;
    if (window && window->firstResponder() != inputTextView_.get())
        window->makeFirstResponder(inputTextView_.get());
}

void KLChatsInputContainerViewCtrl::addonCopyMsgAction(const std::string& text, const std::string& /*type*/)
{
    // Replaces the whole text, including anything the user had typed, by way of the text view's
    // own change method.
    inputTextView_->changeTextInRange(ns::Range{0, inputTextView_->length()}, text);
}

// --- Height -------------------------------------------------------------------------------------

void KLChatsInputContainerViewCtrl::changeContainForViewSizeChange()
{
    ns::LayoutManager* layout = inputTextView_->layoutManager();
    ns::TextContainer* container = inputTextView_->textContainer();
    if (!layout || !container)
        return;
    // The height the text is laid out to, plus the inset above and below it.
    const double h = layout->usedRectForTextContainer(container).size.height + 2;
    // Most keystrokes do not change the number of lines, and they end here without resizing or
    // moving anything.
    if (h == lastHeight_)
        return;
    lastHeight_ = h;
    if (heightChange_) {
        // Called through a copy, so that the block can replace or clear heightChange_ while it
        // runs without destroying itself.
        auto block = heightChange_;
        // The reported height stays between kMinTextHeight and kMaxTextHeight, while lastHeight_
        // holds the measured one. Text growing beyond the maximum therefore still gets past the
        // check above and moves the pop-up, though the reported value no longer changes.
        block(h <= kMinTextHeight ? kMinTextHeight : std::min(h, kMaxTextHeight));
    }
    // Relies on the paste flag still being set, which is why textDidChange clears it after calling
    // this.
    if (inputTextView_->isPaste())
        inputTextView_->scrollRangeToVisible(ns::Range{inputTextView_->length(), 0});
    // Restarted on each height change, so a quick series of them leads to one move after the last.
    ns::cancelPerforms(this, "adjustPopupWindowLocation");
    ns::perform(this, "adjustPopupWindowLocation", kPopupMoveDelay, [this] { adjustPopupWindowLocation(); });
}

// --- Draft --------------------------------------------------------------------------------------

ns::Ref<ns::AttributedString> KLChatsInputContainerViewCtrl::currentDraft() const
{
    // Built from the preview string, not the saved form, so it is for display. Null means there is
    // nothing to show.
    const std::string preview = inputTextView_ ? inputTextView_->getDraftString() : std::string();
    return preview.empty() ? nullptr : ns::AttributedString::create(preview);
}

void KLChatsInputContainerViewCtrl::setDraft(ns::Ref<ns::AttributedString> draft)
{
    // A draft set from outside counts as an edit made now, so it takes part in the comparison when
    // editing ends and is saved with this time.
    lastEdit_ = ns::Date::now();
    isEdited_ = true;
    ns::TextStorage& storage = inputTextView_->textStorage();
    if (draft)
        storage.setAttributedString(*draft);
    else
        storage.setAttributedString(ns::AttributedString());
    // The caret goes behind the new text, and the height is worked out here directly instead of
    // being left to textDidChange.
    inputTextView_->setSelectedRange(ns::Range{storage.length(), 0});
    changeContainForViewSizeChange();
}

void KLChatsInputContainerViewCtrl::saveDraft()
{
    calls_.record("saveDraft");
    KLMessengerAdapter* messenger = messengerAdapter();
    ns::Ref<KLMessageSessionAdapter> session =
        messenger && !sessionId_.empty() ? messenger->findSessionByID(sessionId_) : nullptr;
    if (!session || !inputTextView_)
        return;
    const std::string saved = inputTextView_->getSavedString();
    // Pictures named by the saved form are remembered, so that their files can be removed once
    // neither the text nor a stored draft uses them.
    noteDraftPictures(saved);
    // A draft with text and no recorded edit is dated now, so that the chat
    // list can order it.
    double time = lastEdit_ ? lastEdit_->timeIntervalSince1970() : 0;
    if (!lastEdit_ && !KLUtil::isEmptyString(saved))
        time = ns::Date::now().timeIntervalSince1970();
    // An empty text is saved as well, which overwrites an older stored draft. Its time is the last
    // recorded edit, or 0 if there is none.
    session->saveMessageDraft(saved, time);
}

void KLChatsInputContainerViewCtrl::textDidBeginEditing(const ns::Notification& notification)
{
    // Kept for the comparison in textDidEndEditing, which decides whether the edit date moves.
    if (notification.object() == inputTextView_.get())
        beforeEditString_ = inputTextView_->string();
}

void KLChatsInputContainerViewCtrl::textDidEndEditing()
{
    // Both parts are needed: something was edited, and the result differs. Typing a word and
    // deleting it again leaves the draft's date as it was and posts nothing.
    const bool changed = isEdited_ && inputTextView_ && inputTextView_->string() != beforeEditString_;
    isEdited_ = false;
    if (!changed)
        return;
    // Text of nothing but spaces or line breaks counts as no draft, so its date is dropped. The
    // notification below goes out in either case, so listeners also hear of a draft that vanished.
    if (ns::str::trimWhitespaceAndNewline(inputTextView_->string()).empty())
        lastEdit_.reset();
    else
        lastEdit_ = ns::Date::now();
    ns::NotificationCenter::defaultCenter().postNotificationName(kKLPTEditInputDraftMessage, nullptr,
                                                                 ns::Dict{{"sessionID", sessionId_}});
}

void KLChatsInputContainerViewCtrl::textDidEndEditing(const ns::Notification& notification)
{
    if (notification.object() == inputTextView_.get())
        textDidEndEditing();
}

void KLChatsInputContainerViewCtrl::getDraftAndDate()
{
    calls_.record("getDraftAndDate");
    KLMessengerAdapter* messenger = messengerAdapter();
    const ns::Ref<KLMessageSessionAdapter> session =
        messenger && !sessionId_.empty() ? messenger->findSessionByID(sessionId_) : nullptr;
    if (!session || !inputTextView_)
        return;
    // An empty stored draft leaves the text view alone. A restored one has its picture files noted
    // just as saveDraft does, or they would not be removed when the draft is sent or deleted.
    if (const std::string saved = session->getmessageDraft(); !saved.empty()) {
        inputTextView_->setSavedString(saved);
        noteDraftPictures(saved);
    }
    // A stored time below kNoDraftTime counts as having no date, and lastEdit_ then stays unset.
    if (const std::optional<ns::Date> time = session->getmessageDraftTime();
        time && time->timeIntervalSince1970() >= kNoDraftTime)
        lastEdit_ = *time;
}

void KLChatsInputContainerViewCtrl::cleanDraft()
{
    calls_.record("cleanDraft");
    // The session is looked up once and kept, as this runs whenever the text becomes empty.
    if (!draftSession_) {
        KLMessengerAdapter* messenger = messengerAdapter();
        draftSession_ = messenger && !sessionId_.empty() ? messenger->findSessionByID(sessionId_) : nullptr;
    }
    // Writes to the session when there is a stored draft to clear and not otherwise.
    if (draftSession_ && !draftSession_->getmessageDraft().empty())
        draftSession_->saveMessageDraft("");
    // Runs after the stored draft is cleared, because a picture the draft still named would be
    // kept.
    removeUnusedDraftPictures(false);
}

void KLChatsInputContainerViewCtrl::noteDraftPictures(const std::string& saved)
{
    // Whatever enters draftPictures_ may later be deleted from disk. The test for kept pictures is
    // what keeps a file the user picked from somewhere else out of that set, so it must not be
    // loosened.
    for (std::string& path : chat_draft::picturePaths(saved))
        if (chat_draft::isKeptPicturePath(path))
            draftPictures_.insert(std::move(path));
}

namespace {

// Whether a stored draft of any session names the picture file; without
// a messenger nobody can tell, so it is taken as named.
bool storedDraftNames(const std::string& path)
{
    KLMessengerAdapter* messenger = messengerAdapter();
    if (!messenger)
        return true;
    const std::string name = std::filesystem::path(path).filename().string();
    const uint32_t count = messenger->getMessageSessionCount();
    for (uint32_t i = 0; i < count; ++i) {
        const ns::Ref<KLMessageSessionAdapter> session = messenger->getSessionAt(i);
        const std::string saved = session ? session->getmessageDraft() : std::string();
        // Names are plain ASCII, so a draft that names the file holds its name as it is.
        if (saved.find(name) == std::string::npos)
            continue;
        // The name search above is a cheap filter over what may be many sessions. A hit is
        // confirmed with the parsed paths, because a text can contain the name by chance or mean a
        // file of the same name in another folder.
        const std::vector<std::string> named = chat_draft::picturePaths(saved);
        if (std::find(named.begin(), named.end(), path) != named.end())
            return true;
    }
    return false;
}

// Whether an attachment of the text keeps its picture in the file.
bool textNames(const ns::AttributedString& text, const std::string& path)
{
    bool found = false;
    text.enumerateAttribute(ns::AttachmentAttributeName, ns::Range{0, text.length()},
                            [&](const ns::Value& value, ns::Range, bool& stop) {
                                const auto attachment = value.objectAs<ns::TextAttachment>();
                                // The file wrapper's filename holds the path here, so it is
                                // compared with the whole path. Setting stop ends the walk at the
                                // first match.
                                if (attachment && attachment->fileWrapper() &&
                                    attachment->fileWrapper()->filename() == path)
                                    found = stop = true;
                            });
    return found;
}

} // namespace

// Deletes the noted pictures that nothing uses any more. While the composer lives, its text, a
// stored draft of any session or a running upload keeps a file; when it goes, the stored drafts
// alone decide.
void KLChatsInputContainerViewCtrl::removeUnusedDraftPictures(bool composerGoes)
{
    if (composerGoes) {
        // Uploading pictures join the set so that they are judged too; otherwise their files would
        // be left behind with nobody to remove them.
        draftPictures_.insert(uploadingDraftPictures_.begin(), uploadingDraftPictures_.end());
        uploadingDraftPictures_.clear();
    }
    for (auto it = draftPictures_.begin(); it != draftPictures_.end();) {
        // The composer's own text is asked first, since that spares the walk over the sessions'
        // drafts.
        const bool named = (!composerGoes && inputTextView_ && textNames(inputTextView_->textStorage(), *it)) ||
                           storedDraftNames(*it);
        if (named || (!composerGoes && uploadingDraftPictures_.contains(*it))) {
            ++it;
            continue;
        }
        std::error_code error;
        // The error code form does not throw. A file that is already gone or cannot be removed is
        // simply dropped from the set.
        std::filesystem::remove(*it, error);
        it = draftPictures_.erase(it);
    }
    // What is left belongs to the stored drafts that name it from now on.
    if (composerGoes)
        draftPictures_.clear();
}

// --- Keys and typing ----------------------------------------------------------------------------

bool KLChatsInputContainerViewCtrl::textViewDoCommandBySelector(ns::TextView* view, const std::string& selector)
{
    // True tells the text view that the command is dealt with, and false lets it do its usual
    // work. The mention list is asked before the command list throughout, so it gets the key if
    // both are shown.
    if (view != inputTextView_.get())
        return false;
    auto protect = ns::protect(this);
    KLChatsAtListWindowCtrl* atList = KLChatsAtListWindowCtrl::shownMentionList();
    const bool atListShown = atList != nullptr;
    KLChatsCommandListWindowCtrl* commandList = KLChatsCommandListWindowCtrl::existingWindowController();
    const bool commandListShown = commandList && commandList->isWindowVisible();

    if (selector == "cancelOperation:") {
        if (atListShown) {
            atList->close();
            inputTextView_->setAutomaticSpellingCorrectionEnabled(true);
            return true;
        }
        if (commandListShown) {
            commandList->close();
            return true;
        }
        return false;
    }
    // Tab moves the focus on and puts no tab character into the message.
    if (selector == "insertTab:") {
        if (ns::Window* window = inputTextView_->window())
            window->selectNextKeyView();
        return true;
    }
    // Deleting behind a built-in emoji first turns it back into its typed code. With no emoji
    // there, nothing is given back and the usual deletion runs.
    if (selector == "deleteBackward:")
        return inputTextView_->giveEmojiCodeBackBeforeCaret().has_value();
    // Without a list the arrow keys move the caret as usual.
    if (selector == "moveDown:" || selector == "moveUp:") {
        const bool down = selector == "moveDown:";
        if (atListShown) {
            down ? atList->selectNextUser() : atList->selectPreviousUser();
            return true;
        }
        if (commandListShown) {
            down ? commandList->selectNextCommand() : commandList->selectPreviousCommand();
            return true;
        }
        return false;
    }
    if (selector == "insertNewline:") {
        const ns::Event* event = ns::Application::shared().currentEvent();
        // Shift with Return is left to the text view, which puts in a line break even while a list
        // is open.
        if (event && (event->modifierFlags() & ns::EventModifier::Shift))
            return false;
        if (atListShown) {
            // With nobody selected the key falls through to the text view as an ordinary line
            // break, and nothing is sent.
            const std::optional<ns::Dict> member = atList->getSelectedUserInfo();
            if (!member)
                return false;
            selectUserInAtList(*member);
            atList->close();
            inputTextView_->setAutomaticSpellingCorrectionEnabled(true);
            return true;
        }
        if (commandListShown) {
            // The selected command is read and inserted before the window closes, so the choice
            // does not depend on what closing does to the list.
            selectCommand(commandList->selectedCommandString());
            commandList->close();
            return true;
        }
        // sendMessage makes the text uneditable once a new chat has been requested, so a second
        // Return does not request it again.
        if (!inputTextView_->isEditable())
            return false;
        sendMessage();
        return true;
    }
    return false;
}

// Watches edits before they happen and lets each of them through: no path returns false. What it
// notes here is used by textViewDidChangeSelection and textDidChange, which follow the edit.
bool KLChatsInputContainerViewCtrl::textViewShouldChangeTextInRange(ns::TextView* view, ns::Range range,
                                                                    const std::string& replacement)
{
    if (view != inputTextView_.get())
        return true;
    // Where the new text will stand after the edit, not what it replaces: putting "ab" over three
    // characters at 5 gives location 5 and length 2. textDidChange limits its font pass to this
    // range.
    editedRange_ = ns::Range{range.location, ns::str::utf16Length(replacement)};
    if ((isGroupChat_ || isCreateStyle()) && replacement == "@") {
        // The recorded location marks a mention as begun. From now on each selection change passes
        // the name typed so far to the list.
        inputTextView_->setAtLocation(int64_t(range.location));
        inputTextView_->setKeyRange(range);
        showAtListWithKey("");
        return true;
    }
    // A colon may complete an emoji code, so it switches on the parsing that textDidChange
    // schedules.
    if (replacement == ":")
        inputTextView_->setShouldParseEmoji(true);
    if (!isFromHoverOrSelect_ && !isRobot() && !isMyNotes()) {
        // This is the text before the edit. A slash typed into an empty message is not in it yet,
        // which is why the replacement is looked at too, as is a paste at the start.
        const std::u16string& units = inputTextView_->textStorage().utf16();
        const bool startsWithSlash = !units.empty() && units[0] == u'/';
        if (startsWithSlash || (range.location == 0 && (replacement == "/" || inputTextView_->isPaste()))) {
            // The empty key closes the list for now. The flag set below makes the selection change
            // after this edit ask for the real key and open the list with it.
            showCommandListWithKey("");
            inputTextView_->setShouldParseCommand(true);
            return true;
        }
    }
    inputTextView_->setShouldParseCommand(false);
    return true;
}

void KLChatsInputContainerViewCtrl::textViewDidChangeSelection(const ns::Notification& /*notification*/)
{
    // When the command list is shown, the mention list is left alone. If the command list refuses
    // the key, control goes on to the mention check.
    if (inputTextView_->shouldParseCommand()
        && showCommandListWithKey(inputTextView_->getCommandKeyWhenSelectionChange()))
        return;
    // A location of -1 means no mention is being typed. The name may be missing, and
    // showAtListWithKey then closes the list.
    if (inputTextView_->atLocation() != -1 && (isGroupChat_ || isCreateStyle()))
        showAtListWithKey(inputTextView_->getUserNameWhenSelectionChange());
}

void KLChatsInputContainerViewCtrl::textDidChange(const ns::Notification& /*notification*/)
{
    auto protect = ns::protect(this);
    KLChatsInputTextView* text = inputTextView_.get();
    ns::TextStorage& storage = text->textStorage();
    isEdited_ = true;
    ns::Weak<KLChatsInputTextView> weakText = inputTextView_;
    if (storage.length() != 0) {
        if (!text->isPaste() && text->shouldParseEmoji()) {
            // Cancelling and scheduling again means that fast typing is parsed once, kParseDelay
            // after the last change.
            ns::cancelPerforms(text, "parseEmoji");
            ns::perform(text, "parseEmoji", kParseDelay, [weakText] {
                if (auto view = weakText.lock())
                    view->parseEmoji();
            });
        }
        // Pasted text is brought to the composer's look: black, system font, with no links,
        // underlines, paragraph styles or backgrounds. The edits sit between beginEditing and
        // endEditing, so the layout handles them as one change.
        if (text->isPaste()) {
            const ns::Range all{0, storage.length()};
            storage.beginEditing();
            storage.addAttribute(ns::ForegroundColorAttributeName, ns::Value(ns::Color::black()), all);
            for (const char* name : {ns::LinkAttributeName, ns::UnderlineStyleAttributeName,
                                     ns::ParagraphStyleAttributeName, ns::BackgroundColorAttributeName})
                storage.removeAttribute(name, all);
            storage.addAttribute(ns::FontAttributeName, ns::Value(ns::Font::systemFont(KLChatsInputTextView::kFontSize)),
                                 all);
            storage.endEditing();
            // The attributes of the whole text were just rewritten, so the emoji font pass at the
            // end has to cover it and not just the pasted part.
            editedRange_ = all;
            ns::cancelPerforms(text, "parseEmojiUsingEmojiCode");
            ns::perform(text, "parseEmojiUsingEmojiCode", kParseDelay, [weakText] {
                if (auto view = weakText.lock())
                    view->parseEmojiUsingEmojiCode();
            });
        }
    } else {
        // An emptied text also removes the stored draft and its unused pictures; this is the path
        // that follows a sent message when clearing the text reports a change.
        cleanDraft();
    }
    text->setTypingAttributes(composerTypingAttributes());
    // The pending "stopped" is cancelled with the same argument it was scheduled with. So the
    // other side sees "typing" on each change, and "stopped" once no change has come for
    // kTypingStoppedDelay.
    ns::cancelPerforms(this, "updateInputStatus", ns::Value(kInputStatusStopped));
    updateInputStatus(kInputStatusTyping);
    ns::perform(
        this, "updateInputStatus", kTypingStoppedDelay, [this](const ns::Value&) { updateInputStatus(kInputStatusStopped); },
        ns::Value(kInputStatusStopped));
    changeContainForViewSizeChange();
    // Must stay after the height calculation, which scrolls to the end during a paste, and after
    // the paste handling above.
    text->setIsPaste(false);
    // Only where the user edited: the rest of the text kept its fonts.
    const size_t from = std::min(editedRange_.location, storage.length());
    const size_t to = std::min(editedRange_.location + editedRange_.length, storage.length());
    KLNewCommonAPI::changeEmojiStringFontForIMInputTextView(storage, KLChatsInputTextView::kFontSize,
                                                            ns::Range{from, to - from});
}

void KLChatsInputContainerViewCtrl::updateInputStatus(int64_t status)
{
    calls_.record("updateInputStatus", {KLChatCallLog::number(status)});
    // Typing status is for one-to-one chats. The session is asked again below, because
    // isGroupChat_ was set when the composer was made.
    if (isGroupChat_)
        return;
    if (ns::Ref<KLMessageSessionAdapter> session = currentSession(); session && !session->isGroup())
        session->setInputStatus(uint64_t(status));
}

void KLChatsInputContainerViewCtrl::onCloseCurrentSession(ns::Object* /*sender*/)
{
    calls_.record("onCloseCurrentSession");
    if (KLChatsMgr* chats = chatsMgr(); chats && chats->canCloseCurrentSession())
        chats->closeCurrentSession();
}

// --- Sending ------------------------------------------------------------------------------------

void KLChatsInputContainerViewCtrl::showLocalNote(const char* key)
{
    // Puts a localized note into the chat view through the chats manager. sendMessage and
    // sendAttachment use it to tell the user why something did not go, while the text stays in the
    // composer.
    addTempMessageWithContent(KXBundleHelper::localizedString(key), sessionId_);
}

void KLChatsInputContainerViewCtrl::addTempMessageWithContent(const std::string& content,
                                                              const std::string& sessionId)
{
    calls_.record("addTempMessageWithContent", {content, sessionId});
    if (KLChatsMgr* chats = chatsMgr())
        chats->addTempMessageWithContent(content, sessionId);
}

void KLChatsInputContainerViewCtrl::sendMessage()
{
    calls_.record("sendMessage");
    auto protect = ns::protect(this);
    KLChatsInputTextView* text = inputTextView_.get();
    ns::TextStorage& storage = text->textStorage();
    if (storage.length() == 0)
        return;
    // There is no session yet, so the text travels with the request to create the chat. The view
    // is locked if the request was queued; without member information it stays editable.
    if (isCreateStyle()) {
        if (saveDataToCreateNewChat(ns::Value(ns::Dict{{"content", ns::Value(storage.copy())}})))
            text->setEditable(false);
        return;
    }
    KLMessengerAdapter* messenger = messengerAdapter();
    ns::Ref<KLMessageSessionAdapter> session = messenger ? messenger->getSessionByID(sessionId_) : nullptr;
    if (!session)
        return;
    const std::string plain = storage.string();
    if (isRobot()) {
        KLUserModule* users = KLUserModule::shareInstance();
        ns::Ref<KLBuddyAdapter> bot = users ? users->getBuddyByJId(sessionId_) : nullptr;
        if (bot && !bot->robotCmdPrefix.empty() && !bot->m_jID.empty()) {
            session->sendAddonMessage(bot->robotCmdPrefix + " " + plain, bot->m_jID);
            const std::string copy = plain;
            // The content is cleared and the edit marks reset before the message is sent, so the
            // body has to come from the copy.
            text->clearContent();
            lastEdit_.reset();
            isEdited_ = false;
            sendMessageWithType(kMessageTypeText, copy, nullptr);
            return;
        }
    }
    // A text that starts with a slash but matches no command with a JID is not an error: it goes
    // on as ordinary text.
    if (!plain.empty() && plain[0] == '/') {
        ns::Ref<KLChatsCommandData> command =
            KLChatsCommandListWindowCtrl::getCommandForCommandString(plain, session.get());
        if (command && !command->jid.empty()) {
            // Stores the text as typed, arguments included, so that what is kept as the last used
            // command is the whole line.
            command->command = plain;
            session->sendAddonMessage(plain, command->jid);
            messenger->setLastUsedRobotCommand(command.get());
            text->clearContent();
            return;
        }
    }
    // From here each refusal leaves the text in place and explains itself with a local note, so
    // the user can try again.
    if (!messenger->isConnectionGood()) {
        showLocalNote(kOfflineKey);
        return;
    }
    if (session->isGroup() && !messenger->amIInGroup(sessionId_)) {
        showLocalNote(session->isRoom() ? kNotInRoomKey : kNotMemberKey);
        return;
    }
    // The length counts UTF-16 units, with each picture, mention or built-in emoji as a single
    // one, so the text finally sent can be longer.
    if (storage.length() > kMaxTextLength) {
        showLocalNote(kTooLongKey);
        return;
    }
    // Tells the other side that typing has ended without waiting for the delayed call.
    updateInputStatus(kInputStatusStopped);
    // Works on a copy, because sendSegments removes sent parts from the text view while it still
    // uses the text.
    sendSegments(*storage.copy());
}

// Sends the text cut at its attachments, in order. last is the index of the last attachment sent,
// or -1. For "hi", a picture and "yo" the length is 5 and the picture is at 2: "hi" goes, then the
// picture, last becomes 2 and "yo" goes as the range from 3. After a refusal the unsent rest stays
// in the composer. Positions in the copy fit the text view because it is cut just before
// returning.
void KLChatsInputContainerViewCtrl::sendSegments(const ns::AttributedString& text)
{
    const size_t n = text.length();
    const std::u16string& units = text.utf16();
    long last = -1;
    bool handled = false;
    size_t i = 0;
    while (i < n) {
        ns::Range effective;
        const ns::Value value = text.attributeAt(ns::AttachmentAttributeName, i, &effective);
        auto attachment = value.objectAs<ns::TextAttachment>();
        if (!attachment) {
            // Jumps over the whole run without an attachment. The lower limit of i + 1 guarantees
            // progress even if the run comes back empty.
            i = std::max(i + 1, effective.location + effective.length);
            continue;
        }
        // Text can carry the attachment attribute without being the attachment character; it
        // belongs to the surrounding text piece.
        if (units[i] != ns::AttachmentCharacter) {
            ++i;
            continue;
        }
        const ns::Ref<ns::TextAttachmentCell>& cell = attachment->attachmentCell();
        // Built-in emoji and mentions are part of the text and are converted when their piece is
        // sent, so they do not cut it.
        if (dynamic_cast<KLPTEmojiCell*>(cell.get()) || dynamic_cast<KLPTAtUserCell*>(cell.get())) {
            ++i;
            continue;
        }
        // A distance of at least 2 means there is something between the two attachments. Pictures
        // at 2 and 3 differ by 1, and no empty text is sent between them.
        if (long(i) - last >= 2) {
            const size_t from = size_t(last + 1);
            auto piece = text.attributedSubstring(ns::Range{from, i - from});
            // Nothing of a refused piece is lost: the composer keeps all of
            // it, and what went before it is taken out (it was sent).
            if (!sendMessageWithType(kMessageTypeText, std::string(), piece.get())) {
                if (handled)
                    inputTextView_->changeTextInRange(ns::Range{0, from}, std::string());
                return;
            }
        }
        if (!sendAttachment(value)) {
            // What cannot go stays for the user with everything after it.
            inputTextView_->changeTextInRange(ns::Range{0, i}, std::string());
            return;
        }
        handled = true;
        last = long(i);
        ++i;
    }
    // No picture or file was sent, so the whole text goes as one message and keeps its mentions
    // and emoji.
    if (!handled) {
        if (sendMessageWithType(kMessageTypeText, std::string(), &text))
            inputTextView_->clearContent();
        return;
    }
    // Nothing follows the last attachment: with length 3 and last 2 the difference is 1.
    if (long(n) - last < 2) {
        inputTextView_->clearContent();
        return;
    }
    const size_t from = size_t(last + 1);
    if (sendMessageWithType(kMessageTypeText, std::string(), text.attributedSubstring(ns::Range{from, n - from}).get()))
        inputTextView_->clearContent();
    else
        inputTextView_->changeTextInRange(ns::Range{0, from}, std::string());
}

// Sends one picture or file and picks the route by what the attachment holds. The cell is looked
// at first, because a screen capture keeps its picture there. A false result makes sendSegments
// stop and keep the attachment.
bool KLChatsInputContainerViewCtrl::sendAttachment(const ns::Value& value)
{
    auto attachment = value.objectAs<ns::TextAttachment>();
    const ns::Ref<ns::TextAttachmentCell>& cell = attachment->attachmentCell();
    const ns::Ref<ns::Image> image = attachment->image();
    bool sent = false;
    if (auto* capture = dynamic_cast<KLChatsScreenCaptureImageCell*>(cell.get())) {
        sent = convertImageAndSend(capture->image() ? capture->image() : image, false, true);
    } else if ((!image && !attachment->fileWrapper()) || isFileDisable()) {
        // Nothing that can go: it stays for the user (below).
    } else if (const ns::Ref<ns::FileWrapper>& wrapper = attachment->fileWrapper();
               !wrapper || wrapper->preferredFilename().empty()) {
        sent = convertImageAndSend(image, false, false);
    } else {
        // The type comes from the lowercased extension, so "A.GIF" is a GIF. Anything other than
        // .gif and .png counts as a plain image.
        const std::string extension =
            ns::str::lowercase(std::filesystem::path(wrapper->preferredFilename()).extension().string());
        const int32_t type =
            extension == ".gif" ? kMessageTypeGIF : extension == ".png" ? kMessageTypePNG : kMessageTypeImage;
        const std::string path = wrapper->filename();
        std::error_code error;
        // GIF and PNG files that exist on disk go out unchanged, which keeps a GIF moving. Other
        // formats, and files that are no longer there, are sent from the picture in memory.
        if (!path.empty() && std::filesystem::is_regular_file(path, error) && type != kMessageTypeImage)
            sent = sendMessageWithType(type, path, nullptr);
        else
            sent = convertImageAndSend(image, type == kMessageTypeGIF, false);
    }
    // Checked: a picture or file that did not go is never dropped silently.
    if (!sent)
        showLocalNote(isFileDisable() ? kFileDisabledKey : kAttachmentNotSentKey);
    return sent;
}

bool KLChatsInputContainerViewCtrl::sendMessageWithType(int32_t type, const std::string& body,
                                                        const ns::AttributedString* attrString)
{
    return sendMessageWithType(type, body, attrString, false);
}

// The common way out for each kind of message. True means that nothing of it needs to be kept: it
// was sent, or it was blank text. On false the callers leave the content in the composer.
bool KLChatsInputContainerViewCtrl::sendMessageWithType(int32_t type, const std::string& body,
                                                        const ns::AttributedString* attrString, bool isScreenShot)
{
    calls_.record("sendMessageWithType", {KLChatCallLog::number(type), body});
    // Hands over the whole text as well as the item being sent. It returns false even when the
    // request was queued, since nothing has been sent yet and the content must stay.
    if (isCreateStyle()) {
        saveDataToCreateNewChat(ns::Value(ns::Dict{{"content", ns::Value(inputTextView_->textStorage().copy())},
                                                   {"sendingType", ns::Value(int64_t{type})},
                                                   {"sendingBody", ns::Value(body)}}));
        return false;
    }
    if (type == kMessageTypeText) {
        const std::string text = !body.empty() ? body : attrString ? attrString->string() : std::string();
        // Blank text counts as done though nothing goes out. Otherwise a space between two
        // pictures would stop sendSegments halfway.
        if (ns::str::trimWhitespaceAndNewline(text).empty())
            return true;
    }
    KLMessengerAdapter* messenger = messengerAdapter();
    if (!messenger || !messenger->getSessionByID(sessionId_))
        return false;
    std::optional<std::string> sent;
    switch (type) {
    case kMessageTypeText: {
        ns::Dict info{{"isEdit", ns::Value(false)}};
        if (!body.empty())
            info["body"] = ns::Value(body);
        if (attrString && attrString->length() != 0)
            info["attrString"] = ns::Value(attrString->copy());
        sent = EditOrSendTextMessageWithInfo(info);
        break;
    }
    case kMessageTypeImage:
    case kMessageTypePNG:
    case kMessageTypeGIF: {
        const ns::Dict info{{"groupID", ns::Value(sessionId_)},
                            {"filePath", ns::Value(body)},
                            {"isE2E", ns::Value(isEncrypted())},
                            {"messageType", ns::Value(int64_t{type})},
                            {"isScreenShot", ns::Value(isScreenShot)}};
        // The core reads a draft's picture while it uploads it.
        if (draftPictures_.contains(body))
            uploadingDraftPictures_.insert(body);
        std::error_code error;
        // Previews are made for files up to kPreviewMaxBytes and not for GIFs. If the size cannot
        // be read, the error is set and the picture is sent without a preview.
        const uintmax_t size = std::filesystem::file_size(body, error);
        std::vector<uint8_t> preview;
        if (!error && size <= kPreviewMaxBytes && type != kMessageTypeGIF)
            preview = KLUtil::getPicPreviewDateWithPath(body);
        sent = messenger->sendFileWithFileInfo(&info, preview.empty() ? nullptr : preview.data(),
                                               uint32_t(preview.size()));
        break;
    }
    case kMessageTypeFile: {
        std::error_code error;
        // Folders and missing files are refused here, before the messenger sees the path.
        if (body.empty() || !std::filesystem::exists(body, error) || std::filesystem::is_directory(body, error))
            return false;
        const ns::Dict info{{"groupID", ns::Value(sessionId_)},
                            {"filePath", ns::Value(body)},
                            {"isE2E", ns::Value(isEncrypted())},
                            {"messageType", ns::Value(int64_t{type})}};
        sent = messenger->sendFileWithFileInfo(&info, nullptr, 0);
        break;
    }
    case kMessageTypeGiphy:
        sent = messenger->sendGiphyInSession(sessionId_, body);
        break;
    case kMessageTypeCodeSnippet:
        sent = messenger->sendCodeSnippetMsg(sessionId_, body, isEncrypted());
        break;
    default:
        return false;
    }
    // The messenger answers with a message ID; a missing or empty one counts as a failure.
    if (!sent || sent->empty())
        return false;
    if (KLChatsMgr* chats = chatsMgr())
        chats->scrollSentSessionToTopWithSessionId(sessionId_);
    return true;
}

// Sends a new text, or edits the message named by "guid" if "isEdit" is set. Mentions and emoji in
// the attributed text are turned into plain text plus lists first, then the core gets the result.
// A new message returns its ID.
std::optional<std::string> KLChatsInputContainerViewCtrl::EditOrSendTextMessageWithInfo(const ns::Dict& info)
{
    const bool isEdit = ns::valueFor(info, "isEdit").toBool();
    const std::string guid = ns::valueFor(info, "guid").toString();
    calls_.record("EditOrSendTextMessageWithInfo", {KLChatCallLog::flag(isEdit), guid});
    auto protect = ns::protect(this);
    if (ns::Window* window = inputTextView_->window(); window && window->firstResponder() != inputTextView_.get())
        window->makeFirstResponder(inputTextView_.get());
    const auto attrString = ns::valueFor(info, "attrString").objectAs<ns::AttributedString>();
    std::string body = ns::valueFor(info, "body").toString();
    if (body.empty() && attrString)
        body = attrString->string();
    // Links are taken from the text before conversion, so the private emoji code points play no
    // part in finding them.
    std::vector<std::string> urls = KLUtil::parseHTTPURLs(body);

    // Mentions become their names (the JIDs go in the at-list); built-in
    // emoji their private code points, each listed for the core.
    std::string converted = body;
    std::vector<std::string> atList;
    EmojiInfoListOwner emojiList;
    if (attrString && attrString->length() != 0) {
        std::u16string text = attrString->utf16();
        // How far positions in the converted text have moved from the source. With a mention at 0,
        // a space and an emoji at 2, a name of 4 units makes shift 3. The emoji then lands at 5,
        // is listed as 5 to 7, and shift becomes 4.
        long shift = 0;
        const std::u16string& source = attrString->utf16();
        attrString->enumerateAttribute(
            ns::AttachmentAttributeName, ns::Range{0, attrString->length()},
            [&](const ns::Value& value, ns::Range run, bool&) {
                auto attachment = value.objectAs<ns::TextAttachment>();
                if (!attachment)
                    return;
                const ns::TextAttachmentCell* cell = attachment->attachmentCell().get();
                auto* mention = dynamic_cast<const KLPTAtUserCell*>(cell);
                auto* emoji = dynamic_cast<const KLPTEmojiCell*>(cell);
                // A mention lacking its name or JID cannot be addressed, so its character is left
                // as it is.
                if (mention && (mention->name().empty() || mention->jid().empty()))
                    return;
                if (!mention && !emoji)
                    return;
                // Only the attachment characters: text that took the
                // attribute on (typed right after the cell) stays text.
                for (size_t k = run.location; k < run.location + run.length; ++k) {
                    if (source[k] != ns::AttachmentCharacter)
                        continue;
                    const size_t at = size_t(long(k) + shift);
                    if (mention) {
                        // Each mention adds its JID, so a person named twice is listed twice.
                        atList.push_back(mention->jid());
                        const std::u16string name = ns::str::toUtf16(mention->name());
                        text.replace(at, 1, name);
                        shift += long(name.size()) - 1;
                        continue;
                    }
                    KeloEmojiInfo_s entry;
                    // The end is exclusive: the emoji takes the two units at and at + 1.
                    entry.nStart = int32_t(at);
                    entry.nEnd = int32_t(at + 2);
                    entry.nKind = 0;
                    entry.nIndex = int32_t(emoji->index());
                    entry.strName = coreText(emoji->name());
                    entry.strCode = coreText(emoji->emojiCode());
                    emojiList.add(entry);
                    text.replace(at, 1, builtInEmojiUnits(emoji->index()));
                    shift += 1;
                }
            });
        converted = ns::str::fromUtf16(text);
    }
    // Nothing to send. This and the session check below come before the emoji list is handed over,
    // so its owner releases it on return.
    if (converted.empty())
        return std::nullopt;

    KLMessengerAdapter* messenger = messengerAdapter();
    ns::Ref<KLMessageSessionAdapter> session = messenger ? messenger->getSessionByID(sessionId_) : nullptr;
    if (!messenger || !session)
        return std::nullopt;
    // Filled for a new message alone; an edit leaves it empty whether or not it was accepted, so
    // callers cannot read the outcome of an edit from it.
    std::optional<std::string> result;
    ns::Ref<KLMessageAdapter> message;
    if (isEdit) {
        // The core edits a message by its XMPP guid; the message list may
        // hand over the message's id instead.
        std::string coreGuid = guid;
        if (ns::Ref<KLMessageAdapter> byId = guid.empty() ? nullptr : session->getMessageByID(guid);
            byId && !byId->m_XMPPGuid.empty())
            coreGuid = byId->m_XMPPGuid;
        ns::Dict edit{{"body", ns::Value(converted)}};
        if (!coreGuid.empty())
            edit["guid"] = ns::Value(coreGuid);
        if (!atList.empty()) {
            ns::Array jids;
            for (const std::string& jid : atList)
                jids.push_back(ns::Value(jid));
            edit["atList"] = ns::Value(std::move(jids));
        }
        if (emojiList.get())
            edit["emojiInfo"] = ns::Value(uint64_t(reinterpret_cast<uintptr_t>(static_cast<void*>(emojiList.get()))));
        // An accepted edit took the list; a refused one leaves it to be released.
        if (session->editMessage(edit))
            emojiList.handOver();
        // Fetched after the edit for the link handling below, which needs the message's encryption
        // state and guid.
        message = coreGuid.empty() ? nullptr : session->getMessageByXMPPGuid(coreGuid);
    } else {
        int32_t error = 0;
        // The adapter takes the list with the call, whatever the answer.
        void* extension = static_cast<void*>(emojiList.handOver());
        result = messenger->sendText(sessionId_, sessionId_, converted, atList, extension,
                                     isEncrypted() && !isRobot(), &error);
        // An empty ID is turned into no result, so that callers have a single form of failure to
        // test.
        if (result && result->empty())
            result.reset();
        message = result ? session->getMessageByID(*result) : nullptr;
    }
    const bool encryptedSession = (style_ & kStyleEncrypted) && !isMyNotes();
    // Link previews are asked for when the text has one to four links; with five there are none.
    // Neither an encrypted message nor an encrypted chat gets them, because fetching a preview
    // reveals the links outside the encrypted text.
    if (message && !message->isE2EMessage && !encryptedSession && !urls.empty() && urls.size() <= 4) {
        messenger->sendLinkMetaInfoWithSessionID(sessionId_, message->m_XMPPGuid, urls);
        ns::Array list;
        for (const std::string& url : urls)
            list.push_back(ns::Value(url));
        const ns::Dict crawl{{"messageID", ns::Value(message->m_XMPPGuid)},
                             {"sessionID", ns::Value(sessionId_)},
                             {"urlsArray", ns::Value(std::move(list))}};
        messenger->crawlLinkMetaInfoWithInfo(&crawl);
    }
    return result;
}

bool KLChatsInputContainerViewCtrl::sendCodeSnippet(const std::string& filePath)
{
    calls_.record("sendCodeSnippet", {filePath});
    if (filePath.empty())
        return false;
    return sendMessageWithType(kMessageTypeCodeSnippet, filePath, nullptr);
}

// Opens the snippet editor for this chat, or starts fetching it if it is not installed. The
// fetching path returns early, so the user's setting is not changed before the editor has been
// there to use.
void KLChatsInputContainerViewCtrl::codeSnippet()
{
    calls_.record("codeSnippet");
    auto protect = ns::protect(this);
    if (!KLDownloadMgr::isInstalledForType(KLDownloadMgr::kAddonCodeSnippetEditor)) {
        // The editor comes first: this chat waits for it with no message.
        KLPTUIMgr* ui = KLPTUIMgr::UIMgr();
        if (KLChatsMgr* chats = ui ? ui->chatsMgr() : nullptr)
            chats->setDownloadCodeSnippetSession(sessionId_, {});
        if (KLDownloadMgr* downloads = ui ? ui->downloadMgr() : nullptr)
            downloads->checkUpdateForType(KLDownloadMgr::kAddonCodeSnippetEditor);
        return;
    }
    if (KLCodeEditMgr* editors = KLCodeEditMgr::sharedInstance()) {
        if (KLCodeEditorWnd* window = editors->codeEditorWindow()) {
            // Null when the composer has no view loaded or its view is in no window; the editor is
            // then asked to open without a window to sit above.
            ns::Window* mine = isViewLoaded() ? view()->window() : nullptr;
            window->showWindowOnAboveWindow(mine, sessionId_, true);
        }
    }
    // Using the button shows it from now on, in every composer.
    const ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    // Posted when the setting really changes. The notification reaches the observers registered in
    // viewDidLoad, this composer's among them, and they show the button through
    // showCodeSnippetButton.
    if (!defaults->boolForKey(kKXSettingShowCodeSnippet)) {
        defaults->setBool(true, kKXSettingShowCodeSnippet);
        defaults->synchronize();
        ns::NotificationCenter::defaultCenter().postNotificationName(kKXSettingShowCodeSnippet, nullptr);
    }
}

// True means the request was queued, not that the chat exists. Without an owner or member
// information nothing happens, and sendMessage leaves the text editable.
bool KLChatsInputContainerViewCtrl::saveDataToCreateNewChat(const ns::Value& data)
{
    KLChatSessionContentViewCtrl* content = owner_ ? owner_->msgContentViewCtrl() : nullptr;
    const std::optional<ns::Dict> members = content ? content->getNewChatMembersInfo() : std::nullopt;
    if (!members)
        return false;
    createNewChatWithInfo(*members, data);
    return true;
}

// Requests are not coalesced, so two in a row are both delivered. The modes include modal panels
// and event tracking, so delivery does not wait until a panel closes or a drag ends.
void KLChatsInputContainerViewCtrl::createNewChatWithInfo(const ns::Dict& chatInfo, const ns::Value& data)
{
    calls_.record("createNewChatWithInfo");
    // Queued: the new chat's page (this composer with it) goes when the
    // chat is made, which must not happen inside its own key handling.
    ns::NotificationQueue::defaultQueue().enqueueNotification(
        ns::Notification(kIM_ChatsCreateNewChat, nullptr, ns::Dict{{"chatInfo", chatInfo}, {"data", data}}),
        ns::NSPostASAP, ns::NSNotificationNoCoalescing,
        ns::NSDefaultRunLoopMode | ns::NSModalPanelRunLoopMode | ns::NSEventTrackingRunLoopMode);
}

// --- Pop-ups and buttons ------------------------------------------------------------------------


bool KLChatsInputContainerViewCtrl::showCommandListWithKey(const std::string& key)
{
    // Returns whether the list is shown, which textViewDidChangeSelection uses to decide if the
    // mention list gets its turn. The window is shared, so its session, delegate and place are set
    // again on each call.
    calls_.record("showCommandListWithKey", {key});
    auto protect = ns::protect(this);
    KLChatsCommandListWindowCtrl* list = KLChatsCommandListWindowCtrl::defaultWindowController();
    // No key (nil or empty) closes it: the list opens once "/" is the key.
    if (!list->updateDataWithSessionID(sessionId_, key)) {
        list->close();
        return false;
    }
    // The two lists are not shown together; showAtListWithKey closes this one in the same way.
    if (KLChatsAtListWindowCtrl* atList = KLChatsAtListWindowCtrl::existingWindowController();
        atList && atList->isWindowVisible())
        atList->close();
    // A command starts the message, so the list hangs on the first character and not on the caret.
    // If that character has no screen rectangle, the zero rectangle is used.
    const ns::Rect first = chat_input::screenRectOfCharacters(*inputTextView_, ns::Range{0, 1}).value_or(ns::Rect{});
    list->setDelegate(this);
    ns::Window* window = list->window();
    ns::Size size = window->frame().size;
    const double textWidth = inputTextView_->frame().size.width;
    // A text view 600 wide makes the list 617 wide. At 511 or less the window keeps the width it
    // has.
    if (textWidth > kCommandListWideText)
        size.width = textWidth + kCommandListExtraWidth;
    window->setFrame(ns::Rect{{first.origin.x - kCommandListLeft, first.origin.y + kCommandListUp}, size}, false);
    list->showWindow();
    // As a child window the list moves along with the composer's window and stays above it. The
    // comparison keeps a window from being made its own child.
    if (ns::Window* composerWindow = view()->window(); composerWindow && composerWindow != window)
        composerWindow->addChildWindow(ns::protect(window), ns::WindowOrderingMode::Above);
    return true;
}

// Puts the chosen command in place of the text from the start to the end of the selection; what
// follows stays. "/help" becomes "/help " with the caret ready for arguments. "/poll create
// [question]" gets no added space, and the 10 units from 13 on are selected.
void KLChatsInputContainerViewCtrl::selectCommand(const std::string& chosen)
{
    calls_.record("selectCommand", {chosen});
    if (chosen.empty())
        return;
    std::string command = chosen;
    const size_t bracket = command.find('[');
    if (bracket == std::string::npos && !command.ends_with(' '))
        command += ' ';
    const ns::Range selected = inputTextView_->selectedRange();
    // Something must have been typed before the caret, at least the slash. A missing selection, or
    // one that ends beyond the text, is ignored as well.
    if (selected.location == ns::NotFound || selected.location == 0 || selected.end() > inputTextView_->length())
        return;
    auto protect = ns::protect(this);
    inputTextView_->changeTextInRange(ns::Range{0, selected.end()}, command);
    // The first argument placeholder and what follows it stay selected for
    // the user to type over.
    if (bracket != std::string::npos) {
        // The bracket was found by byte position, while ranges count UTF-16 units, so the part
        // before it is measured again.
        const size_t from = ns::str::utf16Length(command.substr(0, bracket));
        inputTextView_->setSelectedRange(ns::Range{from, ns::str::utf16Length(command) - from});
    }
}


// Brings the flag and the buttons in line with the setting. It runs for the setting's
// notification, so it handles both switching on and switching off.
void KLChatsInputContainerViewCtrl::showCodeSnippetButton()
{
    calls_.record("showCodeSnippetButton");
    auto protect = ns::protect(this);
    const bool shown = KLCodeEditMgr::isCodeEditorEnabled() &&
                       ns::UserDefaults::standardUserDefaults()->boolForKey(kKXSettingShowCodeSnippet);
    if (shown) {
        style_ |= kStyleCodeSnippet;
    } else {
        style_ &= ~kStyleCodeSnippet;
        // Asks for an existing manager, so that switching the button off does not create one just
        // to close a window.
        if (KLCodeEditMgr* editors = KLCodeEditMgr::existingInstance())
            editors->closeCodeEditorWindow();
    }
    updateButtons();
    // updateButtons has just laid the row out with titles; this hides them again if the view is
    // too narrow for the new set of buttons.
    viewFrameDidChange();
}


void KLChatsInputContainerViewCtrl::codeSnippet(ns::Object* /*sender*/)
{
    codeSnippet();
}
