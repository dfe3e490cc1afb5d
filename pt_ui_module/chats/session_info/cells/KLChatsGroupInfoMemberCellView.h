#pragma once
// KLChatsGroupInfoMemberCellView: a member row of the session information
// panel.
//
// Least form: the contact row it extends (avatar, name, tool buttons) is
// not built yet.

#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

class KLChatsGroupInfoMemberCellView : public KLChatsGroupInfoBaseCellView {
public:
    explicit KLChatsGroupInfoMemberCellView(ns::Rect frame = {}) : KLChatsGroupInfoBaseCellView(frame) {}
};
