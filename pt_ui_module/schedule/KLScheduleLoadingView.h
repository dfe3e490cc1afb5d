#pragma once
// KLScheduleLoadingView: the view a schedule form shows while the core
// works (built by init): a spinner beside a label ("Scheduling..." unless its user puts
// its own text in `loadingScheduling`). Owned by its creator.

#include "KCommonUI/KLBaseViews.h"

namespace ns {
class Box;
class ProgressIndicator;
class TextField;
} // namespace ns

class KLScheduleLoadingView : public KLBaseView {
public:
    KLScheduleLoadingView();
    ~KLScheduleLoadingView() override;
    // Builds the boxes, the label and the spinner; once, right after make.
    void init();

    // Starts the spinner.
    void onScheduleAction();
    // Stops it.
    void stopAnimator();
    // Back to the state of a new opening: the spinner stopped.
    void initFields();
    ns::TextField* loadingScheduling() const { return loadingScheduling_.get(); }
    ns::ProgressIndicator* loadingIndicator() const { return loadingIndicator_.get(); }
    std::string className() const override { return "KLScheduleLoadingView"; }

private:
    ns::Ref<ns::Box> mainBox_;
    ns::Ref<ns::Box> loadingBox_;
    ns::Ref<ns::ProgressIndicator> loadingIndicator_;
    ns::Ref<ns::TextField> loadingScheduling_;
};
