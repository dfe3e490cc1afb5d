#pragma once
// The room list of the room-system call card (KLH323CallViewController):
// - KLSipRoomCellView: one row's content, the room's name (or its address
//   when it has no name) in bold, and the room's protocol type.
// - KLSipRoomRowView: a white row whose selection is filled with #0E71FF.
// - KLSipRoomView: the table; Space or Return without any modifier acts on
//   the selected row as a click does, queued on the main run loop.
// - KLSipRoomPopupDlg: the borderless popup holding the list. It takes no
//   mouse-moved events and stays out of the accessibility tree: the card
//   announces what it lists instead.
// The popup, table, row and cell views live as long as the card and are
// reused (cells by "device", rows by "Row"). Main thread only.

#include "KCommonUI/KLUILibPopupDlg.h"

#include "ns/TableCellView.h"
#include "ns/TableRowView.h"
#include "ns/TableView.h"

#include <cstdint>

namespace ns {
class TextField;
} // namespace ns

inline constexpr char kSipRoomCellIdentifier[] = "device";
inline constexpr char kSipRoomRowIdentifier[] = "Row";

class KLSipRoomCellView : public ns::TableCellView {
public:
    static constexpr double kTextSize = 13;

    explicit KLSipRoomCellView(ns::Rect frame = {});
    ~KLSipRoomCellView() override;
    // Makes the text field across the cell, 20 high at y 5; called right
    // after make.
    void init();

    // The text colour of a row that is not selected.
    static ns::Ref<ns::Color> normalTextColor();

    ns::TextField* deviceTextField() const { return deviceTextField_.get(); }
    // 1 H.323, 2 SIP: the shown room's type.
    int64_t deviceType() const { return deviceType_; }
    void setDeviceType(int64_t type) { deviceType_ = type; }
    // Lets go of the text field.
    void cleanUp();

    std::string className() const override { return "KLSipRoomCellView"; }

private:
    ns::Ref<ns::TextField> deviceTextField_;
    int64_t deviceType_ = 0;
};

class KLSipRoomRowView : public ns::TableRowView {
public:
    using ns::TableRowView::TableRowView;

    void drawSelectionInRect(ns::Rect dirtyRect) override;
    void drawBackgroundInRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLSipRoomRowView"; }
};

class KLSipRoomView : public ns::TableView {
public:
    using ns::TableView::TableView;

    // Space (49) or Return (36) with no device-independent modifier and a
    // row selected: the action goes to the table's target on the next pass
    // of the main run loop. Every other key: the table's own handling.
    void keyDown(ns::Event& event) override;
    std::string className() const override { return "KLSipRoomView"; }
};

class KLSipRoomPopupDlg : public KLUILibPopupDlg {
public:
    explicit KLSipRoomPopupDlg(ns::Rect contentRect);

    bool accessibilityIsIgnored() const { return true; }
    bool isAccessibilityElement() const override { return false; }
    std::string className() const override { return "KLSipRoomPopupDlg"; }
};
