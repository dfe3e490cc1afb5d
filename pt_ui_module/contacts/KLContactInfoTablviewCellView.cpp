/*
 * Lays out one row of a contact's information list, a label beside a value, and decides whether a
 * click on the value dials, opens a mail or does nothing. The cell's setInfoLabel works out the
 * allowed action from the row's kind, the buddy and the phone feature, and hands it to its value
 * area as flags. The area's setPhoneNumber reads those flags, so they have to be set before it
 * runs. A click travels back from the value field through the area's callTo to the cell's
 * callBtnClicked. One file-wide pointer, shared by the cells, records which of them the pointer is
 * over.
 */
#include "contacts/KLContactInfoTablviewCellView.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "contacts/KLBuddyAdapter.h"
#include "contacts/KLContactsDetailViewController.h"
#include "contacts/KLUserModule.h"
#include "frame/KLPTUIApi.h"
#include "frame/KXLoader.h"
#include "im_bridge/KLNewCommonAPI.h"
#include "phone/KLSIPCallHelper.h"
#include "phone/KLSipMultiLineTextField.h"
#include "utility/KLMailAddressGuard.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/BezierPath.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"
#include "ns/TextLayout.h"

#include <array>
#include <cmath>

namespace {

constexpr uint32_t kInfoCellLabelColor = 0x747486;
constexpr uint32_t kInfoCellValueColor = 0x232333;
constexpr uint32_t kInfoCellLinkColor = 0x0E71EB;
constexpr double kInfoCellValueX = 134;
constexpr double kInfoCellValueHeight = 24;
constexpr double kInfoCellValueFieldWidth = 135;
constexpr const char* kInfoCellCallTipKey = "LN_Phone_VCard_CallButton_ToollTip_64645";
constexpr const char* kPersonalNoteEmojiImage = "NewUI_ProfileEmoji";
// The cell the pointer is over; a plain record, cleared by the cell itself.
KLContactInfoTablviewCellView* gInfoCellEntered = nullptr;

std::string infoCellText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// The labels of rows that may act when clicked (as shown).
bool infoCellIsActionLabel(const std::string& label)
{
    // The size is written out: a 23rd key needs a larger number to compile, and a number larger
    // than the list would leave null keys for the loop below to look up.
    static constexpr std::array<const char*, 22> kKeys = {
        "LN_Phone_UserInfo_DirectNum_L_27710", "LN_Vcard_Extension_35371", "LN_Contact_Internal_NewIM", "Email",
        "Phone", "LN_Sip_PAB_Work_58882", "LN_Sip_PAB_Home_58882", "LN_Sip_PAB_Other_58882",
        "LN_Sip_PAB_Unkonw_58882", "LN_Sip_PAB_Pager_58882", "LN_Sip_PAB_Google_Voice_58882",
        "LN_Sip_PAB_Work_Fax_58882", "LN_Sip_PAB_Home_Fax_58882", "LN_Sip_PAB_Main_58882",
        "LN_Sip_PAB_Mobile_58882", "LN_Sip_PAB_AssistantPhone_58882", "LN_Sip_PAB_Callback_58882",
        "LN_Sip_PAB_OtherFax_58882", "LN_Sip_PAB_OtherTelephone_58882", "LN_Sip_PAB_RadioPhone_58882",
        "LN_Sip_PAB_Telex_58882", "LN_Sip_PAB_TtyTddPhone_58882"};
    // A label of a single space also counts as one that may act.
    if (label == " ")
        return true;
    for (const char* key : kKeys) {
        // Labels arrive already translated, so each key is translated before the comparison;
        // comparing with the key itself would match only by chance.
        if (label == infoCellText(key))
            return true;
    }
    return false;
}

bool infoCellSipFeatureEnabled()
{
    // A missing loader or helper counts as the feature being off, so rows shown before they exist
    // don't dial.
    KXLoader* loader = KXLoader::sharedInstance();
    KLSIPCallHelper* helper = loader ? loader->sipCallHelper() : nullptr;
    return helper && helper->isSIPFeatureEnabled();
}

bool infoCellSameCompany(const KLBuddyAdapter* buddy)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!buddy || !messenger)
        return false;
    // Both company numbers must be filled in. Without the two empty checks, two people with no
    // company number would compare equal and count as colleagues.
    ns::Ref<KLBuddyAdapter> me = messenger->getMyself();
    return me && !me->companyNumber.empty() && !buddy->companyNumber.empty() &&
           me->companyNumber == buddy->companyNumber;
}

} // namespace

// --- KLContactTrackingAreaView ---------------------------------------------------------------------

KLContactTrackingAreaView::KLContactTrackingAreaView(ns::Rect frame) : ns::View(frame)
{
    valueField_ = ns::make<KLSipMultiLineTextField>(ns::Rect(0, 0, kInfoCellValueFieldWidth, kInfoCellValueHeight));
    valueField_->setBezeled(false);
    valueField_->setBordered(false);
    valueField_->setDrawsBackground(false);
    valueField_->setEditable(false);
    valueField_->setTextColor(ns::Color::fromHex(kInfoCellValueColor));
    valueField_->setFont(ns::Font::systemFont(13));
    valueField_->setFocusRingType(static_cast<ns::FocusRingType>(2));
    valueField_->setAlignment(ns::TextAlignment::Left);
    // Whether the value can be selected is decided once, when the area is made; a later change of
    // the copy setting doesn't reach an existing field.
    valueField_->setSelectable(!KLNewCommonAPI::isCopyDisable());
    valueField_->setIdentifier("contactInfoValue");
}

void KLContactTrackingAreaView::installValueField()
{
    // Runs on every setPhoneNumber, but the field is added and its handler set just once. This
    // can't move to the constructor, because weak_from_this gives nothing until a shared pointer
    // owns the area. The handler holds the area weakly, since the area owns the field and a strong
    // hold would keep both alive for good.
    if (valueField_->superview() == this)
        return;
    addSubview(valueField_);
    const ns::Weak<ns::Object> weak = weak_from_this();
    valueField_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = std::static_pointer_cast<KLContactTrackingAreaView>(weak.lock()))
            self->callTo(sender);
    });
}

void KLContactTrackingAreaView::drawRect(ns::Rect dirtyRect)
{
    ns::Color::white()->setFill();
    ns::BezierPath::fillRect(dirtyRect);
}

double KLContactTrackingAreaView::calculateCellHeight() const
{
    // Wrapped text is measured at the area's present width less 12, so the width has to be set
    // first. Text measuring 32 high gives 38, and empty text gives the bare 6 of padding.
    if (!isNeedChangeLine_)
        return kInfoCellValueHeight;
    const std::string& text = valueField_->stringValue();
    if (text.empty())
        return 6;
    return ns::TextLayout::usedHeight(text, *ns::Font::systemFont(13), frame().size.width - 12) + 6;
}

void KLContactTrackingAreaView::setPhoneNumber(const std::string& value)
{
    installValueField();
    valueField_->setStringValue(value);
    valueField_->sizeToFit();
    valueField_->setToolTip("");
    // Read before anything is resized, because the last step shrinks the area to the field and the
    // limits below need the room there was.
    const double areaWidth = frame().size.width;
    if (isNeedChangeLine_) {
        setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        valueField_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        valueField_->setTag(KLSipMultiLineTextField::kTagPlain);
        valueField_->setUsesSingleLineMode(false);
        valueField_->setLineBreakMode(ns::LineBreakMode::WordWrapping);
        valueField_->setFrame({0, 0, areaWidth - 6, calculateCellHeight()});
    } else {
        valueField_->setToolTip(hasAction_ ? infoCellText(kInfoCellCallTipKey) : std::string());
        if (isEmail_) {
            // An address always offers a mail; callTo checks the address.
            hasAction_ = true;
            valueField_->setToolTip("");
            valueField_->setTag(KLSipMultiLineTextField::kTagEmail);
        }
        valueField_->setLineBreakMode(ns::LineBreakMode::TruncatingMiddle);
        valueField_->setTextColor(ns::Color::fromHex(kInfoCellLinkColor));
        valueField_->setUsesSingleLineMode(true);
        setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        ns::Rect field = valueField_->frame();
        // The field hugs its text with 5 to spare, or fills the area when the text is too long. In
        // an area 200 wide, a text of 100 gives a field of 105, while one of 198 gives 196 and is
        // cut in the middle.
        if (field.size.width < areaWidth - 5) {
            field.size.width = std::floor(field.size.width + 5);
        } else {
            valueField_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
            field.size.width = std::floor(areaWidth - 4);
        }
        valueField_->setFrame(field);
    }
    // The area takes the field's size, so pointIsInTrackAreaView answers for the shown value and
    // not for the empty room to its right.
    setFrameSize(valueField_->frame().size);
    setNeedsDisplay(true);
}

void KLContactTrackingAreaView::callTo(ns::Object* /*sender*/)
{
    if (!hasAction_)
        return;
    const std::string value = valueField_->stringValue();
    if (isEmail_) {
        kl_mail_address_guard::openMailToAddress(value);
        return;
    }
    // Dialling may lead to this row being torn down, so the area holds itself until the call
    // returns. The cast finds the cell only while the area is its direct subview.
    auto protect = ns::protect(this);
    if (auto* cell = dynamic_cast<KLContactInfoTablviewCellView*>(superview()))
        cell->callBtnClicked(value);
}

// --- KLContactInfoTablviewCellView -----------------------------------------------------------------

KLContactInfoTablviewCellView::KLContactInfoTablviewCellView(ns::Rect frame) : ns::TableCellView(frame)
{
    labelField_ = ns::make<ns::TextField>(ns::Rect(0, 0, 110, kLabelHeight));
    labelField_->setBezeled(false);
    labelField_->setBordered(false);
    labelField_->setDrawsBackground(false);
    labelField_->setEditable(false);
    labelField_->setSelectable(true);
    labelField_->setTextColor(ns::Color::fromHex(kInfoCellLabelColor));
    labelField_->setFont(ns::Font::systemFont(13));
    labelField_->setIdentifier("contactInfoLabel");
    // A starting frame only: setInfoLabel moves the area to the right of the label. Neither view
    // is added here; the first setInfoLabel does that.
    hoverView_ = ns::make<KLContactTrackingAreaView>(
        ns::Rect(kInfoCellValueX, 3, frame.size.width - kInfoCellValueX, kInfoCellValueHeight));
}

KLContactInfoTablviewCellView::~KLContactInfoTablviewCellView()
{
    // The record is a bare pointer, so a cell that dies while entered must clear it, or the next
    // enterView would call into freed memory.
    if (gInfoCellEntered == this)
        gInfoCellEntered = nullptr;
}

void KLContactInfoTablviewCellView::setInfoLabel(const std::string& label, const std::string& value,
                                                 KLContactInfoKind kind)
{
    if (labelField_->superview() != this) {
        addSubview(labelField_);
        addSubview(hoverView_);
    }
    // Returns before the kind, the flags or the texts are touched.
    if (label.empty() || value.empty())
        return;
    kind_ = kind;
    bool hasAction = true;
    // What a click may do follows the row's kind, whatever its label says.
    if (kind == KLContactInfoKind::PhoneNumber || kind == KLContactInfoKind::Extension) {
        // An extension starts from the company check, a full number from true. Then any one of
        // three things stops both: the row is the user's own, the buddy is deactivated, or the
        // phone feature is off. An extension of a colleague with the feature off therefore ends as
        // false.
        if (kind == KLContactInfoKind::Extension)
            hasAction = isAtSameCompany();
        KLUserModule* users = KLUserModule::shareInstance();
        if (isMyself() || (buddyAdapter_ && users && users->isDeactivedBuddy(buddyAdapter_->m_jID)) ||
            !infoCellSipFeatureEnabled())
            hasAction = false;
    }
    // These flags steer setPhoneNumber below, which picks wrapping, tooltip and click behaviour
    // from them. Only the row labelled with the translated "About" key wraps.
    hoverView_->setIsEmail(kind == KLContactInfoKind::Email);
    hoverView_->setIsNeedChangeLine(label == infoCellText(KLContactsDetailViewController::kAboutKey));
    if (kind == KLContactInfoKind::Plain)
        hasAction = false;
    hoverView_->setHasAction(hasAction);

    labelField_->setStringValue(label);
    labelField_->setAlignment(ns::TextAlignment::Left);
    // Centres the label and moves it down by 3: in a cell 30 high, (30 - 24) * 0.5 + 3 puts it at
    // 6.
    labelField_->setFrame(
        {0, (frame().size.height - kLabelHeight) * 0.5 + 3, infoLabelWidth_, kLabelHeight});

    // With the default label width of 110 the value starts at 110 + 14 = 124.
    const double x = ns::maxX(labelField_->frame()) + kValueGap;
    hoverView_->setFrame({x, 3, hoverView_->frame().size.width, hoverView_->calculateCellHeight()});
    hoverView_->setPhoneNumber(value);
    // Set last, so that the value's top lines up with the label's; the 3 used above is only
    // provisional.
    hoverView_->setFrameOrigin({x, labelField_->frame().origin.y});
}

bool KLContactInfoTablviewCellView::isNeedToSupportAction(const std::string& label)
{
    // Judges by label alone. setInfoLabel doesn't ask this; it goes by the row's kind.
    return infoCellIsActionLabel(label);
}

bool KLContactInfoTablviewCellView::isMyself() const
{
    // Without a buddy or a signed-in user the answer is false, so such a row isn't barred from
    // dialling on this ground.
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (!messenger || !buddyAdapter_)
        return false;
    ns::Ref<KLBuddyAdapter> me = messenger->getMyself();
    return me && me->m_jID == buddyAdapter_->m_jID;
}

bool KLContactInfoTablviewCellView::isAtSameCompany() const
{
    return infoCellSameCompany(buddyAdapter_.get());
}

void KLContactInfoTablviewCellView::callBtnClicked(const std::string& value)
{
    if (!value.empty())
        KLPTUIApi::startSipCallBySipnumber(value);
}

bool KLContactInfoTablviewCellView::pointIsInTrackAreaView(ns::Point point) const
{
    return ns::pointInRect(point, hoverView_->frame());
}

void KLContactInfoTablviewCellView::enterView()
{
    // The earlier cell leaves before this one is recorded, so at most one cell is entered at a
    // time. Entering the same cell again changes nothing.
    if (gInfoCellEntered && gInfoCellEntered != this)
        gInfoCellEntered->exitView();
    gInfoCellEntered = this;
}

void KLContactInfoTablviewCellView::exitView()
{
    // Only the recorded cell may clear the record: when B has been entered and a late exit arrives
    // for A, B stays.
    if (gInfoCellEntered == this)
        gInfoCellEntered = nullptr;
}

void KLContactInfoTablviewCellView::exitLastEnterdView()
{
    if (gInfoCellEntered)
        gInfoCellEntered->exitView();
}

KLContactInfoTablviewCellView* KLContactInfoTablviewCellView::enteredCell()
{
    return gInfoCellEntered;
}

// --- KLPersonalNoteContainerView -------------------------------------------------------------------

KLPersonalNoteContainerView::KLPersonalNoteContainerView(ns::Rect frame) : KLBaseView(frame)
{
    // Named with its class because a virtual call from a constructor can't reach a subclass's
    // override anyway.
    KLPersonalNoteContainerView::commonInit();
}

void KLPersonalNoteContainerView::commonInit()
{
    KLBaseView::commonInit();
    setWantsLayer(false);
}

void KLPersonalNoteContainerView::awakeFromNib()
{
    if (ns::ImageView* picture = imageView())
        picture->setImage(ns::Image::named(kPersonalNoteEmojiImage));
}

void KLPersonalNoteContainerView::drawRect(ns::Rect dirtyRect)
{
    // The base draws first, so that its painting can't cover the line.
    KLBaseView::drawRect(dirtyRect);
    ns::Color::rgb(0.92, 0.93, 0.96)->setFill();
    ns::BezierPath::fillRect({kLineX, 0, 1, bounds().size.height});
}
