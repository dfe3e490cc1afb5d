/*
 * Runs the card that calls a room system, by typed address or from a popup list of known rooms.
 * Typing filters the rooms into devicesArray_, whose indexes are the rows of the popup's table, so
 * a change to it needs a reloadData before rows are used again. Choosing a row goes through
 * takeRow, which fills the field, the protocol and the Call button. Call closes the card, looks
 * the text up among the known rooms or makes a device from it, and hands that to the helper.
 * formarRow_ is the row painted as selected, or -1.
 */
#include "home/KLH323CallViewController.h"

#include "adapters/KXPTAppHelperAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "frame/PTModuleTrace.h"
#include "home/KLH323CallMoreButton.h"
#include "home/KLH323CallTextField.h"
#include "home/KLRoomCalloutDevice.h"
#include "home/KLSipRoomViews.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"
#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/Geometry.h"
#include "ns/IndexSet.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/Scroller.h"
#include "ns/String.h"
#include "ns/TableColumn.h"
#include "ns/TextView.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>

namespace {

constexpr char kRoomCardTitleKey[] = "LN_Call_Room_Device_71388";
constexpr char kRoomListButtonKey[] = "LN_Room_Systems_List_75680";
constexpr char kRoomListTitleKey[] = "LN_Room_Systems_71388";
constexpr char kRoomResultsKey[] = "LN_Accessibility_%ld_Results_60775";
constexpr char kRoomSelectedKey[] = "LN_Room_Systems_List_Selected_75680";
constexpr char kRoomNoResultsKey[] = "No results";
constexpr char kRoomH323PlaceholderKey[] = "IP address or E.164 number";
constexpr char kRoomSipPlaceholderKey[] = "IP address or URI";
constexpr char kRoomColumnIdentifier[] = "device";
// The field keeps this much free at its right end for the drop-down button.
constexpr double kRoomFieldButtonRoom = 40;
// Besides the field's own height, this is the distance placeSipRoomsDialog moves the popup up to
// clear the field, so the two stay in step.
constexpr double kRoomFieldHeight = 48;
// Where the popup's title and list sit above its bottom edge.
constexpr double kRoomPopupTitleTop = 34;
constexpr double kRoomPopupListInset = 12;
constexpr double kRoomPopupListBottom = 5;
constexpr double kRoomListWidth = 310;

// Sets only what Cancel and Call have in common. Colours, enabled state and action are left to the
// caller.
ns::Ref<KLButton> makeRoomCardButton(const char* identifier, ns::Rect frame, const std::string& title, bool bold)
{
    auto button = ns::make<KLButton>(frame);
    button->setIdentifier(identifier);
    button->setButtonStyle(1);
    button->setCornerRadius(8);
    button->setFont(bold ? ns::Font::boldSystemFont(14) : ns::Font::systemFont(14));
    button->setTitle(title);
    return button;
}

// The tag carries the protocol: onSelectMatrixClicked reads it back from the clicked radio, so it
// has to be kH323Tag or kSipTag to get a placeholder text.
ns::Ref<ns::Button> makeRoomRadio(const char* identifier, const char* title, ns::Rect frame, int64_t tag)
{
    auto radio = ns::Button::radioButtonWithTitle(title);
    radio->setIdentifier(identifier);
    radio->setFrame(frame);
    radio->setFont(ns::Font::systemFont(13));
    radio->setTag(tag);
    return radio;
}

// Covers the control codes below 0x20 and those from 0x7F to 0x9F. A tab (0x09) or a line feed
// (0x0A) counts as one, while a space (0x20) does not.
bool isRoomControlCharacter(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

} // namespace

KLH323CallViewController::KLH323CallViewController()
{
    pttrace::record("new KLH323CallViewController");
}

KLH323CallViewController::~KLH323CallViewController()
{
    // The owner may have called cleanUp before, so that method tests its members before using them
    // and can run a second time.
    cleanUp();
    pttrace::record("delete KLH323CallViewController");
}

// --- View ---------------------------------------------------------------------------------------------

namespace {

// The card's view tells its controller when it comes onto a window and
// leaves it, and offers it the keys nobody inside took.
class KLH323CallCardView : public KLBaseView {
public:
    using KLBaseView::KLBaseView;
    std::function<void(bool onWindow)> windowChanged;
    std::function<bool(ns::Event&)> keyHandler;

    // window() still gives the old window here, so comparing it with newWindow tells arriving from
    // leaving. A move straight from one window to another has both set and reports nothing.
    void viewWillMoveToWindow(ns::Window* newWindow) override
    {
        KLBaseView::viewWillMoveToWindow(newWindow);
        if (newWindow && !window() && windowChanged)
            windowChanged(true);
        else if (!newWindow && window() && windowChanged)
            windowChanged(false);
    }
    void keyDown(ns::Event& event) override
    {
        // A key the handler takes ends here; the others go on to the base class.
        if (keyHandler && keyHandler(event))
            return;
        KLBaseView::keyDown(event);
    }
    std::string className() const override { return "KLH323CallCardView"; }
};

} // namespace

ns::Ref<ns::View> KLH323CallViewController::loadView()
{
    auto view = ns::make<KLH323CallCardView>(ns::Rect(0, 0, kViewWidth, kViewHeight));
    view->setIdentifier("h323CallView");
    // The controller holds the view, so the handlers hold the controller weakly; a strong
    // reference would tie the two in a cycle and neither would be freed.
    ns::Weak<ns::Object> weak = weak_from_this();
    view->windowChanged = [weak](bool onWindow) {
        auto self = std::static_pointer_cast<KLH323CallViewController>(weak.lock());
        if (self && onWindow)
            self->viewWillAppear();
        else if (self)
            self->viewWillDisappear();
    };
    view->keyHandler = [weak](ns::Event& event) {
        auto self = std::static_pointer_cast<KLH323CallViewController>(weak.lock());
        return self && self->keyDown(event);
    };
    // The view has to be stored before viewDidLoad, which fetches it through view() and casts it
    // to KLBaseView.
    setView(view);
    viewDidLoad();
    return view;
}

void KLH323CallViewController::viewDidLoad()
{
    auto* root = static_cast<KLBaseView*>(view());
    root->setBackgroundColor(ns::Color::white());
    root->setCornerRadius(8);
    ns::Weak<ns::Object> weak = weak_from_this();
    // Turns a member function into an action handler. The locked pointer keeps the controller
    // alive until the action returns, even if the action removes the card.
    auto act = [weak](void (KLH323CallViewController::*action)(ns::Object*)) {
        return [weak, action](ns::Object* sender) {
            if (auto self = std::static_pointer_cast<KLH323CallViewController>(weak.lock()))
                (self.get()->*action)(sender);
        };
    };

    cardTitleTextField_ = ns::TextField::labelWithString(KXBundleHelper::localizedString(kRoomCardTitleKey));
    cardTitleTextField_->setIdentifier("titleTextField");
    cardTitleTextField_->setFrame(ns::Rect(32, 216, 93, 29));
    cardTitleTextField_->setFont(ns::Font::boldSystemFont(24));
    cardTitleTextField_->setTextColor(NSColorFromHex(0x232333));
    cardTitleTextField_->setEditable(false);
    cardTitleTextField_->setBordered(false);
    cardTitleTextField_->sizeToFit();
    root->addSubview(cardTitleTextField_);

    inputTextField_ = ns::make<KLH323CallTextField>(ns::Rect(32, 144, 334, kRoomFieldHeight));
    inputTextField_->setIdentifier("inputTextField");
    KLTextField::applyActiveBlueInputStyle(inputTextField_.get());
    inputTextField_->setFont(ns::Font::systemFont(16));
    if (KLTextFieldCell* cell = inputTextField_->klCell())
        cell->setHorizontalPadding(5);
    // The field spans 32 to 366 in the card, so 40 points kept free end the text at 326 at the
    // latest, just short of the drop-down button's left edge at 329.
    inputTextField_->setPaddingX(kRoomFieldButtonRoom);
    inputTextField_->setDelegate(this);
    root->addSubview(inputTextField_);

    h323MoreButton_ = ns::make<KLH323CallMoreButton>(ns::Rect(329, 154, 28, 28));
    h323MoreButton_->setIdentifier("h323MoreButton");
    const std::string listTitle = KXBundleHelper::localizedString(kRoomListButtonKey);
    h323MoreButton_->setTitle(listTitle);
    h323MoreButton_->setAccessibilityLabel(listTitle);
    h323MoreButton_->setActionHandler(act(&KLH323CallViewController::onH323MoreButtonClicked));
    root->addSubview(h323MoreButton_);

    selectH323Button_ = makeRoomRadio("selectH323Button", "H.323", ns::Rect(33, 110, 70, 20), kH323Tag);
    selectH323Button_->setState(0);
    selectH323Button_->setActionHandler(act(&KLH323CallViewController::onSelectMatrixClicked));
    root->addSubview(selectH323Button_);
    selectSipButton_ = makeRoomRadio("selectSipButton", "SIP", ns::Rect(113, 110, 70, 20), kSipTag);
    selectSipButton_->setActionHandler(act(&KLH323CallViewController::onSelectMatrixClicked));
    root->addSubview(selectSipButton_);
    selectSipButton_->setState(1);

    cancelButton_ = makeRoomCardButton("cancelButton", ns::Rect(184, 32, 88, 32),
                                       KXBundleHelper::localizedString("Cancel"), false);
    cancelButton_->setBackgroundColor(ns::Color::white());
    cancelButton_->setNormalBackgroundColor(ns::Color::white());
    cancelButton_->setBorder(NSColorFromHex(0xE4E4ED), 1);
    cancelButton_->setTitleColor(NSColorFromHex(0x232333));
    cancelButton_->setHoverBackgroundColor(NSColorFromHex(0xE7F1FD));
    cancelButton_->setHoverTitleColor(NSColorFromHex(0x0E71EB));
    cancelButton_->setPressBackgoundColor(NSColorFromHex(0xD7E6F9));
    cancelButton_->setPressTitleColor(NSColorFromHex(0x295EBD));
    // The character is Escape, so that key works as a click on Cancel.
    cancelButton_->setKeyEquivalent(std::string(1, '\x1b'));
    cancelButton_->setActionHandler(act(&KLH323CallViewController::onCancelButtonClicked));
    root->addSubview(cancelButton_);

    callButton_ = makeRoomCardButton("callButton", ns::Rect(280, 32, 88, 32), KXBundleHelper::localizedString("Call"),
                                     true);
    callButton_->setBackgroundColor(NSColorFromHex(0x0E71EB));
    callButton_->setNormalBackgroundColor(NSColorFromHex(0x0E71EB));
    callButton_->setTitleColor(ns::Color::white());
    callButton_->setHoverBackgroundColor(NSColorFromHex(0x2681F2));
    callButton_->setPressBackgoundColor(NSColorFromHex(0x0C63CE));
    callButton_->setDisableBackgroundColor(NSColorFromHex(0xE4E4ED));
    callButton_->setDisableTitleColor(NSColorFromHex(0xBABACC));
    // The field starts empty and an empty text cannot be called. From here on the text changes and
    // takeRow decide.
    callButton_->setEnabled(false);
    callButton_->setActionHandler(act(&KLH323CallViewController::onCallButtonClicked));
    root->addSubview(callButton_);

    // Relies on loadView having stored the view already, so that updateUI reads the rooms instead
    // of asking for the view again.
    updateUI();
    selectH323ButtonWithTag(kSipTag);
    if (!observesWindowMoves_) {
        observesWindowMoves_ = true;
        // No window is named, as the card is not on one yet while it loads. The handler therefore
        // hears the moves of other windows too, and hostWindowDidMove sorts them out.
        ns::NotificationCenter::defaultCenter().addObserver(
            this, ns::WindowDidMoveNotification, nullptr, [weak](const ns::Notification& notification) {
                if (auto self = std::static_pointer_cast<KLH323CallViewController>(weak.lock()))
                    self->hostWindowDidMove(notification);
            });
    }
}

void KLH323CallViewController::updateUI()
{
    // Asking for the view loads it, and viewDidLoad calls updateUI again with the view in place.
    // The work is then done, so this outer call returns.
    if (!isViewLoaded()) {
        view();  // builds the card, which reads the rooms
        return;
    }
    devicesArray_ = allRooms();
    // Without rooms there is no list to open: the button hides and the text gets the 40 points
    // reserved for it back.
    const bool hasRooms = !devicesArray_.empty();
    if (h323MoreButton_)
        h323MoreButton_->setHidden(!hasRooms);
    if (inputTextField_)
        inputTextField_->setPaddingX(hasRooms ? kRoomFieldButtonRoom : 0);
    // The array was just replaced, so the remembered row may now stand for a different room.
    formarRow_ = -1;
}

void KLH323CallViewController::viewWillAppear()
{
    // Paired with the false in viewWillDisappear. The card's view reports both when it comes onto
    // a window and when it leaves.
    if (KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        helper->SetVideoCallWithRoomSystemPrepareStatus(true);
}

void KLH323CallViewController::viewWillDisappear()
{
    // Puts the card back to its first state, empty with SIP chosen, so the next showing does not
    // start with the last address. Code that needs the text or the protocol must read them before
    // the card leaves its window.
    if (inputTextField_) {
        inputTextField_->setStringValue("");
        inputTextField_->setIsAutoFill(false);
    }
    if (callButton_)
        callButton_->setEnabled(false);
    setProtocolChoicesEnabled(true);
    selectH323ButtonWithTag(kSipTag);
    if (KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        helper->SetVideoCallWithRoomSystemPrepareStatus(false);
}

void KLH323CallViewController::cleanUp()
{
    // The ways back into the controller (observer, handlers, delegates) are cut first and the
    // views are released after that, so a view that lives on elsewhere, or a closing popup, does
    // not call into a half-emptied controller.
    if (observesWindowMoves_) {
        ns::NotificationCenter::defaultCenter().removeObserver(this);
        observesWindowMoves_ = false;
    }
    devicesArray_.clear();
    for (ns::Control* control : std::initializer_list<ns::Control*>{
             callButton_.get(), cancelButton_.get(), h323MoreButton_.get(), selectH323Button_.get(),
             selectSipButton_.get()}) {
        if (control)
            control->setActionHandler({});
    }
    if (inputTextField_)
        inputTextField_->setDelegate(nullptr);
    if (sipRoomsTableView_) {
        sipRoomsTableView_->setDelegate(nullptr);
        sipRoomsTableView_->setDataSource(nullptr);
        sipRoomsTableView_->setAction({});
    }
    if (sipRoomsScrollView_)
        sipRoomsScrollView_->setDelegate(nullptr);
    if (sipRoomsDialog_) {
        // The delegate goes before the close, so windowWillClose is not run from here. The local
        // reference keeps the window alive until close has returned.
        auto dialog = sipRoomsDialog_;
        dialog->setDelegate(nullptr);
        if (dialog->isVisible())
            dialog->close();
    }
    inputTextField_.reset();
    callButton_.reset();
    cancelButton_.reset();
    h323MoreButton_.reset();
    selectH323Button_.reset();
    selectSipButton_.reset();
    cardTitleTextField_.reset();
    sipRoomsTableView_.reset();
    sipRoomsScrollView_.reset();
    titleTextField_.reset();
    sipRoomsDialog_.reset();
    formarRow_ = -1;
    KLBaseViewController::cleanUp();
}

// --- Protocol choice ----------------------------------------------------------------------------------

void KLH323CallViewController::setPlaceHolderStringWithTag(int64_t tag)
{
    if (!inputTextField_)
        return;
    // A tag that is neither protocol leaves the text empty, which clears the placeholder.
    std::string text;
    if (tag == kH323Tag)
        text = KXBundleHelper::localizedString(kRoomH323PlaceholderKey);
    else if (tag == kSipTag)
        text = KXBundleHelper::localizedString(kRoomSipPlaceholderKey);
    // An attributed placeholder carries its own font and colour, so the size 16 given to the field
    // in viewDidLoad is repeated here and has to be changed in both places.
    ns::Dict attributes;
    attributes[ns::FontAttributeName] = ns::Value(ns::Font::systemFont(16));
    attributes[ns::ForegroundColorAttributeName] = ns::Value(NSColorFromHex(0x747487));
    inputTextField_->setPlaceholderAttributedString(ns::AttributedString::create(text, attributes));
}

// Sets both radios explicitly, so exactly one is on after a known tag. An unknown tag leaves them
// as they were but still empties the placeholder.
void KLH323CallViewController::selectH323ButtonWithTag(int64_t tag)
{
    if (selectH323Button_ && selectSipButton_) {
        if (tag == kH323Tag) {
            selectH323Button_->setState(1);
            selectSipButton_->setState(0);
        } else if (tag == kSipTag) {
            selectH323Button_->setState(0);
            selectSipButton_->setState(1);
        }
    }
    setPlaceHolderStringWithTag(tag);
}

void KLH323CallViewController::onSelectMatrixClicked(ns::Object* sender)
{
    // Only the placeholder follows the click here; the radios' states are not touched.
    // onCallButtonClicked reads the protocol from the SIP radio's state, not from the placeholder.
    if (auto* radio = dynamic_cast<ns::Button*>(sender))
        setPlaceHolderStringWithTag(radio->tag());
}

// Translates a device's type into a radio's tag, which are separate sets of constants. An unknown
// type leaves the user's present choice alone.
void KLH323CallViewController::chooseProtocolOfType(int64_t type)
{
    if (type == kH323Type)
        selectH323ButtonWithTag(kH323Tag);
    else if (type == kSipType)
        selectH323ButtonWithTag(kSipTag);
}

// The radios are locked while the field shows a known room, because that room's own type decides
// the protocol. Typing a text that matches no room frees them again.
void KLH323CallViewController::setProtocolChoicesEnabled(bool enabled)
{
    if (selectH323Button_)
        selectH323Button_->setEnabled(enabled);
    if (selectSipButton_)
        selectSipButton_->setEnabled(enabled);
}

// Lets the arrow keys move between the two radios: right from H.323 to SIP and left from SIP to
// H.323, without wrapping round. True tells the card's view that the key is used up.
bool KLH323CallViewController::keyDown(ns::Event& event)
{
    ns::Window* window = view() ? view()->window() : nullptr;
    if (!window || !selectH323Button_ || !selectSipButton_)
        return false;
    auto protect = ns::protect(this);
    ns::Responder* focus = window->firstResponder();
    if (event.keyCode() == ns::KeyCode::RightArrow && focus == selectH323Button_.get()) {
        // A click rather than setState, so the radio's action runs and the placeholder changes as
        // it does with the mouse.
        selectSipButton_->performClick();
        window->makeFirstResponder(selectSipButton_.get());
        return true;
    }
    if (event.keyCode() == ns::KeyCode::LeftArrow && focus == selectSipButton_.get()) {
        selectH323Button_->performClick();
        window->makeFirstResponder(selectH323Button_.get());
        return true;
    }
    return false;
}

// --- Rooms ---------------------------------------------------------------------------------------------

std::vector<ns::Ref<KLRoomCalloutDevice>> KLH323CallViewController::allRooms() const
{
    // Asks the helper afresh at each call, so rooms that came or went since the last one are seen.
    // Without a helper the list is empty.
    KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance();
    return helper ? helper->getAllRoomDevices() : std::vector<ns::Ref<KLRoomCalloutDevice>>{};
}

// The name if there is one, else the address, else an empty text. The filter, the completion and
// getDeviceInRoomArray follow the same order; a change here has to be made there as well, or a
// shown text would no longer find its room.
std::string KLH323CallViewController::displayTextOfDevice(const KLRoomCalloutDevice& device)
{
    if (device.name() && !device.name()->empty())
        return *device.name();
    if (device.ip() && !device.ip()->empty())
        return *device.ip();
    return {};
}

// Searches all rooms rather than the filtered devicesArray_, compares exactly including case, and
// returns the first match. A room with a name is found by that name only: typing its address finds
// nothing, and the call then goes out as a typed device.
ns::Ref<KLRoomCalloutDevice> KLH323CallViewController::getDeviceInRoomArray(const std::string& text) const
{
    // Without this test a room with neither name nor address would match the empty text.
    if (text.empty())
        return {};
    for (const auto& device : allRooms()) {
        const std::string name = device->name().value_or("");
        if (name == text)
            return device;
        if (name.empty() && device->ip().value_or("") == text)
            return device;
    }
    return {};
}

// Checks only that the text can be sent at all, not that it has the form of an address. The length
// is counted in UTF-16 units, and the encoding is checked before the loop below decodes it.
bool KLH323CallViewController::isCallableAddress(const std::string& text)
{
    if (text.empty() || !ns::str::isValidUtf8(text) || ns::str::utf16Length(text) > kMaxAddressLength)
        return false;
    // The loop has no step of its own: decodeUtf8 takes the index by reference and moves it past
    // each character.
    for (size_t i = 0; i < text.size();) {
        if (isRoomControlCharacter(ns::str::decodeUtf8(text, i)))
            return false;
    }
    return true;
}

// Accepts -1 and a missing table, so callers can pass selectedRow or formarRow_ unchecked. It asks
// the table and not devicesArray_, which can change before the next reload; code that indexes the
// array tests its size as well.
bool KLH323CallViewController::isValidRow(int64_t row) const
{
    return sipRoomsTableView_ && row >= 0 && row < sipRoomsTableView_->numberOfRows();
}

// --- Popup ------------------------------------------------------------------------------------------------

double KLH323CallViewController::popupHeightForRows(long rows)
{
    // Up to kPopupMaxUnscrolledRows the popup grows by kRowHeight for each row on top of
    // kPopupChrome; beyond that the height is fixed and the list scrolls. A negative count is
    // taken as 0 and leaves the chrome alone.
    return rows <= kPopupMaxUnscrolledRows ? double(std::max(rows, 0L)) * kRowHeight + kPopupChrome
                                           : kPopupScrollingHeight;
}

bool KLH323CallViewController::isSipRoomsDialogVisible() const
{
    return sipRoomsDialog_ && sipRoomsDialog_->isVisible();
}

void KLH323CallViewController::createSipRoomsDialog()
{
    if (sipRoomsDialog_)
        return;
    // The tallest size is only a starting point for laying out the parts; placeSipRoomsDialog at
    // the end fits the popup to its rows.
    const double height = kPopupScrollingHeight;
    sipRoomsDialog_ = ns::make<KLSipRoomPopupDlg>(ns::Rect(0, 0, kPopupWidth, height));
    sipRoomsDialog_->init();
    sipRoomsDialog_->setDelegate(this);

    titleTextField_ = ns::TextField::labelWithString(KXBundleHelper::localizedString(kRoomListTitleKey));
    titleTextField_->setIdentifier("sipRoomsTitle");
    titleTextField_->setFrame(ns::Rect(kRoomPopupListInset, height - kRoomPopupTitleTop, 300, 20));
    titleTextField_->setFont(ns::Font::systemFont(12));
    titleTextField_->setTextColor(ns::Color::srgb(0.45, 0.45, 0.53));
    titleTextField_->setEditable(false);
    titleTextField_->setBezeled(false);
    sipRoomsDialog_->backgroundView()->addSubviewBelowBorder(titleTextField_);

    sipRoomsScrollView_ = ns::make<KLTrackingScrollView>(
        ns::Rect(kRoomPopupListInset, kRoomPopupListBottom, kRoomListWidth, height - kPopupChrome));
    sipRoomsScrollView_->setIdentifier("sipRoomsScrollView");
    sipRoomsScrollView_->setHasVerticalScroller(true);
    sipRoomsScrollView_->setScrollerStyle(ns::ScrollerStyle::Overlay);
    if (ns::Scroller* scroller = sipRoomsScrollView_->verticalScroller())
        scroller->setKnobStyle(ns::ScrollerKnobStyle::Light);
    sipRoomsScrollView_->setDelegate(this);

    sipRoomsTableView_ = ns::make<KLSipRoomView>(ns::Rect(0, 0, kRoomListWidth, 192));
    sipRoomsTableView_->setIdentifier("sipRoomsTableView");
    auto column = ns::make<ns::TableColumn>(kRoomColumnIdentifier);
    column->setWidth(kRoomListWidth);
    sipRoomsTableView_->addTableColumn(column);
    // No gaps between rows, so the height really is rows times kRowHeight, as popupHeightForRows
    // reckons.
    sipRoomsTableView_->setIntercellSpacing(ns::Size(0, 0));
    sipRoomsTableView_->setRowHeight(kRowHeight);
    sipRoomsTableView_->setDelegate(this);
    sipRoomsTableView_->setDataSource(this);
    ns::Weak<ns::Object> weak = weak_from_this();
    sipRoomsTableView_->setAction([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLH323CallViewController>(weak.lock()))
            self->onDeviceItemClicked(sender);
    });
    sipRoomsScrollView_->setDocumentView(sipRoomsTableView_);
    sipRoomsDialog_->backgroundView()->addSubviewBelowBorder(sipRoomsScrollView_);
    // Comes last because it needs the title, the list and the table with its data source set.
    placeSipRoomsDialog();
}

void KLH323CallViewController::placeSipRoomsDialog()
{
    if (!sipRoomsDialog_ || !inputTextField_)
        return;
    const double height = popupHeightForRows(sipRoomsTableView_ ? sipRoomsTableView_->numberOfRows() : 0);
    // The popup is a window of its own, so the field's frame is taken from the card to the window
    // and from there to the screen.
    ns::Rect field = inputTextField_->frame();
    if (ns::View* superview = inputTextField_->superview())
        field = superview->convertRectToView(field, nullptr);
    if (ns::Window* window = inputTextField_->window())
        field = window->convertRectToScreen(field);
    // Screen y grows upwards. The popup hangs below the field if it fits there: with a height of
    // 200 and the field at 500 it starts at 300 and ends at the field's lower edge. With the field
    // at 150 it does not fit and starts at 150 + 48 = 198, the field's upper edge.
    const double y = height < field.origin.y ? field.origin.y - height : field.origin.y + kRoomFieldHeight;
    sipRoomsDialog_->setFrame(ns::Rect(field.origin.x, y, kPopupWidth, height), true);
    // The title is measured from the bottom but belongs at the top, so it moves with the height:
    // at 200 it sits at 166. The list keeps its bottom edge and only changes its size.
    if (titleTextField_)
        titleTextField_->setFrameOrigin(ns::Point(kRoomPopupListInset, height - kRoomPopupTitleTop));
    if (sipRoomsScrollView_)
        sipRoomsScrollView_->setFrameSize(ns::Size(kRoomListWidth, height - kPopupChrome));
}

// Shows devicesArray_ as it is now, also when the popup is already open, so callers change the
// array first and then call this.
void KLH323CallViewController::showSipRoomsDialog()
{
    createSipRoomsDialog();
    auto protect = ns::protect(this);
    const long selected = sipRoomsTableView_->selectedRow();
    // Rows are plain indexes: a selection kept over the reload would point at whichever room now
    // has that number. Deselecting also runs tableViewSelectionDidChange, which takes the
    // highlight off.
    if (isValidRow(selected))
        sipRoomsTableView_->deselectRow(selected);
    sipRoomsTableView_->reloadData();
    if (isValidRow(formarRow_))
        setRowTextColor(formarRow_, KLSipRoomCellView::normalTextColor());
    formarRow_ = -1;
    placeSipRoomsDialog();
    const long rows = sipRoomsTableView_->numberOfRows();
    // An empty list is neither brought to the front nor announced.
    if (rows < 1)
        return;
    // Brought to the front without becoming the key window, so the field keeps the keyboard and
    // the user can go on typing.
    sipRoomsDialog_->orderFront();
    KLSpeecher::speakString(ns::str::formatv(KXBundleHelper::localizedString(kRoomResultsKey), int64_t{rows}));
}

void KLH323CallViewController::closeSipRoomsDialog()
{
    if (!isSipRoomsDialogVisible())
        return;
    // Closing runs the delegate's windowWillClose; the local reference holds the window until
    // close returns, even if the member is reset meanwhile.
    auto dialog = sipRoomsDialog_;
    dialog->close();
}

void KLH323CallViewController::setRowTextColor(int64_t row, const ns::Ref<ns::Color>& color)
{
    if (!isValidRow(row))
        return;
    // The false asks for an existing cell only. A row scrolled out of sight has none and is
    // skipped; viewForTableColumn gives it the right colour from formarRow_ when it appears.
    auto* cell = dynamic_cast<KLSipRoomCellView*>(sipRoomsTableView_->viewAtColumn(0, row, false));
    if (cell && cell->deviceTextField())
        cell->deviceTextField()->setTextColor(color);
}

// --- Actions -----------------------------------------------------------------------------------------------

void KLH323CallViewController::onH323MoreButtonClicked(ns::Object*)
{
    createSipRoomsDialog();
    auto protect = ns::protect(this);
    if (isSipRoomsDialogVisible() && h323MoreButton_ && h323MoreButton_->window()) {
        // The button toggles the list: a click on it while the list is open closes it.
        ns::Window* window = h323MoreButton_->window();
        // The pointer goes from screen to window to the coordinates of the button's superview, in
        // which the button's frame is given. If the button is pressed while the pointer is
        // elsewhere, the test fails and the list is reloaded and stays open.
        const ns::Point inWindow = window->convertPointFromScreen(ns::Event::mouseLocation());
        const ns::Point inCard = h323MoreButton_->superview()->convertPointFromView(inWindow, nullptr);
        if (ns::pointInRect(inCard, h323MoreButton_->frame())) {
            closeSipRoomsDialog();
            return;
        }
    }
    sipRoomsTableView_->reloadData();
    placeSipRoomsDialog();
    if (sipRoomsTableView_->numberOfRows() < 1)
        return;
    sipRoomsDialog_->orderFront();
    // Making a field first responder selects its whole text, and the next key would replace it.
    // The insertion point is therefore set at the end afterwards.
    if (ns::Window* window = inputTextField_ ? inputTextField_->window() : nullptr)
        window->makeFirstResponder(inputTextField_.get());
    placeInsertionPointAtEnd();
}

void KLH323CallViewController::placeInsertionPointAtEnd()
{
    if (!inputTextField_)
        return;
    // There is an editor only while the field is being edited; otherwise nothing happens. Ranges
    // count UTF-16 units, not bytes: "Café" has 5 bytes but ends at position 4.
    if (ns::TextView* editor = inputTextField_->currentEditor())
        editor->setSelectedRange(ns::Range{ns::str::utf16Length(inputTextField_->stringValue()), 0});
}

// Puts a row's room into the field and fixes the protocol to the room's type. enableCall is true
// when the user settled on the row by a click or Return, and false when the selection only passes
// over it.
void KLH323CallViewController::takeRow(int64_t row, bool enableCall)
{
    // Table and array are tested separately, as the array may already be shorter than the table's
    // last count.
    if (!isValidRow(row) || size_t(row) >= devicesArray_.size() || !inputTextField_)
        return;
    const KLRoomCalloutDevice& device = *devicesArray_[size_t(row)];
    const std::string text = displayTextOfDevice(device);
    inputTextField_->setStringValue(text);
    chooseProtocolOfType(device.type());
    setProtocolChoicesEnabled(false);
    // Previewing a row keeps Call as it was, unless the row's text could not be called: an enabled button
    // that then does nothing would mislead.
    if (callButton_ && (enableCall || !isCallableAddress(text)))
        callButton_->setEnabled(isCallableAddress(text));
}

// Settles on the selected row, for a click in the table and also from windowDidBecomeKey. The
// keyboard goes back to the field, so Return can place the call next.
void KLH323CallViewController::onDeviceItemClicked(ns::Object*)
{
    if (!sipRoomsTableView_)
        return;
    const long row = sipRoomsTableView_->selectedRow();
    if (!isValidRow(row))
        return;
    auto protect = ns::protect(this);
    takeRow(row, true);
    closeSipRoomsDialog();
    if (ns::Window* window = inputTextField_ ? inputTextField_->window() : nullptr)
        window->makeFirstResponder(inputTextField_.get());
}

// Takes the card off its host window but does not free the controller's views. Once the card has
// left, viewWillDisappear empties the field and selects SIP.
void KLH323CallViewController::removeCard()
{
    if (!isViewLoaded() || !view()->window())
        return;
    if (KLInvisiblePlainWindow* host = KLInvisiblePlainWindow::hostWindow(view()->window()))
        host->setAlertView(nullptr);
}

void KLH323CallViewController::onCallButtonClicked(ns::Object*)
{
    if (!inputTextField_)
        return;
    // The card is removed in the middle of this method, which could drop the last outside
    // reference to the controller.
    auto protect = ns::protect(this);
    // Text and protocol are copied before removeCard, since the field is emptied and the choice
    // reset once the card is gone.
    const std::string text = inputTextField_->stringValue();
    if (!isCallableAddress(text))
        return;
    closeSipRoomsDialog();
    const bool sip = selectSipButton_ && selectSipButton_->state() != 0;
    removeCard();
    ns::Ref<KLRoomCalloutDevice> device = getDeviceInRoomArray(text);
    // A known room goes out with its own type and data, whatever the radios say. Only a text that
    // matches no room becomes a new device, with the chosen protocol.
    if (!device) {
        device = ns::make<KLRoomCalloutDevice>();
        device->setType(sip ? kSipType : kH323Type);
        device->setIp(text);
        device->setEncrypt(kTypedDeviceEncrypt);
    }
    // The helper gets a bare pointer; the local reference holds the device for the length of the
    // call.
    if (KXPTAppHelperAdapter* helper = KXPTAppInterfaceAdapter::sharedDARavHelperInstance())
        helper->StartVideoCallWithRoomSystem(device.get());
}

void KLH323CallViewController::onCancelButtonClicked(ns::Object*)
{
    auto protect = ns::protect(this);
    // The popup is a separate window and not part of the card, so it is closed in its own right.
    closeSipRoomsDialog();
    removeCard();
}

void KLH323CallViewController::hostWindowDidMove(const ns::Notification& notification)
{
    // Moves of all windows arrive here and only the card's own counts. The popup was placed at a
    // fixed spot on the screen and would be left behind, so it closes.
    if (!isViewLoaded() || !view()->window() || notification.object() != view()->window())
        return;
    closeSipRoomsDialog();
}

// --- Address field ---------------------------------------------------------------------------------------------

void KLH323CallViewController::controlTextDidChange(const ns::Notification& notification)
{
    if (!inputTextField_ || notification.object() != inputTextField_.get())
        return;
    auto protect = ns::protect(this);
    const std::string text = inputTextField_->stringValue();
    // An empty field matches all rooms. An open list is refreshed to show them, but a closed one
    // is not opened, and the protocol is free to choose again.
    if (text.empty()) {
        devicesArray_ = allRooms();
        if (isSipRoomsDialogVisible())
            showSipRoomsDialog();
        callButton_->setEnabled(false);
        setProtocolChoicesEnabled(true);
        return;
    }
    callButton_->setEnabled(isCallableAddress(text));
    setProtocolChoicesEnabled(true);

    // One snapshot serves both the filter and the completion, so the two cannot disagree about the
    // rooms. Lowercase on both sides makes the matching ignore case.
    const std::vector<ns::Ref<KLRoomCalloutDevice>> rooms = allRooms();
    const std::string typed = ns::str::lowercase(text);
    devicesArray_.clear();
    for (const auto& room : rooms) {
        const std::string name = room->name().value_or("");
        // As one branch is a temporary, the whole expression yields a new string, and binding it
        // to a const reference keeps it alive to the end of the pass. A room with neither name nor
        // address has an empty key and never matches.
        const std::string& key = name.empty() ? room->ip().value_or("") : name;
        if (ns::str::contains(ns::str::lowercase(key), typed))
            devicesArray_.push_back(room);
    }
    if (!devicesArray_.empty()) {
        showSipRoomsDialog();
    } else if (isSipRoomsDialogVisible()) {
        // Spoken only when an open list disappears, so further keys that match nothing do not
        // repeat it.
        closeSipRoomsDialog();
        KLSpeecher::speakString(KXBundleHelper::localizedString(kRoomNoResultsKey));
    }

    // Completes the typed text to the first room that starts with it. With "Bo" typed and a room
    // "Boardroom", the field shows "Boardroom" with the 7 units from position 2 selected, so the
    // next key replaces the added part. The list above matches anywhere in the name, the
    // completion only at its start.
    if (!inputTextField_->isAutoFill()) {
        for (const auto& room : rooms) {
            const std::string name = room->name().value_or("");
            const std::string candidate = name.empty() ? room->ip().value_or("") : name;
            if (candidate.empty() || !ns::str::hasPrefix(ns::str::lowercase(candidate), typed))
                continue;
            const size_t typedLength = ns::str::utf16Length(text);
            const size_t fullLength = ns::str::utf16Length(candidate);
            inputTextField_->setStringValue(candidate);
            // Call answers for what the field now shows, not for the typed prefix.
            callButton_->setEnabled(isCallableAddress(candidate));
            if (ns::TextView* editor = inputTextField_->currentEditor()) {
                // Lowercase forms can differ in length from the originals, so the typed text may
                // be longer than the match. Without the min the unsigned subtraction would wrap to
                // a huge length.
                const size_t start = std::min(typedLength, fullLength);
                editor->setSelectedRange(ns::Range{start, fullLength - start});
            }
            chooseProtocolOfType(room->type());
            setProtocolChoicesEnabled(false);
            return;
        }
        return;
    }
    // After a backward deletion the text is left as the user made it. Only when it equals a whole
    // room name, ignoring case, are the protocol set and the radios locked. Rooms without a name
    // cannot match, as the typed text is not empty here.
    for (const auto& room : rooms) {
        if (ns::str::lowercase(room->name().value_or("")) == typed) {
            chooseProtocolOfType(room->type());
            setProtocolChoicesEnabled(false);
            return;
        }
    }
    setProtocolChoicesEnabled(true);
}

// Needs the table to exist; the key commands call it only while the popup is visible.
void KLH323CallViewController::moveSelection(int64_t delta)
{
    const long rows = sipRoomsTableView_->numberOfRows();
    if (rows < 1)
        return;
    const long selected = sipRoomsTableView_->selectedRow();
    long next = 0;
    // Adding rows before the remainder keeps it from going negative, so the selection wraps: of 5
    // rows, down from 4 gives 0 and up from 0 gives (0 - 1 + 5) % 5 = 4. With nothing selected,
    // both directions start at row 0.
    if (isValidRow(selected))
        next = (selected + delta + rows) % rows;
    // Selecting runs tableViewSelectionDidChange, which previews the room in the field.
    sipRoomsTableView_->selectRowIndexes(ns::IndexSet(size_t(next)), false);
    sipRoomsTableView_->scrollRowToVisible(next);
}

// Takes over the field's editing keys while the keyboard stays in the field, so the list can be
// used without focus. True means the command is done; false lets the text view carry out its usual
// action.
bool KLH323CallViewController::controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                                                  const std::string& selector)
{
    if (!inputTextField_ || control != inputTextField_.get())
        return false;
    auto protect = ns::protect(this);
    const bool visible = isSipRoomsDialogVisible();
    if (selector == "insertNewline:") {
        // With the list closed Return presses Call, and is swallowed if Call is disabled. With the
        // list open it only takes the selected row and closes the list, so calling needs a second
        // Return.
        if (!visible) {
            if (callButton_ && callButton_->isEnabled())
                onCallButtonClicked(callButton_.get());
            return true;
        }
        const long row = sipRoomsTableView_->selectedRow();
        if (isValidRow(row)) {
            takeRow(row, true);
            if (ns::TextView* editor = inputTextField_->currentEditor())
                editor->selectAll();
        }
        closeSipRoomsDialog();
        return true;
    }
    if (selector == "deleteBackward:") {
        // The flag has to stand while the text view deletes, because the resulting text change
        // reads it. Without it, deleting the selected tail of "Boardroom" would leave "Bo", which
        // would be completed to "Boardroom" again.
        inputTextField_->setIsAutoFill(true);
        if (textView)
            textView->deleteBackward();
        // Tested again, as the deletion ran the text change handler and whatever that set off.
        if (inputTextField_)
            inputTextField_->setIsAutoFill(false);
        return true;
    }
    if (selector == "moveDown:") {
        if (devicesArray_.empty())
            return false;
        // The first press only opens the list, with nothing selected; the second selects row 0.
        if (visible)
            moveSelection(1);
        else
            showSipRoomsDialog();
        return true;
    }
    if (selector == "moveUp:") {
        if (devicesArray_.empty())
            return false;
        // Up does not open a closed list, but the key counts as handled, so the insertion point
        // does not jump.
        if (visible)
            moveSelection(-1);
        return true;
    }
    if (selector == "cancelOperation:") {
        // Escape closes just the list. With no list open it is passed on.
        if (!visible)
            return false;
        closeSipRoomsDialog();
        return true;
    }
    if (selector == "insertTab:" || selector == "insertBacktab:") {
        if (!visible)
            return false;
        // The list closes before the focus leaves the field. As true stops the usual action, the
        // tab is then carried out by hand so the focus still moves on.
        closeSipRoomsDialog();
        if (textView && selector == "insertTab:")
            textView->insertTab();
        else if (textView)
            textView->insertBacktab();
        return true;
    }
    return false;
}

// --- Table ---------------------------------------------------------------------------------------------------------

long KLH323CallViewController::numberOfRowsInTableView(ns::TableView*)
{
    return long(devicesArray_.size());
}

double KLH323CallViewController::heightOfRow(ns::TableView*, long)
{
    return kRowHeight;
}

ns::Ref<ns::View> KLH323CallViewController::viewForTableColumn(ns::TableView* table, ns::TableColumn*, long row)
{
    // The table may ask for a row the array no longer has; it gets no view then.
    if (!table || row < 0 || size_t(row) >= devicesArray_.size() || !devicesArray_[size_t(row)])
        return {};
    const KLRoomCalloutDevice& device = *devicesArray_[size_t(row)];
    // Cells are reused, so text, colour, tooltip and device type are all set again below, also
    // where the value is a plain default.
    auto cell = std::dynamic_pointer_cast<KLSipRoomCellView>(table->makeViewWithIdentifier(kSipRoomCellIdentifier, this));
    if (!cell) {
        cell = ns::make<KLSipRoomCellView>(ns::Rect(0, 0, table->frame().size.width - 5, kRowHeight));
        cell->init();
        cell->setIdentifier(kSipRoomCellIdentifier);
    }
    const std::string text = displayTextOfDevice(device);
    if (ns::TextField* field = cell->deviceTextField()) {
        field->setStringValue(text);
        // A reused cell may still show the white of a former selection.
        field->setTextColor(row == formarRow_ ? ns::Color::white() : KLSipRoomCellView::normalTextColor());
        // Measured in bold at the cell's text size. Only a text wider than kRowToolTipWidth gets a
        // tooltip; for the others the empty string removes one left from the cell's former row.
        const double width = ns::AttributedString::create(
                                 text, ns::Dict{{ns::FontAttributeName,
                                                 ns::Value(ns::Font::boldSystemFont(KLSipRoomCellView::kTextSize))}})
                                 ->size()
                                 .width;
        field->setToolTip(width > kRowToolTipWidth ? text : std::string());
    }
    cell->setDeviceType(device.type());
    return cell;
}

ns::Ref<ns::TableRowView> KLH323CallViewController::rowViewForRow(ns::TableView* table, long)
{
    if (!table)
        return {};
    auto rowView = std::dynamic_pointer_cast<KLSipRoomRowView>(table->makeViewWithIdentifier(kSipRoomRowIdentifier, this));
    if (!rowView) {
        rowView = ns::make<KLSipRoomRowView>();
        rowView->setIdentifier(kSipRoomRowIdentifier);
    }
    return rowView;
}

// Mouse hover, arrow keys and deselecting all end up here, so highlight, preview and speech follow
// the selection however it was made.
void KLH323CallViewController::tableViewSelectionDidChange(const ns::Notification& notification)
{
    if (!sipRoomsTableView_ || notification.object() != sipRoomsTableView_.get())
        return;
    auto protect = ns::protect(this);
    const long row = sipRoomsTableView_->selectedRow();
    // The old row is repainted and forgotten before the new one is looked at, so a mere
    // deselection leaves no row white.
    if (isValidRow(formarRow_))
        setRowTextColor(formarRow_, KLSipRoomCellView::normalTextColor());
    formarRow_ = -1;
    if (!isValidRow(row))
        return;
    setRowTextColor(row, ns::Color::white());
    // Only a preview: the protocol follows the room, but Call is not enabled by it.
    takeRow(row, false);
    placeInsertionPointAtEnd();
    formarRow_ = row;
    const long rows = sipRoomsTableView_->numberOfRows();
    const std::string text =
        size_t(row) < devicesArray_.size() ? displayTextOfDevice(*devicesArray_[size_t(row)]) : std::string();
    KLSpeecher::speakString(ns::str::formatv(KXBundleHelper::localizedString(kRoomSelectedKey), int64_t{rows}, text,
                                             int64_t{row}, int64_t{rows}));
}

// --- Hover ------------------------------------------------------------------------------------------------------------

void KLH323CallViewController::mouseMovedOnView(KLTrackingScrollView*, ns::Event&)
{
    if (!sipRoomsDialog_ || !sipRoomsTableView_)
        return;
    auto protect = ns::protect(this);
    // Goes from the screen to the popup's window and then to the table, which takes scrolling into
    // account.
    const ns::Point inPopup = sipRoomsDialog_->convertPointFromScreen(ns::Event::mouseLocation());
    const ns::Point inTable = sipRoomsTableView_->convertPointFromView(inPopup, nullptr);
    const long row = sipRoomsTableView_->rowAtPoint(inTable);
    if (isValidRow(row)) {
        sipRoomsTableView_->selectRowIndexes(ns::IndexSet(size_t(row)), false);
        return;
    }
    // The pointer is inside the list but on no row, so the highlight goes. The previewed text
    // stays in the field.
    if (isValidRow(formarRow_))
        sipRoomsTableView_->deselectRow(formarRow_);
}

void KLH323CallViewController::mouseExitedView(KLTrackingScrollView*, ns::Event&)
{
    if (!sipRoomsTableView_)
        return;
    // A row left selected here would still be taken by the next Return, though the pointer is no
    // longer on it.
    const long selected = sipRoomsTableView_->selectedRow();
    if (isValidRow(selected))
        sipRoomsTableView_->deselectRow(selected);
}

// --- Popup window ----------------------------------------------------------------------------------------------------

void KLH323CallViewController::windowWillClose(ns::Window* window)
{
    if (!sipRoomsDialog_ || window != sipRoomsDialog_.get())
        return;
    // Runs for each close of the popup except the one in cleanUp, which removes the delegate
    // first. The highlight is taken off here, so the cells do not show it when the list opens
    // again.
    if (isValidRow(formarRow_))
        setRowTextColor(formarRow_, KLSipRoomCellView::normalTextColor());
    formarRow_ = -1;
}

void KLH323CallViewController::windowDidBecomeKey(ns::Window* window)
{
    if (!sipRoomsDialog_ || window != sipRoomsDialog_.get())
        return;
    // The popup opens without being key. When it does become key, the row selected under the
    // pointer is treated as clicked, which also hands the keyboard back to the field.
    if (isValidRow(sipRoomsTableView_->selectedRow()))
        onDeviceItemClicked(sipRoomsTableView_.get());
}

void KLH323CallViewController::windowDidResignKey(ns::Window* window)
{
    if (!sipRoomsDialog_ || window != sipRoomsDialog_.get())
        return;
    // Once the user has turned to another window the list is no longer wanted. If a close already
    // hid it, closeSipRoomsDialog does nothing.
    closeSipRoomsDialog();
}

void KLH323CallViewController::windowDidChangeOcclusionState(ns::Window* window)
{
    if (!sipRoomsDialog_ || window != sipRoomsDialog_.get())
        return;
    // The state is a set of flags; as long as the visible bit is set, some of the popup can be
    // seen and it stays.
    if (sipRoomsDialog_->occlusionState() & ns::WindowOcclusionState::Visible)
        return;
    if (h323MoreButton_ && h323MoreButton_->window()) {
        ns::Window* host = h323MoreButton_->window();
        const ns::Point inWindow = host->convertPointFromScreen(ns::Event::mouseLocation());
        const ns::Point inCard = h323MoreButton_->superview()->convertPointFromView(inWindow, nullptr);
        // With the pointer on the drop-down button the popup is left to that button's click.
        // Closed here, it would look closed to onH323MoreButtonClicked, which would then open it
        // again.
        if (ns::pointInRect(inCard, h323MoreButton_->frame()))
            return;
    }
    // Closed even while off screen, so it does not come back with the application.
    auto dialog = sipRoomsDialog_;
    // Not through closeSipRoomsDialog, which returns early once the window no longer counts as
    // visible.
    dialog->close();
}
