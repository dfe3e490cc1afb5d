#include "schedule/KLScheduleMainView.h"

#include "schedule/KLAlternateHostController.h"
#include "schedule/KLAlternateHostTextView.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Font.h"
#include "ns/ScrollView.h"
#include "ns/TextField.h"

namespace {

constexpr double kKLLabelTop = 40;
constexpr double kKLLabelHeight = 17;
constexpr double kKLFieldHeight = 30;

} // namespace

ns::Ref<KLScheduleMainView> KLScheduleMainView::create()
{
    auto form = ns::make<KLScheduleMainView>(ns::Rect(0, 0, kWidth, kHeight));
    form->initAlternateHostField();
    return form;
}

KLScheduleMainView::KLScheduleMainView(ns::Rect frame) : KLBaseView(frame) {}

KLScheduleMainView::~KLScheduleMainView()
{
    if (alternateHostTextView_)
        alternateHostTextView_->setDelegate(nullptr);
}

void KLScheduleMainView::initAlternateHostField()
{
    using namespace ns::AutoresizingMask;
    const double labelY = kHeight - kKLLabelTop - kKLLabelHeight;
    alternateHostLabel_ = ns::TextField::labelWithString(KXBundleHelper::localizedString(kLNScheduleAlternativeHostsLabel));
    alternateHostLabel_->setFrame(ns::Rect(kFieldX, labelY, kFieldWidth, kKLLabelHeight));
    alternateHostLabel_->setAutoresizingMask(MinYMargin);
    alternateHostLabel_->setIdentifier("alternateHostLabel");
    addSubview(alternateHostLabel_);

    const ns::Rect fieldFrame(kFieldX, labelY - kKLFieldHeight - 5, kFieldWidth, kKLFieldHeight);
    alternateHostScrollView_ = ns::make<ns::ScrollView>(fieldFrame);
    alternateHostScrollView_->setHasVerticalScroller(true);
    alternateHostScrollView_->setAutohidesScrollers(true);
    alternateHostScrollView_->setAutoresizingMask(MinYMargin);
    alternateHostTextView_ = ns::make<KLAlternateHostTextView>(ns::Rect(0, 0, kFieldWidth, kKLFieldHeight));
    alternateHostTextView_->setIdentifier("alternateHostTextView");
    alternateHostTextView_->setAccessibilityLabel(KXBundleHelper::localizedString(kLNScheduleAlternativeHostsLabel));
    alternateHostTextView_->setFont(ns::Font::systemFont(13));
    alternateHostTextView_->setDelegate(this);
    alternateHostScrollView_->setDocumentView(alternateHostTextView_);
    addSubview(alternateHostScrollView_);

    setAlternateHostViews(alternateHostLabel_.get(), alternateHostScrollView_.get(), alternateHostTextView_.get());
    setAlternateHostController(KLAlternateHostController::initWithScheduleMainView(this, alternateHostTextView_.get()));
}

void KLScheduleMainView::resetAlternateHosts()
{
    if (KLAlternateHostController* controller = alternateHostController())
        controller->closeAlternateHostSearchListWindow();
    if (alternateHostTextView_)
        alternateHostTextView_->setString("");
    setAlternateHostTextRange(ns::Range{0, 0});
    rearrangeAlternateHostTextField();
}

void KLScheduleMainView::cleanUp()
{
    cleanupAlternateHost();
    if (alternateHostTextView_)
        alternateHostTextView_->setDelegate(nullptr);
    KLBaseView::cleanUp();
}
