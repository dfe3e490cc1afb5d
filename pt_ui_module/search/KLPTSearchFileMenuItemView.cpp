/*
 * Builds a menu row from two buttons, one for the name and one for deleting, and turns their
 * clicks into callbacks. initWithTitle has to come first: it stores the values and lets setup
 * create the buttons, which updateUI and setHovered then use without a check. The callbacks and
 * the file id are read at the moment of a click, so they can be set after that.
 */
#include "search/KLPTSearchFileMenuItemView.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/ButtonCell.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Format.h"

namespace {

ns::Ref<ns::Color> fileMenuTextColor()
{
    return ns::Color::fromRGB255(0x23, 0x23, 0x33);
}

constexpr double kTextTrailing = 30;
constexpr double kDeleteSize = 16;
constexpr double kDeleteTrailing = 10;

} // namespace

KLPTSearchFileMenuItemView::KLPTSearchFileMenuItemView() : KLTrackingView(ns::Rect(0, 0, kWidth, kHeight)) {}

void KLPTSearchFileMenuItemView::initWithTitle(const std::string& title, const std::string& sessionID,
                                               bool enableUnshare)
{
    setFrame(ns::Rect(0, 0, kWidth, kHeight));
    canDelete_ = enableUnshare;
    groupName_ = title;
    sessionID_ = sessionID;
    // Comes last because setup reads the bounds, the name and canDelete_ while it builds the
    // buttons. Each call adds another pair of subviews, so this should run once per view.
    setup();
}

void KLPTSearchFileMenuItemView::setup()
{
    const ns::Rect area = bounds();
    // 207 wide less 30 leaves 177 for the name; the delete button starts at 207 - 10 - 16 = 181,
    // so the two do not overlap.
    textButton_ = ns::make<KLButton>(ns::Rect(0, 0, area.size.width - kTextTrailing, area.size.height));
    textButton_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
    textButton_->setBordered(false);
    textButton_->setTitle(groupName_);
    textButton_->setToolTip(groupName_);
    textButton_->setBackgroundColor(ns::Color::clear());
    textButton_->setHorizontalAdjust(16);
    textButton_->setFont(ns::Font::systemFont(12));
    textButton_->setTitleColor(fileMenuTextColor());
    textButton_->setHoverTitleColor(ns::Color::white());
    textButton_->setPressTitleColor(ns::Color::white());
    textButton_->setAlignment(ns::TextAlignment::Left);
    // Both handlers hold a plain this, which relies on the buttons not outliving the view that
    // owns them.
    textButton_->setActionHandler([this](ns::Object*) { selecteAction(); });
    addSubview(textButton_);

    deleteButton_ = ns::make<KLButton>(ns::Rect(area.size.width - kDeleteTrailing - kDeleteSize,
                                                (area.size.height - kDeleteSize) / 2, kDeleteSize, kDeleteSize));
    deleteButton_->setAutoresizingMask(ns::AutoresizingMask::MinXMargin);
    deleteButton_->setCornerRadius(4);
    deleteButton_->setBezelStyle(ns::BezelStyle::Rounded);
    deleteButton_->setImageScaling(ns::ImageScaling::None);
    deleteButton_->setImagePosition(ns::CellImagePosition::ImageOnly);
    deleteButton_->setImage(KXBundleHelper::getImageByName("NewIM_Search_delete"));
    deleteButton_->setToolTip(ns::str::formatv(KXBundleHelper::localizedString("Delete from %@"), groupName_));
    deleteButton_->setActionHandler([this](ns::Object*) { deleteAction(); });
    deleteButton_->setHidden(!canDelete_);
    addSubview(deleteButton_);
}

void KLPTSearchFileMenuItemView::selecteAction()
{
    if (selectedBlock_)
        selectedBlock_(sessionID_);
}

void KLPTSearchFileMenuItemView::deleteAction()
{
    if (!deleteBlock_)
        return;
    deleteBlock_({{"fileID", ns::Value(fileID_)},
                  {"sessionID", ns::Value(sessionID_)},
                  {"groupName", ns::Value(groupName_)}});
}

void KLPTSearchFileMenuItemView::setHovered(bool hovered)
{
    KLTrackingView::setHovered(hovered);
    updateUI();
}

void KLPTSearchFileMenuItemView::updateUI()
{
    // The plain title colour is switched besides the button's own hover colour, since the pointer
    // can be over the item yet beside the name, on the delete button for example.
    textButton_->setTitleColor(isHovered() ? ns::Color::white() : fileMenuTextColor());
    textButton_->setNeedsDisplay(true);
    deleteButton_->setNeedsDisplay(true);
}
