#pragma once
// KLChatsGroupInfoCellProtocol: what every cell of the session information
// panel answers, whatever list view it extends. The panel sets the row model
// as the cell's objectValue, then sends updateUI; a selection change reaches
// the selected row's cell as updateUIWhenSelectionChange.

class KLChatsGroupInfoCellProtocol {
public:
    virtual ~KLChatsGroupInfoCellProtocol() = default;
    // Refills the cell from its objectValue.
    virtual void updateUI() = 0;
    // The row gained (true) or lost (false) the selection.
    virtual void updateUIWhenSelectionChange(bool selected) = 0;
};
