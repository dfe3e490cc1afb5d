#pragma once
// KLFileListCellView: a row of a conversation's file list panel. It is the
// common file row with the panel's measures (520 wide unless laid out
// wider, 24 points in from each side) and always offers Delete, which here
// takes the file out of this conversation only: the core is asked to
// unshare it there, and the row leaves the list (deleteFromUI) only when
// the core accepted. Owned by the panel's table; main thread only.
//
// Least form: the tool buttons stay hidden until the file row's actions
// (download, open, the more menu) are built.

#include "search/KLPTSearchFilesItemView.h"

class KLFileListCellView : public KLPTSearchFilesItemView {
public:
    static constexpr double kDefaultCellWidth = 520;
    static constexpr double kContentInset = 24;

    double cellWidth() const override;
    double contentLeadingConstant() const override { return kContentInset; }
    double contentTrialingConstant() const override { return kContentInset; }
    bool needDeleteFileAction() const override { return true; }
    bool needDeleteAllAction() const override { return false; }

    void updateUIFromFileItem() override;

    // Out of this conversation, when the core agrees to unshare it there.
    void deleteConfirmed() override;
};
