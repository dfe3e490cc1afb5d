#pragma once
// KLChatsTimedSpearatorView: the notice at the end of the images or files
// section that older ones were removed by the local storage period.
//
// Least form: the notice text and its question mark are not built; the
// row is blank.

#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

class KLChatsTimedSpearatorView : public KLChatsGroupInfoBaseCellView {
public:
    explicit KLChatsTimedSpearatorView(ns::Rect frame = {}) : KLChatsGroupInfoBaseCellView(frame) {}
};
