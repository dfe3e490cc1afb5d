/*
 * Makes a label, a combo box and an optional mark in code, fills them from the row's
 * klTrackingFieldContent and reports edits through a notification. loadView makes the controls and
 * calls awakeFromNib, which sets the limit and the delegate and ends in initFields. The content
 * should therefore be filled before the view is first asked for, or initFields called again
 * afterwards. What the user picks or types is not written back to the content: it stays in the
 * combo box and is read with currentTrackingFieldValue.
 */
#include "schedule/klTrackingFieldViewItem.h"

#include "schedule/klTrackingFieldContent.h"

#include "KCommonUI/KXBundleHelper.h"
#include "KCommonUI/KXMaxLengthFormatter.h"

#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/Value.h"

#include "StringExtensions.h"

namespace {

constexpr double kLabelFontSize = 13;
constexpr double kLabelInset = 33;
// The mark's grey, the same in each component.
constexpr double kOptionalGrey = 155.0 / 255.0;

void postValueChanged()
{
    ns::NotificationCenter::defaultCenter().postNotificationName(kNoti_Schedule_TrackingFieldValueChanged);
}

} // namespace

klTrackingFieldViewItem::klTrackingFieldViewItem() : trackingFieldContent_(ns::make<klTrackingFieldContent>()) {}

klTrackingFieldViewItem::~klTrackingFieldViewItem()
{
    // The row's view holds the combo box too, so the box can outlive the row; its ways back to the
    // row are cut first.
    if (comboBox_) {
        comboBox_->setDelegate(nullptr);
        comboBox_->setActionHandler(nullptr);
    }
    cleanup();
}

ns::Ref<ns::View> klTrackingFieldViewItem::loadView()
{
    auto view = ns::make<klTrackingFieldItemView>(ns::Rect(0, 0, kRowWidth, kRowHeight));
    label_ = ns::TextField::labelWithString("");
    label_->setIdentifier("trackingFieldLabel");
    // The forms shift their box's bounds by this inset, so that the label
    // starts under the alternative-host label.
    label_->setFrame(ns::Rect(kLabelInset, 14, 140, 18));
    comboBox_ = ns::make<ns::ComboBox>(ns::Rect(kLabelInset + 150, 10, 220, 26));
    comboBox_->setIdentifier("trackingFieldValue");
    optionalLabel_ = ns::TextField::labelWithString("");
    optionalLabel_->setIdentifier("trackingFieldOptional");
    // The mark ends at the row's right edge: 33 + 380 + 76 = 489, which is kRowWidth.
    optionalLabel_->setFrame(ns::Rect(kLabelInset + 380, 14, 76, 18));
    view->addSubview(label_);
    view->addSubview(comboBox_);
    view->addSubview(optionalLabel_);
    maxLengthFormatterForInputValue_ = ns::make<KXMaxLengthFormatter>();
    comboBox_->setFormatter(maxLengthFormatterForInputValue_);
    // The handler uses a plain this, so it locks the weak reference first, which also keeps the
    // row alive during the call. A strong capture would make the row and its combo box hold each
    // other.
    auto weak = ns::Weak<ns::Object>(weak_from_this());
    comboBox_->setActionHandler([weak, this](ns::Object* sender) {
        if (auto alive = weak.lock())
            onClickTrackingValueCombox(sender);
    });
    setView(view);
    awakeFromNib();
    return view;
}

void klTrackingFieldViewItem::awakeFromNib()
{
    if (maxLengthFormatterForInputValue_) {
        // The account counts the value in characters: an emoji is one.
        maxLengthFormatterForInputValue_->setMaximumLength(kMaxValueLength);
        maxLengthFormatterForInputValue_->setCountsCharacters(true);
    }
    if (comboBox_)
        comboBox_->setDelegate(this);
    initFields();
}

void klTrackingFieldViewItem::initFields()
{
    // Returns before the view is built, when there is no combo box, and after cleanup, when there
    // is no content.
    if (!trackingFieldContent_ || !comboBox_)
        return;
    label_->setStringValue(ns::str::formatv("%@:", trackingFieldContent_->trackingField()));
    label_->setFont(ns::Font::systemFont(kLabelFontSize));
    label_->sizeToFit();
    if (trackingFieldContent_->required()) {
        optionalLabel_->setHidden(true);
    } else {
        optionalLabel_->setHidden(false);
        optionalLabel_->setStringValue(KXBundleHelper::localizedString("(Optional)"));
        optionalLabel_->setTextColor(ns::Color::rgb(kOptionalGrey, kOptionalGrey, kOptionalGrey));
    }
    // Emptied first, so that a repeated call does not double the list. The text "A^^^B" gives the
    // two items A and B.
    comboBox_->removeAllItems();
    for (const std::string& value : ns::str::split(trackingFieldContent_->trackingValue(), kTrackingFieldValueSeparator))
        comboBox_->addItemWithObjectValue(ns::Value(value));
    if (!trackingFieldContent_->mtValue().empty())
        comboBox_->selectItemWithObjectValue(ns::Value(trackingFieldContent_->mtValue()));
}

std::string klTrackingFieldViewItem::currentTrackingFieldValue() const
{
    return comboBox_ ? ext::trimWhitespaceAndNewline(comboBox_->stringValue()) : std::string();
}

void klTrackingFieldViewItem::updateCurrentValue(const std::string& value)
{
    if (comboBox_)
        comboBox_->setStringValue(value);
}

void klTrackingFieldViewItem::onClickTrackingValueCombox(ns::Object*)
{
    // An action with no list item selected posts nothing here; typed text is reported by
    // controlTextDidChange.
    if (comboBox_ && comboBox_->indexOfSelectedItem() >= 0)
        postValueChanged();
}

void klTrackingFieldViewItem::controlTextDidChange(const ns::Notification& notification)
{
    if (comboBox_ && notification.object() == comboBox_.get())
        postValueChanged();
}

void klTrackingFieldViewItem::cleanup()
{
    trackingFieldContent_.reset();
}
