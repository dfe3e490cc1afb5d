#include "search/KLPTSearchFilesItemView.h"

#include "search/KLChatFileItem.h"
#include "main_window/widgets/KLBaseTableCellView.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/BezierPath.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/GraphicsContext.h"
#include "ns/TableRowView.h"
#include "ns/TextField.h"

#include <algorithm>


KLPTSearchFilesItemView::KLPTSearchFilesItemView()
{
    fileName = ns::TextField::labelWithString("");
    moreButton = ns::Button::buttonWithTitle("");
    shareButton = ns::Button::buttonWithTitle("");
    downloadButton = ns::Button::buttonWithTitle("");
    openButton = ns::Button::buttonWithTitle("");
    cancelButton = ns::Button::buttonWithTitle("");
    // Lists whose row views tell their cells of the selection reach the row too.
    registerAction(kKLSetSelectedAction, [this](const ns::Value& selected) { setSelected(selected.toBool()); });
}

void KLPTSearchFilesItemView::updateUIFromFileItem()
{
    // The parts join the row the first time it is shown (a view cannot
    // take subviews while it is being made).
    if (!fileName->superview()) {
        for (const auto& view : {ns::Ref<ns::View>(fileName), ns::Ref<ns::View>(moreButton),
                                 ns::Ref<ns::View>(shareButton), ns::Ref<ns::View>(downloadButton),
                                 ns::Ref<ns::View>(openButton), ns::Ref<ns::View>(cancelButton)})
            addSubview(view);
    }
    const KLChatFileItem* file = itemInfo ? itemInfo->fileItem.get() : nullptr;
    fileName->setStringValue(file ? file->fileName : std::string());
    const size_t shares = file ? file->shareActions.size() : 0;
    shareIndicatorShown_ = shares > 1 || (shares == 1 && !ignoreShowSignleShareAction());
    shareButton->setHidden(!shareIndicatorShown_);
    openButton->setHidden(!file || !needShowOpenButton());
    ns::Rect frame = this->frame();
    frame.size.width = cellWidth();
    setFrame(frame);
    // The name sits right of the file's picture, up to the tool buttons.
    const double nameX = contentLeadingConstant() + fileImageSize() + name2ImageSpace();
    const double nameWidth = cellWidth() - nameX - contentTrialingConstant() - 3 * toolButtonSize();
    fileName->setFrame({nameX, contentTopConstant(), std::max(0.0, nameWidth), 16});
}

std::vector<std::string> KLPTSearchFilesItemView::menuTitles() const
{
    std::vector<std::string> titles;
    if (needDeleteFileAction())
        titles.push_back(KXBundleHelper::localizedString("Delete"));
    return titles;
}

void KLPTSearchFilesItemView::menuWillOpen()
{
    if (willShowMenu)
        willShowMenu(true);
}

void KLPTSearchFilesItemView::menuDidClose()
{
    if (willShowMenu)
        willShowMenu(false);
}

void KLPTSearchFilesItemView::deleteConfirmed()
{
    if (!itemInfo || !needDeleteFileAction())
        return;
    auto protect = ns::protect(this);
    itemInfo->deleteConfirmed(needDeleteAllAction(), deleteFile, deleteFromUI);
}

void KLPTSearchFilesItemView::addEmoji(ns::Object* /*sender*/)
{
    ++addEmojiCount_;
}

void KLPTSearchFilesItemView::openShareSession(const std::string& sessionId)
{
    if (!sessionId.empty() && chatToSession)
        chatToSession(sessionId);
}

void KLPTSearchFilesItemView::openFile()
{
    if (itemInfo)
        ++openFileCount_;
}

bool KLPTSearchFilesItemView::isSelected() const
{
    if (selected_)
        return true;
    for (const ns::View* view = superview(); view; view = view->superview())
        if (const auto* row = dynamic_cast<const ns::TableRowView*>(view))
            return row->isSelected();
    return false;
}

void KLPTSearchFilesItemView::setSelected(bool selected)
{
    if (selected_ == selected)
        return;
    selected_ = selected;
    setNeedsDisplay(true);
}

void KLPTSearchFilesItemView::setHoverSelected(bool hoverSelected)
{
    if (hoverSelected_ == hoverSelected)
        return;
    hoverSelected_ = hoverSelected;
    setNeedsDisplay(true);
}

void KLPTSearchFilesItemView::drawRect(ns::Rect dirtyRect)
{
    ns::View::drawRect(dirtyRect);
    const bool selected = isSelected();
    const ns::Ref<ns::Color>& color = selected         ? selectedBackgroundColor
                                      : hoverSelected_ ? hoverSelectedBackgroundColor
                                                       : ns::Ref<ns::Color>();
    auto* context = ns::GraphicsContext::current();
    if (!context || !color || !(selected || hoverSelected_))
        return;
    const ns::EdgeInsets& in = selectedEdgeInset;
    const ns::Rect area(in.left, in.top, bounds().size.width - in.left - in.right,
                        bounds().size.height - in.top - in.bottom);
    context->setFillColor(color);
    context->fillPath(*ns::BezierPath::withRoundedRect(area, selectedRadius, selectedRadius));
}
