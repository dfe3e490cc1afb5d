#pragma once
// KLChatsProfileDetailCellView: the peer's contact details in the profile
// section of the session information panel.
//
// Least form: the details table is not built; the row is blank.

#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

class KLChatsProfileDetailCellView : public KLChatsGroupInfoBaseCellView {
public:
    explicit KLChatsProfileDetailCellView(ns::Rect frame = {}) : KLChatsGroupInfoBaseCellView(frame) {}
};
