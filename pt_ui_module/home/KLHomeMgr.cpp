#include "home/KLHomeMgr.h"

#include "home/KLHomeButton.h"
#include "home/KLHomeUpcomingViewController.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Font.h"
#include "ns/TextField.h"

namespace {

constexpr double kHomeButtonSize = 60;
constexpr double kHomeContainerWidth = 300;
constexpr double kHomeContainerHeight = 440;
constexpr double kHomeLabelWidth = 112;
constexpr double kHomeLabelHeight = 17;

struct HomeButtonPlace {
    const char* identifier;
    const char* image;
    const char* label;
    double x;
    double y;
};

// The grid of the buttons container (origin at its bottom left) for a
// client that offers calls to room devices.
constexpr HomeButtonPlace kHomeButtonPlaces[] = {
    {"startMeetingButton", "NewUI_Video on", "LN_Home_NewMeeting_NewIM", 31, 368},
    {"joinMeetingButton", "NewUI_Join", "Join", 181, 368},
    {"scheduleButton", "NewUI_Schedule", "Schedule", 31, 200},
    {"shareScreenButton", "NewUI_Share", "Share Screen", 181, 200},
    {"callSipButton", "NewUI_Call_SIP", "LN_Call_Room_Device_71388", 31, 40},
};

} // namespace

ns::Ref<ns::View> KLHomeMgr::loadView()
{
    auto view = ns::make<ns::View>(ns::Rect(0, 0, 700, 500));
    view->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    viewButtonsContainer_ = ns::make<ns::View>(ns::Rect(16, 30, kHomeContainerWidth, kHomeContainerHeight));
    viewButtonsContainer_->setIdentifier("viewButtonsContainer");
    view->addSubview(viewButtonsContainer_);
    ns::Ref<KLHomeButton>* slots[] = {&startMeetingButton_, &joinMeetingButton_, &scheduleButton_,
                                      &shareScreenButton_, &callSipButton_};
    int tag = 1;
    for (size_t i = 0; i < std::size(kHomeButtonPlaces); ++i) {
        const HomeButtonPlace& place = kHomeButtonPlaces[i];
        auto button = ns::make<KLHomeButton>(ns::Rect(place.x, place.y, kHomeButtonSize, kHomeButtonSize));
        button->setIdentifier(place.identifier);
        button->setBordered(false);
        button->setImagePosition(ns::CellImagePosition::ImageOnly);
        button->setImage(KXBundleHelper::getImageByName(place.image));
        button->setTag(tag++);
        const std::string title = KXBundleHelper::localizedString(place.label);
        button->setAccessibilityLabel(title);
        // The lift needs a layer of its own.
        button->setWantsLayer(true);
        viewButtonsContainer_->addSubview(button);
        auto label = ns::TextField::labelWithString(title);
        label->setFont(ns::Font::systemFont(12));
        label->setAlignment(ns::TextAlignment::Center);
        label->setTextColor(klContentDesTextColor());
        label->setFrame(ns::Rect(place.x + (kHomeButtonSize - kHomeLabelWidth) / 2, place.y - kHomeLabelHeight - 8,
                                 kHomeLabelWidth, kHomeLabelHeight));
        viewButtonsContainer_->addSubview(label);
        *slots[i] = button;
    }
    upcomingViewController_ = ns::make<KLHomeUpcomingViewController>();
    ns::View* upcoming = upcomingViewController_->view();
    upcoming->setFrameOrigin(ns::Point(kHomeContainerWidth + 48, 60));
    view->addSubview(ns::refOf(upcoming));
    upcomingViewController_->start();
    return view;
}

void KLHomeMgr::cleanUp()
{
    if (upcomingViewController_)
        upcomingViewController_->cleanUp();
    upcomingViewController_.reset();
    KLTabItemMgr::cleanUp();
}
