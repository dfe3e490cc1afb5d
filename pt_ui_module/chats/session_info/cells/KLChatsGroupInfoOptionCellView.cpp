#include "chats/session_info/cells/KLChatsGroupInfoOptionCellView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"

#include "KCommonUI/KLCustomCursorTextField.h"
#include "ns/LayoutConstraint.h"

KLChatsGroupInfoOptionCellView::KLChatsGroupInfoOptionCellView(ns::Rect frame) : KLChatsGroupInfoBaseCellView(frame) {}
KLChatsGroupInfoOptionCellView::~KLChatsGroupInfoOptionCellView() = default;

KLChatsSessionInfoOptionsInfo* KLChatsGroupInfoOptionCellView::optionsInfo() const
{
    return dynamic_cast<KLChatsSessionInfoOptionsInfo*>(info());
}

// Least form: the option shows nothing yet.
void KLChatsGroupInfoOptionCellView::updateUI() {}
void KLChatsGroupInfoOptionCellView::updateUIWhenSelectionChange(bool /*selected*/) {}
void KLChatsGroupInfoOptionCellView::drawRect(ns::Rect dirtyRect) { KLChatsGroupInfoBaseCellView::drawRect(dirtyRect); }
std::string KLChatsGroupInfoOptionCellView::accessibilityLabel() const { return {}; }
bool KLChatsGroupInfoOptionCellView::showsKeyboardSelection() const { return false; }
