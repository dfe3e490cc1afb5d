/*
 * Paints a category's title row and fills the grid row below it. The title cell draws from its
 * stored string at each redraw, while the grid cell makes its collection view on the first update
 * and later only replaces the content. The manager hands both kinds back for other rows, so an
 * update has to overwrite whatever the former row showed.
 */
#include "chats/KLSysEmojiCellView.h"

#include "chats/KLSysEmojCollectionView.h"

#include "KCommonUI/KLExtensions.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"

namespace {

constexpr double kTitlePointSize = 12;

} // namespace

// KLSysEmojiHeaderCellView -------------------------------------------------------------------------

KLSysEmojiHeaderCellView::KLSysEmojiHeaderCellView(ns::Rect frame) : ns::TableCellView(frame) {}
KLSysEmojiHeaderCellView::~KLSysEmojiHeaderCellView() = default;

void KLSysEmojiHeaderCellView::updateUI()
{
    setNeedsDisplay(true);
}

void KLSysEmojiHeaderCellView::drawRect(ns::Rect /*dirtyRect*/)
{
    const ns::Rect b = bounds();
    ns::Color::white()->setFill();
    ns::BezierPath::fillRect(b);
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(kTitlePointSize));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(kl_color::klGrey());
    const ns::AttributedString title(cellHeaderString_, std::move(attributes));
    // Centres the title vertically: in a row 16 points high, a title 14 points high starts at y 1.
    title.drawAtPoint({0, (b.size.height - title.size().height) * 0.5});
}

// KLSysEmojiCellView ---------------------------------------------------------------------------------

KLSysEmojiCellView::KLSysEmojiCellView(ns::Rect frame) : ns::TableCellView(frame) {}

KLSysEmojiCellView::~KLSysEmojiCellView()
{
    if (cellView_)
        cellView_->removeFromSuperview();
}

void KLSysEmojiCellView::updateUI(const std::vector<std::string>* entries)
{
    if (!cellView_) {
        cellView_ = ns::make<KLSysEmojCollectionView>(ns::Rect{0, 0, 100, 100});
        addSubview(cellView_);
        using namespace ns::AutoresizingMask;
        cellView_->setAutoresizingMask(WidthSizable | HeightSizable);
        const ns::Rect b = bounds();
        cellView_->setFrame(ns::Rect{0, 0, b.size.width - 1, b.size.height});
        const ns::Size side{KLSysEmojiCollectionViewItem::kSide, KLSysEmojiCollectionViewItem::kSide};
        // Equal minimum and maximum sizes pin the items to 34 points, the line height that the
        // manager's row heights are computed from.
        cellView_->setMinItemSize(side);
        cellView_->setMaxItemSize(side);
        cellView_->setMaxNumberOfColumns(kEmojiPerLine);
        cellView_->setSelectable(true);
    }
    // The content is built from the list as it stands now; a later change to the list shows only
    // after another call.
    cellView_->setContent({});
    ns::Array content;
    if (entries)
        for (const std::string& entry : *entries)
            content.emplace_back(entry);
    cellView_->setContent(std::move(content));
}
