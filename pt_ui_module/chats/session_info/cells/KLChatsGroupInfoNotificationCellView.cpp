/*
 * Lets the user choose a group's unread badge and push notification settings, and reports each
 * choice to the settings helper and the notification centre. The constructor makes the controls,
 * and the first updateUI adds them, wires their handlers and pins them. Later updateUI calls copy
 * the row's state into the controls and switch between a layout with the badge part and one
 * without it. The title height is measured by one function both for the table's row height and for
 * the constraint, so the two agree. Arrow keys pass focus between the table, the check button and
 * the radio matrix through processView and updateUIWhenSelectionChange.
 */
#include "chats/session_info/cells/KLChatsGroupInfoNotificationCellView.h"

#include "chats/menu/KLSessionMenuImpl.h"
#include "chats/session_info/KLChatsSessionInfoRows.h"
#include "main_window/widgets/KLHBadgeView.h"
#include "main_window/widgets/KLMatrix.h"
#include "main_window/widgets/KLRadioButtonCell.h"
#include "main_window/widgets/KLStickCheckButton.h"
#include "settings/KLNotificationSettingHelper.h"

#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"
#include "ns/Application.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/LayoutAnchor.h"
#include "ns/LayoutConstraint.h"
#include "ns/NotificationCenter.h"
#include "ns/TableView.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <array>
#include <cmath>

namespace {
// The order matters: an entry's position is its matrix row, its cell's tag and the notification
// type that gets stored. Moving an entry would change the meaning of settings already saved.
constexpr std::array<const char*, 3> kRadioTitleKeys{"LN_GROUP_NOTIFY_SETTING_ALL_19895",
                                                     "LN_GROUP_NOTIFY_SETTING_MENTION_ 19895",
                                                     "LN_GROUP_NOTIFY_SETTING_NOTHING_19895"};
// Leading and trailing margins add up to kHorizontalMargins (19 + 16 = 35), which the width
// calculations subtract. Change all three together.
constexpr double kLeadingMargin = 19;
constexpr double kTrailingMargin = 16;
// The check button's title is measured without a height limit.
constexpr double kUnlimitedHeight = 1e6;

ns::Ref<ns::TextField> sectionLabel(const char* key)
{
    ns::Ref<ns::TextField> label = kl_view::createTextField();
    label->setFont(ns::Font::boldSystemFont(10));
    label->setTextColor(ns::Color::fromHex(KLChatsGroupInfoNotificationCellView::kLabelColor));
    label->setStringValue(KXBundleHelper::localizedString(key));
    label->setTranslatesAutoresizingMaskIntoConstraints(false);
    return label;
}

// Height of the wrapped check title in the given width. It has to measure the same string the
// constructor sets as the title, or the row and the button will not fit each other.
double checkHeightForWidth(double width)
{
    return KLStickCheckButton::getCellSizeWithTitle(KXBundleHelper::localizedString("LN_Show_Unread_Badge_NewIM"),
                                                    width, kUnlimitedHeight)
        .height;
}
} // namespace

KLChatsGroupInfoNotificationCellView::KLChatsGroupInfoNotificationCellView(ns::Rect frame)
    : KLChatsGroupInfoBaseCellView(frame)
{
    badgeLabel_ = sectionLabel("LN_Unread_Msg_Badge_NewIM");
    pushLabel_ = sectionLabel("LN_Push_Notification_NewIM");

    unreadMsgBadgeCheck_ = ns::make<KLStickCheckButton>();
    unreadMsgBadgeCheck_->setTranslatesAutoresizingMaskIntoConstraints(false);
    unreadMsgBadgeCheck_->setTitle(KXBundleHelper::localizedString("LN_Show_Unread_Badge_NewIM"));
    unreadMsgBadgeCheck_->setLineBreakMode(ns::LineBreakMode::WordWrapping);
    unreadMsgBadgeCheck_->setTargetSubstring("     ");
    unreadMsgBadgeCheck_->setIdentifier("unreadMsgBadgeCheck");
    auto badge = ns::make<KLHBadgeView>(ns::Rect(0, 0, 16, 16));
    badge->setString("1");
    unreadMsgBadgeCheck_->setStuckView(badge);

    // Three rows and one column, one row for each entry in kRadioTitleKeys.
    radioButton_ = ns::make<KLMatrix>(ns::Rect(0, 0, 245, 72), ns::MatrixMode::Radio,
                                      [] { return ns::make<KLRadioButtonCell>(); }, 3, 1);
    radioButton_->setTranslatesAutoresizingMaskIntoConstraints(false);
    radioButton_->setIdentifier("notificationTypeMatrix");
    radioButton_->setIntercellSpacing(ns::Size(0, 12));
    for (size_t row = 0; row < kRadioTitleKeys.size(); ++row) {
        ns::Cell* cell = radioButton_->cellAtRow(row, 0);
        if (!cell)
            continue;
        cell->setTitle(KXBundleHelper::localizedString(kRadioTitleKeys[row]));
        cell->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
        cell->setTag(static_cast<int64_t>(row));
    }
    // Comes after the titles are set, since the cells' sizes depend on them.
    radioButton_->sizeToCells();
}

KLChatsGroupInfoNotificationCellView::~KLChatsGroupInfoNotificationCellView()
{
    if (radioButton_)
        radioButton_->cleanUp();
}

void KLChatsGroupInfoNotificationCellView::ensureSubviews()
{
    // The four controls are added together, so one label having a superview shows that the set-up
    // has been done. This keeps handlers and constraints from being installed again on each
    // updateUI.
    if (badgeLabel_->superview())
        return;
    // Handlers hold the cell weakly: the controls never keep it alive.
    const ns::Weak<ns::Object> weak = weak_from_this();
    // Gives null once the cell is gone. While a handler runs, the pointer it returns keeps the
    // cell alive.
    auto self = [weak] { return std::static_pointer_cast<KLChatsGroupInfoNotificationCellView>(weak.lock()); };
    unreadMsgBadgeCheck_->setActionHandler([self](ns::Object* sender) {
        if (auto cell = self())
            cell->unreadMsgBadgeCheckClicked(sender);
    });
    radioButton_->setActionHandler([self](ns::Object* sender) {
        if (auto cell = self())
            cell->buttonClicked(sender);
    });
    unreadMsgBadgeCheck_->setInterceptKeyDownBlock([self](ns::Event& event) {
        auto cell = self();
        // False when the cell is gone, which reports the key as not handled.
        return cell && cell->processView(cell->unreadMsgBadgeCheck_.get(), event);
    });
    radioButton_->setInterceptKeyDownBlock([self](ns::Event& event) {
        auto cell = self();
        return cell && cell->processView(cell->radioButton_.get(), event);
    });

    addSubview(badgeLabel_);
    addSubview(unreadMsgBadgeCheck_);
    addSubview(pushLabel_);
    addSubview(radioButton_);
    // 16 is only a starting value; updateConstraints replaces it with the measured title height.
    unreadHeightLayout_ = unreadMsgBadgeCheck_->heightAnchor().constraintEqualToConstant(16);
    // Two alternative positions for the push label: 24 points under the check button, or 12 points
    // from the cell's top when the badge part is hidden. They contradict each other, so updateUI
    // leaves just one of them active.
    pushBelowCheck_ = pushLabel_->topAnchor().constraintEqualToAnchor(unreadMsgBadgeCheck_->bottomAnchor(), 24);
    pushAtTop_ = pushLabel_->topAnchor().constraintEqualToAnchor(topAnchor(), 12);
    pushAtTop_->setActive(false);
    std::vector<ns::Ref<ns::LayoutConstraint>> constraints{
        badgeLabel_->topAnchor().constraintEqualToAnchor(topAnchor(), 12),
        unreadMsgBadgeCheck_->topAnchor().constraintEqualToAnchor(badgeLabel_->bottomAnchor(), 12),
        unreadHeightLayout_,
        pushBelowCheck_,
        radioButton_->topAnchor().constraintEqualToAnchor(pushLabel_->bottomAnchor(), 12),
        radioButton_->heightAnchor().constraintEqualToConstant(80),
    };
    for (ns::View* control : std::initializer_list<ns::View*>{badgeLabel_.get(), unreadMsgBadgeCheck_.get(),
                                                               pushLabel_.get(), radioButton_.get()}) {
        constraints.push_back(control->leadingAnchor().constraintEqualToAnchor(leadingAnchor(), kLeadingMargin));
        // Written from the cell's edge to the control's, so that the margin is a positive number.
        constraints.push_back(trailingAnchor().constraintEqualToAnchor(control->trailingAnchor(), kTrailingMargin));
    }
    ns::LayoutConstraint::activateConstraints(constraints);
}

KLChatsSessionInfoNotificationsInfo* KLChatsGroupInfoNotificationCellView::notificationsInfo() const
{
    return dynamic_cast<KLChatsSessionInfoNotificationsInfo*>(info());
}

void KLChatsGroupInfoNotificationCellView::updateUI()
{
    ensureSubviews();
    KLChatsSessionInfoNotificationsInfo* row = notificationsInfo();
    // Without a notifications row the controls keep what they last showed.
    if (!row)
        return;
    // The stored type is used directly as the row number: type 2 selects the third choice.
    radioButton_->selectCellAtRow(static_cast<int64_t>(row->notificationType), 0);
    // Only a channel's row is tall enough for the badge setting (106 points
    // hold the push choices alone): elsewhere it is hidden rather than drawn
    // over the radio rows.
    const bool badge = row->isChannel;
    badgeLabel_->setHidden(!badge);
    unreadMsgBadgeCheck_->setHidden(!badge);
    // The badge stuck to the button is a view of its own, so it is hidden and shown along with it.
    if (ns::View* stuck = unreadMsgBadgeCheck_->stuckView())
        stuck->setHidden(!badge);
    pushAtTop_->setActive(!badge);
    pushBelowCheck_->setActive(badge);
    KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper();
    // Read from the settings helper each time, not from the row. Without a helper the check shows
    // as off.
    const bool showBadge = settings && settings->sessionShowUnreadBadge(row->sessionID);
    unreadMsgBadgeCheck_->setState(showBadge ? ns::ControlStateValue::On : ns::ControlStateValue::Off);
    // Leads to updateConstraints, which measures the check title again for the current width.
    setNeedsUpdateConstraints(true);
    setNeedsLayout(true);
}

void KLChatsGroupInfoNotificationCellView::updateConstraints()
{
    // The title wraps, so its height depends on the width: a cell 300 points wide leaves 265 for
    // it.
    if (unreadHeightLayout_)
        unreadHeightLayout_->setConstant(checkHeightForWidth(bounds().size.width - kHorizontalMargins));
    KLChatsGroupInfoBaseCellView::updateConstraints();
}

void KLChatsGroupInfoNotificationCellView::setFrame(ns::Rect frame)
{
    // The base has to store the new frame first, because updateRadioToolTips reads the width back
    // from it.
    KLChatsGroupInfoBaseCellView::setFrame(frame);
    updateRadioToolTips();
}

// Gives a tooltip to the choices whose title is cut off. In a cell 300 points wide 265 are
// available, so a choice 280 wide gets its full title as tooltip and one 200 wide gets none.
void KLChatsGroupInfoNotificationCellView::updateRadioToolTips()
{
    if (!radioButton_)
        return;
    const double available = frame().size.width - kHorizontalMargins;
    for (size_t row = 0; row < radioButton_->numberOfRows(); ++row) {
        ns::Cell* cell = radioButton_->cellAtRow(row, 0);
        if (!cell)
            continue;
        const bool tooWide = cell->cellSize().width > available;
        // The empty string is set on purpose: it removes a tooltip left from when the cell was
        // narrower.
        radioButton_->setToolTipForCell(tooWide ? cell->title() : std::string(), cell);
    }
}

void KLChatsGroupInfoNotificationCellView::drawRect(ns::Rect dirtyRect)
{
    KLChatsGroupInfoBaseCellView::drawRect(dirtyRect);
    auto* context = ns::GraphicsContext::current();
    if (!context)
        return;
    // The cell is flipped: the line sits 9 points above the bottom edge.
    const double y = bounds().size.height - 9;
    context->setStrokeColor(ns::Color::fromHex(kLineColor));
    context->setLineWidth(1);
    // In a plain row 106 points high the line is at y = 97, with 16 points left free at each side.
    context->strokeLine({16, y}, {bounds().size.width - 16, y});
}

void KLChatsGroupInfoNotificationCellView::unreadMsgBadgeCheckClicked(ns::Object* /*sender*/)
{
    KLChatsSessionInfoNotificationsInfo* row = notificationsInfo();
    if (!row)
        return;
    // Keeps the cell alive to the end of the method, even if the setting change or an observer of
    // the notification makes the panel drop it.
    auto protect = ns::protect(this);
    if (KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper())
        settings->setShowUnreadBadgeWithSessionID(row->sessionID,
                                                  unreadMsgBadgeCheck_->state() == ns::ControlStateValue::On);
    ns::NotificationCenter::defaultCenter().postNotificationName(kKXSettingOnlyShowUnreadForPrivateAndMentions,
                                                                 nullptr);
}

void KLChatsGroupInfoNotificationCellView::buttonClicked(ns::Object* /*sender*/)
{
    KLChatsSessionInfoNotificationsInfo* row = notificationsInfo();
    // A type can only be stored for a known session and a chosen row; a negative selectedRow means
    // that no choice is selected.
    if (!row || row->sessionID.empty() || radioButton_->selectedRow() < 0)
        return;
    auto protect = ns::protect(this);
    const int64_t type = radioButton_->selectedRow();
    // The row is changed before anyone is told, so an updateUI set off by the calls below selects
    // the new choice and does not jump back to the old one.
    row->notificationType = static_cast<uint64_t>(type);
    if (KLNotificationSettingHelper* settings = KLNotificationSettingHelper::sharedHelper())
        settings->settingGroupNotification(row->sessionID, type);
    // The dictionary maps the session's ID to its new type, so observers can tell which session
    // changed.
    ns::NotificationCenter::defaultCenter().postNotificationName(kIM_NotificationTypeChange, nullptr,
                                                                 ns::Dict{{row->sessionID, ns::Value(type)}});
}

ns::TableView* KLChatsGroupInfoNotificationCellView::currentTableView() const
{
    // Walks up from the cell to the nearest enclosing table; null while the cell is in none.
    for (ns::View* view = superview(); view; view = view->superview())
        if (auto* table = dynamic_cast<ns::TableView*>(view))
            return table;
    return nullptr;
}

bool KLChatsGroupInfoNotificationCellView::isTableViewFirstResponse() const
{
    return kl_view::isTableViewFirstResponse(this);
}

// Treats the two controls as one column inside the table. Down on the check button goes to the
// radio matrix, Up on the first choice goes back, and Down on the last choice goes on to the
// table. Other keys return false and stay with the control.
bool KLChatsGroupInfoNotificationCellView::processView(ns::View* view, ns::Event& keyEvent)
{
    if (!view)
        return false;
    const uint16_t key = keyEvent.keyCode();
    ns::Window* owner = window();
    if (view == unreadMsgBadgeCheck_.get()) {
        if (key != kKeyDownArrow)
            return false;
        if (owner)
            owner->makeFirstResponder(radioButton_.get());
        return true;
    }
    if (view != radioButton_.get())
        return false;
    const int64_t selected = radioButton_->selectedRow();
    // Only the first choice gives focus away on Up. From the second or third the matrix gets the
    // key and can move its own selection.
    if (key == kKeyUpArrow && selected == 0) {
        if (owner)
            owner->makeFirstResponder(unreadMsgBadgeCheck_.get());
        return true;
    }
    // Converted to a signed number to be comparable with selectedRow, which can be negative. Three
    // rows give a last row of 2.
    const auto lastRow = static_cast<int64_t>(radioButton_->numberOfRows()) - 1;
    if (key == kKeyDownArrow && selected == lastRow) {
        if (ns::TableView* table = currentTableView()) {
            // The key can make the table change its selection and rebuild rows, so the table is
            // held until keyDown returns.
            auto keepTable = ns::protect(table);
            table->keyDown(keyEvent);
        }
        return true;
    }
    // For example, Down on the second choice ends up here and is left to the matrix.
    return false;
}

// Moves keyboard focus into the cell when an arrow key in the table has selected its row.
// Selection by mouse, or while something other than the table has focus, leaves the focus where it
// is.
void KLChatsGroupInfoNotificationCellView::updateUIWhenSelectionChange(bool selected)
{
    const ns::Event* event = ns::Application::shared().currentEvent();
    if (!selected || !event || event->type() != ns::EventType::KeyDown || !isTableViewFirstResponse())
        return;
    if (ns::Window* owner = window()) {
        // Up means the selection came from the row below, so focus enters at the lower control.
        if (event->keyCode() == kKeyUpArrow)
            owner->makeFirstResponder(radioButton_.get());
        else
            owner->makeFirstResponder(unreadMsgBadgeCheck_.get());
    }
}

double KLChatsGroupInfoNotificationCellView::calculateCellHeight(KLChatsSessionInfoBaseInfo* info, double maxWidth)
{
    // A missing row is measured as a plain one.
    if (!info || !info->isChannel)
        return kPlainHeight;
    // Rounded up so that a fraction of a point does not cut the title. For a channel 300 points
    // wide, the title is measured in 265; a height of 15.2 becomes 16 and the row 184 + 16 = 200.
    return kChannelBaseHeight + std::ceil(checkHeightForWidth(maxWidth - kHorizontalMargins));
}
