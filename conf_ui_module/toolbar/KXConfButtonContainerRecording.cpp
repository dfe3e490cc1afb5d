// KXConfButtonContainer: the recording view's action buttons follow the
// toolbar's visibility.
#include "toolbar/KXConfButtonContainer.h"

#include "ns/Button.h"

#include <vector>

namespace {

void buttonContainerShowRecordingActions(KXConfButtonContainer& container, bool show)
{
    ns::View* recording = container.viewWithTag(KXConfButtonContainer::kRecordingViewTag);
    if (!recording || recording->isHidden())
        return;
    auto kept = ns::protect(recording);
    const std::vector<ns::Ref<ns::View>> children = recording->subviews();
    for (const auto& child : children) {
        if (dynamic_cast<ns::Button*>(child.get()))
            child->setHidden(!show);
    }
    recording->setNeedsLayout(true);
}

} // namespace

void KXConfButtonContainer::try2ShowRecordingViewActionButtons()
{
    buttonContainerShowRecordingActions(*this, true);
}

void KXConfButtonContainer::try2HideRecordingViewActionButtons()
{
    buttonContainerShowRecordingActions(*this, false);
}
