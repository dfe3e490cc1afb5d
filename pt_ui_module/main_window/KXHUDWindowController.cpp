/*
 * Runs one notice from layout to removal. initWithHUDWindowModel stores model and manager,
 * manualLoadWindow builds the views, and windowDidLoad calls initHUDWindow to fill them and start
 * the display timer. When that fires, or on a click, startFadeout puts a repeating timer in its
 * place, whose ticks lower the fade value until cleanUp takes the notice down. Both phases share
 * timer_, so only one of them is pending at a time.
 */
#include "main_window/KXHUDWindowController.h"

#include "main_window/KXHUDWindow.h"
#include "main_window/KXHUDWindowManager.h"
#include "main_window/KXHUDWindowModel.h"
#include "main_window/KXHUDWindowView.h"

#include "KCommonUI/KXBundleHelper.h"
#include "ns/Button.h"
#include "ns/Cell.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/TextField.h"
#include "ns/Timer.h"

namespace hud_controller_detail {

namespace mask = ns::AutoresizingMask;

// Returns a plain pointer for the controller's fields, which do not own their views.
template <class ViewType>
ViewType* addHUDSubview(ns::View* parent, ns::Ref<ViewType> view, ns::Rect frame, unsigned autoresizing)
{
    view->setFrame(frame);
    view->setAutoresizingMask(autoresizing);
    parent->addSubview(view);
    return view.get();
}

} // namespace hud_controller_detail


KXHUDWindowController::~KXHUDWindowController()
{
    using namespace hud_controller_detail;
    // The timer callbacks capture this and must not fire once the controller is gone.
    stopTimer();
}

void KXHUDWindowController::initWithHUDWindowModel(ns::Ref<KXHUDWindowModel> model, KXHUDWindowManager* manager)
{
    using namespace hud_controller_detail;
    manager_ = manager;
    model_ = std::move(model);
    inFadeoutProcess_ = false;
    clicked_ = false;
}

void KXHUDWindowController::manualLoadWindow()
{
    using namespace hud_controller_detail;
    const ns::Rect frame(0, 0, kWindowWidth, kWindowHeight);
    auto window = ns::make<KXHUDWindow>(frame);
    // Closing must not free the window, as the controller holds it by reference.
    window->setReleasedWhenClosed(false);
    window->setCollectionBehavior(ns::WindowCollectionBehavior::CanJoinAllSpaces);

    auto content = ns::make<KXHUDWindowView>(frame);
    content->setWindowController(this);
    window->setContentView(content);
    // Image at the left, texts beside it; the text fields take the height
    // the window grows by.
    avatarImageView_ = addHUDSubview(content.get(), ns::make<ns::ImageView>(), ns::Rect(20, 25, 40, 40), mask::MinYMargin);
    normalImageView_ = addHUDSubview(content.get(), ns::make<ns::ImageView>(), ns::Rect(20, 25, 40, 40), mask::MinYMargin);
    titleField_ = addHUDSubview(content.get(), ns::TextField::labelWithString(""), ns::Rect(70, 58, 230, 18),
                                mask::MinYMargin);
    descField_ = addHUDSubview(content.get(), ns::TextField::wrappingLabelWithString(""), ns::Rect(70, 16, 230, 38),
                               mask::HeightSizable);
    // Overlaps the title and description fields and stands in for both when the notice has no
    // title.
    longDescField_ = addHUDSubview(content.get(), ns::TextField::wrappingLabelWithString(""),
                                   ns::Rect(70, 16, 230, 58), mask::HeightSizable);
    // The handler captures this, so cleanUp takes it off the button again.
    auto close = ns::Button::buttonWithImage(KXBundleHelper::resBundleImageForResource("close_button", "png"),
                                             [this](ns::Object* sender) { closeHudWindow(sender); });
    closeButton_ = addHUDSubview(content.get(), close, ns::Rect(292, 66, 16, 16), mask::MinYMargin | mask::MinXMargin);
    content->setCloseButton(closeButton_);
    content->awakeFromNib();
    setWindow(window);
}

void KXHUDWindowController::windowDidLoad()
{
    using namespace hud_controller_detail;
    initHUDWindow();
}

// Null before the window is loaded or when its content is of another type; callers rely on that
// and check.
KXHUDWindowView* KXHUDWindowController::contentView() const
{
    using namespace hud_controller_detail;
    auto* self = const_cast<KXHUDWindowController*>(this);
    ns::Window* window = self->isWindowLoaded() ? self->window() : nullptr;
    return window ? dynamic_cast<KXHUDWindowView*>(window->contentView()) : nullptr;
}

void KXHUDWindowController::initHUDWindow()
{
    using namespace hud_controller_detail;
    // titleField_ is null until manualLoadWindow has run, so an update that comes earlier only
    // changes the model.
    if (!model_ || !titleField_)
        return;
    normalImageView_->setHidden(model_->photoIsAvatar);
    avatarImageView_->setHidden(!model_->photoIsAvatar);
    auto image = ns::Image::fromFile(model_->photoUrl);
    (model_->photoIsAvatar ? avatarImageView_ : normalImageView_)->setImage(image);
    // Tests whether there is a title, not whether it has text: an empty one still selects the
    // two-field layout.
    if (model_->title) {
        longDescField_->setHidden(true);
        titleField_->setHidden(false);
        descField_->setHidden(false);
        titleField_->setStringValue(*model_->title);
        descField_->setStringValue(model_->desc);
        recalWindowHeightFromField(descField_);
    } else {
        longDescField_->setHidden(false);
        titleField_->setHidden(true);
        descField_->setHidden(true);
        longDescField_->setStringValue(model_->desc);
        recalWindowHeightFromField(longDescField_);
    }
    stopTimer();
    // A value of 8 shows the notice for 8 seconds; 0 or less falls back to 5.
    const double seconds = model_->fadeoutSeconds > 0 ? static_cast<double>(model_->fadeoutSeconds)
                                                     : kDefaultDisplaySeconds;
    timer_ = ns::Timer::scheduledTimer(seconds, false, this, [this](ns::Timer&) { onTimer(); });
}

void KXHUDWindowController::recalWindowHeightFromField(ns::TextField* field)
{
    using namespace hud_controller_detail;
    ns::Window* hud = window();
    if (!field || !field->cell() || !hud)
        return;
    const ns::Rect fieldFrame = field->frame();
    // Measured at the field's own width but with ample height, so that wrapped text reports its
    // full height and is not cut to the present frame.
    const double needed = field->cell()->cellSizeForBounds(ns::Rect(0, 0, fieldFrame.size.width, kMeasureHeight)).height;
    if (needed <= fieldFrame.size.height)
        return;
    ns::Rect frame = hud->frame();
    // A 38 point field whose text needs 60 adds 22, taking a 90 point window to 112. The field is
    // height-sizable and grows along, so laying out the same text again adds nothing.
    frame.size.height += needed - fieldFrame.size.height;
    hud->setFrame(frame, true);
}

void KXHUDWindowController::updateDescFieldForChatMessage(const std::string& desc)
{
    using namespace hud_controller_detail;
    if (!model_)
        return;
    model_->desc = desc;
    // Lays the whole notice out again, which also starts the display time anew.
    initHUDWindow();
}

void KXHUDWindowController::clickView()
{
    using namespace hud_controller_detail;
    // The action may lead to cleanUp and the manager letting go of this controller while the
    // method still runs.
    auto protect = ns::protect(this);
    clicked_ = true;
    startFadeout();
    if (!model_ || !model_->action)
        return;
    // Copied out of the model first, because cleanUp resets model_ and would destroy the function
    // during its own call.
    const auto action = model_->action;
    const std::string friendId = model_->friendId;
    // An empty id is passed on as no id at all.
    action(friendId.empty() ? std::nullopt : std::optional<std::string>(friendId));
}

void KXHUDWindowController::onTimer()
{
    using namespace hud_controller_detail;
    startFadeout();
}

void KXHUDWindowController::startFadeout()
{
    using namespace hud_controller_detail;
    // Also set when the display time simply runs out, so clicked() tells that the notice is on its
    // way out, not that someone clicked it.
    clicked_ = true;
    // A click during the fade must not start the interval again.
    if (inFadeoutProcess_)
        return;
    inFadeoutProcess_ = true;
    stopTimer();
    timer_ = ns::Timer::scheduledTimer(static_cast<double>(kFadeInterval), true, this,
                                       [this](ns::Timer&) { onFadeoutTimer(); });
}

void KXHUDWindowController::onFadeoutTimer()
{
    using namespace hud_controller_detail;
    KXHUDWindowView* view = contentView();
    const float next = (view ? view->fadeValue() : 0.0f) - kFadeStep;
    // A fade value of 0.5 goes on at 0.4; one of 0.1 leaves about 0 and closes the notice. The
    // 0.01 margin absorbs the rounding of repeated float steps. Without a view, next is -0.1 and
    // the notice closes at once.
    if (view && next > 0.01f) {
        view->fadeOutView(next);
        return;
    }
    cleanUp();
}

void KXHUDWindowController::closeHudWindow(ns::Object*)
{
    using namespace hud_controller_detail;
    cleanUp();
}

void KXHUDWindowController::cleanUp()
{
    using namespace hud_controller_detail;
    // removeHudWindowItem may drop the last reference to this controller.
    auto protect = ns::protect(this);
    stopTimer();
    if (closeButton_)
        closeButton_->setActionHandler(nullptr);
    cleanUpContentView();
    if (isWindowLoaded())
        window()->orderOut();
    model_.reset();
    if (KXHUDWindowManager* manager = manager_) {
        // Cleared before the call, so a second or nested cleanUp does not ask the manager for
        // removal again.
        manager_ = nullptr;
        manager->removeHudWindowItem(this);
    }
}

void KXHUDWindowController::cleanUpContentView()
{
    using namespace hud_controller_detail;
    if (KXHUDWindowView* view = contentView())
        view->cleanup();
}

void KXHUDWindowController::stopTimer()
{
    using namespace hud_controller_detail;
    if (timer_)
        timer_->invalidate();
    // Dropped as well as invalidated, which makes repeated calls harmless.
    timer_.reset();
}
