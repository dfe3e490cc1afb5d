/*
 * Runs a floating keypad that sends tones to one room system in the meeting. The window is built
 * on first use; resetDialNameWithId picks the target, and each digit button sends its tone to
 * userId_ and adds its title to the input line. A userId_ of 0 means no target, and clicks are
 * then ignored. The panel shows either the target's name and status or, once something is typed,
 * the digits with a small title above. Showing and closing also update the keypad items in the
 * meeting windows, the closing side through windowWillClose.
 */
#include "Audio/KLDialInPadWindowController.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"
#include "frame/second_window/KLAuxUIMgr.h"
#include "frame/second_window/KLAuxWindowMainViewController.h"
#include "participants/KLUserHelper.h"
#include "toolbar/KXConfButtonContainer.h"
#include "toolbar/KXConfToolbarController.h"

#include "KCommonUI/KLBackgroundView.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxAudioAPI.h"
#include "core/IRnxUser.h"
#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/TextField.h"

#include <array>

namespace {

constexpr double kDialPadWidth = 280;
constexpr double kDialPadHeight = 390;
constexpr double kDialPadNameWidth = 260;
constexpr double kDialPadTitleWidth = 200;
constexpr double kDialPadWidgetsInset = 10;
constexpr double kDialPadCornerRadius = 12;
// Joins all spaces and stays in full-screen spaces.
constexpr uint64_t kDialPadCollectionBehavior = 258;

ns::Ref<ns::Color> dialPadColor(int r, int g, int b)
{
    return ns::Color::srgb(r / 255.0, g / 255.0, b / 255.0);
}

ns::Ref<ns::Color> dialPadInk()
{
    return dialPadColor(36, 36, 51);
}

// The meeting windows' keypad items read as hiding (YES) or showing it.
void dialPadResetKeypadTitles(bool shown)
{
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    KXConfToolbarController* toolbar = main ? main->toolbarController() : nullptr;
    if (auto buttons = ns::protect(toolbar ? toolbar->buttonContainer() : nullptr))
        buttons->resetKeypadTitle(shown);
    KLAuxUIMgr* aux = KXConfUIMgr::sharedAuxUIMgr();
    if (auto content = ns::protect(aux ? aux->mainViewController() : nullptr))
        content->resetKeypadTitle(shown);
}

ns::Ref<ns::TextField> dialPadField(ns::Rect frame, ns::Ref<ns::Font> font, bool hidden)
{
    auto field = ns::TextField::labelWithString(std::string());
    field->setFrame(frame);
    field->setBordered(false);
    field->setEditable(false);
    field->setFont(std::move(font));
    field->setTextColor(dialPadInk());
    field->setAlignment(ns::TextAlignment::Center);
    // Cutting at the head keeps the latest digits in sight when the input outgrows the field.
    field->setLineBreakMode(ns::LineBreakMode::TruncatingHead);
    field->setHidden(hidden);
    return field;
}

// The keys a digit button answers to, in tag order.
constexpr std::array<const char*, 12> kDialPadKeys = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "*", "0", "#"};

} // namespace

// --- The digit buttons and the window -----------------------------------------------------------------------

void KLDialInNumberButton::keyDown(ns::Event& event)
{
    // Each entry holds a key code, the usual tag step and the step to take when the first one
    // leads to no digit button. Tags run row by row, three to a row, so 3 moves one row. From "1",
    // code 125 goes to "4"; from "*", +3 finds no digit button, so -9 wraps to "1". Code 124 goes
    // from "3" on to "4", and from "#" by -11 back to "1".
    struct Move {
        uint16_t keyCode;
        int first;
        int otherwise;
    };
    static constexpr Move kMoves[] = {{125, 3, -9}, {126, -3, 9}, {124, 1, -11}, {123, -1, 11}};
    for (const Move& move : kMoves) {
        if (event.keyCode() != move.keyCode)
            continue;
        ns::Window* owner = window();
        ns::View* content = owner ? owner->contentView() : nullptr;
        if (!content)
            return;
        ns::View* next = content->viewWithTag(tag() + move.first);
        // The cast decides, not just the tag, since the tag search may return some other view or
        // null.
        if (!dynamic_cast<KLDialInNumberButton*>(next))
            next = content->viewWithTag(tag() + move.otherwise);
        if (dynamic_cast<KLDialInNumberButton*>(next))
            owner->makeFirstResponder(next);
        return;
    }
    KLButton::keyDown(event);
}

KLDialInPadWindow::KLDialInPadWindow(ns::Rect contentRect)
    : KLWidgetsWindow(contentRect, ns::WindowStyleMask::Closable, kDialPadWidgetsInset)
{
    widges()->miniaturizeButton()->setHidden(true);
    widges()->maximizeButton()->setHidden(true);
    ns::Button* close = widges()->closeButton();
    close->setToolTip(KXBundleHelper::localizedString("Close"));
    // The button's window rather than this one: no reference to a window exists while it is made.
    close->setActionHandler([close](ns::Object*) {
        // The handler belongs to the button, so it captures a plain pointer; a counted one would
        // make the button keep itself alive.
        if (auto* panel = dynamic_cast<KLDialInPadWindow*>(close->window()))
            panel->closeByWidget();
    });
    // The panel's face: the window itself is clear, so its shadow follows these corners.
    auto face = ns::make<KLBackgroundView>(contentView()->bounds());
    face->setBackgroundColor(dialPadColor(242, 243, 247));
    face->setCornerType(1);
    face->setCornerRadius(kDialPadCornerRadius);
    face->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    // Below with no sibling named puts the face behind everything else, so the title-bar widgets
    // stay visible.
    contentView()->addSubview(face, ns::WindowOrderingMode::Below, nullptr);
}

void KLDialInPadWindow::closeByWidget()
{
    // The qualified name calls KLInvisibleWindow's version directly, so an override of
    // performClose in a class derived from it is bypassed.
    KLWidgetsWindow::KLInvisibleWindow::performClose();
}

void KLDialInPadWindow::keyUp(ns::Event& event)
{
    KLWidgetsWindow::keyUp(event);
    const std::string key = event.charactersIgnoringModifiers();
    if (key.size() != 1 || std::string("123456789*0#").find(key) == std::string::npos)
        return;
    // The star button's title is kStar rather than the typed "*", so the key is translated before
    // titles are compared.
    const std::string title = key == "*" ? KLDialInPadWindowController::kStar : key;
    ns::View* content = contentView();
    if (!content)
        return;
    for (const auto& view : content->subviews()) {
        auto* button = dynamic_cast<KLButton*>(view.get());
        if (button && button->title() == title)
            button->setNeedsDisplay(true);
    }
}

// --- The controller -----------------------------------------------------------------------------------------------

KLDialInPadWindowController::~KLDialInPadWindowController()
{
    // A window still held elsewhere must not go on calling a controller that is gone.
    if (window_)
        window_->setDelegate(nullptr);
}

ns::Window* KLDialInPadWindowController::window()
{
    // window_ is set before windowDidLoad runs, because that method works on the member. The
    // window is kept after closing, so a later showing reuses it with its fields; after cleanUp
    // the next call builds a new one.
    if (!window_) {
        window_ = ns::make<KLDialInPadWindow>(ns::Rect(0, 0, kDialPadWidth, kDialPadHeight));
        window_->setReleasedWhenClosed(false);
        window_->setDelegate(this);
        windowDidLoad();
    }
    return window_.get();
}

void KLDialInPadWindowController::windowDidLoad()
{
    window_->setTitle(KXBundleHelper::localizedString("LN_H323_Show_Keypad_57206"));
    window_->setCollectionBehavior(kDialPadCollectionBehavior);
    window_->setAutorecalculatesKeyViewLoop(true);
    window_->setBackgroundColor(ns::Color::clear());
    window_->setOpaque(false);
    window_->setHasShadow(true);
    window_->setMovableByWindowBackground(true);
    window_->setHidesOnDeactivate(false);
    window_->setDisplaysWhenScreenProfileChanges(true);
    window_->setLevel(KLUtil::getFloatingWindowLevel());
    ns::View* content = window_->contentView();
    static constexpr double kColumns[] = {60, 117, 174};
    static constexpr double kRows[] = {228, 171, 114, 57};
    for (int i = 0; i < 12; ++i) {
        // Filled row by row from the top: i = 7 takes column 1 and row 2, so "8" sits at (117,
        // 114). Steps of 57 with buttons of 42 leave gaps of 15.
        auto button = ns::make<KLDialInNumberButton>(ns::Rect(kColumns[i % 3], kRows[i / 3], 42, 42));
        const bool star = std::string(kDialPadKeys[size_t(i)]) == "*";
        // Tags must stay consecutive in this order, since the buttons' keyDown finds its
        // neighbours by tag arithmetic.
        button->setTag(kFirstDigitTag + i);
        button->setTitle(star ? kStar : kDialPadKeys[size_t(i)]);
        // Typing the character presses the button, so keyboard input takes the same path as a
        // click. The star answers to "*" although its title is kStar.
        button->setKeyEquivalent(kDialPadKeys[size_t(i)]);
        if (star)
            button->setAccessibilityLabel("*");
        button->setFont(ns::Font::systemFont(24));
        button->setButtonStyle(1);
        button->setCornerRadius(15);
        button->setTitleColor(dialPadInk());
        button->setBackgroundColor(ns::Color::white());
        button->setNormalBackgroundColor(ns::Color::white());
        button->setHoverTitleColor(ns::Color::white());
        button->setPressTitleColor(ns::Color::white());
        button->setHoverBackgroundColor(dialPadColor(13, 112, 235));
        button->setPressBackgoundColor(dialPadColor(13, 112, 235));
        // Weak, because the controller owns the window and through it the buttons; a strong
        // capture would close a cycle.
        button->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onClickNumberButton(sender);
        });
        content->addSubview(button);
    }
    // The input line and the name field overlap at y = 300, so one is hidden whenever the other
    // shows. The small title goes with the input line.
    inputTextField_ = dialPadField(ns::Rect(10, 300, 260, 27), ns::Font::boldSystemFont(24), true);
    nameField_ = dialPadField(ns::Rect(10, 300, 260, 50), ns::Font::systemFont(14), false);
    titleField_ = dialPadField(ns::Rect(40, 365, 200, 15), ns::Font::systemFont(11), true);
    inputTextField_->setIdentifier("inputTextField");
    nameField_->setIdentifier("nameField");
    titleField_->setIdentifier("titleField");
    content->addSubview(inputTextField_);
    content->addSubview(nameField_);
    content->addSubview(titleField_);
}

void KLDialInPadWindowController::resetDialNameWithId(uint32_t userId)
{
    if (userId == 0)
        return;
    // Makes sure the fields exist, as the lines below use them directly.
    window();
    // The same person may come with another id; then only the name is refreshed, and the typed
    // digits and the current view stay.
    if (userId_ != 0 && KXConfHelper::sharedConfHelper()->isSameUser(int(userId), int(userId_))) {
        resetUserNameById(userId);
        return;
    }
    setMyUserId(userId);
    inputTextField_->setHidden(true);
    nameField_->setHidden(false);
    titleField_->setHidden(true);
}

void KLDialInPadWindowController::setMyUserId(uint32_t userId)
{
    IRnxUser* user = userId ? KLUserHelper::getRnxUserById(int(userId)) : nullptr;
    // Only a user who can be found and is an H.323 room system becomes the target; otherwise the
    // previous target and digits stay.
    if (!user || user->IsH323User() == 0)
        return;
    window();
    userId_ = userId;
    resetUserNameById(userId);
    // Digits typed for the previous target do not belong to the new one.
    if (!inputTextField_->stringValue().empty())
        inputTextField_->setStringValue(std::string());
}

void KLDialInPadWindowController::resetUserNameById(uint32_t userId)
{
    window();
    const std::string name = KLUserHelper::getUserNameById(int(userId));
    auto paragraph = ns::ParagraphStyle::defaultStyle();
    paragraph->alignment = ns::TextAlignment::Center;
    // The paragraph style makes a long name lose its end, whereas the field's own setting cuts at
    // the head.
    paragraph->lineBreakMode = ns::LineBreakMode::TruncatingTail;
    const ns::Dict nameAttributes{{ns::FontAttributeName, ns::Value(ns::Font::boldSystemFont(22))},
                                  {ns::ForegroundColorAttributeName, ns::Value(dialPadInk())},
                                  {ns::ParagraphStyleAttributeName, ns::Value(paragraph)}};
    const ns::Dict statusAttributes{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(14))},
                                    {ns::ForegroundColorAttributeName, ns::Value(dialPadColor(44, 134, 78))},
                                    {ns::ParagraphStyleAttributeName, ns::Value(paragraph)}};
    const std::string status = KXBundleHelper::localizedString(kConnectedKey);
    auto shown = ns::AttributedString::create(name + "\n", nameAttributes);
    // The name is also built alone, because its width has to be measured without the status line.
    auto nameOnly = ns::AttributedString::create(name, nameAttributes);
    auto statusText = ns::AttributedString::create(status, statusAttributes);
    shown->append(*statusText);
    nameField_->setAttributedStringValue(shown);
    // A tooltip is needed only when a line is cut: a name 300 wide exceeds the field's 260 and
    // gets one, while one of exactly 260 does not. An empty string clears the tooltip left by an
    // earlier name.
    const bool wide = nameOnly->size().width > kDialPadNameWidth || statusText->size().width > kDialPadNameWidth;
    nameField_->setToolTip(wide ? name + status : std::string());
    titleField_->setStringValue(name);
    // Measured in the title field's own font of 11, against that field's width of 200.
    auto small = ns::AttributedString::create(name, ns::Dict{{ns::FontAttributeName, ns::Value(ns::Font::systemFont(11))}});
    titleField_->setToolTip(small->size().width > kDialPadTitleWidth ? name : std::string());
}

void KLDialInPadWindowController::onClickNumberButton(ns::Object* sender)
{
    auto* button = dynamic_cast<KLButton*>(sender);
    IRnxAudioAPI* audio = KLConfHelper::getAudioApi();
    if (!button || !audio || userId_ == 0)
        return;
    const std::string title = button->title();
    // The tone needs the plain "*", while the input line below gets the title as shown on the
    // button.
    const std::string digit = title == kStar ? "*" : title;
    audio->SendDTMF(userId_, Rnx::CStringT<char>(digit));
    addNumberToInput(title);
}

void KLDialInPadWindowController::addNumberToInput(const std::string& text)
{
    window();
    const std::string digits = inputTextField_->stringValue() + text;
    inputTextField_->setStringValue(digits);
    // The first digit switches the panel from the name view to the input line and small title; it
    // stays that way until resetDialNameWithId picks another user.
    const bool typed = !digits.empty();
    inputTextField_->setHidden(!typed);
    titleField_->setHidden(!typed);
    nameField_->setHidden(typed);
}

void KLDialInPadWindowController::userLeft(uint32_t userId)
{
    if (userId == 0 || userId_ == 0 || !KXConfHelper::sharedConfHelper()->isSameUser(int(userId), int(userId_)))
        return;
    // Cleared before closing, so no further click can send a tone to the user who left.
    userId_ = 0;
    // Asks about window_ instead of calling window(), which would build a keypad only to close it.
    if (isWindowVisible())
        window_->close();
}

void KLDialInPadWindowController::showWindow()
{
    auto protect = ns::protect(this);
    dialPadResetKeypadTitles(true);
    ns::Window* shown = window();
    // Centred only when it was hidden, so a keypad the user has dragged aside does not jump back
    // when shown again.
    if (!shown->isVisible())
        shown->center();
    shown->makeKeyAndOrderFront();
}

void KLDialInPadWindowController::windowWillClose(ns::Window*)
{
    // Holds the controller while the outside calls run, in case one of them drops the last
    // reference to it.
    auto protect = ns::protect(this);
    dialPadResetKeypadTitles(false);
}

void KLDialInPadWindowController::cleanUp()
{
    auto protect = ns::protect(this);
    // Closed while the delegate is still set, so that windowWillClose can switch the keypad items
    // back.
    if (isWindowVisible())
        window_->close();
    // Each field is moved out of its member before it leaves the window, so the members are
    // already empty during removal.
    for (ns::Ref<ns::TextField>* field : {&inputTextField_, &nameField_, &titleField_}) {
        if (auto held = std::move(*field))
            held->removeFromSuperview();
    }
    // The member is emptied first and the delegate cut last; the window goes away here unless
    // someone else still holds it.
    if (auto window = std::move(window_))
        window->setDelegate(nullptr);
}
