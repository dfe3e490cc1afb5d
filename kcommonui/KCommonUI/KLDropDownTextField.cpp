/*
 * Keeps the entries in items_ and the choice in selected_, an index into them or -1. Selection
 * changes go through selectItemAtIndex, which also makes the title the field's string, so the base
 * cell draws it as ordinary text. A click or key reaches popUpList, which builds a fresh menu from
 * the entries; a chosen menu item calls chooseItem, which selects first and then tells the
 * delegate. The cell asks the field for shownIcon both when drawing and when insetting the text,
 * so icon and title stay in step.
 */
#include "KCommonUI/KLDropDownTextField.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLFrameworkImages.h"
#include "KCommonUI/KLTextFieldCell.h"

#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/Value.h"

#include <cmath>

namespace {

// Draws the selected entry's icon at the left and the list's chevron at the
// right, and keeps the title clear of both.
class KLDropDownTextFieldCell : public KLTextFieldCell {
public:
    void drawWithFrame(ns::Rect frame, ns::View* view) override
    {
        // The base draws first, so that the icon and the chevron land on top of its background.
        KLTextFieldCell::drawWithFrame(frame, view);
        auto* field = dynamic_cast<KLDropDownTextField*>(view);
        if (!field || !ns::GraphicsContext::current())
            return;
        const double side = KLDropDownTextField::kIconSide;
        // Rounding down keeps the icon on whole coordinates: in a frame 29 high, (29 - 16) / 2 =
        // 6.5 becomes 6. The empty source rectangle means the whole image.
        if (ns::Image* icon = field->shownIcon())
            icon->drawInRect(ns::Rect(KLDropDownTextField::kIconLeft, std::floor((frame.size.height - side) / 2), side,
                                      side),
                             ns::Rect{}, ns::CompositingOperation::SourceOver, 1.0, true, std::nullopt);
        const double arrow = KLDropDownTextField::kArrowSide;
        // In a frame 200 wide the chevron spans x 180 to 192, which leaves kArrowRight (8) free
        // beside it.
        if (ns::Ref<ns::Image> chevron = KLFrameworkImages::imageWithNumber(KLFrameworkImages::kDownArrowImage,
                                                                            kl_color::klGrey(), arrow))
            chevron->drawInRect(ns::Rect(frame.size.width - KLDropDownTextField::kArrowRight - arrow,
                                         std::floor((frame.size.height - arrow) / 2), arrow, arrow),
                                ns::Rect{}, ns::CompositingOperation::SourceOver, 1.0, true, std::nullopt);
    }

    ns::Rect drawingRectForBounds(ns::Rect bounds) const override
    {
        ns::Rect rect = KLTextFieldCell::drawingRectForBounds(bounds);
        const auto* field = dynamic_cast<const KLDropDownTextField*>(controlView());
        const double left = field && field->shownIcon() ? KLDropDownTextField::kIconSide + 4 : 0;
        // With an icon the text moves right by 20 and loses 20 + 12 + 8 - 4 = 36 of its width;
        // without one it stays put and loses 16. The floor of 0 keeps a very narrow field from
        // getting a negative width.
        rect.origin.x += left;
        rect.size.width = std::max(0.0, rect.size.width - left - KLDropDownTextField::kArrowSide -
                                            KLDropDownTextField::kArrowRight + 4);
        return rect;
    }
};

} // namespace

KLDropDownTextField::KLDropDownTextField(ns::Rect frame) : KLTextField(frame, ns::make<KLDropDownTextFieldCell>())
{
    setEditable(false);
    setSelectable(false);
    setBezeled(false);
    setBordered(false);
    setDrawsBackground(true);
    setBackgroundColor(ns::Color::white());
    setBorderWidth(1);
    setCornerRadius(8);
    setFocusRingType(ns::FocusRingType::None);
    setAccessibilityRole("AXPopUpButton");
}

KLDropDownTextField::~KLDropDownTextField() = default;

void KLDropDownTextField::addItem(std::string title, ns::Ref<ns::Image> icon)
{
    // Appending leaves the earlier indexes, and so the selection, valid; the first entry added is
    // not selected by itself.
    items_.push_back(ns::make<KLDropDownItem>(std::move(title), std::move(icon)));
}

void KLDropDownTextField::removeAllItems()
{
    items_.clear();
    // selectedItem indexes items_ without a range check, so the selection must be cleared along
    // with the list.
    selectItemAtIndex(-1);
}

void KLDropDownTextField::setItemEnabled(int64_t index, bool enabled)
{
    if (index >= 0 && size_t(index) < items_.size())
        items_[size_t(index)]->setEnabled(enabled);
}

// Disabled entries match too: the enabled state limits what the user may choose, not what code
// selects.
bool KLDropDownTextField::selectItemWithTitle(const std::string& title)
{
    for (size_t index = 0; index < items_.size(); ++index) {
        if (items_[index]->title() == title) {
            selectItemAtIndex(int64_t(index));
            return true;
        }
    }
    return false;
}

void KLDropDownTextField::selectItemAtIndex(int64_t index)
{
    // With three entries 2 is kept, while 3 or -5 becomes -1. The delegate is not told from here,
    // only from chooseItem.
    selected_ = index >= 0 && size_t(index) < items_.size() ? index : -1;
    setStringValue(selected_ >= 0 ? items_[size_t(selected_)]->title() : std::string());
    setNeedsDisplay(true);
}

KLDropDownItem* KLDropDownTextField::selectedItem() const
{
    return selected_ >= 0 ? items_[size_t(selected_)].get() : nullptr;
}

void KLDropDownTextField::setPlaceholder(const std::string& text, ns::Ref<ns::Color> color)
{
    ns::Dict attributes;
    // Without a colour the attribute is left out altogether.
    if (color)
        attributes[ns::ForegroundColorAttributeName] = ns::Value(color);
    setPlaceholderAttributedString(ns::AttributedString::create(text, attributes));
}

void KLDropDownTextField::setShowsItemIcons(bool on)
{
    showsIcons_ = on;
    setNeedsDisplay(true);
}

ns::Image* KLDropDownTextField::shownIcon() const
{
    KLDropDownItem* item = selectedItem();
    return showsIcons_ && item ? item->icon() : nullptr;
}

void KLDropDownTextField::popUpList()
{
    // listShown_ stops a second list from opening while the first is still up.
    if (items_.empty() || !isEnabled() || listShown_)
        return;
    // A choice runs the delegate, which may drop the last other reference to this field, and
    // members are still written after the menu closes.
    auto protect = ns::protect(this);
    auto menu = ns::make<ns::Menu>();
    // Entries keep the enabled state given here.
    menu->setAutoenablesItems(false);
    // The handlers hold the field weakly, so a menu item neither keeps it alive nor calls into one
    // that is gone.
    auto weak = ns::Weak<ns::Object>(weak_from_this());
    for (size_t index = 0; index < items_.size(); ++index) {
        const KLDropDownItem* entry = items_[index].get();
        auto item = ns::make<ns::MenuItem>(entry->title());
        if (showsIcons_ && entry->icon())
            item->setImage(ns::protect(entry->icon()));
        item->setEnabled(entry->isEnabled());
        item->setState(int64_t(index) == selected_ ? 1 : 0);
        item->setActionHandler([weak, index](ns::Object*) {
            if (auto alive = weak.lock())
                static_cast<KLDropDownTextField*>(alive.get())->chooseItem(int64_t(index));
        });
        menu->addItem(item);
    }
    listShown_ = true;
    // The active border marks the field whose list is open.
    setNeedsDisplay(true);
    // The call returns once the menu has closed, hence the reset of listShown_ straight after it.
    menu->popUpMenuPositioningItem(nullptr, ns::Point(0, -4), this);
    listShown_ = false;
    setNeedsDisplay(true);
}

void KLDropDownTextField::mouseDown(ns::Event&)
{
    popUpList();
}

void KLDropDownTextField::keyDown(ns::Event& event)
{
    const uint16_t key = event.keyCode();
    // These keys stop here; the others go on to the base class.
    if (key == ns::KeyCode::Space || key == ns::KeyCode::Return || key == ns::KeyCode::DownArrow) {
        popUpList();
        return;
    }
    KLTextField::keyDown(event);
}

void KLDropDownTextField::chooseItem(int64_t index)
{
    auto protect = ns::protect(this);
    // The index dates from when the menu was built, so it is checked again in case the entries
    // changed while the list was open.
    if (index < 0 || size_t(index) >= items_.size() || !items_[size_t(index)]->isEnabled())
        return;
    // An own reference keeps the entry valid for the delegate even if its handler empties the
    // list.
    ns::Ref<KLDropDownItem> item = items_[size_t(index)];
    selectItemAtIndex(index);
    if (auto delegate = delegate_.lock())
        delegate->dropDownTextFieldDidSelectItem(this, item.get());
}
