#pragma once
// The views of the start-meeting confirmation:
// - KLStartMeetingConfirmWindow: borderless, not opaque, able to become key;
//   it stays centred on its parent window (on the screen without one) and
//   Esc closes its controller.
// - KLStartMeetingConfirmButton: a button as wide as its title plus 24
//   points, 25 high.
// - KLStartMeetingConfirmTableCellView: one meeting's row: its time span,
//   its topic and a Start button whose tag is the meeting's number.
// - KLStartMeetingConfirmTableRowView: a row that is selected while the
//   pointer is over it, filled light grey then.

#include "KCommonUI/KLButtons.h"

#include "ns/TableCellView.h"
#include "ns/TableRowView.h"
#include "ns/Window.h"

#include <functional>
#include <string>

class KXMeetingItemAdapter;

namespace ns {
class TrackingArea;
}

class KLStartMeetingConfirmWindow : public ns::Window {
public:
    static constexpr const char* kClassName = "KLStartMeetingConfirmWindow";

    // Borderless whatever style is asked.
    KLStartMeetingConfirmWindow(ns::Rect contentRect, uint64_t styleMask);
    ~KLStartMeetingConfirmWindow() override;
    // Right after make: Esc becomes the window's cancel.
    void init();

    bool canBecomeKeyWindow() const override { return true; }
    // Esc: the controller's close.
    std::function<void()> cancelHandler;
    // Centres the window on its parent (its frame's centre on the parent's).
    void centerOnParent();
    // Follows the parent's size while it has one.
    void watchParent();
};

class KLStartMeetingConfirmButton : public KLButton {
public:
    explicit KLStartMeetingConfirmButton(ns::Rect frame = {});
    // Sizes the button to its title.
    void sizeToTitle();
    // The normal state drawn in two layers instead of its colour: `edge`
    // shifted up one point, covered, one point less high, by a gradient
    // from `top` to `bottom` (all rounded by the corner radius).
    void setNormalBackgroundLayers(ns::Ref<ns::Color> edge, ns::Ref<ns::Color> top, ns::Ref<ns::Color> bottom);

protected:
    void drawBackground() override;

private:
    ns::Ref<ns::Color> layerEdge_;
    ns::Ref<ns::Color> layerTop_;
    ns::Ref<ns::Color> layerBottom_;
};

class KLStartMeetingConfirmTableCellView : public ns::TableCellView {
public:
    explicit KLStartMeetingConfirmTableCellView(ns::Rect frame = {});
    // Right after make: the texts and the Start button.
    void init();

    // An object value holding a KXMeetingItemAdapter fills the texts and the
    // Start button's tag; anything else empties them.
    void setObjectValue(ns::Value value) override;

    ns::TextField* txtTitle() const { return txtTitle_; }
    ns::TextField* txtDetail() const { return txtDetail_; }
    KLStartMeetingConfirmButton* btnStart() const { return btnStart_; }
    // "09:05 AM - 10:35 AM" in the local time zone.
    static std::string timeSpan(const KXMeetingItemAdapter& meeting);

private:
    ns::TextField* txtTitle_ = nullptr;
    ns::TextField* txtDetail_ = nullptr;
    KLStartMeetingConfirmButton* btnStart_ = nullptr;
};

class KLStartMeetingConfirmTableRowView : public ns::TableRowView {
public:
    explicit KLStartMeetingConfirmTableRowView(ns::Rect frame = {});

    // The hover area is made again whenever the row enters a window or its
    // tracking areas are updated; the row then asks itself whether the
    // pointer is already inside.
    void viewDidMoveToWindow() override;
    void updateTrackingAreas() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    ns::BackgroundStyle interiorBackgroundStyle() const override { return ns::BackgroundStyle::Normal; }
    void drawSelectionInRect(ns::Rect dirtyRect) override;

    ns::TrackingArea* area() const { return area_.get(); }

private:
    void makeTrackingArea();

    ns::Ref<ns::TrackingArea> area_;
};
