#pragma once
// A list cell with controls of its own (an avatar, a more button) that Tab
// walks through before the focus leaves the row: the framework's keyboard
// navigation asks the focused key view, or a cell inside it, first.

class KLTabInCellProtocal {
public:
    virtual ~KLTabInCellProtocal() = default;
    // Moves the focus to the next (previous) control inside; false when the
    // focus leaves the cell.
    virtual bool tabViewInCellWithSelectionDirection(bool forward) = 0;
};
