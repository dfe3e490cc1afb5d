#pragma once
// KLIMTrackingScrollView: the tracking scroll view of the messaging lists.
// Besides the pointer reports of its base it keeps the hovered row of the
// list it holds (negative when none), a type the owner gives it (which list
// it serves), and it can pause: while a context menu is open over the list
// (setStopForMenuPopup YES) no pointer report reaches the delegate, so the
// row under the menu keeps its hover. The delegate is weak. cleanUp drops
// the delegate and the hover. Main thread only.

#include "KCommonUI/KLTrackingScrollView.h"

#include "ns/Cell.h"

#include <cstdint>

class KLIMTrackingScrollView : public KLTrackingScrollView {
public:
    explicit KLIMTrackingScrollView(ns::Rect frame = {});

    uint64_t type() const { return type_; }
    void setType(uint64_t type) { type_ = type; }

    bool isStopForMenuPopup() const { return stopForMenuPopup_; }
    void setStopForMenuPopup(bool stop) { stopForMenuPopup_ = stop; }

    ns::FocusRingType focusRingType() const { return focusRingType_; }
    void setFocusRingType(ns::FocusRingType type) { focusRingType_ = type; }

    long hoveredRow() const { return hoveredRow_; }
    void hoverRow(long row) { hoveredRow_ = row < 0 ? -1 : row; }

    void cleanUp();

    void mouseEntered(ns::Event& event) override;
    void mouseMoved(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;

private:
    uint64_t type_ = 0;
    bool stopForMenuPopup_ = false;
    long hoveredRow_ = -1;
    ns::FocusRingType focusRingType_ = ns::FocusRingType::Default;
};
