/*
 * Keeps the rows in step with the user profile, which defines the fields and their values, and
 * with the form, which decides what is shown. The first init that finds a profile makes the rows,
 * hidden; later inits and initialItems only push fresh values into them, matched by field id.
 * showTrackingFieldsItems then sizes the weakly held parent view and places the rows in it.
 * Whether a required value is missing is judged by the text in the combo boxes, not by the
 * contents.
 */
#include "schedule/klTrackingFieldsController.h"

#include "adapters/KXPTAppInterfaceAdapter.h"
#include "adapters/KXUserProfileAdapter.h"
#include "schedule/klTrackingFieldContent.h"
#include "schedule/klTrackingFieldViewItem.h"

#include "ns/View.h"

#include "StringExtensions.h"

klTrackingFieldsController::klTrackingFieldsController() = default;

klTrackingFieldsController::~klTrackingFieldsController() = default;

void klTrackingFieldsController::initTrackingFieldItemListWithUserProfile(ns::View* parentView)
{
    parentView_ = parentView ? ns::Weak<ns::View>(ns::protect(parentView)) : ns::Weak<ns::View>();
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    if (!profile)
        return;
    if (!trackingFieldItemList_.empty()) {
        updateMTValueWithUserProfile();
        return;
    }
    const uint32_t count = profile->trackingFieldsCount();
    for (uint32_t index = 0; index < count; ++index) {
        auto row = ns::make<klTrackingFieldViewItem>();
        // The profile fills the row's own content, which must happen before view() below builds
        // the controls from it. A field that can't be read gets no row.
        if (!profile->trackingFieldAt(index, row->trackingFieldContent()))
            continue;
        trackingFieldItemList_.push_back(row);
        ns::View* rowView = row->view();
        if (parentView && rowView)
            parentView->addSubview(row->viewRef());
        if (rowView)
            rowView->setHidden(true);
    }
}

void klTrackingFieldsController::initialItems()
{
    updateMTValueWithUserProfile();
    for (const auto& row : trackingFieldItemList_)
        row->initFields();
}

void klTrackingFieldsController::updateMTValueWithUserProfile()
{
    KXUserProfileAdapter* profile = KXPTAppInterfaceAdapter::sharedUserProfileInstance();
    if (!profile)
        return;
    const uint32_t count = profile->trackingFieldsCount();
    for (uint32_t index = 0; index < count; ++index) {
        // A scratch content takes the account's answer, so that only the value reaches the row;
        // its name, value list and required flag stay as built.
        auto field = ns::make<klTrackingFieldContent>();
        if (profile->trackingFieldAt(index, field.get()))
            updateMtValueByIdxToUI(field->id(), field->mtValue());
    }
}

void klTrackingFieldsController::updateMtValueByIdxToUI(const std::string& fieldId, const std::string& value)
{
    for (const auto& row : trackingFieldItemList_) {
        klTrackingFieldContent* content = row->trackingFieldContent();
        if (!content || content->id() != fieldId)
            continue;
        // Set in both places: in the content for a later initFields, in the combo box to show now.
        content->setMtValue(value);
        row->updateCurrentValue(value);
        return;
    }
}

std::vector<ns::Ref<klTrackingFieldViewItem>> klTrackingFieldsController::requiredFieldViewItemList() const
{
    std::vector<ns::Ref<klTrackingFieldViewItem>> required;
    for (const auto& row : trackingFieldItemList_) {
        if (row->trackingFieldContent() && row->trackingFieldContent()->required())
            required.push_back(row);
    }
    return required;
}

bool klTrackingFieldsController::missedRequiredTrackingFields() const
{
    for (const auto& row : trackingFieldItemList_) {
        klTrackingFieldContent* content = row->trackingFieldContent();
        // A required row whose view is not built yet has no combo box text, so it counts as missed
        // whatever its content holds.
        if (content && content->required() && ext::trimWhitespaceAndNewline(row->currentTrackingFieldValue()).empty())
            return true;
    }
    return false;
}

void klTrackingFieldsController::hideAllTrackingFieldsItems()
{
    // The isViewLoaded test keeps hiding from building a view.
    for (const auto& row : trackingFieldItemList_)
        if (row->isViewLoaded() && row->view())
            row->view()->setHidden(true);
}

void klTrackingFieldsController::showTrackingFieldsItems(bool all)
{
    hideAllTrackingFieldsItems();
    ns::View* box = parentView();
    if (!box)
        return;
    const std::vector<ns::Ref<klTrackingFieldViewItem>> rows = all ? trackingFieldItemList_ : requiredFieldViewItemList();
    ns::Rect frame = box->frame();
    frame.size.height = kRowStep * double(rows.size());
    box->setFrame(frame);
    double shown = 0;
    for (const auto& row : rows) {
        ns::View* view = row->view();
        if (!view)
            continue;
        shown += 1;
        view->setHidden(false);
        // Counts down from the box's top edge, with y measured from the bottom. Three rows 44 high
        // get a box of 150 and stand at y 103, 59 and 15: the step is the view's own height, while
        // kRowStep sizes the box.
        view->setFrameOrigin({view->frame().origin.x, frame.size.height - shown * view->frame().size.height - 3});
    }
}

void klTrackingFieldsController::cleanup()
{
    for (const auto& row : trackingFieldItemList_) {
        if (row->isViewLoaded() && row->view())
            row->view()->removeFromSuperview();
        // Whoever still holds the row finds no content in it afterwards.
        row->cleanup();
    }
    trackingFieldItemList_.clear();
    parentView_.reset();
}
