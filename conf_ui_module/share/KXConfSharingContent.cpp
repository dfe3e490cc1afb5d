/*
 * Turns local mouse, key and text input on a received share into remote control events for the
 * sharing user's computer. Input goes out only while isControllingShownShare holds;
 * sendRemoteControlEvent and insertText both check it. Keys take one of two ways, chosen by
 * useTextInput_ and the kind of key: straight out as they are, or through the text-input context,
 * which calls back insertText or setMarkedText. sendThroughInputMethod must store the key's
 * details before that, because insertText builds its events from them.
 */
#include "share/KXConfSharingContent.h"

#include "annotation/KLRemoteControlMgr.h"
#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLInputMethodWindow.h"
#include "share/KLShareMgr.h"
#include "share/KXConfSharingMainViewController.h"

#include "core/IRnxShareAPI.h"
#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/Event.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/TextInputContext.h"
#include "ns/Window.h"

namespace {

// The answer for "no marked or selected text" given to the input system.
constexpr ns::Range kSharingContentNoRange{ns::NotFound, 0};

constexpr char16_t kSharingContentReturn = 13;
constexpr char16_t kSharingContentEscape = 27;
// 127 is above the control range tested with unit < 32, so keyDown has to name it separately.
constexpr char16_t kSharingContentDelete = 127;

// Relies on the four arrow codes being consecutive, from left (123) to up (126). Arrows are told
// by key code because their characters lie far above the control range.
bool sharingContentIsArrowKey(uint16_t keyCode)
{
    return keyCode >= ns::KeyCode::LeftArrow && keyCode <= ns::KeyCode::UpArrow;
}

} // namespace

// Built once on first use. The entries are parts of input source names, matched as substrings by
// checkKeyboradLayout.
const std::vector<std::string>& KXConfSharingContent::defaultKeyLayouts()
{
    static const std::vector<std::string> kLayouts = {"keylayout.US", "French", "German", "Spanish"};
    return kLayouts;
}

KXConfSharingContent::KXConfSharingContent(ns::Rect frame) : ns::View(frame), keyLayout_(defaultKeyLayouts())
{
    setFocusRingType(ns::FocusRingType::None);
}

KXConfSharingContent::~KXConfSharingContent()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    // The composition window is a window of its own and could stay on screen after this view is
    // gone.
    if (inputMethod_)
        inputMethod_->orderOut();
}

// Separate from the constructor because addKeyboardNotification uses weak_from_this, which is
// empty until a shared owner exists.
void KXConfSharingContent::init()
{
    inputMethod_ = ns::make<KLInputMethodWindow>();
    inputMethod_->init();
    // Read once here, since the notification only reports later changes.
    useTextInput_ = checkKeyboradLayout();
    addKeyboardNotification(ns::TextInputContextKeyboardSelectionDidChangeNotification);
}

// The controller is held weakly: null once it is gone, and the pointer returned keeps nothing
// alive. setShareMgr takes just this type, which makes the static cast valid.
KXConfSharingMainViewController* KXConfSharingContent::shareMgr() const
{
    return static_cast<KXConfSharingMainViewController*>(shareMgr_.lock().get());
}

void KXConfSharingContent::setShareMgr(KXConfSharingMainViewController* controller)
{
    shareMgr_ = controller ? controller->weak_from_this() : std::weak_ptr<ns::Object>();
}

bool KXConfSharingContent::becomeFirstResponder()
{
    const bool accepted = ns::View::becomeFirstResponder();
    if (!accepted)
        return accepted;
    KXConfSharingMainViewController* controller = shareMgr();
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    auto share = ns::protect(registry ? registry->shareMgr() : nullptr);
    // The share manager learns of the focus only once the base view accepted it, and only while a
    // controller can say whose share is shown.
    if (controller && share)
        share->viewDidBecomeFirstResponderWithShareSourceId(controller->getShareViewUserId(), window());
    return accepted;
}

// --- Control ---------------------------------------------------------------------------------

uint32_t KXConfSharingContent::shownUserId() const
{
    KXConfSharingMainViewController* controller = shareMgr();
    return controller ? controller->getShareViewUserId() : 0;
}

KLRemoteControlMgr* KXConfSharingContent::remoteControl() const
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLShareMgr* share = registry ? registry->shareMgr() : nullptr;
    return share ? share->getRemoteControlMgr() : nullptr;
}

bool KXConfSharingContent::isControllingShownShare() const
{
    KLRemoteControlMgr* remote = remoteControl();
    if (!remote || !shareMgr())
        return false;
    const uint32_t user = shownUserId();
    return KXConfHelper::sharedConfHelper()->isReceivingSharingFromUser(int(user)) &&
           remote->amIHasPrivilegeWithShareSourceId(user) && remote->amIControllingShareSource(user);
}

// True only when the event was handed to the core. scrollWheel relies on this to choose between
// remote and local handling.
bool KXConfSharingContent::sendRemoteControlEvent(ns::Event& event)
{
    if (!isControllingShownShare())
        return false;
    IRnxShareAPI* api = KLConfHelper::getShareApi();
    KXConfSharingMainViewController* controller = shareMgr();
    if (!api || !controller)
        return false;
    api->SendRemoteControlEvent(controller->sharingVideo(), kRemoteControlEventKind, &event, kRemoteControlEventFlags);
    return true;
}

// --- Mouse -----------------------------------------------------------------------------------

void KXConfSharingContent::mouseDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    KLRemoteControlMgr* remote = remoteControl();
    const uint32_t user = shownUserId();
    // Controlling in full screen, a double click belongs to the remote
    // computer, not to the local full-screen toggle.
    const bool controllingInFullScreen = remote && remote->amIControllingShareSource(user) &&
                                         remote->amIHasPrivilegeWithShareSourceId(user) &&
                                         KXConfHelper::sharedConfHelper()->isFullscreen();
    if (!controllingInFullScreen)
        ns::View::mouseDown(event);
    // Called in either case, as it makes its own check and sends nothing without control.
    sendRemoteControlEvent(event);
}

void KXConfSharingContent::mouseUp(ns::Event& event)
{
    auto protect = ns::protect(this);
    ns::View::mouseUp(event);
    KXConfSharingMainViewController* controller = shareMgr();
    auto remote = ns::protect(controller ? controller->remoteControlMgr() : nullptr);
    const uint32_t user = shownUserId();
    if (!remote || !remote->amIHasPrivilegeWithShareSourceId(user))
        return;
    // With privilege but no control, the press was not sent, and this release asks for control.
    // Once control is granted, the following clicks go to the remote computer.
    if (remote->amIControllingShareSource(user)) {
        sendRemoteControlEvent(event);
        return;
    }
    // Privilege without control: the click asks to take control.
    remote->onGrabRemoteControlWithShareSourceId(user);
}

void KXConfSharingContent::mouseMoved(ns::Event& event)
{
    // Held here and in the similar handlers because the base view's handling may run code that
    // releases this view, while the send afterwards still reads its members.
    auto protect = ns::protect(this);
    ns::View::mouseMoved(event);
    sendRemoteControlEvent(event);
}

void KXConfSharingContent::mouseDragged(ns::Event& event)
{
    auto protect = ns::protect(this);
    ns::View::mouseDragged(event);
    sendRemoteControlEvent(event);
}

void KXConfSharingContent::rightMouseDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    ns::View::rightMouseDown(event);
    sendRemoteControlEvent(event);
}

void KXConfSharingContent::rightMouseDragged(ns::Event& event)
{
    auto protect = ns::protect(this);
    ns::View::rightMouseDragged(event);
    sendRemoteControlEvent(event);
}

void KXConfSharingContent::rightMouseUp(ns::Event& event)
{
    auto protect = ns::protect(this);
    ns::View::rightMouseUp(event);
    sendRemoteControlEvent(event);
}

void KXConfSharingContent::otherMouseDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    ns::View::otherMouseDown(event);
    sendRemoteControlEvent(event);
}

void KXConfSharingContent::otherMouseDragged(ns::Event& event)
{
    auto protect = ns::protect(this);
    ns::View::otherMouseDragged(event);
    sendRemoteControlEvent(event);
}

void KXConfSharingContent::otherMouseUp(ns::Event& event)
{
    auto protect = ns::protect(this);
    ns::View::otherMouseUp(event);
    sendRemoteControlEvent(event);
}

void KXConfSharingContent::scrollWheel(ns::Event& event)
{
    // Remote first, unlike the other mouse handlers: a wheel turn sent to the remote computer must
    // not scroll the local view as well.
    if (sendRemoteControlEvent(event))
        return;
    ns::View::scrollWheel(event);
}

// --- Keys ------------------------------------------------------------------------------------

void KXConfSharingContent::flagsChanged(ns::Event& event)
{
    auto protect = ns::protect(this);
    ns::View::flagsChanged(event);
    sendRemoteControlEvent(event);
}

void KXConfSharingContent::keyUp(ns::Event& event)
{
    auto protect = ns::protect(this);
    // While controlling, the base view does not get the key, or it would act locally as well as
    // remotely.
    if (!isControllingShownShare())
        ns::View::keyUp(event);
    sendRemoteControlEvent(event);
}

void KXConfSharingContent::keyDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    if (!isControllingShownShare())
        ns::View::keyDown(event);
    const std::u16string units = ns::str::toUtf16(event.characters());
    // Only a single UTF-16 unit can be a candidate for the input method. Empty text, several
    // characters or a surrogate pair go out raw, as does everything when the keyboard source needs
    // no text input.
    if (!useTextInput_ || units.size() != 1) {
        sendRemoteControlEvent(event);
        return;
    }
    const char16_t unit = units.front();
    const bool arrow = sharingContentIsArrowKey(event.keyCode());
    // For example, "a" (97) goes to the input method, while Tab (9) goes raw even during a
    // composition. Return (13) goes raw normally, but to the input method while text is marked.
    const bool special = unit < 32 || arrow || unit == kSharingContentDelete;
    if (!special) {
        sendThroughInputMethod(event, unit);
        return;
    }
    // Without a composition every control key goes raw; with one, the keys
    // that edit or end it go to the input method.
    const bool editsComposition =
        unit == kSharingContentReturn || unit == kSharingContentEscape || arrow || unit == kSharingContentDelete;
    if (bMarked_ && editsComposition) {
        sendThroughInputMethod(event, unit);
        return;
    }
    sendRemoteControlEvent(event);
}

void KXConfSharingContent::sendThroughInputMethod(ns::Event& event, char16_t unit)
{
    // Stored before handleEvent, since the context may call insertText from inside it.
    timeStamp_ = event.timestamp();
    windowNum_ = event.windowNumber();
    keycode_ = event.keyCode();
    repeatkey_ = event.isARepeat();
    auto context = ns::protect(inputContext());
    const bool handled = context && context->handleEvent(event);
    // Escape ends the composition here whatever the context did with it, so bMarked_ cannot stay
    // set and pull later editing keys away from the remote side.
    if (unit == kSharingContentEscape)
        unmarkText();
    // Only an unhandled key goes raw. A handled one may already have been sent as text by
    // insertText, and the remote side would get it twice.
    if (!handled)
        sendRemoteControlEvent(event);
}

// --- Keyboard sources ------------------------------------------------------------------------

bool KXConfSharingContent::checkKeyboradLayout()
{
    // The view's own context answers the selected source (every context
    // answers the machine's).
    const ns::TextInputContext* context = inputContext();
    const std::string source = context ? context->selectedKeyboardInputSource() : std::string();
    // Without a known source, or without a list to compare, text input is used.
    if (source.empty() || keyLayout_.empty())
        return true;
    for (const std::string& layout : keyLayout_) {
        // A listed layout types its characters directly, so keys go raw. The match is by substring
        // and case: a source containing "keylayout.US" matches, and so does one containing
        // "keylayout.USExtended".
        if (!layout.empty() && source.find(layout) != std::string::npos)
            return false;
    }
    return true;
}

void KXConfSharingContent::keyboardInputSourceChanged()
{
    useTextInput_ = checkKeyboradLayout();
}

void KXConfSharingContent::addKeyboardNotification(const std::string& name)
{
    // A weak reference, so that a notification arriving after the view has gone finds nothing to
    // call.
    ns::Weak<ns::Object> weak = weak_from_this();
    ns::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [weak](const ns::Notification&) {
        if (auto self = std::static_pointer_cast<KXConfSharingContent>(weak.lock()))
            self->keyboardInputSourceChanged();
    });
}

void KXConfSharingContent::removeKeyboardNotification(const std::string& name)
{
    ns::NotificationCenter::defaultCenter().removeObserver(this, name);
}

// --- Text-input client -----------------------------------------------------------------------

void KXConfSharingContent::insertText(const std::string& text)
{
    insertText(text, kSharingContentNoRange);
}

void KXConfSharingContent::insertText(const std::string& text, ns::Range)
{
    auto protect = ns::protect(this);
    // The commit ends the composition even when nothing can be sent below, so the marked state and
    // the composition window are cleared first.
    unmarkText();
    IRnxShareAPI* api = KLConfHelper::getShareApi();
    KXConfSharingMainViewController* controller = shareMgr();
    // Committed text is remote input like any other: nothing leaves while
    // I do not control the shown share.
    if (!api || !controller || !isControllingShownShare())
        return;
    // The window of the stored number (none when it has gone since).
    ns::Window* target = ns::Application::shared().windowWithWindowNumber(windowNum_);
    // One key-down per character: a character outside the basic plane
    // travels whole (both of its units) rather than as two halves that
    // neither side could read.
    for (size_t i = 0; i < text.size();) {
        std::string character;
        // decodeUtf8 moves i past the character it reads, which is why the loop has no step of its
        // own. "aé" is three bytes and gives two events.
        ns::str::appendUtf8(character, ns::str::decodeUtf8(text, i));
        // Each character carries the code and repeat flag of the last key given to the input
        // method, and no modifiers; one key may commit several characters.
        auto event = ns::Event::keyEvent(ns::EventType::KeyDown, uint16_t(keycode_), character, target, 0, repeatkey_);
        event->setCharactersIgnoringModifiers("");
        event->setTimestamp(timeStamp_);
        api->SendRemoteControlEvent(controller->sharingVideo(), kRemoteControlEventKind, event.get(),
                                    kRemoteControlEventFlags);
    }
}

// Text being composed is shown only in the local composition window; nothing is sent until
// insertText commits it. Both ranges are ignored.
void KXConfSharingContent::setMarkedText(const std::string& text, ns::Range, ns::Range)
{
    bMarked_ = true;
    if (inputMethod_)
        inputMethod_->setMarkedText(text);
}

// Reached from a commit, from Escape, and from the input system itself; calling it without a
// composition just clears an empty state again.
void KXConfSharingContent::unmarkText()
{
    bMarked_ = false;
    if (inputMethod_)
        inputMethod_->setMarkedText("");
}

// The view keeps no text of its own, since what is edited lives on the remote computer. That is
// why this and the next three queries give fixed, empty answers.
ns::Range KXConfSharingContent::markedRange() const
{
    return kSharingContentNoRange;
}

ns::Range KXConfSharingContent::selectedRange() const
{
    return kSharingContentNoRange;
}

ns::Ref<ns::AttributedString> KXConfSharingContent::attributedSubstringForProposedRange(ns::Range, ns::Range*) const
{
    return nullptr;
}

size_t KXConfSharingContent::characterIndexForPoint(ns::Point)
{
    return 0;
}

ns::Rect KXConfSharingContent::firstRectForCharacterRange(ns::Range, ns::Range*)
{
    // The query serves as the moment to put the composition window at its fixed place. The caller
    // gets an empty rectangle, not the position of any text.
    if (inputMethod_)
        inputMethod_->setPosition(ns::Point(kInputWindowX, kInputWindowY));
    return ns::Rect();
}

int KXConfSharingContent::windowLevel() const
{
    const ns::Window* host = window();
    // 0, the normal window level, when the view is in no window.
    return host ? host->level() : 0;
}
