/*
 * Shows a grid of emoji entries, follows the pointer with an enlarged hover look and passes a
 * clicked entry to the picker's system emoji manager. An entry is a string of variants separated
 * by semicolons, each a shortcode and the text to draw joined by an equals sign. parse picks the
 * variant for the current tone when an item receives its object, so items already made keep their
 * look until they are given it again. The content keeps whole entries, and a click hands on the
 * full string rather than the variant drawn.
 */
#include "chats/KLSysEmojCollectionView.h"

#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLSkinTone.h"
#include "chats/KLSysEmojiMgr.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/FocusRingType.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/String.h"
#include "ns/Window.h"

#include <cmath>
#include <vector>

namespace {

constexpr const char* kBuiltInImagePrefix = "kl_";
constexpr double kImageSide = 24;
constexpr double kEmojiPointSize = 22;
constexpr double kHoveredEmojiPointSize = 32;
constexpr double kFallbackPointSize = 20;

// The picker's system emoji manager; null while there is no picker.
KLSysEmojiMgr* sysEmojiMgr()
{
    // Looked up at each call and never cached, so a picker that comes or goes later is noticed.
    KLCustomEmojiMgr* custom = KLCustomEmojiMgr::sharedInstance();
    KLChatEmojiWindowController* picker = custom ? custom->emojiWindowController() : nullptr;
    return picker ? picker->sysEmojiMgr() : nullptr;
}

} // namespace

std::optional<KLSysEmojiEntryFace> KLSysEmojiEntryFace::parse(std::string_view entry, int skinTone)
{
    const std::vector<std::string> pieces = ns::str::split(entry, ";");
    // Only an entry of exactly six pieces is read as having one variant per tone; any other count
    // uses piece 0 whatever the tone. With tone 1, six pieces beginning "a=X;b=Y" give the emoji Y
    // with the tip "a", while the single piece "a=X" gives X.
    const int64_t chosen = pieces.size() == 6 ? skinTone : 0;
    if (chosen < 0 || size_t(chosen) >= pieces.size())
        return std::nullopt;
    const std::vector<std::string> parts = ns::str::split(pieces[size_t(chosen)], "=");
    // A piece must have exactly one equals sign: "a" and "a=X=Y" are both refused.
    if (parts.size() != 2)
        return std::nullopt;
    // A toned variant still shows the default shortcode as its tip.
    return KLSysEmojiEntryFace{parts.back(), ns::str::split(pieces[0], "=").front()};
}

// KLSysEmojiItemView --------------------------------------------------------------------------------

KLSysEmojiItemView::KLSysEmojiItemView(ns::Rect frame) : ns::View(frame) {}
KLSysEmojiItemView::~KLSysEmojiItemView() = default;

void KLSysEmojiItemView::setEmojiUnicodeString(std::string text)
{
    emojiUnicodeString_ = std::move(text);
    setNeedsDisplay(true);
}

void KLSysEmojiItemView::setIsHovered(bool hovered)
{
    isHovered_ = hovered;
    setNeedsDisplay(true);
}

void KLSysEmojiItemView::cleanUp()
{
    emojiUnicodeString_.clear();
    isHovered_ = false;
    setToolTip({});
}

void KLSysEmojiItemView::drawRect(ns::Rect /*dirtyRect*/)
{
    const ns::Rect b = bounds();
    ns::Color::white()->setFill();
    ns::BezierPath::withRoundedRect(ns::insetRect(b, 2, 2), 2, 2)->fill();
    if (emojiUnicodeString_.empty())
        return;

    // A starts-with test: text with this prefix names a bundled image, and anything else is drawn
    // as characters.
    if (emojiUnicodeString_.rfind(kBuiltInImagePrefix, 0) == 0) {
        const ns::Ref<ns::Image> image = KXBundleHelper::getImageByName(emojiUnicodeString_);
        if (!image)
            return;
        // Rounding comes before halving for x and after it for y, so x may fall on a half point
        // while y is whole. In a 35 by 35 view x is 11 * 0.5 = 5.5 and y is 5 + 1 = 6.
        const double x = std::ceil(b.size.width - kImageSide) * 0.5;
        const double y = std::floor((b.size.height - kImageSide) * 0.5) + 1;
        image->drawInRect(ns::Rect{x, y, kImageSide, kImageSide}, ns::Rect(), ns::CompositingOperation::SourceOver,
                          1.0, true, ns::ImageInterpolation::None);
        return;
    }

    ns::Ref<ns::Font> font = ns::Font::emojiFont(isHovered_ ? kHoveredEmojiPointSize : kEmojiPointSize);
    // The fallback has one size, so without an emoji face hovering does not enlarge the text.
    if (!font)
        font = ns::Font::systemFont(kFallbackPointSize);
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(font);
    const ns::AttributedString text(emojiUnicodeString_, std::move(attributes));
    // Measured with the font just chosen, so the larger hovered emoji is centred by its own size.
    const ns::Size size = text.size();
    const float w = float(size.width);
    const float h = float(size.height);
    const float x = std::ceil(float(b.size.width) - w) * 0.5f;
    const float y = std::floor((float(b.size.height) - h) * 0.5f);
    text.drawInRect(ns::Rect{x, y, w, h});
}

// KLSysEmojiCollectionViewItem ------------------------------------------------------------------------

KLSysEmojiCollectionViewItem::KLSysEmojiCollectionViewItem()
{
    setItemView(ns::make<KLSysEmojiItemView>(ns::Rect{0, 0, kSide, kSide}));
}

KLSysEmojiCollectionViewItem::~KLSysEmojiCollectionViewItem()
{
    if (itemView_) {
        itemView_->removeFromSuperview();
        itemView_->cleanUp();
    }
}

void KLSysEmojiCollectionViewItem::setItemView(ns::Ref<KLSysEmojiItemView> view)
{
    // The typed reference and the base class's view are set together so that both name the same
    // view.
    itemView_ = std::move(view);
    setView(itemView_);
}

void KLSysEmojiCollectionViewItem::setRepresentedObject(const ns::Value& object)
{
    // The base class stores the object first, so it is kept even when it yields no face. In that
    // case the item view is left as it was.
    ns::CollectionViewItem::setRepresentedObject(object);
    if (!itemView_ || !object.isString() || object.stringValue().empty())
        return;
    const std::optional<KLSysEmojiEntryFace> face =
        KLSysEmojiEntryFace::parse(object.stringValue(), KLSkinTone::currentSkinTone());
    if (!face)
        return;
    itemView_->setToolTip(face->tooltip);
    itemView_->setEmojiUnicodeString(face->emoji);
}

// KLSysEmojCollectionView ---------------------------------------------------------------------------------

KLSysEmojCollectionView::KLSysEmojCollectionView(ns::Rect frame) : ns::CollectionView(frame)
{
    setFocusRingType(ns::FocusRingType::None);
}

KLSysEmojCollectionView::~KLSysEmojCollectionView() = default;

int64_t KLSysEmojCollectionView::indexOfMouseOnItem()
{
    ns::Window* w = window();
    const size_t count = content().size();
    if (!w || count == 0)
        return kNotFound;
    // Uses the pointer's present position rather than an event's, converted from window
    // coordinates to this view's, where the item frames are. The first frame that holds it wins.
    const ns::Point point = convertPointFromView(w->mouseLocationOutsideOfEventStream(), nullptr);
    for (size_t i = 0; i < count; ++i)
        if (ns::pointInRect(point, frameForItemAtIndex(i)))
            return int64_t(i);
    return kNotFound;
}

std::optional<std::string> KLSysEmojCollectionView::selectedEmojiCode()
{
    // The entry returned is the one under the pointer; the collection's selection plays no part.
    const int64_t index = indexOfMouseOnItem();
    return index == kNotFound ? std::nullopt : entryAtIndex(index);
}

KLSysEmojiItemView* KLSysEmojCollectionView::itemViewAtIndex(int64_t index) const
{
    if (index < 0 || size_t(index) >= content().size())
        return nullptr;
    auto* item = dynamic_cast<KLSysEmojiCollectionViewItem*>(itemAtIndex(size_t(index)));
    return item ? item->itemView() : nullptr;
}

void KLSysEmojCollectionView::hoverItemViewByIndex(int64_t index, bool hovered)
{
    // Callers pass hoverIndex_ unchecked, so kNotFound and an index left over from longer content
    // must be harmless here.
    if (index == kNotFound || index < 0 || size_t(index) >= content().size())
        return;
    if (KLSysEmojiItemView* view = itemViewAtIndex(index))
        view->setIsHovered(hovered);
    if (hovered)
        hoverIndex_ = index;
}

void KLSysEmojCollectionView::resetAllItemHoverStatus()
{
    for (size_t i = 0; i < content().size(); ++i)
        if (KLSysEmojiItemView* view = itemViewAtIndex(int64_t(i)))
            view->setIsHovered(false);
}

void KLSysEmojCollectionView::mouseIsMoving()
{
    const int64_t index = indexOfMouseOnItem();
    // Over a gap between items the last one stays enlarged. Going from item 3 across a gap to item
    // 4 changes nothing until item 4 is reached; then 3 is reset and 4 enlarged.
    if (index == kNotFound || index == hoverIndex_)
        return;
    hoverItemViewByIndex(hoverIndex_, false);
    hoverIndex_ = index;
    hoverItemViewByIndex(index, true);
}

void KLSysEmojCollectionView::mouseExisted()
{
    // The index is needed to find the item, so it is forgotten only after the look is reset.
    hoverItemViewByIndex(hoverIndex_, false);
    hoverIndex_ = kNotFound;
}

std::optional<std::string> KLSysEmojCollectionView::entryAtIndex(int64_t index) const
{
    if (index < 0 || size_t(index) >= content().size() || !content()[size_t(index)].isString())
        return std::nullopt;
    return content()[size_t(index)].stringValue();
}

void KLSysEmojCollectionView::mouseDown(ns::Event& event)
{
    // Keeps the view alive while the click is handled, as the manager called at the end is outside
    // this view's control.
    auto protect = ns::protect(this);
    // The base class handles the click first, and the selection is read only afterwards. With
    // several items selected, the lowest index is chosen.
    ns::CollectionView::mouseDown(event);
    const ns::IndexSet selected = selectionIndexes();
    if (selected.count() == 0)
        return;
    chooseEntryAtIndex(int64_t(selected.firstIndex()));
}

void KLSysEmojCollectionView::chooseEntryAtIndex(int64_t index)
{
    const std::optional<std::string> entry = entryAtIndex(index);
    KLSysEmojiMgr* mgr = sysEmojiMgr();
    // Without a picker, or with an index that has no string entry, the click is dropped silently.
    if (entry && mgr)
        mgr->clickedItem(*entry);
}

ns::Ref<ns::CollectionViewItem> KLSysEmojCollectionView::newItemForRepresentedObject(const ns::Value& object)
{
    if (!object.isString())
        return nullptr;
    auto item = ns::make<KLSysEmojiCollectionViewItem>();
    // Filling the item here fixes its face to the tone current at this moment.
    item->setRepresentedObject(object);
    return item;
}
