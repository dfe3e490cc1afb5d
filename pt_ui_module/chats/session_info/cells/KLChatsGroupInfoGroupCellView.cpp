#include "chats/session_info/cells/KLChatsGroupInfoGroupCellView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "ns/ImageView.h"
#include "ns/TextField.h"

KLChatsGroupInfoGroupCellView::KLChatsGroupInfoGroupCellView(ns::Rect frame) : KLChatsGroupInfoBaseCellView(frame) {}
KLChatsGroupInfoGroupCellView::~KLChatsGroupInfoGroupCellView() = default;

void KLChatsGroupInfoGroupCellView::setDelegate(KLChatsSessionInfoViewCtrl* delegate)
{
    delegate_ = delegate ? ns::weakRef(delegate) : ns::Weak<KLChatsSessionInfoViewCtrl>();
}

KLChatsSessionInfoViewCtrl* KLChatsGroupInfoGroupCellView::delegate() const { return delegate_.lock().get(); }

KLChatsSessionInfoGroupInfo* KLChatsGroupInfoGroupCellView::groupInfo() const
{
    return dynamic_cast<KLChatsSessionInfoGroupInfo*>(info());
}

// Least form: the header shows nothing yet.
void KLChatsGroupInfoGroupCellView::updateUI() {}
void KLChatsGroupInfoGroupCellView::updateUIWhenSelectionChange(bool /*selected*/) {}
void KLChatsGroupInfoGroupCellView::drawRect(ns::Rect dirtyRect) { KLChatsGroupInfoBaseCellView::drawRect(dirtyRect); }
void KLChatsGroupInfoGroupCellView::mouseDown(ns::Event& /*event*/) {}
void KLChatsGroupInfoGroupCellView::mouseUp(ns::Event& /*event*/) {}
std::string KLChatsGroupInfoGroupCellView::accessibilityLabel() const { return {}; }
std::string KLChatsGroupInfoGroupCellView::titleForInfo(const KLChatsSessionInfoGroupInfo& /*info*/) { return {}; }
std::string KLChatsGroupInfoGroupCellView::iconNameForInfo(const KLChatsSessionInfoGroupInfo& /*info*/) { return {}; }
