#include "chats/session_info/cells/KLChatsGroupInfoNotificationCellView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"
#include "main_window/widgets/KLMatrix.h"
#include "main_window/widgets/KLStickCheckButton.h"

#include "ns/LayoutConstraint.h"
#include "ns/TableView.h"
#include "ns/TextField.h"

KLChatsGroupInfoNotificationCellView::KLChatsGroupInfoNotificationCellView(ns::Rect frame) : KLChatsGroupInfoBaseCellView(frame) {}
KLChatsGroupInfoNotificationCellView::~KLChatsGroupInfoNotificationCellView() = default;

KLChatsSessionInfoNotificationsInfo* KLChatsGroupInfoNotificationCellView::notificationsInfo() const
{
    return dynamic_cast<KLChatsSessionInfoNotificationsInfo*>(info());
}

// Least form: the controls are not built yet.
void KLChatsGroupInfoNotificationCellView::updateUI() {}
void KLChatsGroupInfoNotificationCellView::updateUIWhenSelectionChange(bool /*selected*/) {}
void KLChatsGroupInfoNotificationCellView::setFrame(ns::Rect frame) { KLChatsGroupInfoBaseCellView::setFrame(frame); }
void KLChatsGroupInfoNotificationCellView::updateConstraints() { KLChatsGroupInfoBaseCellView::updateConstraints(); }
void KLChatsGroupInfoNotificationCellView::drawRect(ns::Rect dirtyRect) { KLChatsGroupInfoBaseCellView::drawRect(dirtyRect); }
void KLChatsGroupInfoNotificationCellView::unreadMsgBadgeCheckClicked(ns::Object* /*sender*/) {}
void KLChatsGroupInfoNotificationCellView::buttonClicked(ns::Object* /*sender*/) {}
bool KLChatsGroupInfoNotificationCellView::processView(ns::View* /*view*/, ns::Event& /*keyEvent*/) { return false; }
ns::TableView* KLChatsGroupInfoNotificationCellView::currentTableView() const { return nullptr; }
bool KLChatsGroupInfoNotificationCellView::isTableViewFirstResponse() const { return false; }
void KLChatsGroupInfoNotificationCellView::updateRadioToolTips() {}
double KLChatsGroupInfoNotificationCellView::calculateCellHeight(KLChatsSessionInfoBaseInfo* /*info*/, double /*maxWidth*/) { return kPlainHeight; }
