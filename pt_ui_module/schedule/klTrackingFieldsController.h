#pragma once
// klTrackingFieldsController: the tracking-field rows of a meeting form, one
// per field the account defines, in the account's order. It builds them once
// into the form's box (hidden; the form shows and places them), gives them
// the account's or a meeting's values, and answers which are required and
// whether a required one is still empty.
//
// Owned by its form (the schedule form, the personal meeting ID page) for the
// form's lifetime; cleanup releases the rows. Main thread only.

#include "ns/Object.h"

#include <string>
#include <vector>

class klTrackingFieldViewItem;

namespace ns {
class View;
}

class klTrackingFieldsController : public ns::Object {
public:
    klTrackingFieldsController();
    ~klTrackingFieldsController() override;

    // Builds the rows from the account into `parentView` (once; later calls
    // only refresh the values). Without a user profile only the view is kept.
    void initTrackingFieldItemListWithUserProfile(ns::View* parentView);
    // The account's values, then every row shows its field.
    void initialItems();
    // Every row takes the account's value of its field.
    void updateMTValueWithUserProfile();
    // The first row of that field takes and shows the value; none: nothing.
    void updateMtValueByIdxToUI(const std::string& fieldId, const std::string& value);

    const std::vector<ns::Ref<klTrackingFieldViewItem>>& trackingFieldItemList() const { return trackingFieldItemList_; }
    // The rows whose field is required, in order.
    std::vector<ns::Ref<klTrackingFieldViewItem>> requiredFieldViewItemList() const;
    // A required row's value is empty (white space counts as empty).
    bool missedRequiredTrackingFields() const;
    ns::View* parentView() const { return parentView_.lock().get(); }

    // --- Layout in the parent view (both forms place their rows so) ---
    static constexpr double kRowStep = 50;
    // Hides the view of every row.
    void hideAllTrackingFieldsItems();
    // Hides every row, then shows all rows (or the required ones) top-down
    // in a parent view k x 50 high (0 with none; its x, y and width kept).
    void showTrackingFieldsItems(bool all);

    // Releases the rows and forgets the view.
    void cleanup();

private:
    std::vector<ns::Ref<klTrackingFieldViewItem>> trackingFieldItemList_;
    ns::Weak<ns::View> parentView_;
};
