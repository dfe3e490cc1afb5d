#pragma once
// KLIMTrackingScrollView: the tracking scroll view of the messaging lists.
// Besides the pointer reports of its base it keeps the hovered row of the
// table or outline it holds (-1 when none) and tells its delegate when the
// hover moves onto and off a row, whether the pointer or the keyboard
// (hoverRow) moved it. A type the owner gives it says which list it serves.
//
// It can pause: while a context menu is open over the list
// (setStopForMenuPopup YES) no pointer report reaches the delegate and the
// hover stays where it was. Content that scrolls under a still pointer
// moves the hover at the end of the run-loop pass, unless the owner just
// put it on a row by keyboard (delayHoverRow): that row keeps it for a
// moment, until the pointer really moves. The delegate is weak. cleanUp
// drops the delegate, the hover and pending work. Main thread only.
//
// Paging by pull-up: scrolling to the end of the content runs pullUpHandler
// once, until the owner says the page ended (refreshFinished); while the
// no-more flag is set nothing more is asked for, and the end text (the
// owner's, or none) shows below the content.

#include "KCommonUI/KLTrackingScrollView.h"

#include "ns/Cell.h"

#include <cstdint>
#include <functional>

namespace ns {
class AttributedString;
class OutlineView;
class TextView;
class TableView;
class Value;
} // namespace ns
class KLIMTrackingScrollView;

// The list-side reports; all optional. The row is a number value.
class KLIMTrackingScrollViewDelegate : public KLTrackingScrollViewProtocol {
public:
    // The hover moved onto / off a row of an outline (a table's for other
    // document views).
    virtual void outlineViewHoverRow(ns::OutlineView*, const ns::Value& /*row*/) {}
    virtual void outlineViewUnhoverRow(ns::OutlineView*, const ns::Value& /*row*/) {}
    virtual void tableViewHoverRow(ns::TableView*, const ns::Value& /*row*/) {}
    virtual void tableViewUnhoverRow(ns::TableView*, const ns::Value& /*row*/) {}
    // The pointer moved over the list (the hover already followed it), or left it.
    virtual void updateWhenMouseMove(ns::Event*) {}
    virtual void updateWhenMouseExited(ns::Event*) {}
    // The pointer moved over the list onto no row (the empty part below
    // the last one); sent before updateWhenMouseMove. The sender is the
    // scroll view.
    virtual void deselectedView(ns::Object* /*sender*/) {}
    // The list scrolled (or its clip view resized); pages that load as the
    // list reaches its end ask shouldAutoScroll here.
    virtual void scrollViewDidScroll(KLIMTrackingScrollView*) {}
};

class KLIMTrackingScrollView : public KLTrackingScrollView {
public:
    // How long a row hovered by keyboard keeps the hover against moves the
    // scrolling made.
    static constexpr double kHoverHoldDelay = 0.2;

    explicit KLIMTrackingScrollView(ns::Rect frame = {});
    ~KLIMTrackingScrollView() override;

    uint64_t type() const { return type_; }
    void setType(uint64_t type) { type_ = type; }

    bool isStopForMenuPopup() const { return stopForMenuPopup_; }
    void setStopForMenuPopup(bool stop) { stopForMenuPopup_ = stop; }


    // --- Hover --------------------------------------------------------------------------
    long hoveredRow() const { return hoveredRow_; }
    // Puts the hover on a row (negative or past the rows: none), telling the
    // delegate of the row left and the row entered; nothing when unchanged.
    void hoverRow(long row);
    // The list was just scrolled to show the row: the row keeps the hover
    // for kHoverHoldDelay against moves the scrolling made, and is hovered
    // again then.
    void delayHoverRow(long row);
    // Asks again which row is hovered (rows came or went): the row under
    // the pointer when it is over the list, else the same row number while
    // it exists; the delegate hears of it even when the number is unchanged.
    void updateHoverRow();
    // The pointer in this view's coordinates.
    ns::Point mouseLocationInView() const;

    // --- Paging by pull-up ------------------------------------------------------------
    // How close to the end of the content (points) a scroll counts as a pull-up.
    static constexpr double kPullUpDistance = 20;
    static constexpr double kNomoreHeight = 24;
    std::function<void()> pullUpHandler;
    bool isNoMore() const { return noMore_; }
    void setUpNoMore(bool noMore);
    // A pull-up was reported and its page has not ended yet.
    bool isRefreshing() const { return refreshing_; }
    // The page asked for ended: the next pull-up may ask again.
    void refreshFinished();
    // The end text shown below the content while there is no more; null: none.
    ns::AttributedString* pullUpNomoreAttributedString() const { return nomoreText_.get(); }
    void setPullUpNomoreAttributedString(ns::Ref<ns::AttributedString> text);
    // The text view that shows the end text (hidden when there is none); a
    // click on an attachment of the text reaches its cell.
    ns::TextView* nomoreView() const { return nomoreView_.get(); }
    // Reports a pull-up when the visible part reaches the end of the content.
    void checkPullUp();
    // Whether the visible part reaches the end of the document (its last
    // point shows), so that more may be loaded below; YES without one.
    bool shouldAutoScroll() const;

    void cleanUp();

    void mouseEntered(ns::Event& event) override;
    void mouseMoved(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;

protected:
    void pointerMovedByScroll(ns::Event& moved) override;
    void clipViewBoundsChanged() override;

private:
    ns::TableView* table() const;
    // The row under a point of the window; -1 when none.
    long rowAtWindowPoint(ns::Point inWindow) const;
    void setHover(long row, bool force);
    KLIMTrackingScrollViewDelegate* listDelegate() const;

    uint64_t type_ = 0;
    void updateNomoreView();

    bool stopForMenuPopup_ = false;
    bool noMore_ = false;
    bool refreshing_ = false;
    ns::Ref<ns::AttributedString> nomoreText_;
    ns::Ref<ns::TextView> nomoreView_;
    long hoveredRow_ = -1;
    long heldRow_ = -1;
};
