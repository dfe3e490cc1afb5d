#pragma once
// KLChatsGroupInfoBaseCellView: the base of the session information panel's
// own cells. The panel sets the row model as objectValue and asks for
// updateUI; a selection change arrives as updateUIWhenSelectionChange.
// calculateCellHeight answers the height of any row kind. Owned by its row
// view or the outline's reuse pool; main thread only.

#include "ns/TableCellView.h"

class KLChatsSessionInfoBaseInfo;

class KLChatsGroupInfoBaseCellView : public ns::TableCellView {
public:
    explicit KLChatsGroupInfoBaseCellView(ns::Rect frame = {});
    ~KLChatsGroupInfoBaseCellView() override;

    bool isSelected() const { return isSelected_; }
    // Refills the cell from objectValue.
    virtual void updateUI() {}
    virtual void updateUIWhenSelectionChange(bool selected) { isSelected_ = selected; }

    // The row model, null when objectValue holds none.
    KLChatsSessionInfoBaseInfo* info() const;

    // The height of a row of any kind laid out in maxWidth.
    static double calculateCellHeight(KLChatsSessionInfoBaseInfo* info, double maxWidth);

protected:
    bool isSelected_ = false;
};
