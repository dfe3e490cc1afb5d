#pragma once
// KLH323CallViewController: the card with which the user calls a
// conference-room system (an H.323 or SIP endpoint) from the main window.
// The UI manager makes it once (showCallSipView) and shows its view as the
// main window's alert view each time; the views are built once and reused.
//
// The card has an address field completing the names (or, for nameless
// rooms, the addresses) of the rooms the core knows, a popup listing those
// rooms, the H.323 / SIP choice and Cancel and Call. Call hands one
// KLRoomCalloutDevice to the core and closes the card at once: the core's
// own record for a room's exact name, else a device made from the typed
// text. The card shows no progress of the call.
//
// The room list is asked of the core afresh at every use; devicesArray
// keeps only what the popup lists. While the controller exists it observes
// window moves (to close the popup when the card's window moves).
// Main thread only.

#include "KCommonUI/KLBaseViews.h"
#include "KCommonUI/KLTrackingScrollView.h"

#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ns {
class Button;
class Notification;
} // namespace ns
class KLButton;
class KLH323CallMoreButton;
class KLH323CallTextField;
class KLRoomCalloutDevice;
class KLSipRoomPopupDlg;
class KLSipRoomView;

class KLH323CallViewController : public KLBaseViewController,
                                 public ns::TextFieldDelegate,
                                 public ns::TableViewDelegate,
                                 public ns::TableViewDataSource,
                                 public KLTrackingScrollViewProtocol,
                                 public ns::WindowDelegate {
public:
    static constexpr double kViewWidth = 400;
    static constexpr double kViewHeight = 295;
    // The protocol choices' tags.
    static constexpr int64_t kH323Tag = 12;
    static constexpr int64_t kSipTag = 13;
    // Room types of the core.
    static constexpr int32_t kH323Type = 1;
    static constexpr int32_t kSipType = 2;
    // The encryption a device made from typed text carries.
    static constexpr int32_t kTypedDeviceEncrypt = 2;
    // The popup's geometry: rows of 30 under a 46-point frame, at most 6
    // rows without scrolling, 238 high from 7 rows on (and when made).
    static constexpr double kRowHeight = 30;
    static constexpr double kPopupWidth = 334;
    static constexpr double kPopupChrome = 46;
    static constexpr long kPopupMaxUnscrolledRows = 6;
    static constexpr double kPopupScrollingHeight = 238;
    // The room's name wider than this (bold 13) gets a tool tip.
    static constexpr double kRowToolTipWidth = 310;
    // Sound behaviour: what Call may hand to the core's dialler.
    static constexpr size_t kMaxAddressLength = 256;

    KLH323CallViewController();
    ~KLH323CallViewController() override;

    // --- Showing --------------------------------------------------------------------------
    // Reads the rooms again: the drop-down button and the field's room for it
    // follow whether there are any; no row is drawn selected.
    void updateUI();
    void cleanUp() override;

    // --- Protocol choice ------------------------------------------------------------------------
    // 12 "IP address or E.164 number", 13 "IP address or URI", else empty.
    void setPlaceHolderStringWithTag(int64_t tag);
    // 12 H.323 on, 13 SIP on, another tag changes neither; the placeholder
    // follows the tag in every case.
    void selectH323ButtonWithTag(int64_t tag);
    void onSelectMatrixClicked(ns::Object* sender);

    // --- Rooms ------------------------------------------------------------------------------------
    // The first room whose name is exactly text, or a nameless room whose
    // address is text; null for an empty text or no such room.
    ns::Ref<KLRoomCalloutDevice> getDeviceInRoomArray(const std::string& text) const;
    // Whether text may be handed to the core's dialler: non-empty, at most
    // kMaxAddressLength characters and no control characters.
    static bool isCallableAddress(const std::string& text);
    // What a room's row shows: its name, else its address, else nothing.
    static std::string displayTextOfDevice(const KLRoomCalloutDevice& device);

    // --- Popup ----------------------------------------------------------------------------------------
    void createSipRoomsDialog();
    void showSipRoomsDialog();
    // Closes the popup when it is on screen.
    void closeSipRoomsDialog();
    bool isSipRoomsDialogVisible() const;
    // The popup's height for that many rows.
    static double popupHeightForRows(long rows);

    // --- Actions ----------------------------------------------------------------------------------------
    void onH323MoreButtonClicked(ns::Object* sender);
    void onDeviceItemClicked(ns::Object* sender);
    void onCallButtonClicked(ns::Object* sender);
    void onCancelButtonClicked(ns::Object* sender);
    // A window moved: the popup closes when it is the card's window.
    void hostWindowDidMove(const ns::Notification& notification);
    // The card's arrow keys between the protocol choices; false: not taken.
    bool keyDown(ns::Event& event);

    // --- Address field delegate --------------------------------------------------------------------------
    void controlTextDidChange(const ns::Notification& notification) override;
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                            const std::string& selector) override;

    // --- Table -----------------------------------------------------------------------------------------------
    long numberOfRowsInTableView(ns::TableView* table) override;
    double heightOfRow(ns::TableView* table, long row) override;
    ns::Ref<ns::View> viewForTableColumn(ns::TableView* table, ns::TableColumn* column, long row) override;
    ns::Ref<ns::TableRowView> rowViewForRow(ns::TableView* table, long row) override;
    void tableViewSelectionDidChange(const ns::Notification& notification) override;

    // --- Hover -------------------------------------------------------------------------------------------------
    void mouseMovedOnView(KLTrackingScrollView* view, ns::Event& event) override;
    void mouseExitedView(KLTrackingScrollView* view, ns::Event& event) override;

    // --- Popup window --------------------------------------------------------------------------------------------
    void windowWillClose(ns::Window* window) override;
    void windowDidBecomeKey(ns::Window* window) override;
    void windowDidResignKey(ns::Window* window) override;
    void windowDidChangeOcclusionState(ns::Window* window) override;

    // --- Views and state ---------------------------------------------------------------------------------------------
    KLH323CallTextField* inputTextField() const { return inputTextField_.get(); }
    KLButton* callButton() const { return callButton_.get(); }
    KLButton* cancelButton() const { return cancelButton_.get(); }
    KLH323CallMoreButton* h323MoreButton() const { return h323MoreButton_.get(); }
    ns::Button* selectH323Button() const { return selectH323Button_.get(); }
    ns::Button* selectSipButton() const { return selectSipButton_.get(); }
    ns::TextField* cardTitleTextField() const { return cardTitleTextField_.get(); }
    KLSipRoomPopupDlg* sipRoomsDialog() const { return sipRoomsDialog_.get(); }
    KLSipRoomView* sipRoomsTableView() const { return sipRoomsTableView_.get(); }
    KLTrackingScrollView* sipRoomsScrollView() const { return sipRoomsScrollView_.get(); }
    ns::TextField* titleTextField() const { return titleTextField_.get(); }
    const std::vector<ns::Ref<KLRoomCalloutDevice>>& devicesArray() const { return devicesArray_; }
    int64_t formarRow() const { return formarRow_; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void viewDidLoad();
    void viewWillAppear();
    void viewWillDisappear();
    std::vector<ns::Ref<KLRoomCalloutDevice>> allRooms() const;
    bool isValidRow(int64_t row) const;
    // Sizes and places the popup for the table's rows; its title and list follow.
    void placeSipRoomsDialog();
    // Shows the row's text in the colour (a row out of view has no cell).
    void setRowTextColor(int64_t row, const ns::Ref<ns::Color>& color);
    // The address field takes the row's text and type, both choices go
    // disabled; Call follows when enableCall (exactly when the text may be called).
    void takeRow(int64_t row, bool enableCall);
    void chooseProtocolOfType(int64_t type);
    void setProtocolChoicesEnabled(bool enabled);
    void moveSelection(int64_t delta);
    void removeCard();
    void placeInsertionPointAtEnd();

    ns::Ref<KLH323CallTextField> inputTextField_;
    ns::Ref<KLButton> callButton_;
    ns::Ref<KLButton> cancelButton_;
    ns::Ref<KLH323CallMoreButton> h323MoreButton_;
    ns::Ref<ns::Button> selectH323Button_;
    ns::Ref<ns::Button> selectSipButton_;
    ns::Ref<ns::TextField> cardTitleTextField_;
    ns::Ref<KLSipRoomPopupDlg> sipRoomsDialog_;
    ns::Ref<KLTrackingScrollView> sipRoomsScrollView_;
    ns::Ref<KLSipRoomView> sipRoomsTableView_;
    ns::Ref<ns::TextField> titleTextField_;
    std::vector<ns::Ref<KLRoomCalloutDevice>> devicesArray_;
    int64_t formarRow_ = -1;
    bool observesWindowMoves_ = false;
};
