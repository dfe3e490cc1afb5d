#include "chats/menu/KLAddToBuddyGroupView.h"

#include "chats/menu/KLAddGroupView.h"
#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactsModule.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Image.h"
#include "ns/ScrollView.h"
#include "ns/Window.h"

#include <algorithm>

namespace kl_add_to_group {

// The rows' list inside the scroll view counts from its top.
class KLAddToBuddyGroupListView : public ns::View {
public:
    using ns::View::View;
    bool isFlipped() const override { return true; }
};

constexpr uint32_t kDimmedTextColor = 0x232333;
constexpr double kDimmedTextAlpha = 0.5;
constexpr uint32_t kLineColor = 0xEDEDF4;

ns::Ref<KLButton> makeGroupRow(const std::string& title)
{
    auto button = ns::make<KLButton>(ns::Rect(0, 0, KLAddToBuddyGroupView::kWidth, KLAddToBuddyGroupView::kGroupRowHeight));
    button->setIdentifier("contactGroupRow");
    button->setButtonStyle(1);
    button->setFont(ns::Font::systemFont(14));
    button->setTitle(title);
    button->setAlignment(ns::TextAlignment::Left);
    button->setTitleMargins(24, 8);
    button->setBackgroundColor(ns::Color::white());
    button->setNormalBackgroundColor(ns::Color::white());
    return button;
}

} // namespace kl_add_to_group

KLAddToBuddyGroupView::KLAddToBuddyGroupView(ns::Rect frame) : KLBaseView(frame)
{
    setBackgroundColor(ns::Color::white());
}

double KLAddToBuddyGroupView::preferredHeight() const
{
    const size_t shown = std::min(groups_.size(), kVisibleGroups);
    return (needShowNewGroup_ ? kNewGroupRowHeight : 0) + kGroupRowHeight * double(shown);
}

std::string KLAddToBuddyGroupView::titleAtIndex(size_t index) const
{
    if (index >= groups_.size())
        return {};
    const Row& row = groups_[index];
    if (!row.holdsBuddy)
        return row.name;
    return ns::str::formatv("%@(%@)", row.name, KXBundleHelper::localizedString(kAddedKey));
}

bool KLAddToBuddyGroupView::isGroupHoldingBuddy(size_t index) const
{
    return index < groups_.size() && groups_[index].holdsBuddy;
}

void KLAddToBuddyGroupView::reload()
{
    groups_.clear();
    highlighted_.reset();
    newGroupHighlighted_ = false;
    if (KLContactsModule* contacts = KLContactsModule::shareInstance()) {
        for (const ns::Ref<KLBuddyGroupAdapter>& group : contacts->getAllCustomBuddyGroup()) {
            const std::string id = group->xmppID.empty() ? group->m_gID : group->xmppID;
            if (id.empty() || (!filterGroupId_.empty() && (id == filterGroupId_ || group->m_gID == filterGroupId_)))
                continue;
            const bool holds = !filterBuddyJid_.empty() && group->isContainBuddy(filterBuddyJid_);
            groups_.push_back(Row{id, group->m_gName, holds});
        }
    }
    const ns::Weak<ns::Object> weak = weak_from_this();
    if (!newGroupButton_) {
        newGroupButton_ = ns::make<KLAddGroupView>(ns::Rect(0, 0, kWidth, kNewGroupRowHeight));
        newGroupButton_->setIdentifier("newContactGroupRow");
        newGroupButton_->setButtonStyle(1);
        newGroupButton_->setFont(ns::Font::systemFont(14));
        newGroupButton_->setTitle(KXBundleHelper::localizedString(kNewGroupKey));
        newGroupButton_->setImage(ns::Image::named("NewUI_AddToGroup"));
        newGroupButton_->setHoverImage(ns::Image::named("NewUI_AddToGroup_hover"));
        newGroupButton_->setPressImage(ns::Image::named("NewUI_AddToGroup_press"));
        newGroupButton_->setAlignment(ns::TextAlignment::Left);
        newGroupButton_->setImagePosition(ns::CellImagePosition::ImageLeft);
        newGroupButton_->setImageHugsTitle(true);
        newGroupButton_->setTitleMargins(24, 8);
        newGroupButton_->setTitleColor(kl_color::klDark());
        newGroupButton_->setHoverTitleColor(ns::Color::white());
        newGroupButton_->setPressTitleColor(ns::Color::white());
        newGroupButton_->setBackgroundColor(ns::Color::white());
        newGroupButton_->setNormalBackgroundColor(ns::Color::white());
        newGroupButton_->setHoverBackgroundColor(kl_color::klBlue());
        newGroupButton_->setPressBackgoundColor(kl_color::klBlue());
        newGroupButton_->setAccessibilityRoleDescription(KXBundleHelper::localizedString("LN_Accessibility_Menu_Item_58425"));
        newGroupButton_->setAccessibilityLabel(KXBundleHelper::localizedString(kNewGroupKey));
        newGroupButton_->setActionHandler([weak](ns::Object*) {
            if (auto self = std::static_pointer_cast<KLAddToBuddyGroupView>(weak.lock()))
                self->chooseNewGroup();
        });
        newGroupButton_->setInterceptKeyDownBlock([weak](const ns::Event& event) {
            auto self = std::static_pointer_cast<KLAddToBuddyGroupView>(weak.lock());
            return self && self->processAddGroupViewKeyEvent(event);
        });
        addSubview(newGroupButton_);
        lineView_ = ns::make<KLBaseView>(ns::Rect(0, 0, kWidth, 1));
        lineView_->setIdentifier("contactGroupLine");
        lineView_->setBackgroundColor(NSColorFromHex(kl_add_to_group::kLineColor));
        addSubview(lineView_);
    }
    newGroupButton_->setHidden(!needShowNewGroup_);
    lineView_->setHidden(!needShowNewGroup_ || groups_.empty());
    if (!scrollView_) {
        scrollView_ = ns::make<ns::ScrollView>();
        scrollView_->setHasVerticalScroller(true);
        scrollView_->setAutohidesScrollers(true);
        scrollView_->setDrawsBackground(false);
        addSubview(scrollView_);
    }
    auto list = ns::make<kl_add_to_group::KLAddToBuddyGroupListView>(
        ns::Rect(0, 0, kWidth, kGroupRowHeight * double(groups_.size())));
    rowButtons_.clear();
    for (size_t index = 0; index < groups_.size(); ++index) {
        auto button = kl_add_to_group::makeGroupRow(titleAtIndex(index));
        button->setActionHandler([weak, index](ns::Object*) {
            if (auto self = std::static_pointer_cast<KLAddToBuddyGroupView>(weak.lock()))
                self->chooseGroupAtIndex(index);
        });
        list->addSubview(button);
        rowButtons_.push_back(button);
    }
    scrollView_->setDocumentView(list);
    updateRowLooks();
    layoutRows();
}

void KLAddToBuddyGroupView::setFrame(ns::Rect frame)
{
    KLBaseView::setFrame(frame);
    layoutRows();
}

void KLAddToBuddyGroupView::layoutRows()
{
    const double width = bounds().size.width;
    const double bottom = needShowNewGroup_ && newGroupButton_ ? kNewGroupRowHeight : 0;
    if (newGroupButton_) {
        newGroupButton_->setFrame(ns::Rect(0, bounds().size.height - kNewGroupRowHeight, width, kNewGroupRowHeight));
        lineView_->setFrame(ns::Rect(0, bounds().size.height - kNewGroupRowHeight, width, 1));
    }
    if (!scrollView_)
        return;
    scrollView_->setFrame(ns::Rect(0, 0, width, std::max(0.0, bounds().size.height - bottom)));
    if (ns::View* list = scrollView_->documentView())
        list->setFrameSize(ns::Size(width, kGroupRowHeight * double(rowButtons_.size())));
    for (size_t index = 0; index < rowButtons_.size(); ++index)
        rowButtons_[index]->setFrame(ns::Rect(0, kGroupRowHeight * double(index), width, kGroupRowHeight));
}

void KLAddToBuddyGroupView::updateRowLooks()
{
    for (size_t index = 0; index < rowButtons_.size(); ++index) {
        KLButton* button = rowButtons_[index].get();
        const bool selected = highlighted_ && *highlighted_ == index;
        ns::Ref<ns::Color> text =
            selected ? ns::Color::white()
            : groups_[index].holdsBuddy
                ? ns::Color::rgb(double((kl_add_to_group::kDimmedTextColor >> 16) & 0xFF) / 255.0,
                                 double((kl_add_to_group::kDimmedTextColor >> 8) & 0xFF) / 255.0,
                                 double(kl_add_to_group::kDimmedTextColor & 0xFF) / 255.0, kl_add_to_group::kDimmedTextAlpha)
                : kl_color::klDark();
        button->setTitleColor(text);
        button->setBackgroundColor(selected ? kl_color::klBlue() : ns::Color::white());
        button->setNormalBackgroundColor(selected ? kl_color::klBlue() : ns::Color::white());
        button->setNeedsDisplay(true);
    }
    if (newGroupButton_) {
        newGroupButton_->setHoveredMark(newGroupHighlighted_);
        newGroupButton_->setNeedsDisplay(true);
    }
}

bool KLAddToBuddyGroupView::isGroupSelectable(size_t index) const
{
    return index < groups_.size() && !groups_[index].holdsBuddy;
}

void KLAddToBuddyGroupView::chooseGroupAtIndex(size_t index)
{
    if (!isGroupSelectable(index) || !selectGroupId_)
        return;
    auto protect = ns::protect(this);
    const SelectGroupId handler = selectGroupId_;
    handler(groups_[index].groupId);
}

void KLAddToBuddyGroupView::chooseNewGroup()
{
    if (!selectNewGroup_)
        return;
    auto protect = ns::protect(this);
    const SelectNewGroup handler = selectNewGroup_;
    handler();
}

// --- Keys ----------------------------------------------------------------------------------------

KLButton* KLAddToBuddyGroupView::addGroupView() const
{
    return newGroupButton_.get();
}

void KLAddToBuddyGroupView::highlightRow(std::optional<size_t> row)
{
    highlighted_ = row;
    newGroupHighlighted_ = false;
    if (row && *row < rowButtons_.size())
        rowButtons_[*row]->scrollRectToVisible(rowButtons_[*row]->bounds());
    if (ns::Window* host = window())
        host->makeFirstResponder(this);
    updateRowLooks();
}

void KLAddToBuddyGroupView::highlightNewGroupRow()
{
    // The keys never land on a new-group row that is not shown.
    if (!needShowNewGroup_ || !newGroupButton_) {
        return;
    }
    highlighted_.reset();
    newGroupHighlighted_ = true;
    if (ns::Window* host = window())
        host->makeFirstResponder(newGroupButton_.get());
    updateRowLooks();
}

void KLAddToBuddyGroupView::hoverNext()
{
    if (groups_.empty())
        return;
    if (!highlighted_) {
        highlightRow(size_t(0));
        return;
    }
    if (*highlighted_ + 1 < groups_.size()) {
        highlightRow(*highlighted_ + 1);
        return;
    }
    if (needShowNewGroup_)
        highlightNewGroupRow();
}

void KLAddToBuddyGroupView::hoverPrevious()
{
    if (groups_.empty())
        return;
    if (highlighted_ && *highlighted_ > 0) {
        highlightRow(*highlighted_ - 1);
        return;
    }
    if (needShowNewGroup_)
        highlightNewGroupRow();
}

void KLAddToBuddyGroupView::selectHoveredRow()
{
    if (!highlighted_ || *highlighted_ >= groups_.size() || !selectGroupId_)
        return;
    auto protect = ns::protect(this);
    const SelectGroupId handler = selectGroupId_;
    handler(groups_[*highlighted_].groupId);
}

bool KLAddToBuddyGroupView::processTableViewKeyEvent(const ns::Event& event)
{
    switch (event.keyCode()) {
    case kDownArrowKeyCode:
        hoverNext();
        return true;
    case kUpArrowKeyCode:
        hoverPrevious();
        return true;
    case kSpaceKeyCode:
        selectHoveredRow();
        return true;
    default:
        return false;
    }
}

bool KLAddToBuddyGroupView::processAddGroupViewKeyEvent(const ns::Event& event)
{
    switch (event.keyCode()) {
    case kDownArrowKeyCode:
    case kUpArrowKeyCode:
        if (groups_.empty())
            return false;
        highlightRow(event.keyCode() == kDownArrowKeyCode ? size_t(0) : groups_.size() - 1);
        return true;
    case kSpaceKeyCode:
        chooseNewGroup();
        return true;
    default:
        return false;
    }
}

void KLAddToBuddyGroupView::keyDown(ns::Event& event)
{
    if (newGroupHighlighted_ ? processAddGroupViewKeyEvent(event) : processTableViewKeyEvent(event))
        return;
    KLBaseView::keyDown(event);
}

void KLAddToBuddyGroupView::viewDidMoveToWindow()
{
    KLBaseView::viewDidMoveToWindow();
    if (ns::Window* host = window())
        host->makeFirstResponder(this);
}

void KLAddToBuddyGroupView::cleanUp()
{
    KLBaseView::cleanUp();
    selectGroupId_ = nullptr;
    selectNewGroup_ = nullptr;
    if (newGroupButton_)
        newGroupButton_->cleanUp();
}
