#pragma once
// KLHomeMgr: the Home tab's manager, made and owned by the main tabs manager.
//
// So far its view holds the five large Home buttons (KLHomeButton) on their
// fixed grid and, beside them, the upcoming-meetings pane; what the buttons
// do, their faces by call status and the horizontal layout join with the
// Home tab's controller.

#include "main_window/KLTabItemMgr.h"

class KLHomeButton;
class KLHomeUpcomingViewController;

class KLHomeMgr : public KLTabItemMgr {
public:
    static constexpr unsigned kType = KLTabType::Home;
    unsigned type() const override { return kType; }
    std::string className() const override { return "KLHomeMgr"; }

    KLHomeButton* startMeetingButton() const { return startMeetingButton_.get(); }
    KLHomeButton* joinMeetingButton() const { return joinMeetingButton_.get(); }
    KLHomeButton* scheduleButton() const { return scheduleButton_.get(); }
    KLHomeButton* shareScreenButton() const { return shareScreenButton_.get(); }
    KLHomeButton* callSipButton() const { return callSipButton_.get(); }
    ns::View* viewButtonsContainer() const { return viewButtonsContainer_.get(); }
    KLHomeUpcomingViewController* upcomingViewController() const { return upcomingViewController_.get(); }

    void cleanUp() override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    ns::Ref<KLHomeButton> startMeetingButton_;
    ns::Ref<KLHomeButton> joinMeetingButton_;
    ns::Ref<KLHomeButton> scheduleButton_;
    ns::Ref<KLHomeButton> shareScreenButton_;
    ns::Ref<KLHomeButton> callSipButton_;
    ns::Ref<ns::View> viewButtonsContainer_;
    ns::Ref<KLHomeUpcomingViewController> upcomingViewController_;
};
