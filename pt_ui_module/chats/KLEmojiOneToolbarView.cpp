/*
 * Runs a row of category buttons that acts as one control for the keyboard and for accessibility.
 * Clicks, keys and the accessibility press tell the delegate the new tag first and then call
 * selectTag, while scrolling calls selectTag alone. selectTag stores selectedTag_, which the
 * accessibility label and value are worked out from, and swaps the icons. The icon and tool tip
 * lists run parallel to the tags, starting at kFirstTag.
 */
#include "chats/KLEmojiOneToolbarView.h"

#include "chats/KLEmojiBtn.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Accessibility.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/Event.h"
#include "ns/Format.h"
#include "ns/Image.h"

#include <cstdint>

// Named, not anonymous: the sources of the module are built together.
namespace emoji_category_bar {

constexpr const char* kButtonAction = "onBtnClicked:";
constexpr double kFirstX = 15;
constexpr double kStep = 30;
constexpr double kButtonY = 4;
constexpr double kButtonWidth = 30;
constexpr double kButtonHeight = 28;
constexpr double kCornerRadius = 8;
constexpr double kFocusInset = 2;

// Key codes as keyDown gets them from the event: they name keys, not characters.
constexpr uint16_t kKeySpace = 49;
constexpr uint16_t kKeyLeft = 123;
constexpr uint16_t kKeyRight = 124;

ns::Ref<ns::Image> imageNamed(const std::string& name) { return KXBundleHelper::getImageByName(name); }

} // namespace emoji_category_bar


KLEmojiOneToolbarView::KLEmojiOneToolbarView(ns::Rect frame) : ns::View(frame) {}

KLEmojiOneToolbarView::~KLEmojiOneToolbarView()
{
    // A button held elsewhere can outlive the bar, so its handler is dropped here. The buttons are
    // not removed, which would change the list being walked.
    for (const ns::Ref<ns::View>& child : subviews())
        if (auto* button = dynamic_cast<KLEmojiBtn*>(child.get())) {
            button->setActionHandler(nullptr);
            button->cleanup();
        }
}

ns::Ref<KLEmojiOneToolbarView> KLEmojiOneToolbarView::create(ns::Rect frame)
{
    // make alone gives a bar without buttons. They are added once a Ref holds the bar, as each one
    // receives a weak reference to it.
    auto bar = ns::make<KLEmojiOneToolbarView>(frame);
    bar->initButtons();
    return bar;
}

ns::Ref<KLEmojiBtn> KLEmojiOneToolbarView::getKLButton(ns::Rect frame, const std::string& normalIcon,
                                                       const std::string& hoverIcon, const std::string& pressedIcon,
                                                       const std::string& toolTip, unsigned tag)
{
    auto button = ns::make<KLEmojiBtn>(frame);
    button->setTag(int(tag));
    // While full keyboard access is on, the button refuses the focus and the bar accepts it, so
    // the row is a single stop.
    button->setIsNotKeyView(true);
    button->setBordered(false);
    button->setBorder(nullptr, 0);
    button->setCornerRadius(3);
    button->setButtonStyle(1);
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    // An empty name leaves that image unset; the hover and pressed icons and the tool tip follow
    // the same rule.
    if (!normalIcon.empty())
        button->setImage(emoji_category_bar::imageNamed(normalIcon));
    if (!hoverIcon.empty())
        button->setHoverImage(emoji_category_bar::imageNamed(hoverIcon));
    if (!pressedIcon.empty())
        button->setPressImage(emoji_category_bar::imageNamed(pressedIcon));
    if (!toolTip.empty())
        button->setToolTip(KXBundleHelper::localizedString(toolTip));
    button->setTarget(this);
    button->setAction(emoji_category_bar::kButtonAction);
    // A strong capture would make a cycle: the bar holds the button, the button its handler and
    // the handler the bar.
    const ns::Weak<KLEmojiOneToolbarView> weak = ns::weakRef(this);
    button->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onBtnClicked(sender);
    });
    return button;
}

KLEmojiBtn* KLEmojiOneToolbarView::buttonWithTag(int tag) const
{
    // The cast passes over a subview of another type that happens to carry the same tag.
    for (const ns::Ref<ns::View>& child : subviews())
        if (child->tag() == tag)
            if (auto* button = dynamic_cast<KLEmojiBtn*>(child.get()))
                return button;
    return nullptr;
}

void KLEmojiOneToolbarView::initButtons()
{
    const auto& normal = iconNameArray();
    const auto& hover = hoverIconNameArray();
    const auto& tips = tooltipArray();
    for (int i = 0; i < kButtonCount; ++i) {
        const int tag = kFirstTag + i;
        // Tags already present are skipped, so a second call adds only what is missing, such as
        // all the buttons after cleanUp.
        if (buttonWithTag(tag))
            continue;
        // The step equals the button width, so neighbours touch: the first button spans x 15 to
        // 45, the second 45 to 75.
        const ns::Rect frame(emoji_category_bar::kFirstX + emoji_category_bar::kStep * i, emoji_category_bar::kButtonY,
                             emoji_category_bar::kButtonWidth, emoji_category_bar::kButtonHeight);
        // The hover icon is passed twice, as it also serves as the pressed one.
        addSubview(getKLButton(frame, normal[size_t(i)], hover[size_t(i)], hover[size_t(i)], tips[size_t(i)], unsigned(tag)));
    }
}

void KLEmojiOneToolbarView::cleanUp()
{
    // The delegate goes first, so nothing that happens during the teardown can reach it.
    actionDelegate_ = nullptr;
    for (int tag = kFirstTag; tag <= kLastTag; ++tag) {
        KLEmojiBtn* found = buttonWithTag(tag);
        if (!found)
            continue;
        // Keeps the button alive through removeFromSuperview, which gives up the bar's own hold on
        // it.
        const ns::Ref<KLEmojiBtn> button = ns::protect(found);
        button->setTarget(nullptr);
        button->setAction(std::string());
        button->setActionHandler(nullptr);
        button->cleanup();
        button->removeFromSuperview();
    }
}

void KLEmojiOneToolbarView::selectTag(int tag)
{
    // Compared before the tag is overwritten. Choosing the same tag again refreshes the icons but
    // posts no accessibility notification.
    const bool changed = tag != selectedTag_;
    selectedTag_ = tag;
    updateSelectedBtnBackgroundColor(unsigned(tag));
    if (changed)
        ns::accessibilityPostNotification(this, ns::AccessibilityValueChangedNotification);
}

// Follows the grid's scrolling without telling the delegate, which would otherwise be asked to go
// where the user has already scrolled. Repeated calls with the current tag return before any icon
// is fetched.
void KLEmojiOneToolbarView::updateSelectedTagWhenScroll(int tag)
{
    if (tag > kLastTag || tag == selectedTag_)
        return;
    selectTag(tag);
}

void KLEmojiOneToolbarView::moveSelectionToNextPositionRight(bool right)
{
    // The selection wraps: right from kLastTag gives kFirstTag, left from kFirstTag gives
    // kLastTag.
    int next = selectedTag_ + (right ? 1 : -1);
    if (next > kLastTag)
        next = kFirstTag;
    else if (next < kFirstTag)
        next = kLastTag;
    KLEmojiOneToolbarDelegate* delegate = actionDelegate_;
    // Without a delegate the selection stays where it is, as it does for a click.
    if (!delegate)
        return;
    // The delegate may drop the last reference to the bar, which is still needed for selectTag.
    auto protect = ns::protect(this);
    delegate->onTagSelected(next);
    // Comes after the delegate, so the chosen tag stands even if the delegate's scrolling moved
    // the selection in between.
    selectTag(next);
}

// Marks the selection by icon, not by colour: the chosen button's normal image becomes its hover
// icon and the others get their normal one back. Going over them all means the previous selection
// need not be known, and a tag that belongs to no button leaves none marked.
void KLEmojiOneToolbarView::updateSelectedBtnBackgroundColor(unsigned tag)
{
    const auto& normal = iconNameArray();
    const auto& hover = hoverIconNameArray();
    for (int i = 0; i < kButtonCount; ++i) {
        KLEmojiBtn* button = buttonWithTag(kFirstTag + i);
        if (!button)
            continue;
        const bool selected = unsigned(kFirstTag + i) == tag;
        button->setImage(emoji_category_bar::imageNamed(selected ? hover[size_t(i)] : normal[size_t(i)]));
        button->setNeedsDisplay(true);
    }
    setNeedsDisplay(true);
}

void KLEmojiOneToolbarView::onBtnClicked(ns::Object* sender)
{
    auto* view = dynamic_cast<ns::View*>(sender);
    KLEmojiOneToolbarDelegate* delegate = actionDelegate_;
    if (!view || !delegate)
        return;
    auto protect = ns::protect(this);
    // Read before the delegate is called, as the sender is not retained here and may be gone
    // afterwards.
    const int tag = int(view->tag());
    delegate->onTagSelected(tag);
    selectTag(tag);
}

void KLEmojiOneToolbarView::keyDown(ns::Event& event)
{
    switch (event.keyCode()) {
    // Space steps right, as accessibilityPerformPress does: pressing the bar as a whole means
    // moving to the next category.
    case emoji_category_bar::kKeySpace:
    case emoji_category_bar::kKeyRight:
        moveSelectionToNextPositionRight(true);
        return;
    case emoji_category_bar::kKeyLeft:
        moveSelectionToNextPositionRight(false);
        return;
    default:
        ns::View::keyDown(event);
    }
}

// The same setting makes the buttons refuse the focus, so bar and buttons do not compete for it.
bool KLEmojiOneToolbarView::acceptsFirstResponder() const { return ns::Control::isFullKeyboardAccessEnabled(); }

bool KLEmojiOneToolbarView::canBecomeKeyView() const
{
    // A hidden page's bar is out of the key view loop.
    return ns::Control::isFullKeyboardAccessEnabled() && !isHiddenOrHasHiddenAncestor();
}

ns::Rect KLEmojiOneToolbarView::focusRingMaskBounds() const { return bounds(); }

void KLEmojiOneToolbarView::drawFocusRingMask() const
{
    // The filled shape gives the focus ring its outline, 2 points inside the bar: bounds of 300 by
    // 36 give 296 by 32.
    ns::BezierPath::withRoundedRect(ns::insetRect(bounds(), emoji_category_bar::kFocusInset, emoji_category_bar::kFocusInset),
                                    emoji_category_bar::kCornerRadius, emoji_category_bar::kCornerRadius)
        ->fill();
}

std::string KLEmojiOneToolbarView::accessibilityRole() const { return ns::AccessibilityRole::CheckBox; }

std::string KLEmojiOneToolbarView::accessibilitySubrole() const { return ns::AccessibilitySubrole::Switch; }

std::string KLEmojiOneToolbarView::accessibilityRoleDescription() const
{
    return KXBundleHelper::localizedString("Switch");
}

std::string KLEmojiOneToolbarView::accessibilityLabel() const
{
    // The place among the bar's buttons; nothing to tell before a category
    // is chosen.
    if (selectedTag_ < kFirstTag || selectedTag_ > kLastTag)
        return ns::View::accessibilityLabel();
    // Counts from one: tag kFirstTag + 2 reads as 3 of kButtonCount.
    return ns::str::formatv("%ld of %ld", int64_t(selectedTag_ - kFirstTag + 1), int64_t(kButtonCount));
}

ns::Value KLEmojiOneToolbarView::accessibilityValue() const
{
    const auto& tips = tooltipArray();
    // The lower bound is tested first, because a negative difference cast to size_t would become a
    // huge index.
    if (selectedTag_ < kFirstTag || size_t(selectedTag_ - kFirstTag) >= tips.size())
        return ns::Value(std::string());
    return ns::Value(KXBundleHelper::localizedString(tips[size_t(selectedTag_ - kFirstTag)]));
}

// With no children reported, assistive technology meets one switch whose value is the category
// name, not a row of separate buttons.
std::vector<ns::Ref<ns::Object>> KLEmojiOneToolbarView::accessibilityChildren() const { return {}; }

bool KLEmojiOneToolbarView::accessibilityPerformPress()
{
    moveSelectionToNextPositionRight(true);
    return true;
}

void KLEmojiOneToolbarView::drawRect(ns::Rect /*dirtyRect*/)
{
    // White with rounded top corners; the bottom band squares the lower ones.
    const ns::Rect b = bounds();
    const double r = emoji_category_bar::kCornerRadius;
    ns::Ref<ns::BezierPath> shape = ns::BezierPath::withRoundedRect(b, r, r);
    // For a height of 36 the band starts at 28 and is 8 high. In a bar no higher than the radius
    // it would cover the top corners as well, so it is left out.
    if (b.size.height > r)
        shape->appendPath(*ns::BezierPath::withRect(ns::Rect(b.origin.x, b.origin.y + b.size.height - r, b.size.width, r)));
    ns::Color::white()->setFill();
    shape->fill();
}

// Entry i belongs to tag kFirstTag + i here and in the two lists below. They must keep the same
// order and hold at least kButtonCount entries, as initButtons indexes them without a check.
const std::vector<std::string>& KLEmojiOneToolbarView::iconNameArray()
{
    static const std::vector<std::string> names{"Normal_1_emoji", "Normal_2_emoji", "Normal_3_emoji",
                                                "Normal_4_emoji", "Normal_5_emoji", "Normal_6_emoji",
                                                "Normal_7_emoji", "Normal_8_emoji", "Normal_9_emoji"};
    return names;
}

const std::vector<std::string>& KLEmojiOneToolbarView::hoverIconNameArray()
{
    // These icons mark three states: hovered, pressed and selected.
    static const std::vector<std::string> names{"Hover_1_emoji", "Hover_2_emoji", "Hover_3_emoji",
                                                "Hover_4_emoji", "Hover_5_emoji", "Hover_6_emoji",
                                                "Hover_7_emoji", "Hover_8_emoji", "Hover_9_emoji"};
    return names;
}

const std::vector<std::string>& KLEmojiOneToolbarView::tooltipArray()
{
    // Lookup keys for localizedString, not texts to show; a changed spelling is a different key.
    static const std::vector<std::string> names{
        "LN_Emoji_Cagegory_Frequently_Label_23623", "LN_Emoji_Cagegory_People_Label_23623",
        "LN_Emoji_Cagegory_Nature_Label_23623",     "LN_Emoji_Cagegory_Food_Label_23623",
        "LN_Emoji_Cagegory_Activity_Label_23623",   "LN_Emoji_Cagegory_Places_Label_23623",
        "LN_Emoji_Cagegory_Objects_Label_23623",    "LN_Emoji_Cagegory_Symbols_Label_23623",
        "LN_Emoji_Cagegory_Flags_Label_23623"};
    return names;
}
