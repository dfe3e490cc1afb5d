/*
 * Builds the meeting toolbar from a table of button rows and answers where its buttons are, which
 * of them are visible and whether one of its menus is open. Initialization sets the view's
 * geometry, registers the actions and then creates the buttons, which are afterwards found by tag
 * among the subviews instead of through members. A button may be absent or hidden, so lookups have
 * to allow for null. buttonState_ keeps one bit per wanted button beside the actual hidden flag,
 * and the two are set together. cleanUp detaches timer, observer, buttons and menus before the
 * base class finishes.
 */
#include "toolbar/KXConfToolbarView.h"

#include "breakout/KLBreakoutSessionMgr.h"
#include "controls/KLMenu.h"
#include "frame/entry/KXConfImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "toolbar/KLToolbarRecordButton.h"

#include "KCommonUI/KLHotkeyCombo.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Gradient.h"
#include "ns/Image.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/Timer.h"
#include "ns/Window.h"

#include <array>

namespace {

using Tag = KXConfToolbarView::Tag;

// Selects the class initButtons creates: KLButton, KLToolbarButton or KLToolbarRecordButton. The
// rows for More, Participants and Q&A must stay Toolbar, because their buttons are later cast to
// KLToolbarButton without a check.
enum class ButtonKind { Plain, Toolbar, Record };

// One row of the button table, in creation order.
struct ButtonRow {
    Tag tag;
    ButtonKind kind;
    const char* titleKey;  // null: no title
    // Null for a button without an image, in which case no image is set.
    const char* normalImage;
    // Null leaves the press image unset, except for the interpretation button, whose press image
    // is made by tinting the normal one.
    const char* pressImage;
    // The starting width only; the height comes from the toolbar's bounds, and the audio settings
    // button is fitted to its title afterwards.
    double width;
};

// The strings are lookup keys for localized titles and image names, not text to display. A new row
// also needs a look at autoresizingOf and at the switch in initButtons, where a tag without its
// own case gets the defaults.
constexpr std::array kButtonTable = {
    ButtonRow{Tag::kTagAudioSetting, ButtonKind::Plain, "LN_Audio_Settings_15291", nullptr, nullptr, 130},
    ButtonRow{Tag::kTagAudio, ButtonKind::Toolbar, "Audio", "toolbar_mute_voip_normal", "toolbar_mute_voip_press", 35},
    ButtonRow{Tag::kTagAudioMenu, ButtonKind::Plain, nullptr, "toolbar_uparrow_normal", "toolbar_uparrow_press", 20},
    ButtonRow{Tag::kTagVideo, ButtonKind::Toolbar, "Start Video", "toolbar_stop_video_normal",
               "toolbar_stop_video_press", 35},
    ButtonRow{Tag::kTagVideoMenu, ButtonKind::Plain, nullptr, "toolbar_uparrow_normal", "toolbar_uparrow_press", 20},
    ButtonRow{Tag::kTagInvite, ButtonKind::Toolbar, "Invite", "toolbar_invite_normal", "toolbar_invite_press", 70},
    ButtonRow{Tag::kTagParticipants, ButtonKind::Toolbar, "Participants", "toolbar_participant_normal",
               "toolbar_participant_press", 112},
    ButtonRow{Tag::kTagShare, ButtonKind::Toolbar, "LN_Share_21795", "toolbar_share_normal", "toolbar_share_press",
               115},
    ButtonRow{Tag::kTagShareMenu, ButtonKind::Plain, nullptr, "toolbar_uparrow_normal", "toolbar_uparrow_press", 20},
    ButtonRow{Tag::kTagChat, ButtonKind::Toolbar, "Chat", "toolbar_chat_normal", "toolbar_chat_press", 70},
    ButtonRow{Tag::kTagRecord, ButtonKind::Record, "Record", "toolbar_start_recordlocal_normal",
               "toolbar_start_recordlocal_press", 80},
    ButtonRow{Tag::kTagBO, ButtonKind::Toolbar, "Breakout Rooms", "toolbar_bo_normal", "toolbar_bo_press", 80},
    ButtonRow{Tag::kTagQA, ButtonKind::Toolbar, "Q&A", "toolbar_qa_normal", "toolbar_qa_press", 78},
    ButtonRow{Tag::kTagPolling, ButtonKind::Toolbar, "Polling", "toolbar_polling_normal", "toolbar_polling_press",
               100},
    ButtonRow{Tag::kTagSupport, ButtonKind::Toolbar, "Support", "toolbar_support_normal", "toolbar_support_press", 60},
    ButtonRow{Tag::kTagInterpretation, ButtonKind::Toolbar, "LN_Interpretation_InterpretationTitle_73504",
               "toolbar_interpretation", nullptr, 80},
    ButtonRow{Tag::kTagMore, ButtonKind::Toolbar, "More", "toolbar_more_normal", "toolbar_more_press", 78},
    ButtonRow{Tag::kTagHand, ButtonKind::Toolbar, "Raise Hand", "toolbar_hand_normal", "toolbar_hand_press", 80},
    ButtonRow{Tag::kTagCC, ButtonKind::Toolbar, "Closed Caption", "toolbar_cc_normal", "toolbar_cc_press", 80},
    ButtonRow{Tag::kTagCCMenu, ButtonKind::Plain, nullptr, "toolbar_uparrow_normal", "toolbar_uparrow_press", 20},
    ButtonRow{Tag::kTagLeave, ButtonKind::Toolbar, "End Meeting", "toolbar_leave_normal", "toolbar_leave_press", 65},
};

// The named family at that size; the system font when it is missing.
ns::Ref<ns::Font> toolbarFont(const char* family, double size)
{
    auto font = ns::Font::named(family, size);
    // A font lookup can hand back a substitute instead of null, so both cases are checked before
    // the named family is accepted.
    return font && !font->didFallBack() ? font : ns::Font::systemFont(size);
}

// The narrow arrow buttons that open a menu beside a main button. They have no title, so
// initButtons gives them an image-only look and an accessibility label of their own.
bool isArrow(Tag tag)
{
    return tag == Tag::kTagAudioMenu || tag == Tag::kTagVideoMenu || tag == Tag::kTagShareMenu ||
           tag == Tag::kTagCCMenu;
}

const char* arrowDescriptionKey(Tag tag)
{
    switch (tag) {
    case Tag::kTagAudioMenu:
        return "Audio sub menu";
    case Tag::kTagVideoMenu:
        return "Video sub menu";
    case Tag::kTagShareMenu:
        return "Multiple Share sub menu";
    // Reached for the caption arrow, the one isArrow tag without a case here. A further arrow tag
    // needs its own case, or it would be announced as the caption menu.
    default:
        return "Close caption sub menu";
    }
}

unsigned autoresizingOf(Tag tag)
{
    using namespace ns::AutoresizingMask;
    // A flexible right margin (MaxXMargin) keeps a button at the left end when the toolbar widens,
    // and a flexible left margin (MinXMargin) keeps it at the right end. If the bar grows by 100,
    // the audio button stays where it is, Leave moves by 100, and buttons with both margins
    // flexible share the growth between their two sides.
    switch (tag) {
    case Tag::kTagAudioSetting:
        return MaxXMargin | HeightSizable;
    case Tag::kTagHand:
        return HeightSizable;
    case Tag::kTagAudio:
    case Tag::kTagAudioMenu:
    case Tag::kTagVideo:
    case Tag::kTagVideoMenu:
    case Tag::kTagShareMenu:
    case Tag::kTagCCMenu:
        return MaxXMargin;
    case Tag::kTagMore:
    case Tag::kTagLeave:
        return MinXMargin;
    default:
        return MinXMargin | MaxXMargin;
    }
}

} // namespace

KXConfToolbarView::KXConfToolbarView(ns::Rect frame) : KXConfView(frame)
{
}

KXConfToolbarView::~KXConfToolbarView()
{
    // cleanUp resets the timer, so this matters for a view that is destroyed without that call.
    if (audioTimer_)
        audioTimer_->invalidate();
}

void KXConfToolbarView::initWithController(KXViewController* controller, ns::Rect frame)
{
    // Calls the one-argument overload, not this method again.
    initWithController(controller);
    setFrame(frame);
    setAutoresizesSubviews(true);
    setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MinYMargin);
    // The wanted bits are cleared and the actions registered before initButtons, which connects
    // each button to its action as it is created.
    buttonState_ = 0;
    registerButtonActions();
    initButtons();
    // Registered with this view as the observer, the same key cleanUp uses to remove it. The
    // callback captures a plain this and does not keep the view alive.
    ns::NotificationCenter::defaultCenter().addObserver(
        this, kKLHotkeyValueDidChanged, nullptr,
        [this](const ns::Notification& note) { hotkeyValueDidChanged(note.userInfo()); });
}

void KXConfToolbarView::initButtons()
{
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    const bool modern = helper->getSystemVersion() >= 10;
    const char* family = modern ? "helvetica neue" : "lucida grande";
    const double height = bounds().size.height;
    // The accessibility providers below are stored in buttons that this view owns. A strong
    // reference in them would form a cycle and keep the view from being freed.
    const ns::Weak<KXConfToolbarView> weakToolbar = std::static_pointer_cast<KXConfToolbarView>(self());
    for (const ButtonRow& row : kButtonTable) {
        // A meeting without chat or recording never has those buttons.
        if (row.tag == Tag::kTagChat && helper->isChatOff())
            continue;
        // A skipped row leaves no subview, so buttonWithTag returns null for that tag for as long
        // as this toolbar exists.
        if (row.tag == Tag::kTagRecord && helper->isRecordDisabled())
            continue;
        ns::Ref<KLButton> button;
        switch (row.kind) {
        case ButtonKind::Plain:
            button = ns::make<KLButton>(ns::Rect(0, 0, row.width, height));
            break;
        case ButtonKind::Toolbar:
            button = ns::make<KLToolbarButton>(ns::Rect(0, 0, row.width, height));
            break;
        case ButtonKind::Record:
            button = ns::make<KLToolbarRecordButton>(ns::Rect(0, 0, row.width, height));
            break;
        }
        button->setTag(row.tag);
        if (row.tag == Tag::kTagInterpretation) {
            button->setTitle(KXBundleHelper::localizedString(row.titleKey));
            auto image = KXConfImageHelper::getConfImage(row.normalImage);
            button->setImage(image);
            // There is no separate press image for this button, so a grey tint of the normal one
            // is used. If the image cannot be loaded, the press image is null as well.
            button->setPressImage(image ? image->tinted(ns::Color::fromHex(0x999999)) : nullptr);
        } else {
            // Keys that are null in the table are passed over, which leaves the button's own
            // defaults in place.
            if (row.titleKey)
                button->setTitle(KXBundleHelper::localizedString(row.titleKey));
            if (row.normalImage)
                button->setImage(KXConfImageHelper::getConfImage(row.normalImage));
            if (row.pressImage)
                button->setPressImage(KXConfImageHelper::getConfImage(row.pressImage));
        }
        button->setFont(toolbarFont(family, 12));
        button->setTitleColor(ns::Color::calibratedWhite(220.0 / 255));
        button->setPressTitleColor(ns::Color::calibratedWhite(145.0 / 255));
        button->setHoverBackgroundColor(ns::Color::calibratedWhite(1.0, 0.15));
        button->setPressBackgoundColor(ns::Color::calibratedWhite(1.0, 0.15));
        button->setImagePosition(ns::CellImagePosition::ImageAbove);
        button->setAutoresizingMask(autoresizingOf(row.tag));
        // Must follow the shared settings above, because ImageOnly replaces the ImageAbove
        // position that every button has just been given.
        if (isArrow(row.tag)) {
            button->setImagePosition(ns::CellImagePosition::ImageOnly);
            button->setTitleMargins(3, 3);
            button->setVerticalAdjust(-4);
            button->setDropDown(true);
            // An arrow has no title a screen reader could speak, so the label has to say which
            // menu it opens.
            button->setAccessibilityLabel(KXBundleHelper::localizedString(arrowDescriptionKey(row.tag)));
            button->setAccessibilityRoleDescription("");
        }
        // Exceptions for single buttons come last so that they override the shared font, colours
        // and image position. Moved further up, they would be overwritten.
        switch (row.tag) {
        case Tag::kTagAudioSetting:
            button->setImagePosition(ns::CellImagePosition::NoImage);
            button->setFont(toolbarFont("Helvetica Neue", 14));
            button->setTitleMargins(18, 18);
            button->setVerticalAdjust(-2);
            button->setHidden(true);
            button->setDisableTitleColor(ns::Color::gray());
            // Has to come after the title, font and margins are set, since the fitted width
            // depends on them. It replaces the 130 from the table.
            button->widthToFit();
            break;
        case Tag::kTagAudio:
            button->setDisableTitleColor(ns::Color::gray());
            break;
        case Tag::kTagLeave:
            button->setImagePosition(ns::CellImagePosition::NoImage);
            button->setFont(toolbarFont(family, 13));
            button->setTitleColor(ns::Color::fromHex(0xFF4242));
            button->setPressTitleColor(ns::Color::calibratedRGB(200.0 / 255, 25.0 / 255, 25.0 / 255));
            button->setHorizontalAdjust(2);
            break;
        case Tag::kTagMore:
            button->setAccessibilityRoleDescription(KXBundleHelper::localizedString("LN_Accessibility_Menu_Item_58425"));
            // The cast relies on the Toolbar kind in this button's table row.
            static_cast<KLToolbarButton*>(button.get())->setAccessibilityDescriptionProvider([] {
                return KXBundleHelper::localizedString("LN_Accessibility_More_Meeting_Controls_58425");
            });
            break;
        case Tag::kTagParticipants:
            // The text is built when the provider is called, not now, so it can follow the state
            // of the meeting. Once the view is gone the provider returns an empty string.
            static_cast<KLToolbarButton*>(button.get())->setAccessibilityDescriptionProvider(
                [weak = weakToolbar] {
                    auto view = weak.lock();
                    return view ? view->participantsAccessibility() : std::string();
                });
            break;
        case Tag::kTagQA:
            static_cast<KLToolbarButton*>(button.get())->setAccessibilityDescriptionProvider(
                [weak = weakToolbar] {
                    auto view = weak.lock();
                    return view ? view->qaAccessibility() : std::string();
                });
            break;
        default:
            break;
        }
        connectButtonAction(button.get());
        addSubview(button);
    }
    // The updates run only after the loop, when the buttons they adjust exist, and relayoutUI
    // comes last so that it works from the updated buttons.
    updateShareButton();
    updateInviteButton();
    updateQAButton();
    updateChatButton();
    updateBOButton();
    relayoutUI();
}

KLButton* KXConfToolbarView::buttonWithTag(int tag) const
{
    // viewWithTag is not const, hence the const_cast; nothing is modified here. The result is null
    // both for an unknown tag and for a subview that is not a KLButton.
    return dynamic_cast<KLButton*>(const_cast<KXConfToolbarView*>(this)->viewWithTag(tag));
}

// Only records the wish; showing or hiding the button is up to the caller. If a tag's bit is 4 and
// buttonState_ is 9, wanting it gives 13 and no longer wanting it gives 9 again, with the other
// bits untouched.
void KXConfToolbarView::setWanted(int tag, bool wanted)
{
    if (wanted)
        buttonState_ |= bitOfTag(tag);
    else
        buttonState_ &= ~bitOfTag(tag);
}

ns::Rect KXConfToolbarView::buttonFrameWithTag(int tag) const
{
    KLButton* button = buttonWithTag(tag);
    // A button that was never created is treated like a hidden one, so the chat tag in a meeting
    // without chat also leads to More.
    if (!button || button->isHidden()) {
        KLButton* more = buttonWithTag(kTagMore);
        button = more && !more->isHidden() ? more : nullptr;
    }
    // A hidden button's tip or menu points at More; with More hidden too,
    // at nothing.
    if (!button || !window())
        return {};
    // The frame is in toolbar coordinates. Converting to a null view gives window coordinates,
    // which the window then turns into screen coordinates.
    return window()->convertRectToScreen(convertRectToView(button->frame(), nullptr));
}

ns::View* KXConfToolbarView::hitTest(ns::Point pointInSuperview)
{
    ns::View* hit = KXConfView::hitTest(pointInSuperview);
    KLButton* leave = buttonWithTag(kTagLeave);
    // Only hits on the visible Leave button are examined further. If Leave does not exist, a
    // non-null hit differs from it and returns here, so leave is not dereferenced.
    if (!hit || hit != leave || leave->isHidden())
        return hit;
    // The incoming point is in the superview's coordinates and has to be converted before it can
    // be compared with the button's bounds.
    const ns::Point p = leave->convertPointFromView(pointInSuperview, superview());
    const ns::Rect b = leave->bounds();
    const double maxX = b.origin.x + b.size.width;
    const double maxY = b.origin.y + b.size.height;
    // The button's far edges and corner belong to the toolbar, so a click
    // at the window's corner does not leave the meeting.
    const bool nearRight = p.x >= maxX - 4;
    const bool nearBottom = p.y >= maxY - 4;
    // With Leave 65 wide and 50 high, the point (54, 39) lies in the corner, as 54 >= 53 and 39 >=
    // 38, and goes to the toolbar. The point (54, 20) is in neither strip nor the corner and still
    // reaches the button.
    const bool inCorner = p.x >= maxX - 12 && p.y >= maxY - 12;
    // Returning this view instead of null keeps the click in the toolbar, so it does not fall
    // through to a view behind it.
    return nearRight || nearBottom || inCorner ? this : hit;
}

// True for the meeting host and also for a breakout host, the latter only while in a breakout
// session. A missing manager counts as not being host.
bool KXConfToolbarView::isHost() const
{
    if (KXConfHelper::sharedConfHelper()->amIHost())
        return true;
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    KLBreakoutSessionMgr* bo = registry ? registry->BOMgr() : nullptr;
    return bo && bo->isBOHost() && bo->isBOSession();
}

bool KXConfToolbarView::isCloseCaptionBtnVisible() const
{
    KLButton* cc = buttonWithTag(kTagCC);
    return cc && !cc->isHidden();
}

// Changes the hidden flag and the wanted bit together so that they agree; hideAudioMenuButton is
// the reverse. Without the arrow button neither is touched.
void KXConfToolbarView::showAudioMenuButton()
{
    KLButton* arrow = buttonWithTag(kTagAudioMenu);
    if (!arrow)
        return;
    arrow->setHidden(false);
    setWanted(kTagAudioMenu, true);
}

void KXConfToolbarView::hideAudioMenuButton()
{
    KLButton* arrow = buttonWithTag(kTagAudioMenu);
    if (!arrow)
        return;
    arrow->setHidden(true);
    setWanted(kTagAudioMenu, false);
}

void KXConfToolbarView::drawRect(ns::Rect)
{
    // With blur available nothing is painted, as an opaque fill would cover it.
    if (canShowBlur())
        return;
    auto gradient = ns::Gradient::create({ns::Color::srgb(0.149, 0.157, 0.165), ns::Color::srgb(0.110, 0.118, 0.125)},
                                         {0.0, 1.0});
    if (!gradient) {
        // Without a gradient the bar is filled with its darker end colour, the one that otherwise
        // appears at the bottom.
        ns::Color::srgb(0.110, 0.118, 0.125)->setFill();
        ns::BezierPath::fillRect(bounds());
        return;
    }
    // 90 degrees in flipped coordinates runs from the top edge down.
    gradient->drawInRect(bounds(), 90);
}

void KXConfToolbarView::setSharingStatus(bool sharing, bool paused)
{
    (void)sharing;
    (void)paused;
}

// --- Menus -----------------------------------------------------------------------------------

bool KXConfToolbarView::isMenuShowing() const
{
    // Loops over addresses so that the menu references are not copied, and a menu that is not set
    // is skipped. A new menu member has to be added to this list, or the toolbar would report no
    // open menu while it is showing.
    for (const auto* menu : {&moreMenu_, &videoOptionMenu_, &audioOptionMenu_, &recordMenu_, &supportMenu_,
                             &shareMenu_, &interpretationMenu_, &liveTranscriptMenu_}) {
        if (*menu && (*menu)->isShowing())
            return true;
    }
    return false;
}

void KXConfToolbarView::cleanUp()
{
    // Keeps the view alive to the end, since detaching observers, handlers and menus may release
    // the last outside reference to it.
    auto protect = ns::protect(this);
    ns::cancelPerforms(this);
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (audioTimer_) {
        // Not stopAudioTimer: the view is going, nothing is refreshed.
        audioTimer_->invalidate();
        audioTimer_.reset();
    }
    setHidden(true);
    buttonState_ = 0;
    // Works on a copy of the subview list, so the loop stays valid if the list changes on the way.
    // Target, action and handler are all cleared, so a late click on a button no longer calls into
    // this view.
    for (const auto& sub : std::vector<ns::Ref<ns::View>>(subviews())) {
        if (auto* button = dynamic_cast<KLButton*>(sub.get())) {
            button->setTarget(nullptr);
            button->setAction({});
            button->setActionHandler({});
        }
    }
    closeMenu();
    // The base class goes last, after this class has let go of its own timer, observer, buttons
    // and menus.
    KXConfView::cleanUp();
}
