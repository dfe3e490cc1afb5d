#pragma once
// KLChatsGroupInfoBaseCellView: the base of the session information panel's
// own cells. The panel sets the row model as objectValue and asks for
// updateUI; a selection change arrives as updateUIWhenSelectionChange.
// calculateCellHeight answers the height of any row kind. Owned by its row
// view or the outline's reuse pool; main thread only.

#include "chats/session_info/cells/KLChatsGroupInfoCellProtocol.h"

#include "ns/TableCellView.h"

class KLChatsSessionInfoBaseInfo;

class KLChatsGroupInfoBaseCellView : public ns::TableCellView, public KLChatsGroupInfoCellProtocol {
public:
    // Heights of the rows whose height is a constant.
    static constexpr double kSeparatorHeight = 20;
    static constexpr double kFileHeight = 60;
    static constexpr double kImagesHeight = 160;
    static constexpr double kHeaderHeight = 40;
    static constexpr double kDefaultHeight = 30;
    // A stored height above this is used as it is.
    static constexpr double kStoredHeightThreshold = 10;

    explicit KLChatsGroupInfoBaseCellView(ns::Rect frame = {});
    ~KLChatsGroupInfoBaseCellView() override;

    bool isSelected() const { return isSelected_; }
    // Both do nothing here; each cell kind says what it shows.
    void updateUI() override {}
    void updateUIWhenSelectionChange(bool /*selected*/) override {}

    // The row model, null when objectValue holds none.
    KLChatsSessionInfoBaseInfo* info() const;

    // The height of a row of any kind laid out in maxWidth: its stored
    // height when above 10, else by its type.
    static double calculateCellHeight(KLChatsSessionInfoBaseInfo* info, double maxWidth);

protected:
    bool isSelected_ = false;
};
