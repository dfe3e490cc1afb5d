/*
 * Shows two numbered steps, each with a mark, a text beside it and a picture below, stacked from
 * the top down. initSubViews makes the six views and has reLayoutUI place them, each vertical
 * position being derived from the one above; cleanUp detaches and releases them. stepOneMark_ also
 * serves as the sign that the views exist, so initSubViews and reLayoutUI test it first.
 */
#include "share/KLTrustComputerIndication.h"

#include "frame/entry/KXConfImageHelper.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLImageView.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/TextView.h"
#include "ns/View.h"

#include <algorithm>

namespace {

constexpr double kMarkSize = 32;
constexpr double kMarkX = 115;
constexpr double kPictureX = 168;
constexpr double kTopGap = 49;
constexpr double kPictureGap = 35;
constexpr double kStepGap = 27;
constexpr double kTextGap = 20;
constexpr double kFontSize = 14;

ns::Ref<KLButton> makeMark(const std::string& title)
{
    auto mark = ns::make<KLButton>(ns::Rect(0, 0, kMarkSize, kMarkSize));
    mark->setTitle(title);
    mark->setImage(nullptr);
    mark->setFont(ns::Font::systemFont(kFontSize));
    mark->setTitleColor(ns::Color::rgb(83.0 / 255, 83.0 / 255, 102.0 / 255));
    mark->setBackgroundColor(ns::Color::rgb(243.0 / 255, 243.0 / 255, 248.0 / 255));
    mark->setButtonStyle(2);
    mark->setHorizontalAdjust(-1);
    mark->setVerticalAdjust(-1);
    return mark;
}

ns::Ref<ns::TextView> makeDescribe(const std::string& key)
{
    auto text = ns::make<ns::TextView>(ns::Rect(0, 0, 400, 21));
    text->setEditable(false);
    text->setSelectable(false);
    text->setDrawsBackground(false);
    text->setFont(ns::Font::systemFont(kFontSize));
    text->setString(KXBundleHelper::localizedString(key));
    // The width stays at 400 and only the height may grow, so sizeToFit gives a long text more
    // height. placeText relies on that height.
    text->setHorizontallyResizable(false);
    text->setVerticallyResizable(true);
    text->sizeToFit();
    return text;
}

ns::Ref<KLImageView> makePicture(double width, const char* name)
{
    auto picture = ns::make<KLImageView>(ns::Rect(0, 0, width, 114));
    picture->setImage(KXConfImageHelper::getConfImage(name));
    return picture;
}

// A step's text beside its mark: centred on it, its top never above the mark's.
void placeText(ns::View& text, const ns::Rect& mark)
{
    const float height = float(text.frame().size.height);
    const float markY = float(mark.origin.y);
    const float markHeight = float(mark.size.height);
    // For a mark at y 100, 32 high, a text 21 high is centred at 105.5. A text 50 high would be
    // centred at 91, with its top at 141, so the second term puts it at 82 and its top at 132,
    // level with the mark's.
    const float y = std::min(markY + (markHeight - height) / 2, markY + markHeight - height);
    text.setFrameOrigin(ns::Point(float(mark.origin.x + mark.size.width) + float(kTextGap), y));
}

} // namespace

KLTrustComputerIndication::KLTrustComputerIndication()
    : ns::Window(ns::Rect(0, 0, kWidth, kHeight), ns::WindowStyleMask::TexturedBackground)
{
    setReleasedWhenClosed(false);
    setBackgroundColor(ns::Color::rgb(1, 1, 1, 1));
}

// Harmless after an earlier cleanUp, which leaves only null references.
KLTrustComputerIndication::~KLTrustComputerIndication()
{
    cleanUp();
}

void KLTrustComputerIndication::initSubViews()
{
    // A repeated call adds nothing, while a call after cleanUp builds the views again.
    if (stepOneMark_)
        return;
    stepOneMark_ = makeMark("1");
    stepTwoMark_ = makeMark("2");
    stepOneDescribe_ = makeDescribe(kStepOneText);
    stepTwoDescribe_ = makeDescribe(kStepTwoText);
    stepOneDescribe_->setIdentifier("stepOneDescribe");
    stepTwoDescribe_->setIdentifier("stepTwoDescribe");
    stepOneImage_ = makePicture(226, kStepOneImage);
    stepTwoImage_ = makePicture(192, kStepTwoImage);
    ns::View* content = contentView();
    for (ns::View* view : std::initializer_list<ns::View*>{stepOneMark_.get(), stepOneDescribe_.get(),
                                                           stepOneImage_.get(), stepTwoMark_.get(),
                                                           stepTwoDescribe_.get(), stepTwoImage_.get()})
        content->addSubview(ns::protect(view));
    // Comes last because the layout reads the sizes that the texts and pictures were given above.
    reLayoutUI();
}

void KLTrustComputerIndication::reLayoutUI()
{
    if (!stepOneMark_)
        return;
    const float height = float(contentView()->bounds().size.height);
    const float markHeight = float(stepOneMark_->frame().size.height);
    // Origins are bottom edges, so each step subtracts the gap and the view's own height. From a
    // content height H, the first mark is at H - 81, its picture at H - 230, the second mark at H
    // - 289 and its picture at H - 438.
    const float y1 = height - float(kTopGap) - markHeight;
    stepOneMark_->setFrameOrigin(ns::Point(kMarkX, y1));
    placeText(*stepOneDescribe_, stepOneMark_->frame());
    const float y2 = y1 - float(kPictureGap) - float(stepOneImage_->frame().size.height);
    stepOneImage_->setFrameOrigin(ns::Point(kPictureX, y2));
    const float y3 = y2 - float(kStepGap) - float(stepTwoMark_->frame().size.height);
    stepTwoMark_->setFrameOrigin(ns::Point(kMarkX, y3));
    placeText(*stepTwoDescribe_, stepTwoMark_->frame());
    const float y4 = y3 - float(kPictureGap) - float(stepTwoImage_->frame().size.height);
    stepTwoImage_->setFrameOrigin(ns::Point(kPictureX, y4));
}

void KLTrustComputerIndication::cleanUp()
{
    // The list copies the references, so each mark stays alive through its own cleanup.
    for (const auto& mark : {stepOneMark_, stepTwoMark_}) {
        if (mark)
            mark->cleanup();
    }
    for (ns::View* view : std::initializer_list<ns::View*>{stepOneMark_.get(), stepOneDescribe_.get(),
                                                           stepOneImage_.get(), stepTwoMark_.get(),
                                                           stepTwoDescribe_.get(), stepTwoImage_.get()}) {
        if (view)
            view->removeFromSuperview();
    }
    // Released only after leaving the superview; the empty first mark then tells initSubViews that
    // it may build again.
    stepOneMark_.reset();
    stepTwoMark_.reset();
    stepOneDescribe_.reset();
    stepTwoDescribe_.reset();
    stepOneImage_.reset();
    stepTwoImage_.reset();
}
