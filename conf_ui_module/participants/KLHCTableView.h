#pragma once
// KLHCTableView: the table of the participants panel (and of its waiting
// list). With tracking on it follows the pointer: the row under it becomes
// the selected row and shows its hover look; leaving the table deselects
// and turns tracking off in every made row. Flashes and icon refreshes
// visit only the rows the table has made. Owned by its scroll view; the
// panel controller is its data source and delegate.

#include "ns/TableView.h"

class KLHCTableItemView;

class KLHCTableView : public ns::TableView {
public:
    explicit KLHCTableView(ns::Rect frame = {});
    ~KLHCTableView() override;

    // --- Following the pointer -------------------------------------------------------
    void mouseEnteredView();
    void mouseExitedView();
    // Selects the row under the pointer (or none) when it changed.
    void mouseMovedInView();
    // Moves the selected look from the last row view to the new one.
    void selectItemViewDidChange();

    // --- Rows ------------------------------------------------------------------------
    // Valid rows only (0 <= row < rows): the made row view refreshes / closes its menu.
    void updateItemViewByRow(int64_t row);
    void closeMenuByRow(int64_t row);
    void closeAllMenu();
    void insertRowsAtIndexes(const ns::IndexSet& rows);
    void removeRowsAtIndexes(const ns::IndexSet& rows);
    // Flashes and icons of the made rows (by the panel's talking lists).
    void updateNoActiveTalkingAudioFlashIcon();
    void updateVoipAudioFlashIcon(int frame);
    void updateTeleAudioFlashIcon(int frame);
    void updateRecordFlashIcon(int frame, bool updateAll);
    void updateAttentionTrackIcon();

    // --- State -----------------------------------------------------------------------
    KLHCTableItemView* lastSelectItemView() const { return lastSelectItemView_.get(); }
    void setLastSelectItemView(KLHCTableItemView* view);
    bool isEnableTrack() const { return isEnableTrack_; }
    void setIsEnableTrack(bool on) { isEnableTrack_ = on; }
    bool isMouseEntered() const { return isMouseEntered_; }
    void setIsMouseEntered(bool on) { isMouseEntered_ = on; }

    std::string className() const override { return "KLHCTableView"; }

private:
    // The made item view of a valid row, or null.
    KLHCTableItemView* itemViewAtRow(int64_t row) const;
    void forEachItemView(const std::function<void(KLHCTableItemView&)>& visit, bool inUpdates);

    ns::Ref<KLHCTableItemView> lastSelectItemView_;
    bool isEnableTrack_ = false;
    bool isMouseEntered_ = false;
};
