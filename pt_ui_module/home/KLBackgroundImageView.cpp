#include "home/KLBackgroundImageView.h"

#include "home/KLHomeTimeTextFieldCell.h"
#include "main_window/KLPTAlertMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/Animator.h"
#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Control.h"
#include "ns/DateFormatter.h"
#include "ns/Error.h"
#include "ns/FileManager.h"
#include "ns/Font.h"
#include "ns/Gradient.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/SavePanel.h"
#include "ns/TextField.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"
#include "ns/WindowTreeDump.h"

#include <cmath>
#include <filesystem>

namespace {

constexpr double kClockInset = 24;
constexpr double kTimeHeight = 44;
constexpr double kDateHeight = 20;
constexpr double kChangeButtonSize = 28;
constexpr const char* kHomeDatePattern = "EEEE, MMMM d";
// Not saved means not shown: the picture would be gone at the next start.
constexpr const char* kBackgroundNotSavedText = "The background image could not be saved.";

ns::Ref<ns::TextField> makeHomeClockLabel(ns::Rect frame, double fontSize)
{
    auto field = ns::TextField::labelWithString("");
    field->setFrame(frame);
    field->setFont(ns::Font::systemFont(fontSize));
    field->setTextColor(ns::Color::white());
    field->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::MaxYMargin);
    return field;
}

} // namespace

KLBackgroundImageView::KLBackgroundImageView(ns::Rect frame) : KLTrackingBaseView(frame)
{
}

KLBackgroundImageView::~KLBackgroundImageView()
{
    if (picker_ && picker_->delegate() == this)
        picker_->setDelegate(nullptr);
    picker_.reset();
    image_.reset();
}

// --- Loading ----------------------------------------------------------------------------------

void KLBackgroundImageView::awakeFromNib()
{
    const ns::Rect bounds = this->bounds();
    auto timeCell = ns::make<KLHomeTimeTextFieldCell>();
    txtTime_ = makeHomeClockLabel(
        ns::Rect(kClockInset, kClockInset + kDateHeight + 4, bounds.size.width - 2 * kClockInset, kTimeHeight), 36);
    timeCell->setFont(txtTime_->font());
    timeCell->setTextColor(ns::Color::white());
    timeCell->setEditable(false);
    timeCell->setSelectable(false);
    timeCell->setBezeled(false);
    timeCell->setDrawsBackground(false);
    txtTime_->setCell(timeCell);
    txtTime_->setIdentifier("txtTime");
    addSubview(txtTime_);
    txtDate_ = makeHomeClockLabel(ns::Rect(kClockInset, kClockInset, bounds.size.width - 2 * kClockInset, kDateHeight),
                                  14);
    txtDate_->setIdentifier("txtDate");
    addSubview(txtDate_);

    btnChange_ = ns::make<KLButton>(ns::Rect(bounds.size.width - kChangeButtonSize - 12,
                                             bounds.size.height - kChangeButtonSize - 12, kChangeButtonSize,
                                             kChangeButtonSize));
    btnChange_->setIdentifier("btnChange");
    btnChange_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin | ns::AutoresizingMask::MinYMargin);
    btnChange_->setImagePosition(ns::CellImagePosition::ImageOnly);
    btnChange_->setHidden(true);
    ns::Weak<KLBackgroundImageView> weak = std::static_pointer_cast<KLBackgroundImageView>(shared_from_this());
    btnChange_->setActionHandler([weak](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onChangeImage(sender);
    });
    addSubview(btnChange_);

    loadInitialImage();
    txtTime_->setAccessibilityElement(true);
    txtDate_->setAccessibilityElement(false);
    btnChange_->setImage(KXBundleHelper::getImageByName(kChangeImageName));
    const std::string tip = KXBundleHelper::localizedString("Change background image");
    btnChange_->setToolTip(tip);
    btnChange_->setAccessibilityLabel(tip);
}

void KLBackgroundImageView::loadInitialImage()
{
    const std::string path = KLVBImagePicker::effectiveVBImagePathForHome();
    if (!path.empty()) {
        ns::Ref<ns::Image> custom = ns::Image::fromFile(path);
        if (custom && custom->isValid()) {
            setImage(custom);
            setUsesCustomImage(true);
            return;
        }
    }
    setImage(KXBundleHelper::getImageByName(kBuiltInImageName));
    setUsesCustomImage(false);
}

// --- Picture ----------------------------------------------------------------------------------

void KLBackgroundImageView::setImage(const ns::Ref<ns::Image>& image)
{
    if (image == image_ || (!image && !image_) || (image && image == imageSource_.lock()))
        return;
    imageSource_ = image;
    image_ = image ? image->copy() : nullptr;
    setNeedsDisplay(true);
}

void KLBackgroundImageView::setUsesCustomImage(bool custom)
{
    usesCustomImage_.set(custom);
    dumpDidChange();
}

ns::Rect KLBackgroundImageView::imageRectForBounds(ns::Rect bounds) const
{
    if (!image_)
        return {};
    const ns::Size size = image_->size();
    if (size.width <= 0 || size.height <= 0 || bounds.size.width <= 0 || bounds.size.height <= 0)
        return {};
    const double ratio = size.width / size.height;
    const double width = bounds.size.width;
    const double height = bounds.size.height;
    ns::Size drawn;
    if (width / height >= ratio)
        drawn = ns::Size(width, std::ceil(width / ratio));
    else
        drawn = ns::Size(std::ceil(height * ratio), height);
    return ns::Rect(bounds.origin.x, bounds.origin.y + std::floor((height - drawn.height) / 2), drawn.width,
                    drawn.height);
}

void KLBackgroundImageView::setPicker(ns::Ref<KLVBImagePicker> picker)
{
    if (picker_ && picker_->delegate() == this)
        picker_->setDelegate(nullptr);
    picker_ = std::move(picker);
    if (picker_)
        picker_->setDelegate(this);
}

// --- Choosing a picture -----------------------------------------------------------------------

void KLBackgroundImageView::onChangeImage(ns::Object* sender)
{
    auto panel = ns::OpenPanel::openPanel();
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    panel->setAllowedFileTypes({"png", "jpg", "jpeg", "gif", "tif", "tiff"});
    auto* view = dynamic_cast<ns::View*>(sender);
    ns::Window* host = view ? view->window() : window();
    ns::Weak<KLBackgroundImageView> weak = std::static_pointer_cast<KLBackgroundImageView>(shared_from_this());
    panel->beginSheetModalForWindow(host, [weak, panel](int64_t response) {
        auto self = weak.lock();
        if (!self || response != ns::ModalResponse::OK)
            return;
        self->applyChosenFile(panel->URL());
    });
}

void KLBackgroundImageView::applyChosenFile(const std::string& path)
{
    if (path.empty())
        return;
    ns::Ref<ns::Image> chosen = ns::Image::fromFile(path);
    if (!chosen || !chosen->isValid())
        return;
    const std::string home = KLVBImagePicker::effectiveVBImagePathForHome();
    bool saved = false;
    if (!home.empty()) {
        ns::Error error;
        const std::string folder = std::filesystem::path(home).parent_path().string();
        saved = ns::FileManager::defaultManager().createDirectory(folder, true, std::nullopt, &error) &&
                kl_file::copyItemAtPathReplaceIfNeeded(path, home, &error);
    }
    if (!saved) {
        if (KLPTAlertMgr* alerts = KLPTAlertMgr::sharedAlertMgr())
            alerts->showAlertWithInfo(KXBundleHelper::localizedString(kBackgroundNotSavedText));
        return;
    }
    setImage(chosen);
    setUsesCustomImage(true);
}

void KLBackgroundImageView::imagePickerSelectionChanged()
{
    KLVBImagePickerItem* item = picker_ ? picker_->selectedItem() : nullptr;
    if (!item || !item->icon)
        return;
    setImage(item->icon);
    setUsesCustomImage(true);
    auto defaults = ns::UserDefaults::standardUserDefaults();
    if (!item->path.empty() && ns::FileManager::defaultManager().fileExists(item->path)) {
        defaults->setObject(ns::Value(item->path), kKLUserDefaultBackgroundImage);
        return;
    }
    const std::string tiff = item->icon->TIFFRepresentation();
    defaults->setObject(ns::Value(ns::Data(tiff.begin(), tiff.end())), kKLUserDefaultBackgroundImage);
}

ns::Window* KLBackgroundImageView::openpanelHostWindow()
{
    return window();
}

// --- Clock ---------------------------------------------------------------------------------------

void KLBackgroundImageView::minuteChanged()
{
    if (!txtTime_)
        return;
    if (auto* cell = dynamic_cast<KLHomeTimeTextFieldCell*>(txtTime_->cell())) {
        cell->setDateValue(ns::Date::now());
        txtTime_->setNeedsDisplay(true);
    }
}

void KLBackgroundImageView::dayChanged()
{
    if (!txtDate_)
        return;
    auto formatter = ns::make<ns::DateFormatter>();
    formatter->setDateFormat(kHomeDatePattern);
    txtDate_->setStringValue(formatter->stringFromDate(ns::Date::now()));
}

void KLBackgroundImageView::startWatchingClock()
{
    if (watchingClock_)
        return;
    watchingClock_ = true;
    KLClock::sharedClock()->addWatcher(std::static_pointer_cast<KLBackgroundImageView>(shared_from_this()));
}

void KLBackgroundImageView::stopWatchingClock()
{
    if (!watchingClock_)
        return;
    watchingClock_ = false;
    KLClock::sharedClock()->removeWatcher(std::static_pointer_cast<KLBackgroundImageView>(shared_from_this()));
}

// --- View -----------------------------------------------------------------------------------------

bool KLBackgroundImageView::voiceOverRunning()
{
    ns::Application* app = ns::Application::sharedIfExists();
    return app && app->isVoiceOverRunning();
}

void KLBackgroundImageView::viewDidMoveToWindow()
{
    KLTrackingBaseView::viewDidMoveToWindow();
    if (!window()) {
        stopWatchingClock();
        return;
    }
    if (btnChange_) {
        btnChange_->setHidden(!voiceOverRunning());
        btnChange_->setBordered(true);
        btnChange_->setBezelStyle(ns::BezelStyle::RegularSquare);
    }
    startWatchingClock();
    minuteChanged();
    dayChanged();
}

void KLBackgroundImageView::mouseEntered(ns::Event& event)
{
    KLTrackingBaseView::mouseEntered(event);
    if (btnChange_)
        btnChange_->animator().setHidden(false);
}

void KLBackgroundImageView::mouseExited(ns::Event& event)
{
    KLTrackingBaseView::mouseExited(event);
    if (btnChange_ && !voiceOverRunning())
        btnChange_->animator().setHidden(true);
}

void KLBackgroundImageView::drawRect(ns::Rect dirtyRect)
{
    KLTrackingBaseView::drawRect(dirtyRect);
    const ns::Rect bounds = this->bounds();
    if (image_)
        kl_image::kl_drawInRect(image_.get(), imageRectForBounds(bounds));
    auto gradient = ns::Gradient::create(ns::Color::fromRGB255(0, 0, 0, 0),
                                         ns::Color::fromRGB255(0, 0, 0, kGradientEndAlpha));
    gradient->drawInRect(bounds, kGradientAngle);
}

std::string KLBackgroundImageView::dumpSummary() const
{
    std::string summary = "image=";
    // The copy drawn has no name: a named picture is known by its source.
    const ns::Ref<ns::Image> source = imageSource_.lock();
    if (!image_)
        summary += "none";
    else if (source && !source->name().empty())
        summary += ns::dumpQuoted(source->name());
    else
        summary += ns::dumpSize(image_->size());
    return summary + (usesCustomImage() ? " custom=yes" : " custom=no");
}
