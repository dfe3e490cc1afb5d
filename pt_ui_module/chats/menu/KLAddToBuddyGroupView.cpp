#include "chats/menu/KLAddToBuddyGroupView.h"

#include "contacts/KLBuddyGroupAdapter.h"
#include "contacts/KLContactsModule.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Button.h"
#include "ns/ScrollView.h"

#include <algorithm>

namespace {

// The rows' list inside the scroll view counts from its top.
class KLAddToBuddyGroupListView : public ns::View {
public:
    using ns::View::View;
    bool isFlipped() const override { return true; }
};

ns::Ref<ns::Button> rowButton(const std::string& title, std::function<void()> action)
{
    auto button = ns::Button::buttonWithTitle(title, [action = std::move(action)](ns::Object*) { action(); });
    button->setBordered(false);
    button->setAlignment(ns::TextAlignment::Left);
    return button;
}

} // namespace

KLAddToBuddyGroupView::KLAddToBuddyGroupView(ns::Rect frame) : KLBaseView(frame)
{
}

double KLAddToBuddyGroupView::preferredHeight() const
{
    const size_t shown = std::min(groups_.size(), kVisibleGroups);
    return (needShowNewGroup_ ? kNewGroupRowHeight : 0) + kGroupRowHeight * double(shown);
}

void KLAddToBuddyGroupView::reload()
{
    groups_.clear();
    if (KLContactsModule* contacts = KLContactsModule::shareInstance()) {
        for (const ns::Ref<KLBuddyGroupAdapter>& group : contacts->getAllCustomBuddyGroup()) {
            const std::string id = group->xmppID.empty() ? group->m_gID : group->xmppID;
            if (id.empty() || id == filterGroupId_ || group->m_gID == filterGroupId_)
                continue;
            const bool holds = !filterBuddyJid_.empty() &&
                               std::find(group->buddyJids.begin(), group->buddyJids.end(), filterBuddyJid_) !=
                                   group->buddyJids.end();
            groups_.push_back(Row{id, group->m_gName, holds});
        }
    }
    if (newGroupButton_)
        newGroupButton_->removeFromSuperview();
    newGroupButton_ = nullptr;
    if (needShowNewGroup_) {
        const ns::Weak<ns::Object> weak = weak_from_this();
        newGroupButton_ = rowButton(KXBundleHelper::localizedString("LN_New_Group_43362"), [weak] {
            if (auto self = std::static_pointer_cast<KLAddToBuddyGroupView>(weak.lock()))
                self->chooseNewGroup();
        });
        newGroupButton_->setIdentifier("newContactGroupRow");
        addSubview(newGroupButton_);
    }
    if (!scrollView_) {
        scrollView_ = ns::make<ns::ScrollView>();
        scrollView_->setHasVerticalScroller(true);
        addSubview(scrollView_);
    }
    auto list = ns::make<KLAddToBuddyGroupListView>(ns::Rect(0, 0, kWidth, kGroupRowHeight * double(groups_.size())));
    rowButtons_.clear();
    for (size_t index = 0; index < groups_.size(); ++index) {
        const ns::Weak<ns::Object> weak = weak_from_this();
        auto button = rowButton(groups_[index].name, [weak, index] {
            if (auto self = std::static_pointer_cast<KLAddToBuddyGroupView>(weak.lock()))
                self->chooseGroupAtIndex(index);
        });
        button->setEnabled(!groups_[index].holdsBuddy);
        list->addSubview(button);
        rowButtons_.push_back(button);
    }
    scrollView_->setDocumentView(list);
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
    double top = 0;
    if (newGroupButton_) {
        newGroupButton_->setFrame(ns::Rect(0, 0, width, kNewGroupRowHeight));
        top = kNewGroupRowHeight;
    }
    if (!scrollView_)
        return;
    scrollView_->setFrame(ns::Rect(0, top, width, std::max(0.0, bounds().size.height - top)));
    if (ns::View* list = scrollView_->documentView())
        list->setFrameSize(ns::Size(width, kGroupRowHeight * double(rowButtons_.size())));
    for (size_t index = 0; index < rowButtons_.size(); ++index)
        rowButtons_[index]->setFrame(ns::Rect(0, kGroupRowHeight * double(index), width, kGroupRowHeight));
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

void KLAddToBuddyGroupView::cleanUp()
{
    KLBaseView::cleanUp();
    selectGroupId_ = nullptr;
    selectNewGroup_ = nullptr;
}
