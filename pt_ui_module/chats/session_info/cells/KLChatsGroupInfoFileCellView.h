#pragma once
// KLChatsGroupInfoFileCellView: a file row of the session information
// panel: the shared file row with the panel's metrics, no open button, and
// Delete meaning removal from this session. The panel feeds it through
// itemInfo and updateUIFromFileItem; its selection and hover backgrounds
// are the base's.

#include "chats/session_info/cells/KLChatsGroupInfoCellProtocol.h"
#include "search/KLPTSearchFilesItemView.h"

#include "ns/Value.h"

class KLChatsGroupInfoFileCellView : public KLPTSearchFilesItemView, public KLChatsGroupInfoCellProtocol {
public:
    static constexpr double kNarrowWidth = 272;

    KLChatsGroupInfoFileCellView();
    ~KLChatsGroupInfoFileCellView() override;

    // --- Metrics answered to the base ------------------------------------------------------
    double cellWidth() const override;
    double contentLeadingConstant() const override { return 16; }
    double contentTrialingConstant() const override { return 16; }
    double contentTopConstant() const override { return 4; }
    double fileImageCenterYConstant() const override { return -6; }
    double fileImageSize() const override { return 32; }
    double name2ImageSpace() const override { return 12; }
    double toolButtonSize() const override { return 24; }
    bool ignoreShowSignleShareAction() const override { return true; }
    bool needShowOpenButton() const override { return false; }
    bool needDeleteFileAction() const override { return true; }
    bool needDeleteAllAction() const override { return false; }

    // --- Panel cell ----------------------------------------------------------------------------
    // The row model (a KLChatsSessionInfoFilesInfo), as the panel sets it on every cell.
    const ns::Value& objectValue() const { return objectValue_; }
    void setObjectValue(ns::Value value) { objectValue_ = std::move(value); }
    // The row from its file, then the panel's fonts and button corners.
    void updateUI() override;
    // Nothing: the panel sets the selection and hover backgrounds the base draws.
    void updateUIWhenSelectionChange(bool /*selected*/) override {}

    std::string className() const override { return "KLChatsGroupInfoFileCellView"; }

private:
    ns::Value objectValue_;
};
