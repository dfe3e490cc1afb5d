/*
 * Runs the button bar of the emoji picker: three page buttons, an Edit button with a menu, and an
 * edit mode with Cancel and Delete. Clicks go through buttonClicked to setBtnSelectedWithTag,
 * which changes the page or mode and, unless it opens the menu or leaves edit mode, passes the tag
 * to the window's controller. Buttons are not kept in members but found among the subviews by tag.
 * The mode, the two offer flags and the current page's tag are the shared state from which
 * updateEditMode derives what is visible. Bars come from create, which adds the buttons; cleanUp
 * takes them out again.
 */
#include "chats/KLChatEmojiToolbarView.h"

#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLEmojiBtn.h"
#include "chats/KLSkinToneButton.h"

#include "KCommonUI/KLBOLeftIconButton.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLGradientButton.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Application.h"
#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Gradient.h"
#include "ns/Image.h"
#include "ns/MenuItem.h"

#include <array>

// Named, not anonymous: the sources of the module are built together.
namespace emoji_bar {

// Action names set beside the handlers; the handlers installed by targetButton and targetMenuItem
// call the bar's methods directly.
constexpr const char* kButtonAction = "buttonClicked:";
constexpr const char* kMenuAction = "onSettingMenuClicked:";
// cleanUp walks every tag from the first to the last, so the tag of a new button must lie between
// them or that button is left behind.
constexpr int kFirstTag = KLChatEmojiToolbarView::kCommonEmojiTag;
constexpr int kLastTag = KLChatEmojiToolbarView::kDeleteSelectedTag;

// Rows of the bar, flipped.
constexpr double kPageButtonX = 15;
constexpr double kPageButtonY = 6;
constexpr double kEditRightInset = 5;
constexpr double kEditTitleRightMargin = 8;
constexpr double kEditIconLeftMargin = 3;
constexpr double kEditIconRightMargin = 8;
constexpr double kCancelX = 16;
constexpr double kCancelHeight = 16;
constexpr double kCancelExtraWidth = 5;
constexpr double kDeleteY = 9;
constexpr double kDeleteHeight = 22;
// Used on both sides of the Delete title, and also as the paragraph indent when
// updateDeleteBtnText draws it.
constexpr double kDeleteTitleMargin = 8;
constexpr double kDeleteRightInset = 12;
// In a bar whose right edge is at 400, the skin-tone control starts at 400 - 155 - 10 = 235 and
// ends at 390. That is the area the Edit button uses too, so only one of them may show at a time.
constexpr double kSkinToneWidth = 155;
constexpr double kSkinToneHeight = 30;
constexpr double kSkinToneRightInset = 10;
constexpr double kSkinToneY = 4;
// The edit menu opens this far below the Edit button's corner.
constexpr double kMenuDrop = 7;

// Takes components from 0 to 255 and scales them to 0 to 1; the colour is always opaque.
ns::Ref<ns::Color> rgb255(double r, double g, double b)
{
    return ns::Color::deviceRGB(r / 255, g / 255, b / 255, 1);
}

ns::Ref<ns::Color> selectedPageBackground() { return rgb255(232, 232, 239); }

std::string localized(const char* key) { return KXBundleHelper::localizedString(key); }

ns::Ref<ns::Image> imageNamed(const char* name) { return KXBundleHelper::getImageByName(name); }

// Null while the bar is in no window or in one of another class. The senders then do nothing,
// which is what happens when initButtons selects the first page before the bar has been added to a
// window.
KLChatEmojiWindowController* controllerOf(const ns::View& view)
{
    auto* window = dynamic_cast<KLChatEmojiListWindow*>(view.window());
    return window ? window->controller() : nullptr;
}

} // namespace emoji_bar


KLChatEmojiToolbarView::KLChatEmojiToolbarView(ns::Rect frame) : ns::View(frame) {}

// The menu and the buttons may be held elsewhere and outlive the bar, so each is detached from it
// here. The delegate goes before tracking is cancelled, so the closing menu does not call back
// into a bar under destruction.
KLChatEmojiToolbarView::~KLChatEmojiToolbarView()
{
    if (settingMenu_) {
        settingMenu_->setDelegate(nullptr);
        settingMenu_->cancelTracking();
    }
    if (skinToneBtn_)
        skinToneBtn_->cleanUp();
    for (const ns::Ref<ns::View>& child : subviews())
        if (auto* button = dynamic_cast<KLButton*>(child.get())) {
            button->setActionHandler(nullptr);
            button->cleanup();
        }
}

// The constructor only passes the frame on. Without initButtons the bar has no children, and
// buttonWithTag finds nothing.
ns::Ref<KLChatEmojiToolbarView> KLChatEmojiToolbarView::create(ns::Rect frame)
{
    auto bar = ns::make<KLChatEmojiToolbarView>(frame);
    bar->initButtons();
    return bar;
}

double KLChatEmojiToolbarView::rightEdge() const
{
    const ns::Rect b = bounds();
    return b.origin.x + b.size.width;
}

// Returns the first subview with both the tag and the button class; a view of another class with
// the same tag is passed over. The result is null before the button is made and after cleanUp, so
// callers test it.
KLButton* KLChatEmojiToolbarView::buttonWithTag(int tag) const
{
    for (const ns::Ref<ns::View>& child : subviews())
        if (child->tag() == tag)
            if (auto* button = dynamic_cast<KLButton*>(child.get()))
                return button;
    return nullptr;
}

void KLChatEmojiToolbarView::targetButton(KLButton& button)
{
    button.setTarget(this);
    button.setAction(emoji_bar::kButtonAction);
    // The bar holds its buttons as subviews, so a strong reference in the handler would close a
    // cycle and keep both alive. Once the bar is gone, a click does nothing.
    const ns::Weak<KLChatEmojiToolbarView> weak = ns::weakRef(this);
    button.setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->buttonClicked(sender);
    });
}

// Each button is made only if its tag is not found yet, so a second call adds no duplicates but
// does go back to the common page and leave edit mode. The order from left to right is common,
// giphy, saved.
void KLChatEmojiToolbarView::initButtons()
{
    currentBtnTag_ = kCommonEmojiTag;
    double x = emoji_bar::kPageButtonX;
    if (!buttonWithTag(kCommonEmojiTag))
        makePageButton(kCommonEmojiTag, x, kBuiltinNormalImage, kBuiltinPressImage, nullptr, kCommonEmojisTip);
    // Moves on even when the button already exists, so each page has its own start position.
    // updateBtnPostion may later pull the saved button closer.
    x += kPageButtonStep;
    if (!buttonWithTag(kGiphyTag))
        makePageButton(kGiphyTag, x, kGiphyNormalImage, kGiphyHoverImage, kGiphyPressImage, kGiphyTip);
    x += kPageButtonStep;
    if (!buttonWithTag(kSavedEmojiTag))
        makePageButton(kSavedEmojiTag, x, kSavedNormalImage, kSavedPressImage, nullptr, kSavedEmojisTip);
    if (!buttonWithTag(kEditTag))
        makeEditButton();
    if (!buttonWithTag(kCancelTag))
        makeCancelButton();
    if (!buttonWithTag(kDeleteSelectedTag))
        makeDeleteButton();
    // Kept in a member, not looked up by tag; where skin tones are not supported it stays null,
    // and its users check for that.
    if (!skinToneBtn_ && KLSkinToneButton::isSupportSkinTone()) {
        skinToneBtn_ = KLSkinToneButton::create(ns::Rect(rightEdge() - emoji_bar::kSkinToneWidth - emoji_bar::kSkinToneRightInset,
                                                         emoji_bar::kSkinToneY, emoji_bar::kSkinToneWidth, emoji_bar::kSkinToneHeight));
        addSubview(skinToneBtn_);
    }
    // Must come last: the buttons are made hidden, and this shows the right ones and selects the
    // common page. That selection needs the three page buttons and Edit to exist.
    updateEditMode(false);
}

// The common and saved pages pass their press image as the hover image and null for the press
// image; only the giphy page has one of each.
void KLChatEmojiToolbarView::makePageButton(int tag, double x, const char* image, const char* hoverImage,
                                            const char* pressImage, const char* toolTip)
{
    auto button = ns::make<KLEmojiBtn>(ns::Rect(x, emoji_bar::kPageButtonY, kPageButtonWidth, kPageButtonHeight));
    button->setTag(tag);
    // Hidden until updateEditMode has checked the offers, so a page that is not offered never
    // flashes up.
    button->setHidden(true);
    button->setBordered(false);
    button->setBorder(nullptr, 0);
    button->setCornerRadius(3);
    button->setButtonStyle(1);
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    button->setBackgroundColor(ns::Color::white());
    button->setImage(emoji_bar::imageNamed(image));
    button->setHoverImage(emoji_bar::imageNamed(hoverImage));
    if (pressImage)
        button->setPressImage(emoji_bar::imageNamed(pressImage));
    button->setToolTip(emoji_bar::localized(toolTip));
    // An image-only button is known to the screen reader by what its tool tip says.
    button->setAccessibilityLabel(emoji_bar::localized(toolTip));
    targetButton(*button);
    addSubview(button);
}

// Starts with no width, because the width depends on the title, font and icon set below.
void KLChatEmojiToolbarView::makeEditButton()
{
    auto button = ns::make<KLBOLeftIconButton>(ns::Rect(0, emoji_bar::kPageButtonY, 0, kPageButtonHeight));
    button->setTag(kEditTag);
    button->setHidden(true);
    button->setBordered(false);
    button->setTitle(emoji_bar::localized(kEditTitle));
    button->setFont(ns::Font::systemFont(11));
    button->setImage(nullptr);
    button->setIconType(KLBOLeftIconButton::kIconTypeDropArrow);
    button->setDownState(true);
    button->setFlippedToRight(true);
    button->setTitleRightMargin(emoji_bar::kEditTitleRightMargin);
    button->setIconLeftMargin(emoji_bar::kEditIconLeftMargin);
    button->setIconRightMargin(emoji_bar::kEditIconRightMargin);
    const ns::Ref<ns::Color> title = emoji_bar::rgb255(127, 127, 147);
    const ns::Ref<ns::Color> active = emoji_bar::rgb255(87, 87, 107);
    button->setTitleColor(title);
    button->setHoverTitleColor(active);
    button->setPressTitleColor(active);
    // The arrow follows the title's colours.
    button->setIconColor(title);
    button->setHoverIconColor(active);
    button->setPressIconColor(active);
    button->setBackgroundColor(ns::Color::white());
    button->setPressBackgoundColor(emoji_bar::rgb255(238, 238, 238));
    button->setCornerRadius(3);
    button->setBorder(nullptr, 0);
    // The sum of title, margins and icon, measured once those are set. A title 24 wide with an
    // icon 7 wide gives 24 + 8 + 3 + 7 + 8 = 50; with the bar's right edge at 400, the button
    // starts at 400 - 5 - 50 = 345.
    const double width = button->getTitleStringWidth() + emoji_bar::kEditTitleRightMargin + emoji_bar::kEditIconLeftMargin +
                         button->iconWidth() + emoji_bar::kEditIconRightMargin;
    button->setFrame(ns::Rect(rightEdge() - emoji_bar::kEditRightInset - width, emoji_bar::kPageButtonY, width, kPageButtonHeight));
    targetButton(*button);
    addSubview(button);
}

void KLChatEmojiToolbarView::makeCancelButton()
{
    auto button = ns::make<KLEmojiBtn>(ns::Rect(emoji_bar::kCancelX, 0, 0, emoji_bar::kCancelHeight));
    button->setTag(kCancelTag);
    button->setHidden(true);
    button->setBordered(false);
    button->setTitle(emoji_bar::localized(kCancelTitle));
    const ns::Ref<ns::Color> grey = ns::Color::white(0.2);
    button->setTitleColor(grey);
    button->setHoverTitleColor(grey);
    button->setPressTitleColor(grey);
    // Fits the width to the localized title first and then adds 5. The height is set again below,
    // where the button is centred: in a bar 40 high it starts at (40 - 16) / 2 = 12.
    button->widthToFit();
    const double width = button->frame().size.width + emoji_bar::kCancelExtraWidth;
    const double y = (bounds().size.height - emoji_bar::kCancelHeight) / 2;
    button->setFrame(ns::Rect(emoji_bar::kCancelX, y, width, emoji_bar::kCancelHeight));
    targetButton(*button);
    addSubview(button);
}

void KLChatEmojiToolbarView::makeDeleteButton()
{
    auto button = ns::make<KLGradientButton>(ns::Rect(0, emoji_bar::kDeleteY, 0, emoji_bar::kDeleteHeight));
    button->setTag(kDeleteSelectedTag);
    button->setHidden(true);
    button->setBordered(false);
    button->setTitle(emoji_bar::localized(kDeleteSelectedTitle));
    button->setFont(ns::Font::systemFont(12));
    button->setAlignment(ns::TextAlignment::Left);
    button->setTitleMargins(emoji_bar::kDeleteTitleMargin, emoji_bar::kDeleteTitleMargin);
    button->setTitleColor(ns::Color::white());
    button->setDisableTitleColor(kl_color::klBlue());
    button->setGradientAngle(90);
    button->setNormalGradient(ns::Gradient::create(emoji_bar::rgb255(45, 155, 255), emoji_bar::rgb255(45, 140, 255)));
    // The same colour at both ends makes the disabled button look flat.
    const ns::Ref<ns::Color> off = emoji_bar::rgb255(232, 232, 239);
    button->setDisabledGradient(ns::Gradient::create(off, off));
    button->setCornerRadius(3);
    targetButton(*button);
    addSubview(button);
    // Has to follow addSubview, as it finds the button by tag among the subviews. It gives the
    // button its width and position and starts it disabled.
    updateDeleteBtnText(0);
}

// Paints one page button as selected or not. A tag outside the table, or one without a button,
// changes nothing.
void KLChatEmojiToolbarView::showPageButton(int tag, bool selected)
{
    KLButton* button = buttonWithTag(tag);
    if (!button)
        return;
    struct Look {
        int tag;
        const char* normal;
        const char* hover;
        const char* selected;
    };
    // For giphy the press image doubles as the selected image; the other two pages have an image
    // of their own for it.
    static constexpr std::array<Look, 3> kLooks{{
        {kCommonEmojiTag, kBuiltinNormalImage, kBuiltinPressImage, kBuiltinSelectedImage},
        {kSavedEmojiTag, kSavedNormalImage, kSavedPressImage, kSavedSelectedImage},
        {kGiphyTag, kGiphyNormalImage, kGiphyHoverImage, kGiphyPressImage},
    }};
    for (const Look& look : kLooks) {
        if (look.tag != tag)
            continue;
        button->setBackgroundColor(selected ? emoji_bar::selectedPageBackground() : ns::Color::white());
        button->setImage(emoji_bar::imageNamed(selected ? look.selected : look.normal));
        // A selected button gets its selected image for hovering too, so it does not change under
        // the pointer.
        button->setHoverImage(emoji_bar::imageNamed(selected ? look.selected : look.hover));
        button->setNeedsDisplay(true);
    }
}

// Handles clicks as well as selections made by code. Outside edit mode a page tag updates the bar
// and is then sent on, and Edit opens the menu without a message. In edit mode Cancel leaves the
// mode, while Delete changes nothing here and goes straight to the controller.
void KLChatEmojiToolbarView::setBtnSelectedWithTag(unsigned tag)
{
    auto protect = ns::protect(this);
    const int chosen = int(tag);
    KLButton* edit = buttonWithTag(kEditTag);
    if (!isCanEditable_ && buttonWithTag(kCommonEmojiTag) && buttonWithTag(kSavedEmojiTag) &&
        buttonWithTag(kGiphyTag) && edit) {
        if (chosen == kCommonEmojiTag || chosen == kSavedEmojiTag || chosen == kGiphyTag) {
            // All three are repainted, not just the old and new one, so the result does not depend
            // on which page was selected before.
            for (int page : {kCommonEmojiTag, kSavedEmojiTag, kGiphyTag})
                showPageButton(page, page == chosen);
            currentBtnTag_ = chosen;
            // Edit goes with the saved page and the skin-tone control with the common page; on the
            // giphy page neither shows.
            edit->setHidden(chosen != kSavedEmojiTag);
            if (skinToneBtn_)
                skinToneBtn_->setHidden(chosen != kCommonEmojiTag);
        }
        if (chosen == kEditTag) {
            popupEditMenu();
            return;
        }
    }
    if (isCanEditable_ && chosen == kCancelTag) {
        // The tag of Cancel is not sent. updateEditMode selects the current page again through
        // this method, and the controller receives that page's tag.
        updateEditMode(false);
        return;
    }
    sendButtonClickedToController(chosen);
}

void KLChatEmojiToolbarView::buttonClicked(ns::Object* sender)
{
    // A sender that is not a KLButton is ignored.
    if (auto* button = dynamic_cast<KLButton*>(sender))
        setBtnSelectedWithTag(unsigned(button->tag()));
}

void KLChatEmojiToolbarView::updateEditMode(bool editable)
{
    auto protect = ns::protect(this);
    // Set before anything else, because the page selection further down acts only when the bar is
    // not in edit mode.
    isCanEditable_ = editable;
    auto hide = [this](int tag, bool hidden) {
        if (KLButton* button = buttonWithTag(tag))
            button->setHidden(hidden);
    };
    // Every visibility is worked out afresh from the mode and the offers, so calling this twice
    // with the same value gives the same picture. For Edit this is only the first step: the page
    // selection below hides it again unless the saved page is current.
    hide(kCancelTag, !editable);
    hide(kDeleteSelectedTag, !editable);
    hide(kSavedEmojiTag, editable || !isCustomEmojiBtnEnabled_);
    hide(kEditTag, editable || !isCustomEmojiBtnEnabled_);
    hide(kGiphyTag, editable || !isGiphyEmojiBtnEnabled_);
    hide(kCommonEmojiTag, editable);
    // Offers changed during edit mode were only stored: pack for them now,
    // or the saved button would keep the animated one's gap.
    if (!editable)
        updateBtnPostion();
    if (editable) {
        // Entering edit mode starts with nothing selected, so a count left from an earlier round
        // is wiped and Delete is disabled.
        updateDeleteBtnText(0);
    } else {
        // A page no longer offered falls back to the common one.
        const bool fallBack = !isCustomEmojiBtnEnabled_ || (!isGiphyEmojiBtnEnabled_ && currentBtnTag_ == kGiphyTag);
        setBtnSelectedWithTag(unsigned(fallBack ? kCommonEmojiTag : currentBtnTag_));
    }
    setNeedsDisplay(true);
    // Sent on entering and on leaving. On leaving, the controller has by then already received
    // buttonClicked for the selected page; on entering, this is the only message.
    sendEditTypeChangedToController();
}

// Sets title, state, colour and frame together. Zero means the plain title and a disabled button;
// any other count is put into the localized count title.
void KLChatEmojiToolbarView::updateDeleteBtnText(unsigned count)
{
    KLButton* button = buttonWithTag(kDeleteSelectedTag);
    if (!button)
        return;
    if (count > 0) {
        // The state is set before the display colour is read below, since that colour depends on
        // it; in the other order the title would be drawn in the colour of the previous state.
        button->setEnabled(true);
        button->setTitle(ns::str::formatv(emoji_bar::localized(kDeleteSelectedCountTitle), int64_t(count)));
    } else {
        button->setTitle(emoji_bar::localized(kDeleteSelectedTitle));
        button->setEnabled(false);
    }
    // The title as drawn: left aligned after its margin, in the colour of
    // the state (white, or blue while disabled).
    auto paragraph = ns::ParagraphStyle::defaultStyle()->copy();
    paragraph->alignment = ns::TextAlignment::Left;
    paragraph->firstLineHeadIndent = emoji_bar::kDeleteTitleMargin;
    paragraph->headIndent = emoji_bar::kDeleteTitleMargin;
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(button->font());
    attributes[ns::ForegroundColorAttributeName] = ns::Value(button->getDisplayTitleColor());
    attributes[ns::ParagraphStyleAttributeName] = ns::Value(paragraph);
    button->setAttributedTitle(ns::AttributedString::create(button->title(), std::move(attributes)));
    // The right edge stays fixed and the button grows to the left. With the bar's right edge at
    // 400, a title 60 wide gives a width of 8 + 60 + 8 = 76 and a start at 400 - 12 - 76 = 312; a
    // title 74 wide gives 90 and 298.
    ns::Rect frame = button->frame();
    frame.size.width = emoji_bar::kDeleteTitleMargin + button->getTitleStringWidth() + emoji_bar::kDeleteTitleMargin;
    frame.origin.x = rightEdge() - emoji_bar::kDeleteRightInset - frame.size.width;
    button->setFrame(frame);
    button->setNeedsDisplay(true);
}

// Stores which pages are offered and shows or hides their buttons. The common page is always
// offered, so it has no flag. This does not select another page.
void KLChatEmojiToolbarView::setCustomEmojiBtnEnabled(bool savedEnabled, bool giphyEnabled)
{
    if (savedEnabled == isCustomEmojiBtnEnabled_ && giphyEnabled == isGiphyEmojiBtnEnabled_)
        return;
    isCustomEmojiBtnEnabled_ = savedEnabled;
    isGiphyEmojiBtnEnabled_ = giphyEnabled;
    // In edit mode the page buttons are hidden and must stay so; updateEditMode(false) applies the
    // stored flags later.
    if (isCanEditable_)
        return;
    if (KLButton* saved = buttonWithTag(kSavedEmojiTag))
        saved->setHidden(!savedEnabled);
    // Edit belongs to the saved page only: shown elsewhere it would cover
    // the skin-tone control.
    if (KLButton* edit = buttonWithTag(kEditTag))
        edit->setHidden(!savedEnabled || currentBtnTag_ != kSavedEmojiTag);
    if (KLButton* giphy = buttonWithTag(kGiphyTag))
        giphy->setHidden(!giphyEnabled);
    updateBtnPostion();
    setNeedsDisplay(true);
}

// Packs the page buttons from the left with a gap of 1, all the size of the common one. With that
// at 15 and 30 wide, giphy starts at 46 and saved at 77; with giphy hidden, saved moves up to 46.
void KLChatEmojiToolbarView::updateBtnPostion()
{
    KLButton* common = buttonWithTag(kCommonEmojiTag);
    KLButton* saved = buttonWithTag(kSavedEmojiTag);
    KLButton* giphy = buttonWithTag(kGiphyTag);
    // When saved is hidden there is no gap to close, as giphy already stands next to the common
    // button.
    if (!common || !saved || !giphy || saved->isHidden())
        return;
    const ns::Rect first = common->frame();
    auto follow = [&first](KLButton& button, const ns::Rect& previous) {
        button.setFrame(ns::Rect(previous.origin.x + previous.size.width + 1, first.origin.y, first.size.width,
                                 first.size.height));
    };
    if (giphy->isHidden()) {
        follow(*saved, first);
        return;
    }
    follow(*giphy, first);
    follow(*saved, giphy->frame());
}

// Builds the menu on first use and refreshes its Delete item each time, because whether that
// applies can change between two openings.
void KLChatEmojiToolbarView::popupEditMenu()
{
    KLButton* edit = buttonWithTag(kEditTag);
    if (!edit)
        return;
    auto protect = ns::protect(this);
    if (!settingMenu_)
        initMenu();
    updateSettingMenu();
    ns::Window* window = this->window();
    const ns::Rect frame = edit->frame();
    // Down on the screen, in the bar's flipped coordinates.
    const ns::Point location = convertPointToView(ns::Point(frame.origin.x, frame.origin.y + emoji_bar::kMenuDrop), nullptr);
    // The menu is opened through a mouse event that carries its position. The current event serves
    // as the base if there is one; otherwise, as when called from code, a right-click is made up
    // at the same place.
    ns::Event* current = ns::Application::shared().currentEvent();
    ns::Ref<ns::Event> event = current ? KLUtil::klEventWithEvent(*current, location)
                                       : ns::Event::mouseEvent(ns::EventType::RightMouseDown, location, window);
    // A reference of its own: cleanUp may run while the menu is open and empties the member.
    const ns::Ref<ns::Menu> menu = settingMenu_;
    if (event && menu)
        ns::Menu::popUpContextMenu(menu, *event, this);
}

// An existing menu is detached and closed before a new one takes its place, so two are never
// tracked for the same bar.
void KLChatEmojiToolbarView::initMenu()
{
    if (settingMenu_) {
        settingMenu_->setDelegate(nullptr);
        settingMenu_->cancelTracking();
        settingMenu_.reset();
    }
    auto menu = ns::make<ns::Menu>(std::string());
    menu->setDelegate(this);
    for (const auto& [tag, title] : {std::pair{kUploadEmojiMenuTag, kUploadEmojiTitle},
                                     std::pair{kDeleteEmojiMenuTag, kDeleteEmojiTitle}}) {
        auto item = ns::make<ns::MenuItem>(emoji_bar::localized(title));
        // This tag is what the controller later receives in buttonClicked, the same method that
        // gets the tags of the bar's buttons, so the two sets must not overlap.
        item->setTag(tag);
        targetMenuItem(*item);
        menu->addItem(item);
    }
    settingMenu_ = menu;
}

// Used when the item is made and again by updateSettingMenu, which removes target, action and
// handler while the item is disabled. The weak reference avoids a cycle from the bar through its
// menu and item back to the bar.
void KLChatEmojiToolbarView::targetMenuItem(ns::MenuItem& item)
{
    item.setTarget(this);
    item.setAction(emoji_bar::kMenuAction);
    const ns::Weak<KLChatEmojiToolbarView> weak = ns::weakRef(this);
    item.setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onSettingMenuClicked(dynamic_cast<ns::MenuItem*>(sender));
    });
}

void KLChatEmojiToolbarView::updateSettingMenu()
{
    ns::MenuItem* item = settingMenu_ ? settingMenu_->itemWithTag(kDeleteEmojiMenuTag) : nullptr;
    if (!item)
        return;
    // Without a controller the answer is false, so the item is disabled.
    const bool enabled = askControllerNeedShowDeleteMenuItem();
    item->setEnabled(enabled);
    if (enabled) {
        targetMenuItem(*item);
    } else {
        // Without an action the menu keeps the item disabled when it validates.
        item->setTarget(nullptr);
        item->setAction(std::string());
        item->setActionHandler(nullptr);
    }
}

// Goes to the controller directly and not through setBtnSelectedWithTag, as a menu choice changes
// neither page nor mode by itself.
void KLChatEmojiToolbarView::onSettingMenuClicked(ns::MenuItem* item)
{
    if (item)
        sendButtonClickedToController(int(item->tag()));
}

// The bar hears of opening and closing only while it is the menu's delegate, which initMenu sets
// up.
void KLChatEmojiToolbarView::menuWillOpen(ns::Menu* /*menu*/) { isMenuVisible_ = true; }

void KLChatEmojiToolbarView::menuDidClose(ns::Menu* /*menu*/) { isMenuVisible_ = false; }

void KLChatEmojiToolbarView::sendButtonClickedToController(int tag)
{
    KLChatEmojiWindowController* controller = emoji_bar::controllerOf(*this);
    if (!controller)
        return;
    // The controller may close the picker in response, which can release both it and this bar; the
    // two references keep them valid until the observer has been called.
    auto protect = ns::protect(this);
    auto keep = ns::protect(controller);
    controller->buttonClicked(tag);
    // Tested after the controller's call, since a cleanUp during that call clears the observer. It
    // hears only of messages that reached a controller.
    if (pickerMessageObserver_)
        pickerMessageObserver_("buttonClicked", tag);
}

void KLChatEmojiToolbarView::sendEditTypeChangedToController()
{
    KLChatEmojiWindowController* controller = emoji_bar::controllerOf(*this);
    if (!controller)
        return;
    auto protect = ns::protect(this);
    auto keep = ns::protect(controller);
    controller->customEmojiUIEditTypeChanged();
    // This message has no tag, so the observer gets 0.
    if (pickerMessageObserver_)
        pickerMessageObserver_("customEmojiUIEditTypeChanged", 0);
}

// Asked anew at each opening of the menu; nothing is cached in the bar.
bool KLChatEmojiToolbarView::askControllerNeedShowDeleteMenuItem() const
{
    KLChatEmojiWindowController* controller = emoji_bar::controllerOf(*this);
    return controller && controller->isNeedShowDeleteMenuItem();
}

// Takes the bar apart while it may still be in use elsewhere. A second call finds no menu, control
// or buttons and does nothing more.
void KLChatEmojiToolbarView::cleanUp()
{
    // The member is emptied before the menu is told to close, so code that runs during the closing
    // no longer finds it.
    if (auto menu = std::move(settingMenu_)) {
        menu->setDelegate(nullptr);
        menu->cancelTracking();
    }
    if (auto skinTone = std::move(skinToneBtn_)) {
        skinTone->cleanUp();
        skinTone->removeFromSuperview();
    }
    // Goes by tag and not over the subview list, because removeFromSuperview changes that list
    // during the loop.
    for (int tag = emoji_bar::kFirstTag; tag <= emoji_bar::kLastTag; ++tag) {
        KLButton* found = buttonWithTag(tag);
        if (!found)
            continue;
        // The superview's reference goes with removeFromSuperview, so the button is held until its
        // turn in the loop is over.
        const ns::Ref<KLButton> button = ns::protect(found);
        button->setTarget(nullptr);
        button->setAction(std::string());
        button->setActionHandler(nullptr);
        button->cleanup();
        button->removeFromSuperview();
    }
    pickerMessageObserver_ = nullptr;
}

void KLChatEmojiToolbarView::drawRect(ns::Rect /*dirtyRect*/)
{
    // A hairline along the top; the rest shows the card behind.
    emoji_bar::rgb255(227, 227, 237)->setFill();
    // Covers y from 1 to 2 and leaves the first point clear. It spans the whole width whatever
    // part of the bar is to be redrawn.
    ns::BezierPath::fillRect(ns::Rect(0, 1, bounds().size.width, 1));
}
