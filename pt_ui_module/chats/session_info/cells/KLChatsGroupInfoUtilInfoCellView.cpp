#include "chats/session_info/cells/KLChatsGroupInfoUtilInfoCellView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"

#include "ns/LayoutConstraint.h"
#include "ns/ProgressIndicator.h"
#include "ns/TextField.h"

KLChatsGroupInfoUtilInfoCellView::KLChatsGroupInfoUtilInfoCellView(ns::Rect frame) : KLChatsGroupInfoBaseCellView(frame) {}
KLChatsGroupInfoUtilInfoCellView::~KLChatsGroupInfoUtilInfoCellView() = default;

KLChatsSessionInfoUtilInfo* KLChatsGroupInfoUtilInfoCellView::utilInfo() const
{
    return dynamic_cast<KLChatsSessionInfoUtilInfo*>(info());
}

// Least form: nothing is shown yet.
void KLChatsGroupInfoUtilInfoCellView::updateUI() {}
void KLChatsGroupInfoUtilInfoCellView::updateUIWhenSelectionChange(bool /*selected*/) {}
void KLChatsGroupInfoUtilInfoCellView::drawRect(ns::Rect dirtyRect) { KLChatsGroupInfoBaseCellView::drawRect(dirtyRect); }
void KLChatsGroupInfoUtilInfoCellView::viewWillMoveToWindow(ns::Window* newWindow) { KLChatsGroupInfoBaseCellView::viewWillMoveToWindow(newWindow); }
void KLChatsGroupInfoUtilInfoCellView::viewDidMoveToWindow() { KLChatsGroupInfoBaseCellView::viewDidMoveToWindow(); }
std::string KLChatsGroupInfoUtilInfoCellView::textForUtilType(uint64_t /*utilType*/) { return {}; }
double KLChatsGroupInfoUtilInfoCellView::calculateTextHeightWithInfo(KLChatsSessionInfoUtilInfo* /*info*/, double /*width*/) { return kTextMinHeight; }
double KLChatsGroupInfoUtilInfoCellView::calculateCellHeight(KLChatsSessionInfoUtilInfo* /*info*/, double /*maxWidth*/) { return kMinHeight; }
