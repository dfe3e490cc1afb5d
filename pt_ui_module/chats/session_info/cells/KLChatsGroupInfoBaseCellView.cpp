/*
 * Gives the panel's cells typed access to their row model and works out row heights without
 * needing a cell. A stored height wins; otherwise utility and notification rows are measured by
 * their own cell classes, and the other types get constants.
 */
#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

#include "chats/session_info/KLChatsSessionInfoRows.h"
#include "chats/session_info/cells/KLChatsGroupInfoNotificationCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoUtilInfoCellView.h"

#include "ns/NotificationCenter.h"

KLChatsGroupInfoBaseCellView::KLChatsGroupInfoBaseCellView(ns::Rect frame) : ns::TableCellView(frame) {}

KLChatsGroupInfoBaseCellView::~KLChatsGroupInfoBaseCellView()
{
    // The default center must not keep an observer that is gone.
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

KLChatsSessionInfoBaseInfo* KLChatsGroupInfoBaseCellView::info() const
{
    return dynamic_cast<KLChatsSessionInfoBaseInfo*>(objectValue().objectPointer());
}

double KLChatsGroupInfoBaseCellView::calculateCellHeight(KLChatsSessionInfoBaseInfo* info, double maxWidth)
{
    if (!info)
        return kDefaultHeight;
    // Strictly above: a stored 10 still goes by type, 10.5 is used as it is.
    if (info->height() > kStoredHeightThreshold)
        return info->height();
    switch (info->type) {
    case kSessionInfoRowUtil:
        return KLChatsGroupInfoUtilInfoCellView::calculateCellHeight(dynamic_cast<KLChatsSessionInfoUtilInfo*>(info),
                                                                     maxWidth);
    case kSessionInfoRowSeparator:
        return kSeparatorHeight;
    case kSessionInfoRowNotification:
        return KLChatsGroupInfoNotificationCellView::calculateCellHeight(info, maxWidth);
    case kSessionInfoRowFile:
    case kSessionInfoRowMessage:
        return kFileHeight;
    case kSessionInfoRowImages:
        return kImagesHeight;
    default:
        break;
    }
    // Headers are recognised by range, so the section types must stay contiguous from profile to
    // options, with no ordinary row type numbered between them.
    if ((info->type >= kSessionInfoSectionProfile && info->type <= kSessionInfoSectionOptions) ||
        info->type == kSessionInfoRowTimedChat)
        return kHeaderHeight;
    return kDefaultHeight;
}
