/*
 * Builds and runs one interpreter row: an e-mail field, two language drop-downs, a remove button
 * and a warning shown when needed. The controls hold the current values, while contentItem_ holds
 * those of the last refresh, which the edit and selection handlers use as the previous ones before
 * calling updateContentItem. Errors go through setAlertType, which recolours the borders and
 * resizes the row but does not tell the list; the handlers or the list itself must see to the
 * layout afterwards. A row is made by create or initWithItem, and cleanUp cuts its callbacks.
 */
#include "schedule/KLScheduleInterpreterItemView.h"

#include "schedule/KLScheduleInterpreteLanguage.h"
#include "schedule/KLScheduleInterpreterItem.h"

#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KLTextField.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/Format.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/Notification.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

constexpr char kLNInterpreterEmailPlaceholder[] = "LN_Interpretation_Email_PlaceHolder_73504";
constexpr char kLNInterpreterLanguagePlaceholder[] = "LN_Interpretation_LanguagePlaceHolder_73504";
constexpr char kLNInterpreterSourceLanguage[] = "LN_Interpretation_Accesibility_Source_Language_73504";
constexpr char kLNInterpreterTargetLanguage[] = "LN_Interpretation_Accesibility_Target_Language_73504";
constexpr char kLNInterpreterExpanded[] = "LN_expanded_NewIM";
constexpr char kLNInterpreterMenuItem[] = "LN_Accessibility_Menu_Item_58425";
constexpr char kInterpreterRemoveLabel[] = "remove interpreter";
// The room the warning adds under the controls besides its own height.
constexpr double kInterpreterWarningExtra = 52;
constexpr double kInterpreterSignSide = 16;

std::string interpreterText(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

void interpreterNormalBorders(KLTextField* field)
{
    if (!field)
        return;
    field->setBorderColor(KLHexColor(0xBABACC, 0x52525B));
    field->setActiveBorderColor(KLHexColor(0x0E71EB, 0x2D8CFF));
    field->setNeedsDisplay(true);
}

// Both the idle and the active border turn red, so the error stays visible while the field has the
// focus.
void interpreterErrorBorders(KLTextField* field)
{
    if (!field)
        return;
    const uint32_t red = KLScheduleInterpreterItemView::kErrorColor;
    field->setBorderColor(KLHexColor(red, red));
    field->setActiveBorderColor(KLHexColor(red, red));
    field->setNeedsDisplay(true);
}

// A 16 x 16 sign of round-capped grey lines, y counted upwards.
ns::Ref<ns::Image> interpreterSign(double width, std::vector<std::pair<ns::Point, ns::Point>> lines)
{
    // The image is not flipped, hence y upwards. Width and lines are captured by value because the
    // drawing block can run after this function has returned.
    return ns::Image::withSize(ns::Size(kInterpreterSignSide, kInterpreterSignSide), false,
                               [width, lines](const ns::Rect& rect) {
                                   // Without a context there is nothing to draw into, and false
                                   // reports that.
                                   if (!ns::GraphicsContext::current())
                                       return false;
                                   auto path = ns::BezierPath::create();
                                   path->setLineWidth(width);
                                   path->setLineCapStyle(ns::LineCap::Round);
                                   for (const auto& [from, to] : lines) {
                                       path->moveTo(ns::Point(rect.origin.x + from.x, rect.origin.y + from.y));
                                       path->lineTo(ns::Point(rect.origin.x + to.x, rect.origin.y + to.y));
                                   }
                                   kl_color::klGrey()->setStroke();
                                   path->stroke();
                                   return true;
                               });
}

} // namespace

ns::Ref<ns::Image> KLScheduleInterpreterItemView::crossImage()
{
    return interpreterSign(1.25, {{{4, 4}, {12, 12}}, {{4, 12}, {12, 4}}});
}

ns::Ref<ns::Image> KLScheduleInterpreterItemView::exchangeImage()
{
    // The second arrow is the first one turned by half around the centre (8, 8): the tip (12.5,
    // 11) becomes (16 − 12.5, 16 − 11) = (3.5, 5). A change to one arrow needs the same change to
    // the other to keep the sign symmetric.
    return interpreterSign(1, {// The arrow to the right along y 11: head, then shaft.
                               {{10, 8.5}, {12.5, 11}},
                               {{12.5, 11}, {10, 13.5}},
                               {{4, 11}, {12.5, 11}},
                               // The arrow to the left along y 5.
                               {{6, 2.5}, {3.5, 5}},
                               {{3.5, 5}, {6, 7.5}},
                               {{3.5, 5}, {12, 5}}});
}

// Makes a bare view without controls; setUp adds them, which is why rows come from create.
KLScheduleInterpreterItemView::KLScheduleInterpreterItemView() : ns::View(ns::Rect(0, 0, kWidth, kHeight)) {}

ns::Ref<KLScheduleInterpreterItemView> KLScheduleInterpreterItemView::create()
{
    // The controls name the row as their delegate, so it must be owned first.
    auto row = ns::make<KLScheduleInterpreterItemView>();
    row->setUp();
    return row;
}

ns::Ref<KLScheduleInterpreterItemView> KLScheduleInterpreterItemView::initWithItem(const KLScheduleInterpreterItem* item)
{
    auto row = create();
    if (item)
        row->setContentItem(item);
    return row;
}

KLScheduleInterpreterItemView::~KLScheduleInterpreterItemView()
{
    cleanUp();
}

void KLScheduleInterpreterItemView::setUp()
{
    setIdentifier("interpreterRow");
    // From left to right: e-mail 0 to 200, first language 216 to 331, sign 339 to 355, second
    // language 363 to 478, button 484 to 500. The fields are 32 high at y 12 and the two signs 16
    // high at y 20, so all are centred on y 28.
    email_ = ns::make<KLTextField>(ns::Rect(0, 12, 200, 32));
    KLTextField::applyActiveBlueInputStyle(email_.get());
    if (email_->cell())
        email_->cell()->setScrollable(true);
    email_->setIdentifier("interpreterEmail");
    email_->setTag(kEmailTag);
    ns::Dict placeholder;
    placeholder[ns::ForegroundColorAttributeName] = ns::Value(klPlaceholderStringColor());
    email_->setPlaceholderAttributedString(
        ns::AttributedString::create(interpreterText(kLNInterpreterEmailPlaceholder), placeholder));
    email_->setDelegate(this);

    auto makeLanguageField = [this](double x, int64_t tag, const char* identifier) {
        auto field = ns::make<KLDropDownTextField>(ns::Rect(x, 12, 115, 32));
        field->setPlaceholder(interpreterText(kLNInterpreterLanguagePlaceholder), klPlaceholderStringColor());
        field->setShowsItemIcons(true);
        field->setDropDownDelegate(this);
        field->setTag(tag);
        field->setIdentifier(identifier);
        return field;
    };
    firstLanguageField_ = makeLanguageField(216, kFirstLanguageTag, "firstLanguageField");
    secondLanguageField_ = makeLanguageField(363, kSecondLanguageTag, "secondLanguageField");

    exchangeImageView_ = ns::make<ns::ImageView>(ns::Rect(339, 20, kInterpreterSignSide, kInterpreterSignSide));
    exchangeImageView_->setImage(exchangeImage());
    exchangeImageView_->setAccessibilityRole("");
    exchangeImageView_->setIdentifier("interpreterExchange");

    // The row owns the button and the button owns its handler, so a strong capture would keep the
    // row alive for ever. Locking also holds the row during closeAction, which may remove it from
    // the list.
    auto weak = ns::Weak<ns::Object>(weak_from_this());
    closeButton_ = ns::Button::buttonWithImage(crossImage(), [weak](ns::Object* sender) {
        if (auto alive = weak.lock())
            static_cast<KLScheduleInterpreterItemView*>(alive.get())->closeAction(sender);
    });
    closeButton_->setBordered(false);
    closeButton_->setFrame(ns::Rect(484, 20, kInterpreterSignSide, kInterpreterSignSide));
    closeButton_->setAccessibilityLabel(KXBundleHelper::localizedString(kInterpreterRemoveLabel));
    closeButton_->setIdentifier("removeInterpreterButton");

    // Not added as a subview here; setAlertType adds it when there is a text to show and takes it
    // out again. Its mask keeps it at the bottom edge when the row's height changes.
    warningField_ = ns::TextField::wrappingLabelWithString("");
    warningField_->setFrame(ns::Rect(0, 12, 0, 16));
    warningField_->setTextColor(KLHexColor(kErrorColor, kErrorColor));
    warningField_->setDrawsBackground(false);
    warningField_->setSelectable(false);
    warningField_->setBordered(false);
    warningField_->setIdentifier("interpreterWarning");
    warningField_->setAutoresizingMask(ns::AutoresizingMask::MaxYMargin);

    for (ns::View* control : std::initializer_list<ns::View*>{email_.get(), firstLanguageField_.get(),
                                                              exchangeImageView_.get(), secondLanguageField_.get(),
                                                              closeButton_.get()}) {
        // Controls keep their distance from the top edge when the row grows.
        control->setAutoresizingMask(ns::AutoresizingMask::MinYMargin);
        addSubview(ns::refOf(control));
    }
    applyBorders();
    // Entries are added in the order of the language numbers, so an entry's index is its language
    // number. updateContentItem depends on this; sorting or leaving out entries would store wrong
    // languages.
    for (int32_t type = 0; type < KLScheduleInterpreteLanguage::kLanguageCount; ++type) {
        addLanguageItem(type, firstLanguageField_.get());
        addLanguageItem(type, secondLanguageField_.get());
    }
}

void KLScheduleInterpreterItemView::addLanguageItem(int32_t type, KLDropDownTextField* field)
{
    std::string name;
    ns::Ref<ns::Image> icon;
    if (field && KLScheduleInterpreteLanguage::languageName(&name, &icon, type))
        field->addItem(name, icon);
}

void KLScheduleInterpreterItemView::setContentItem(const KLScheduleInterpreterItem* item)
{
    // The row works on its own copy, so edits do not reach the caller's item. A null item gives
    // the defaults: no e-mail, first language 0, no second language.
    contentItem_ = item ? item->copy() : ns::make<KLScheduleInterpreterItem>();
    if (email_)
        email_->setStringValue(contentItem_->email());
    // Both numbers are read before any selection is made, so the second does not depend on what
    // the first selection does to contentItem_.
    const int32_t first = contentItem_->firstLanguage();
    const int32_t second = contentItem_->secondLanguage();
    selectItemWithLanguageType(first, firstLanguageField_.get());
    selectItemWithLanguageType(second, secondLanguageField_.get());
}

// Never null, as the refresh makes an item when there is none. The pointer is to the row's own
// item, whose values the next call overwrites, so callers that need a lasting state take a copy.
// The call also replaces the previous values that the handlers compare with.
KLScheduleInterpreterItem* KLScheduleInterpreterItemView::contentItem()
{
    updateContentItem();
    return contentItem_.get();
}

void KLScheduleInterpreterItemView::updateContentItem()
{
    if (!contentItem_)
        contentItem_ = ns::make<KLScheduleInterpreterItem>();
    if (email_)
        contentItem_->setEmail(email_->stringValue());
    // The index of the selected entry serves as the language number; an index below 0 means that
    // nothing is selected, and an absent field counts as −1.
    contentItem_->setFirstLanguage(firstLanguageField_ ? int32_t(firstLanguageField_->indexOfSelectedItem()) : -1);
    contentItem_->setSecondLanguage(secondLanguageField_ ? int32_t(secondLanguageField_->indexOfSelectedItem()) : -1);
}

void KLScheduleInterpreterItemView::selectItemWithLanguageType(int32_t type, KLDropDownTextField* field)
{
    if (!field)
        return;
    auto protect = ns::protect(this);
    std::string name;
    // A number without a name, such as −1, leaves the field's selection as it was. For the second
    // field the delegate is told in either case.
    if (KLScheduleInterpreteLanguage::languageName(&name, nullptr, type))
        field->selectItemWithTitle(name);
    if (field == secondLanguageField_.get())
        if (auto delegate = delegate_.lock())
            delegate->targetLanguageDidChangeWithItem(this);
}

// Asks the fields directly instead of calling contentItem, so the stored previous values stay
// untouched.
bool KLScheduleInterpreterItemView::languageMissing() const
{
    // A first language is needed as much as the second.
    return (secondLanguageField_ && secondLanguageField_->indexOfSelectedItem() < 0) ||
           (firstLanguageField_ && firstLanguageField_->indexOfSelectedItem() < 0);
}

void KLScheduleInterpreterItemView::applyBorders()
{
    // All three fields go back to normal first; otherwise the red of an earlier alert would stay
    // on a field the new one does not concern.
    interpreterNormalBorders(email_.get());
    interpreterNormalBorders(firstLanguageField_.get());
    interpreterNormalBorders(secondLanguageField_.get());
    switch (alertType_) {
    case kAlertEmailInvalid:
    case kAlertEmailRepeated:
    case kAlertEmailEmpty:
        interpreterErrorBorders(email_.get());
        break;
    case kAlertLanguageEmpty: {
        const bool firstMissing = firstLanguageField_ && firstLanguageField_->indexOfSelectedItem() < 0;
        const bool secondMissing = secondLanguageField_ && secondLanguageField_->indexOfSelectedItem() < 0;
        if (firstMissing)
            interpreterErrorBorders(firstLanguageField_.get());
        // If only the first language is missing, only that field turns red, and if both are
        // missing, both do. If neither is missing, the second field is marked, so that a language
        // error shows on at least one field.
        if (secondMissing || !firstMissing)
            interpreterErrorBorders(secondLanguageField_.get());
        break;
    }
    default:
        break;
    }
}

void KLScheduleInterpreterItemView::setAlertType(int64_t type)
{
    // A language error is drawn again: which language is missing may differ.
    if (type == alertType_ && type != kAlertLanguageEmpty)
        return;
    // Stored before applyBorders, which chooses the fields to mark from alertType_.
    alertType_ = type;
    applyBorders();
    const char* key = nullptr;
    switch (type) {
    case kAlertEmailInvalid:
        key = kLNInterpretationErrorEmailInvalid;
        break;
    case kAlertEmailRepeated:
        key = kLNInterpretationErrorEmailRepeated;
        break;
    case kAlertEmailEmpty:
        key = kLNInterpretationErrorEmailEmpty;
        break;
    case kAlertLanguageEmpty:
        key = kLNInterpretationErrorLanguageEmpty;
        break;
    default:
        break;
    }
    if (!warningField_)
        return;
    warningField_->setStringValue(key ? interpreterText(key) : std::string());
    ns::Rect row = frame();
    // No key means no alert or an unknown type: the warning leaves the row, which shrinks back to
    // its plain height.
    if (!key) {
        warningField_->removeFromSuperview();
        setFrameSize(ns::Size(row.size.width, kHeight));
        return;
    }
    if (!warningField_->superview())
        addSubview(warningField_);
    // The row's x is taken off on both sides: a row 500 wide at x 10 leaves 480 for the text. The
    // result does not go below 0.
    const double maxWidth = std::max(0.0, row.size.width - 2 * row.origin.x);
    // Must come before sizeToFit, since this width decides where the text wraps and so how high it
    // gets.
    warningField_->setPreferredMaxLayoutWidth(maxWidth);
    warningField_->sizeToFit();
    ns::Rect warning = warningField_->frame();
    warning.origin = ns::Point(0, 12);
    warning.size.width = std::min(warning.size.width, maxWidth);
    warningField_->setFrame(warning);
    // A warning 16 high makes the row 68 high, one of 32 makes it 84. The controls keep their
    // distance from the top, so the added height opens up below them.
    setFrameSize(ns::Size(row.size.width, warning.size.height + kInterpreterWarningExtra));
}

void KLScheduleInterpreterItemView::controlTextDidBeginEditing(const ns::Notification&)
{
    auto protect = ns::protect(this);
    // Typing an e-mail cannot supply a language, so this error outlasts the start of editing, and
    // the list is not told.
    if (alertType_ == kAlertLanguageEmpty && languageMissing())
        return;
    const std::string oldEmail = contentItem_ ? contentItem_->email() : std::string();
    setAlertType(kAlertNone);
    if (auto delegate = delegate_.lock())
        delegate->emailDidChangeWithOldEmail(oldEmail, this);
}

void KLScheduleInterpreterItemView::controlTextDidEndEditing(const ns::Notification&)
{
    auto protect = ns::protect(this);
    // Copied before the refresh below overwrites it; an e-mail that did not change ends the method
    // with the alert as it stands.
    const std::string before = contentItem_ ? contentItem_->email() : std::string();
    updateContentItem();
    const std::string email = contentItem_->email();
    if (email == before)
        return;
    const bool secondUnset = contentItem_->secondLanguage() < 0;
    if (!email.empty() && KLUtil::isValidEmail(email)) {
        if (!(alertType_ == kAlertLanguageEmpty && languageMissing()))
            setAlertType(kAlertNone);
    } else if (email.empty()) {
        // Follows the rule of isLegal: an empty e-mail is an error only beside a chosen second
        // language.
        setAlertType(secondUnset ? kAlertNone : kAlertEmailEmpty);
    } else {
        setAlertType(kAlertEmailInvalid);
    }
    // An empty old e-mail and no row ask the list for a new layout only. A repeat of the new
    // e-mail is not looked for here; isLegal finds it.
    if (auto delegate = delegate_.lock())
        delegate->emailDidChangeWithOldEmail(std::string(), nullptr);
    updateContentItem();
}

void KLScheduleInterpreterItemView::dropDownTextFieldDidSelectItem(KLDropDownTextField* field, KLDropDownItem* item)
{
    auto protect = ns::protect(this);
    if (!field || !item || (field->tag() != kFirstLanguageTag && field->tag() != kSecondLanguageTag))
        return;
    // Taken before anything else, because the swap below can reach updateContentItem through the
    // delegate and overwrite both.
    const int32_t previousFirst = contentItem_ ? contentItem_->firstLanguage() : -1;
    const int32_t previousSecond = contentItem_ ? contentItem_->secondLanguage() : -1;
    if (field->tag() == kFirstLanguageTag) {
        KLDropDownItem* second = secondLanguageField_->selectedItem();
        // Choosing the second language as the first swaps the two: with first 0 and second 1,
        // picking 1 as the first moves 0 to the second field.
        if (second && second->title() == item->title())
            selectItemWithLanguageType(previousFirst, secondLanguageField_.get());
        // The second field may not offer the first language. Every entry is set again, which also
        // re-enables the one disabled for the former choice.
        const std::vector<ns::Ref<KLDropDownItem>>& entries = secondLanguageField_->items();
        for (size_t index = 0; index < entries.size(); ++index)
            secondLanguageField_->setItemEnabled(int64_t(index), entries[index]->title() != item->title());
        // A first language given where there was none settles a language error too.
        if (previousFirst < 0)
            if (auto delegate = delegate_.lock())
                delegate->targetLanguageDidChangeWithItem(this);
    } else if (previousSecond < 0) {
        // Told only when there was no second language before; replacing one language by another
        // cannot settle a missing one.
        if (auto delegate = delegate_.lock())
            delegate->targetLanguageDidChangeWithItem(this);
    }
    // Comes last, so that the new choice becomes the previous one for the next selection.
    updateContentItem();
    updateLanguageAccessibility();
}

void KLScheduleInterpreterItemView::updateLanguageAccessibility()
{
    auto describe = [](KLDropDownTextField* field, const char* key) {
        if (!field)
            return;
        const std::string text = field->stringValue();
        // The language brings its own space and comma, so that nothing is left over without one.
        // With label S, state E and kind M, a field showing "English" reads "S, English, E, M" and
        // an empty one "S, E, M".
        const std::string shown = text.empty() ? std::string() : ns::str::formatv(" %@,", text);
        field->setAccessibilityLabel(ns::str::formatv("%@,%@ %@, %@", interpreterText(key), shown,
                                                      interpreterText(kLNInterpreterExpanded),
                                                      interpreterText(kLNInterpreterMenuItem)));
    };
    describe(firstLanguageField_.get(), kLNInterpreterSourceLanguage);
    describe(secondLanguageField_.get(), kLNInterpreterTargetLanguage);
}

void KLScheduleInterpreterItemView::closeAction(ns::Object*)
{
    // The row leaves its own removal to the list, which also has to recheck the other e-mails and
    // the layout. That removal may drop the last other reference, hence the protection.
    auto protect = ns::protect(this);
    if (auto delegate = delegate_.lock())
        delegate->removeItemView(this);
}

void KLScheduleInterpreterItemView::cleanUp()
{
    // The controls may outlive the row if something else holds them, so each link back to it is
    // cut. The fields keep their contents, and a later contentItem call would make a new item from
    // them.
    delegate_.set(nullptr);
    if (email_)
        email_->setDelegate(nullptr);
    for (KLDropDownTextField* field : {firstLanguageField_.get(), secondLanguageField_.get()})
        if (field)
            field->setDropDownDelegate(nullptr);
    if (closeButton_)
        closeButton_->setActionHandler(nullptr);
    contentItem_.reset();
}
