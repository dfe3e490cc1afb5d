#pragma once
// KLOutlineView: the outline of the picker's system emoji page, header rows
// (even) alternating with one emoji grid each (odd rows). It drives the
// grids' hover from its own tracking area and walks the emoji with the
// arrow keys across the grids (Space chooses), unless VoiceOver runs.
// Owned by the system emoji view; main thread only.

#include "ns/OutlineView.h"

#include <cstdint>
#include <limits>

class KLSysEmojCollectionView;
namespace ns {
class TrackingArea;
}

class KLOutlineView : public ns::OutlineView {
public:
    static constexpr uint64_t kNotFound = uint64_t(std::numeric_limits<int64_t>::max());
    explicit KLOutlineView(ns::Rect frame);
    ~KLOutlineView() override;

    // Arrows move the keyboard highlight (the first only shows it); Space chooses.
    void keyAccessibility(unsigned short keyCode);
    // The grid of an emoji row whose view is loaded; nil otherwise.
    KLSysEmojCollectionView* emojiCountOnRow(int64_t row) const;
    void resetKeyAccessibiltyProperty();
    void resetHoverStatusByRow(int64_t row);
    void mouseOnRowChanged();
    void cleanUp();

    uint64_t hoveredLineNum() const { return hoveredLineNum_; }
    bool isNoFirstKeyOp() const { return isNoFirstKeyOp_; }
    int64_t keyRowIdx() const { return keyRowIdx_; }
    int64_t keyEmojiIdx() const { return keyEmojiIdx_; }

    // No disclosure triangles: the groups never collapse, and a triangle
    // would sit over the title (the indentation is 0).
    ns::Rect frameOfOutlineCellAtRow(long row) const override;
    bool becomeFirstResponder() override;
    void keyDown(ns::Event& event) override;
    void keyUp(ns::Event& event) override;
    void mouseMoved(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    void updateTrackingAreas() override;
    void viewWillMoveToWindow(ns::Window* window) override;
    void viewDidMoveToWindow() override;
    std::string className() const override { return "KLOutlineView"; }

private:
    // One move of the keyboard highlight (its row and index) for an arrow
    // key, within a grid of count items in an outline of rows rows.
    void moveKeyHighlight(unsigned short keyCode, int64_t count, int64_t rows);
    void rebuildTrackingArea();
    void dropTrackingArea();

    ns::Ref<ns::TrackingArea> area_;
    uint64_t hoveredLineNum_ = kNotFound;
    bool isNoFirstKeyOp_ = false;
    int64_t keyRowIdx_ = 0;
    int64_t keyEmojiIdx_ = 0;
};
