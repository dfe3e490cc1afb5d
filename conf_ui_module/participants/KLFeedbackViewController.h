#pragma once
// KLFeedbackViewController: the nonverbal feedback strip at the bottom of the
// participants panel. It exists only while the meeting has feedback on; the
// panel makes it at meeting ready, places its view above the button bar and
// refreshes its detail with every panel refresh.

#include "ns/Object.h"

#include <cstdint>

namespace ns {
class View;
}

class KLFeedbackViewController : public ns::Object {
public:
    static constexpr double kStripWidth = 451;
    static constexpr double kStripHeight = 70;

    // Nonverbal feedback is on for this meeting (the meeting context's
    // answer); NO without the context.
    static bool enable();
    // How many participants show that feedback type (11: any emoji), from
    // the core's feedback service; 0 without it.
    static uint32_t countOfFeedbackWithType(int32_t type);
    static uint32_t countOfAllEmojis() { return countOfFeedbackWithType(11); }
    // Raised hands, yes, no, go slower, go faster and every emoji.
    static uint32_t countOfAllFeedbacks();

    // The strip's root view, made on first ask.
    ns::View* view();
    // The items follow my role and the counts.
    void updateDetail();
    // Lets the view go; harmless twice.
    void cleanUp();

private:
    ns::Ref<ns::View> view_;
    bool cleanedUp_ = false;
};
