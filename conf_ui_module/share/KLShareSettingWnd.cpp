/*
 * Builds a window with three radio questions and translates between their selections and one share
 * setting type kept by the share manager. A click passes through the action methods to
 * try2SetShareType, which asks the manager for the change and then runs updateUI, so the controls
 * show what the manager reports and not what was clicked. cleanUp empties the control references,
 * which is why the action methods and updateUI test for a null matrix before they do anything.
 */
#include "share/KLShareSettingWnd.h"

#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KXConfUIMgr.h"
#include "share/KLShareMgr.h"

#include "KCommonUI/KLBOWarningView.h"
#include "KCommonUI/KLTextStyles.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/ButtonCell.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/Matrix.h"
#include "ns/TextField.h"
#include "ns/View.h"

#include <algorithm>
#include <initializer_list>

namespace share_setting_wnd {

constexpr double kFontSize = 13;
constexpr double kNoticeFontSize = 14;
constexpr double kNoticeInset = 8;
constexpr double kNoticeRadius = 9;
constexpr double kNoticeTitleOffset = 12;
constexpr double kDisabledMultiShareGap = 16;
constexpr uint32_t kNoticeLight = 0xFCF6EF;
constexpr uint32_t kNoticeDark = 0x2E2E2E;
constexpr uint32_t kNoticeTitleLight = 0x775111;
constexpr uint32_t kNoticeTitleDark = 0xF5F5F5;
// These numbers are exchanged with the share manager, so they must stay equal to what it accepts
// and reports. 0 lets all share but only the host start during another's share, 1 lets only the
// host share, 2 lets all do both, and 3 allows several shares at once.
constexpr int kTypeAllOneAtATime = 0;
constexpr int kTypeHostOnly = 1;
constexpr int kTypeAllGrab = 2;
constexpr int kTypeMultiShare = 3;

// One question's wording: meeting, then webinar.
struct Wording {
    const char* meeting;
    const char* webinar;
};
// The English text is itself the key given to localizedString, so rewording it here changes the
// key that is looked up.
constexpr Wording kGroupText{"How many participants can share at the same time?",
                             "How many panelists can share at the same time?"};
constexpr Wording kOneAtATime{"One participant can share at a time", "One panelist can share at a time"};
constexpr Wording kMultiple{"Multiple participants can share simultaneously (dual monitors recommended)",
                            "Multiple panelists can share simultaneously"};
constexpr const char* kWhoCanShare = "Who can share?";
constexpr const char* kOnlyHost = "Only Host";
constexpr const char* kOnlyHostDescription = "Only host can share";
constexpr Wording kAll{"All Participants", "All Panelists"};
constexpr Wording kAllDescription{"All participants can share", "All panelists can share"};
constexpr const char* kWhoCanGrab = "Who can start sharing when someone else is sharing?";
constexpr const char* kOnlyHostGrabDescription = "Only host can start sharing when someone else is sharing";
constexpr Wording kAllGrabDescription{"All participants can start sharing when someone else is sharing",
                                      "All panelists can start sharing when someone else is sharing"};

// A radio cell that a screen reader describes apart from its title.
class KLShareSettingRadioCell : public ns::ButtonCell {
public:
    // The two cells of the first question have no description and fall back to their titles, which
    // are full sentences already.
    std::string accessibilityLabel() const override { return description.empty() ? title() : description; }
    std::string description;
};

std::string localizedWording(const Wording& wording, bool webinar)
{
    return KXBundleHelper::localizedString(webinar ? wording.webinar : wording.meeting);
}

// Null when there is no UI manager or it has no share manager; each caller tests for that.
KLShareMgr* shareMgr()
{
    KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
    return registry ? registry->shareMgr() : nullptr;
}

ns::Ref<ns::Matrix> makeRadioMatrix(ns::Rect frame, size_t rows, size_t columns, ns::Size spacing, const char* identifier)
{
    // The factory supplies the matrix's cells, which is why setCellText can later cast them to the
    // kind that has a description.
    auto matrix = ns::make<ns::Matrix>(frame, ns::MatrixMode::Radio,
                                       [] { return ns::Ref<ns::Cell>(ns::make<KLShareSettingRadioCell>()); });
    // The cells must exist before the loop below, which gives the radio type, font and alignment
    // only to those it finds.
    matrix->renewRows(rows, columns);
    matrix->setIntercellSpacing(spacing);
    matrix->setAllowsEmptySelection(false);
    matrix->setIdentifier(identifier);
    for (const auto& cell : matrix->cells()) {
        if (auto* button = dynamic_cast<ns::ButtonCell*>(cell.get()))
            button->setButtonType(ns::ButtonType::Radio);
        cell->setFont(ns::Font::systemFont(kFontSize));
        cell->setAlignment(ns::TextAlignment::Left);
        cell->setFocusRingType(ns::FocusRingType::None);
    }
    return matrix;
}

ns::Ref<ns::TextField> makeHeading(ns::Rect frame, const char* identifier)
{
    auto label = ns::TextField::labelWithString({});
    label->setFrame(frame);
    label->setFont(klBoldSystemFontOfSize(kFontSize));
    label->setTextColor(klSecTextColor());
    label->setBordered(false);
    label->setBezeled(false);
    label->setDrawsBackground(false);
    label->setEditable(false);
    label->setIdentifier(identifier);
    return label;
}

void setCellText(ns::Matrix& matrix, size_t row, size_t column, const std::string& title,
                 const std::string& description = {})
{
    ns::Cell* cell = matrix.cellAtRow(row, column);
    if (!cell)
        return;
    cell->setTitle(title);
    // The description is overwritten even when none is passed, so wording a cell again leaves no
    // old description behind.
    if (auto* radio = dynamic_cast<KLShareSettingRadioCell*>(cell))
        radio->description = description;
}

// The matrix's cells as large as its largest title needs, and the matrix
// as large as its cells.
void sizeMatrixToFit(ns::Matrix& matrix)
{
    // Width and height are maximised separately: cells of 120 by 16 and 90 by 18 make every cell
    // 120 by 18.
    ns::Size size;
    for (const auto& cell : matrix.cells()) {
        const ns::Size natural = cell->cellSize();
        size.width = std::max(size.width, natural.width);
        size.height = std::max(size.height, natural.height);
    }
    matrix.setCellSize(size);
    matrix.sizeToCells();
}

// The matrix and its cells each carry an enabled state, so both are set together to keep them in
// step.
void setMatrixEnabled(ns::Matrix& matrix, bool enabled)
{
    matrix.setEnabled(enabled);
    for (const auto& cell : matrix.cells())
        cell->setEnabled(enabled);
}

} // namespace share_setting_wnd

// The starting height of 272 is the lower group's 152 plus the upper group's 120; init then refits
// both width and height to the content.
KLShareSettingWnd::KLShareSettingWnd()
    : KLInvisibleWindow(ns::Rect(0, 0, kWidth, kHeight), ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable |
                                                             ns::WindowStyleMask::TexturedBackground)
{
}

// The handlers capture this window, so they are cleared in case a matrix outlives it. The matrices
// are already null if cleanUp ran first.
KLShareSettingWnd::~KLShareSettingWnd()
{
    // The share manager cleans it up before releasing it; a window being
    // destroyed only lets go of its controls' actions.
    for (const auto& matrix : {singleMutiShareMatx_, canShareMatx_, grabShareMatx_})
        if (matrix)
            matrix->setActionHandler({});
}

// Meant to run once: a second call would add another set of views on top of the first.
void KLShareSettingWnd::init()
{
    setReleasedWhenClosed(false);
    setBackgroundColor(klBackgroundColor());
    setTitle(KXBundleHelper::localizedString(kTitle));
    setHasShadow(true);
    setOpaque(false);
    setLevel(KLUtil::getFloatingWindowLevel());
    // AppKit sends this selector for Escape, so the key hides the window just as
    // closeShareSettingWnd does.
    registerAction("cancelOperation:", [this](const ns::Value&) { closeShareSettingWnd(); });

    ns::View* content = contentView();
    // The y axis points up. This group fills 0 to 152, the how-many group sits on it from 152 to
    // 272, and the locked notice starts at 272, just above the initial content, until
    // adjustWindowHeight makes room for it.
    singleShareView_ = ns::make<ns::View>(ns::Rect(0, 0, kWidth, 152));
    grabShareMatx_ = share_setting_wnd::makeRadioMatrix(ns::Rect(25, 28, 169, 16), 1, 2, {32, 0}, "grabShareMatx");
    // The handlers hold a plain pointer to this window, so both cleanUp and the destructor have to
    // clear them.
    grabShareMatx_->setActionHandler([this](ns::Object*) { hostOrAttendeeCanAnotherShare(); });
    whoCanGrabShareTxt_ = share_setting_wnd::makeHeading(ns::Rect(25, 60, 427, 16), "whoCanGrabShareTxt");
    canShareMatx_ = share_setting_wnd::makeRadioMatrix(ns::Rect(25, 104, 169, 16), 1, 2, {32, 0}, "canShareMatx");
    canShareMatx_->setActionHandler([this](ns::Object*) { hostOrAttendeeCanStartShare(); });
    whoCanShareTxt_ = share_setting_wnd::makeHeading(ns::Rect(25, 136, 427, 16), "whoCanShareTxt");
    for (const auto& child : std::initializer_list<ns::Ref<ns::View>>{grabShareMatx_, whoCanGrabShareTxt_, canShareMatx_,
                                                                        whoCanShareTxt_})
        singleShareView_->addSubview(child);
    content->addSubview(singleShareView_);

    multiShareView_ = ns::make<ns::View>(ns::Rect(0, 152, kWidth, 120));
    singleMutiShareMatx_ = share_setting_wnd::makeRadioMatrix(ns::Rect(25, 28, 507, 44), 2, 1, {0, 12}, "singleMutiShareMatx");
    singleMutiShareMatx_->setActionHandler([this](ns::Object*) { oneOrMultiShare(); });
    singleOrMultiShareGroupTxt_ = share_setting_wnd::makeHeading(ns::Rect(25, 88, 426, 16), "singleOrMultiShareGroupTxt");
    multiShareView_->addSubview(singleMutiShareMatx_);
    multiShareView_->addSubview(singleOrMultiShareGroupTxt_);
    content->addSubview(multiShareView_);

    sharingLockedView_ = ns::make<KLBOWarningView>(ns::Rect(share_setting_wnd::kNoticeInset, kHeight, kWidth - 2 * share_setting_wnd::kNoticeInset, 52));
    // The space below the notice is flexible, so it moves with the top edge when the content
    // height changes. adjustWindowHeight suspends this while it sets the height.
    sharingLockedView_->setAutoresizingMask(ns::AutoresizingMask::MinYMargin);
    sharingLockedView_->setBackgroundColor(KLHexColor(share_setting_wnd::kNoticeLight, share_setting_wnd::kNoticeDark));
    sharingLockedView_->setCornerRadius(share_setting_wnd::kNoticeRadius);
    sharingLockedView_->setTitleLeftOffset(share_setting_wnd::kNoticeTitleOffset);
    sharingLockedView_->setTitleColor(KLHexColor(share_setting_wnd::kNoticeTitleLight, share_setting_wnd::kNoticeTitleDark));
    sharingLockedView_->setTitleFont(ns::Font::systemFont(share_setting_wnd::kNoticeFontSize));
    sharingLockedView_->setIdentifier("sharingLockedView");
    content->addSubview(sharingLockedView_);

    // The order matters: the texts give the controls their sizes, the width is taken from the
    // widest control, and fitting the notice to that width settles the height that
    // adjustWindowHeight adds.
    initLocalizeString();
    adjustWindowWidth();
    adjustWindowHeight();
}

void KLShareSettingWnd::initLocalizeString()
{
    // The choice between meeting and webinar wording is made here and not revisited by updateUI.
    const bool webinar = KXConfHelper::sharedConfHelper()->isWebinar();
    const auto text = [](const char* key) { return KXBundleHelper::localizedString(key); };
    singleOrMultiShareGroupTxt_->setStringValue(share_setting_wnd::localizedWording(share_setting_wnd::kGroupText, webinar));
    share_setting_wnd::setCellText(*singleMutiShareMatx_, 0, 0, share_setting_wnd::localizedWording(share_setting_wnd::kOneAtATime, webinar));
    share_setting_wnd::setCellText(*singleMutiShareMatx_, 1, 0, share_setting_wnd::localizedWording(share_setting_wnd::kMultiple, webinar));
    whoCanShareTxt_->setStringValue(text(share_setting_wnd::kWhoCanShare));
    share_setting_wnd::setCellText(*canShareMatx_, 0, 0, text(share_setting_wnd::kOnlyHost), text(share_setting_wnd::kOnlyHostDescription));
    share_setting_wnd::setCellText(*canShareMatx_, 0, 1, share_setting_wnd::localizedWording(share_setting_wnd::kAll, webinar), share_setting_wnd::localizedWording(share_setting_wnd::kAllDescription, webinar));
    whoCanGrabShareTxt_->setStringValue(text(share_setting_wnd::kWhoCanGrab));
    share_setting_wnd::setCellText(*grabShareMatx_, 0, 0, text(share_setting_wnd::kOnlyHost), text(share_setting_wnd::kOnlyHostGrabDescription));
    share_setting_wnd::setCellText(*grabShareMatx_, 0, 1, share_setting_wnd::localizedWording(share_setting_wnd::kAll, webinar), share_setting_wnd::localizedWording(share_setting_wnd::kAllGrabDescription, webinar));
    sharingLockedView_->setTitle(text(kLockedTip));

    // Sizes are measured from the texts, so this has to follow all the wording above.
    // adjustWindowWidth reads the resulting frames.
    for (ns::TextField* label : {singleOrMultiShareGroupTxt_.get(), whoCanShareTxt_.get(), whoCanGrabShareTxt_.get()})
        label->sizeToFit();
    for (ns::Matrix* matrix : {singleMutiShareMatx_.get(), canShareMatx_.get(), grabShareMatx_.get()})
        share_setting_wnd::sizeMatrixToFit(*matrix);
}

void KLShareSettingWnd::adjustWindowWidth()
{
    double widest = 0;
    for (ns::View* control : std::initializer_list<ns::View*>{singleOrMultiShareGroupTxt_.get(), whoCanShareTxt_.get(),
                                                              whoCanGrabShareTxt_.get(), singleMutiShareMatx_.get(),
                                                              canShareMatx_.get(), grabShareMatx_.get()})
        widest = std::max(widest, control->frame().size.width);
    // The controls start at x 25, so a margin of 50 leaves 25 on the right as well. A widest
    // control of 460 gives 510 and the width stays 535; one of 507 gives 557.
    const double width = std::max(kWidth, widest + kWidthMargin);
    for (ns::View* group : {singleShareView_.get(), multiShareView_.get()}) {
        ns::Rect frame = group->frame();
        frame.size.width = width;
        group->setFrame(frame);
    }
    ns::Rect notice = sharingLockedView_->frame();
    // The inset is kept on both sides: a window 535 wide gives a notice of 519.
    notice.size.width = width - 2 * share_setting_wnd::kNoticeInset;
    sharingLockedView_->setFrame(notice);
    // Runs after the new width is set, so that the fit is made for that width; adjustWindowHeight
    // then uses the height it leaves.
    sharingLockedView_->sizeToFit();
    // Only the width changes here; the height is passed back as it was.
    setContentSize({width, contentView()->frame().size.height});
}

// Adds up the parts that are showing. With a notice 52 high, the locked window is 52 + 8 + 120 +
// 152 = 332, and with multi share disabled too it is 52 + 8 + 16 + 152 = 228. Unlocked, the two
// heights are 272 and 168.
void KLShareSettingWnd::adjustWindowHeight()
{
    KLShareMgr* share = share_setting_wnd::shareMgr();
    // Without a share manager both answers are false, which gives the plain layout of two groups
    // and no notice.
    const bool locked = share && share->isSharSettingTypeLocked();
    const bool multiShareDisabled = share && share->isMultiShareDisabled();
    double height = 0;
    sharingLockedView_->setHidden(!locked);
    if (locked)
        height = sharingLockedView_->frame().size.height + share_setting_wnd::kNoticeInset;
    if (multiShareDisabled) {
        multiShareView_->setHidden(true);
        height += share_setting_wnd::kDisabledMultiShareGap;
        if (locked) {
            ns::Rect notice = sharingLockedView_->frame();
            // With the upper group hidden, the notice comes down to sit 16 above the lower group,
            // at 152 + 16 = 168. Left at 272 it would lie outside a content height of 228.
            notice.origin.y = singleShareView_->frame().origin.y + singleShareView_->frame().size.height +
                              share_setting_wnd::kDisabledMultiShareGap;
            sharingLockedView_->setFrame(notice);
        }
    } else {
        multiShareView_->setHidden(false);
        height += multiShareView_->frame().size.height;
    }
    height += singleShareView_->frame().size.height;
    // The notice keeps its distance to the bottom as the window grows.
    const unsigned mask = sharingLockedView_->autoresizingMask();
    // With its usual mask, growing the content from 272 to 332 would carry the notice up by 60,
    // from 272 to 332, and out of sight.
    sharingLockedView_->setAutoresizingMask(0);
    setContentSize({contentView()->frame().size.width, height});
    sharingLockedView_->setAutoresizingMask(mask);
}

void KLShareSettingWnd::cleanUp()
{
    if (isVisible())
        orderOut();
    for (auto* matrix : {&singleMutiShareMatx_, &canShareMatx_, &grabShareMatx_}) {
        // The member is emptied before the matrix is taken down, so an action arriving meanwhile
        // finds null and returns. A second cleanUp likewise finds nothing to do here.
        if (auto held = std::move(*matrix)) {
            held->removeFromSuperview();
            held->setActionHandler({});
        }
    }
    singleOrMultiShareGroupTxt_ = nullptr;
    whoCanShareTxt_ = nullptr;
    whoCanGrabShareTxt_ = nullptr;
    singleShareView_ = nullptr;
    multiShareView_ = nullptr;
    sharingLockedView_ = nullptr;
}

// --- Showing --------------------------------------------------------------------------------------------

ns::Rect KLShareSettingWnd::calcuteShareOptionWndFrame() const
{
    return KXConfHelper::sharedConfHelper()->calcWindowInitialRect(this);
}

void KLShareSettingWnd::showShareSettingWnd()
{
    // Keeps the window alive until it has been placed, updated and ordered in front.
    auto protect = ns::protect(this);
    const ns::Rect placed = calcuteShareOptionWndFrame();
    // An empty rectangle is not applied; the window then stays where it is.
    if (placed.size.width > 0 && placed.size.height > 0)
        setFrame(placed, true);
    // Comes before ordering in front, so the window doesn't appear with selections left from an
    // earlier show.
    updateUI();
    makeKeyAndOrderFront();
}

void KLShareSettingWnd::closeShareSettingWnd()
{
    orderOut();
}

void KLShareSettingWnd::updateUI()
{
    KLShareMgr* share = share_setting_wnd::shareMgr();
    // Also covers a window whose controls cleanUp has already released.
    if (!share || !singleMutiShareMatx_)
        return;
    const bool locked = share->isSharSettingTypeLocked();
    const int type = share->getShareSettingType();
    share_setting_wnd::setMatrixEnabled(*singleMutiShareMatx_, !locked);
    // Type 3 counts only while multi share is enabled. Otherwise the one-at-a-time row is
    // selected, and the switch below leaves the other two questions as they were, as it does for
    // an unknown type.
    if (type == share_setting_wnd::kTypeMultiShare && !share->isMultiShareDisabled()) {
        // Who may share and who may start during another's share don't apply to simultaneous
        // sharing, so both are disabled whether or not the setting is locked.
        share_setting_wnd::setMatrixEnabled(*canShareMatx_, false);
        share_setting_wnd::setMatrixEnabled(*grabShareMatx_, false);
        singleMutiShareMatx_->selectCellAtRow(1, 0);
        return;
    }
    singleMutiShareMatx_->selectCellAtRow(0, 0);
    switch (type) {
    case share_setting_wnd::kTypeHostOnly:
        canShareMatx_->selectCellAtRow(0, 0);
        share_setting_wnd::setMatrixEnabled(*canShareMatx_, !locked);
        // When only the host can share, the question about starting during another's share has no
        // effect, so it is disabled even when unlocked.
        share_setting_wnd::setMatrixEnabled(*grabShareMatx_, false);
        break;
    case share_setting_wnd::kTypeAllOneAtATime:
    case share_setting_wnd::kTypeAllGrab:
        share_setting_wnd::setMatrixEnabled(*canShareMatx_, !locked);
        share_setting_wnd::setMatrixEnabled(*grabShareMatx_, !locked);
        canShareMatx_->selectCellAtRow(0, 1);
        // Both types mean all may share and differ only here: type 2 selects column 1, everyone,
        // and type 0 selects column 0, the host.
        grabShareMatx_->selectCellAtRow(0, type == share_setting_wnd::kTypeAllGrab ? 1 : 0);
        break;
    default:
        break;
    }
}

// --- From the controls to a type ----------------------------------------------------------------------------

void KLShareSettingWnd::oneOrMultiShare()
{
    // The three action methods form a chain in which each answer either settles the type or defers
    // to the next question. One at a time, all may share, and only the host during another's share
    // runs through all three and ends in type 0.
    if (!singleMutiShareMatx_)
        return;
    const int64_t row = singleMutiShareMatx_->selectedRow();
    if (row == 1) {
        try2SetShareType(share_setting_wnd::kTypeMultiShare);
        return;
    }
    // One at a time isn't a type by itself, so the who-may-share answer decides. A row other than
    // 0 or 1, as with no selection, changes nothing.
    if (row == 0)
        hostOrAttendeeCanStartShare();
}

void KLShareSettingWnd::hostOrAttendeeCanStartShare()
{
    if (!canShareMatx_)
        return;
    const int64_t column = canShareMatx_->selectedColumn();
    if (column == 1) {
        hostOrAttendeeCanAnotherShare();
        return;
    }
    // Only Host settles the type as 1 without reading the last question.
    if (column == 0)
        try2SetShareType(share_setting_wnd::kTypeHostOnly);
}

void KLShareSettingWnd::hostOrAttendeeCanAnotherShare()
{
    if (!grabShareMatx_)
        return;
    // Column 1 gives type 2; anything else, including no selection, counts as only the host and
    // gives type 0.
    try2SetShareType(grabShareMatx_->selectedColumn() == 1 ? share_setting_wnd::kTypeAllGrab
                                                           : share_setting_wnd::kTypeAllOneAtATime);
}

void KLShareSettingWnd::try2SetShareType(int type)
{
    // The share manager owns this window and could let go of it during the call below, so a
    // reference keeps it valid for updateUI.
    auto protect = ns::protect(this);
    // The controls follow the type the core reports (updateUI), and a
    // declined confirmation puts them back.
    if (auto share = ns::protect(share_setting_wnd::shareMgr()))
        share->checkAndSetShareSettingType(type);
    // Runs whether or not the change was accepted, since the click has already moved the
    // selection.
    updateUI();
}
