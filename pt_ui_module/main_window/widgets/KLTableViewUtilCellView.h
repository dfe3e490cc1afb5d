#pragma once
// KLTableViewUtilCellView: a list row that shows a small spinner, a
// message, or the spinner above the message, centred, from its object
// value (a KLTableViewUtilInfo). Lists use it for "loading" and "nothing
// found" rows. Owned by its row view, or by the table's reuse pool.

#include "main_window/widgets/KLBaseTableCellView.h"

namespace ns {
class LayoutConstraint;
class ProgressIndicator;
class TextField;
} // namespace ns

class KLTableViewUtilCellView : public KLBaseTableCellView {
public:
    explicit KLTableViewUtilCellView(ns::Rect frame = {});
    // Made and built.
    static ns::Ref<KLTableViewUtilCellView> create(ns::Rect frame = {});
    // Builds the spinner, the message and their constraints (once).
    void initWithFrame();

    ns::ProgressIndicator* animation() const { return animation_.get(); }
    ns::TextField* theTextField() const { return theTextField_.get(); }
    ns::LayoutConstraint* animationCenterY() const { return animationCenterY_.get(); }
    ns::LayoutConstraint* textFieldCenterY() const { return textFieldCenterY_.get(); }

    // A new value shows at once.
    void setObjectValue(ns::Value value) override;
    // Shows the object value when it is a KLTableViewUtilInfo.
    void updateUI() override;

private:
    ns::Ref<ns::ProgressIndicator> animation_;
    ns::Ref<ns::TextField> theTextField_;
    ns::Ref<ns::LayoutConstraint> animationCenterY_;
    ns::Ref<ns::LayoutConstraint> textFieldCenterY_;
};
