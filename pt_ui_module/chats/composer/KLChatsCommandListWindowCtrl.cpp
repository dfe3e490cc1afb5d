#include "chats/composer/KLChatsCommandListWindowCtrl.h"

#include "adapters/KLMessengerAdapter.h"
#include "adapters/KXPTAppInterfaceAdapter.h"
#include "chats/KLChatsCommandData.h"
#include "chats/composer/KLChatsInputContainerViewCtrl.h"
#include "im_bridge/KLMessageSessionAdapter.h"

#include "KCommonUI/KLSpeecher.h"
#include "KCommonUI/KLViewExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "ns/AttributedString.h"
#include "ns/BezierPath.h"
#include "ns/ClipView.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/ImageView.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ScrollView.h"
#include "ns/String.h"
#include "ns/TextField.h"
#include "ns/Window.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kLastUsedKey = "LN_LastUsedCommand_Header";
constexpr double kFirstRowHeight = 32;
constexpr double kHeaderRowHeight = 44;
constexpr double kRowSlot = 33;
constexpr double kHeaderSlot = 45;
constexpr double kListInset = 8;
constexpr double kClickDelay = 0.1;
constexpr uint32_t kHeaderColor = 0x747487;
constexpr uint32_t kCommandColor = 0x232333;
constexpr uint32_t kDescriptionColor = 0x747487;
constexpr uint32_t kUnselectedTextColor = 0x747486;

ns::Ref<KLChatsCommandListWindowCtrl>& sharedCommandListRef()
{
    static ns::Ref<KLChatsCommandListWindowCtrl> shared;
    return shared;
}

bool startsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    return ns::str::lowercase(text).starts_with(ns::str::lowercase(prefix));
}

ns::Ref<ns::Font> namedFont(const char* name, double size, bool bold)
{
    auto font = ns::Font::named(name, size);
    if (font && !font->didFallBack())
        return font;
    return bold ? ns::Font::boldSystemFont(size) : ns::Font::systemFont(size);
}

ns::Dict runAttributes(ns::Ref<ns::Font> font, uint32_t color)
{
    return ns::Dict{{ns::FontAttributeName, ns::Value(std::move(font))},
                    {ns::ForegroundColorAttributeName, ns::Value(ns::Color::fromHex(color))}};
}

} // namespace

// --- Row -----------------------------------------------------------------------------------------

KLChatsCommandCellView::KLChatsCommandCellView(ns::Rect frame) : ns::View(frame) {}

void KLChatsCommandCellView::build()
{
    if (textField_)
        return;
    imageView_ = ns::make<ns::ImageView>(ns::Rect{16, 8, 16, 16});
    imageView_->setHidden(true);
    addSubview(imageView_);
    textField_ = kl_view::createTextField();
    textField_->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    textField_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
    addSubview(textField_);
}

KLChatsCommandCellView::~KLChatsCommandCellView() = default;

void KLChatsCommandCellView::setData(size_t row, ns::Ref<KLChatsCommandData> data)
{
    build();
    row_ = row;
    data_ = std::move(data);
    updateUI();
}

void KLChatsCommandCellView::updateUI()
{
    if (!data_ || !textField_)
        return;
    const KLChatsCommandData& data = *data_;
    imageView_->setImage(data.image);
    imageView_->setHidden(!data.image);
    isSelected_ = data.isSelected;
    // The text starts after the avatar when there is one.
    const double leading = data.image ? 40 : 16;
    const double height = 17;
    textField_->setFrame(ns::Rect{leading, bounds().size.height - 9 - height,
                                  std::max(0.0, bounds().size.width - leading - 16), height});
    auto text = ns::make<ns::AttributedString>();
    if (data.isGroup) {
        text->append(ns::AttributedString(data.cmdPrefix,
                                          runAttributes(namedFont("SFProText-Bold", 12, true), kHeaderColor)));
    } else {
        const uint32_t main = isSelected_ ? 0xFFFFFF : kCommandColor;
        text->append(ns::AttributedString(data.cmdPrefix, runAttributes(namedFont("SFProText-Bold", 13, true), main)));
        if (!data.command.empty())
            text->append(ns::AttributedString(" " + data.command,
                                              runAttributes(namedFont("SFProText-Regular", 13, false), main)));
        if (!data.isLastUsed && !data.cmdDescription.empty())
            text->append(ns::AttributedString(
                " - " + data.cmdDescription,
                runAttributes(namedFont("SFProText-Regular", 13, false), isSelected_ ? 0xFFFFFF : kDescriptionColor)));
    }
    textField_->setAttributedStringValue(text);
    setAccessibilityLabel(text->string());
    if (isSelected_)
        updateTextStatus();
    setNeedsDisplay(true);
}

void KLChatsCommandCellView::setIsSelected(bool selected)
{
    if (isSelected_ == selected)
        return;
    isSelected_ = selected;
    updateTextStatus();
    setNeedsDisplay(true);
}

void KLChatsCommandCellView::updateTextStatus()
{
    if (!data_ || data_->isGroup || !textField_)
        return;
    ns::Ref<ns::AttributedString> shown = textField_->attributedStringValue();
    if (!shown)
        return;
    ns::Ref<ns::AttributedString> text = shown->copy();
    text->addAttribute(ns::ForegroundColorAttributeName,
                       ns::Value(ns::Color::fromHex(isSelected_ ? 0xFFFFFF : kUnselectedTextColor)),
                       ns::Range{0, text->length()});
    const std::u16string command = ns::str::toUtf16(data_->completeCommand);
    const size_t at = command.empty() ? std::u16string::npos : text->utf16().find(command);
    if (at != std::u16string::npos)
        text->addAttribute(ns::ForegroundColorAttributeName,
                           ns::Value(ns::Color::fromHex(isSelected_ ? 0xFFFFFF : kCommandColor)),
                           ns::Range{at, command.size()});
    textField_->setAttributedStringValue(text);
}

ns::View* KLChatsCommandCellView::hitTest(ns::Point pointInSuperview)
{
    return ns::View::hitTest(pointInSuperview) ? this : nullptr;
}

void KLChatsCommandCellView::mouseDown(ns::Event&)
{
    if (clickHandler)
        clickHandler(row_);
}

void KLChatsCommandCellView::mouseMoved(ns::Event&)
{
    if (hoverHandler)
        hoverHandler(row_);
}

void KLChatsCommandCellView::drawRect(ns::Rect)
{
    ns::Color::fromHex(isSelected_ ? kSelectedBackground : 0xFFFFFF)->setFill();
    ns::BezierPath::fillRect(bounds());
}

// --- List ----------------------------------------------------------------------------------------

KLChatsCommandListWindowCtrl* KLChatsCommandListWindowCtrl::defaultWindowController()
{
    auto& shared = sharedCommandListRef();
    if (!shared)
        shared = ns::make<KLChatsCommandListWindowCtrl>();
    return shared.get();
}

KLChatsCommandListWindowCtrl* KLChatsCommandListWindowCtrl::existingWindowController()
{
    return sharedCommandListRef().get();
}

void KLChatsCommandListWindowCtrl::releaseShared()
{
    auto& shared = sharedCommandListRef();
    if (shared)
        shared->close();
    shared.reset();
}


bool KLChatsCommandListWindowCtrl::updateDataWithSessionID(const std::string& sessionId, const std::string& key)
{
    if (sessionId.empty())
        return false;
    // The session's rows are kept while it is typed in: they are read again
    // for another session, after reset and when the bots' commands changed
    // (the chats manager resets the list then).
    if (sessionId != sessionId_ || !rowsLoaded_) {
        sessionId_ = sessionId;
        allMembers_.clear();
        KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
        auto rows = messenger ? messenger->getAllRobotCmdBySessionID(sessionId) : std::nullopt;
        if (rows) {
            for (auto& row : *rows)
                if (row)
                    allMembers_.push_back(row);
        }
        rowsLoaded_ = true;
    }
    // A session without bot commands shows none of an earlier session's
    // rows: filtering the now empty set leaves only a matching last used one.
    updateResultForKey(key);
    return !resultData_.empty();
}

void KLChatsCommandListWindowCtrl::updateResultForKey(const std::string& key)
{
    markSelected(selected_, false);
    selected_ = -1;
    resultData_.clear();
    if (key == "/") {
        resultData_ = allMembers_;
    } else if (!key.empty()) {
        // Walked from the end (a header counts once a command under it was
        // chosen), collected backwards, then turned round.
        bool commandChosen = false;
        for (auto it = allMembers_.rbegin(); it != allMembers_.rend(); ++it) {
            const ns::Ref<KLChatsCommandData>& row = *it;
            if (row->isGroup) {
                if (commandChosen)
                    resultData_.push_back(row);
                commandChosen = false;
            } else if (startsWithIgnoringCase(row->completeCommand, key)) {
                resultData_.push_back(row);
                commandChosen = true;
            }
        }
        std::reverse(resultData_.begin(), resultData_.end());
    }
    // An empty key (the list before "/" is typed) shows nothing at all.
    if (!key.empty())
        updateLastUsedCommandForKey(key);
    // The window is made only once there is something to show.
    if (window_ || !resultData_.empty()) {
        adjustWindow();
        reloadRows();
    }
    for (int64_t row = int64_t(resultData_.size()) - 1; row >= 0; --row)
        if (selectRowByIndex(row, false))
            break;
}

void KLChatsCommandListWindowCtrl::updateLastUsedCommandForKey(const std::string& key)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    ns::Ref<KLChatsCommandData> last = messenger ? messenger->getLastUsedRobotCommand() : nullptr;
    const bool counts = last && startsWithIgnoringCase(last->completeCommand, key);
    for (size_t index = resultData_.size(); index-- > 0;) {
        const ns::Ref<KLChatsCommandData>& row = resultData_[index];
        if (row->isGroup || !row->isLastUsed)
            continue;
        if (counts) {
            if (row->jid != last->jid)
                resultData_[index] = last;
        } else if (index > 0) {
            resultData_.erase(resultData_.begin() + int64_t(index) - 1, resultData_.begin() + int64_t(index) + 1);
        }
        return;
    }
    if (!counts)
        return;
    auto header = ns::make<KLChatsCommandData>();
    header->isGroup = true;
    header->isLastUsed = true;
    header->cmdPrefix = KXBundleHelper::localizedString(kLastUsedKey);
    resultData_.push_back(header);
    resultData_.push_back(last);
}

double KLChatsCommandListWindowCtrl::heightOfRow(const std::vector<ns::Ref<KLChatsCommandData>>& rows, size_t row)
{
    if (row == 0 || row >= rows.size())
        return kFirstRowHeight;
    return rows[row]->isGroup ? kHeaderRowHeight : kFirstRowHeight;
}

void KLChatsCommandListWindowCtrl::adjustWindow()
{
    double sum = 0;
    for (size_t row = 0; row < resultData_.size(); ++row) {
        sum += row != 0 && resultData_[row]->isGroup ? kHeaderSlot : kRowSlot;
        if (sum > kMaxRowsHeight) {
            sum = kMaxRowsHeight;
            break;
        }
    }
    ns::Window* list = window();
    const ns::Rect frame = list->frame();
    list->setFrame(ns::Rect{frame.origin.x, frame.origin.y, kWindowWidth, sum + 2 * kListInset}, true);
}

void KLChatsCommandListWindowCtrl::reloadRows()
{
    window();
    rowTops_.assign(1, 0.0);
    for (size_t row = 0; row < resultData_.size(); ++row)
        rowTops_.push_back(rowTops_.back() + heightOfRow(resultData_, row));
    listView_->setFrame(ns::Rect{0, 0, listView_->frame().size.width, rowTops_.back()});
    // Views showing rows that went are redrawn for the new ones.
    firstCellRow_ = 0;
    for (auto& cell : cells_)
        cell->removeFromSuperview();
    cells_.clear();
    layoutVisibleRows();
}

void KLChatsCommandListWindowCtrl::layoutVisibleRows()
{
    if (!listView_)
        return;
    size_t first = 0;
    size_t last = 0;
    if (!resultData_.empty() && rowTops_.size() == resultData_.size() + 1) {
        const ns::Rect visible = scrollView_->documentVisibleRect();
        // The first row ending below the top, and the first starting at or past the bottom.
        first = size_t(std::upper_bound(rowTops_.begin() + 1, rowTops_.end(), visible.origin.y) - rowTops_.begin()) - 1;
        last = size_t(std::lower_bound(rowTops_.begin(), rowTops_.end() - 1, ns::maxY(visible)) - rowTops_.begin());
        first = std::min(first, resultData_.size());
        last = std::clamp(last, first, resultData_.size());
    }
    const size_t count = last - first;
    const double width = listView_->frame().size.width;
    while (cells_.size() > count) {
        cells_.back()->removeFromSuperview();
        cells_.pop_back();
    }
    const ns::Weak<KLChatsCommandListWindowCtrl> weak = ns::weakRef(this);
    while (cells_.size() < count) {
        auto cell = ns::make<KLChatsCommandCellView>(ns::Rect{0, 0, width, kFirstRowHeight});
        cell->setIdentifier("Contact");
        cell->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        cell->clickHandler = [weak](size_t row) {
            if (auto self = weak.lock())
                self->cellClicked(int64_t(row));
        };
        cell->hoverHandler = [weak](size_t row) {
            if (auto self = weak.lock())
                self->mouseMoveAtRow(int64_t(row));
        };
        listView_->addSubview(cell);
        cells_.push_back(std::move(cell));
    }
    for (size_t i = 0; i < count; ++i) {
        const size_t row = first + i;
        KLChatsCommandCellView& cell = *cells_[i];
        const ns::Rect frame{0, rowTops_[row], width, rowTops_[row + 1] - rowTops_[row]};
        if (cell.frame() != frame)
            cell.setFrame(frame);
        if (cell.data() != resultData_[row] || cell.row() != row)
            cell.setData(row, resultData_[row]);
    }
    firstCellRow_ = first;
}

KLChatsCommandListWindowCtrl::~KLChatsCommandListWindowCtrl()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
}

KLChatsCommandCellView* KLChatsCommandListWindowCtrl::cellForRow(int64_t row) const
{
    if (row < int64_t(firstCellRow_) || row >= int64_t(firstCellRow_ + cells_.size()))
        return nullptr;
    return cells_[size_t(row) - firstCellRow_].get();
}

void KLChatsCommandListWindowCtrl::scrollRowToVisible(size_t row)
{
    if (!listView_ || row + 1 >= rowTops_.size())
        return;
    listView_->scrollRectToVisible(ns::Rect{0, rowTops_[row], 1, rowTops_[row + 1] - rowTops_[row]});
    layoutVisibleRows();
}

void KLChatsCommandListWindowCtrl::markSelected(int64_t row, bool selected)
{
    if (row < 0 || size_t(row) >= resultData_.size())
        return;
    resultData_[size_t(row)]->isSelected = selected;
    if (KLChatsCommandCellView* cell = cellForRow(row))
        cell->setIsSelected(selected);
}

bool KLChatsCommandListWindowCtrl::selectRowByIndex(int64_t row, bool shouldChangeText)
{
    if (row < 0 || size_t(row) >= resultData_.size())
        return true;
    if (resultData_[size_t(row)]->isGroup)
        return false;
    auto protect = ns::protect(this);
    markSelected(selected_, false);
    selected_ = row;
    markSelected(row, true);
    scrollRowToVisible(size_t(row));
    if (KLChatsInputContainerViewCtrl* composer = delegate_) {
        auto keep = ns::protect(composer);
        composer->setIsFromHoverOrSelect(true);
        if (shouldChangeText)
            composer->selectCommand(selectedCommandString());
        composer->setIsFromHoverOrSelect(false);
    }
    KLSpeecher::speakString(resultData_[size_t(row)]->completeCommand);
    return true;
}

void KLChatsCommandListWindowCtrl::selectNextCommand()
{
    if (selected_ < 0 || size_t(selected_) + 1 >= resultData_.size())
        return;
    for (int64_t row = selected_ + 1; row < int64_t(resultData_.size()); ++row)
        if (selectRowByIndex(row, true))
            return;
}

void KLChatsCommandListWindowCtrl::selectPreviousCommand()
{
    if (selected_ <= 0)
        return;
    for (int64_t row = selected_ - 1; row >= 0; --row)
        if (selectRowByIndex(row, true))
            return;
}

std::string KLChatsCommandListWindowCtrl::selectedCommandString() const
{
    if (selected_ < 0 || size_t(selected_) >= resultData_.size())
        return {};
    return resultData_[size_t(selected_)]->completeCommand;
}

void KLChatsCommandListWindowCtrl::mouseMoveAtRow(int64_t row)
{
    if (row < 0 || size_t(row) >= resultData_.size() || row == selected_)
        return;
    selectRowByIndex(row, true);
}

void KLChatsCommandListWindowCtrl::cellClicked(int64_t row)
{
    if (row >= 0 && size_t(row) < resultData_.size() && !resultData_[size_t(row)]->isGroup && row != selected_) {
        markSelected(selected_, false);
        selected_ = row;
        markSelected(row, true);
    }
    const ns::Weak<KLChatsCommandListWindowCtrl> weak = ns::weakRef(this);
    ns::perform(this, "selectAndClose", kClickDelay, [weak] {
        if (auto self = weak.lock())
            self->selectAndClose();
    });
}

void KLChatsCommandListWindowCtrl::selectAndClose()
{
    auto protect = ns::protect(this);
    const std::string command = selectedCommandString();
    if (KLChatsInputContainerViewCtrl* composer = delegate_; composer && !command.empty())
        composer->selectCommand(command);
    close();
}

ns::Window* KLChatsCommandListWindowCtrl::window()
{
    if (!window_) {
        window_ = ns::make<ns::Window>(ns::Rect{{0, 0}, {400, 200}}, 0);
        window_->setClassName("KLChatsCommandListWindow");
        window_->setBackgroundColor(ns::Color::white());
        window_->setHasShadow(true);
        window_->setLevel(3);
        const ns::Rect content = window_->contentView()->bounds();
        scrollView_ = ns::make<ns::ScrollView>(
            ns::Rect{0, kListInset, content.size.width, std::max(0.0, content.size.height - 2 * kListInset)});
        scrollView_->setIdentifier("commandListScrollView");
        scrollView_->setHasVerticalScroller(true);
        scrollView_->setAutohidesScrollers(true);
        scrollView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable | ns::AutoresizingMask::HeightSizable);
        listView_ = ns::make<ns::View>(ns::Rect{0, 0, content.size.width, 0});
        listView_->setFlipped(true);
        listView_->setIdentifier("commandList");
        listView_->setAutoresizingMask(ns::AutoresizingMask::WidthSizable);
        scrollView_->setDocumentView(listView_);
        window_->contentView()->addSubview(scrollView_);
        ns::ClipView* clip = scrollView_->contentView();
        clip->setPostsBoundsChangedNotifications(true);
        ns::NotificationCenter::defaultCenter().addObserver(this, ns::ViewBoundsDidChangeNotification, clip,
                                                            [this](const ns::Notification&) { layoutVisibleRows(); });
    }
    return window_.get();
}

void KLChatsCommandListWindowCtrl::showWindow()
{
    ns::Window* list = window();
    // The newest rows are at the bottom.
    if (!resultData_.empty())
        scrollRowToVisible(resultData_.size() - 1);
    list->orderFront();
}

void KLChatsCommandListWindowCtrl::close()
{
    if (!isWindowVisible())
        return;
    delegate_ = nullptr;
    markSelected(selected_, false);
    if (ns::Window* parent = window_->parentWindow())
        parent->removeChildWindow(window_.get());
    window_->orderOut();
}

void KLChatsCommandListWindowCtrl::reset()
{
    close();
    sessionId_.clear();
    rowsLoaded_ = false;
    allMembers_.clear();
}

ns::Ref<KLChatsCommandData> KLChatsCommandListWindowCtrl::getCommandForCommandString(const std::string& text,
                                                                                    KLMessageSessionAdapter* session)
{
    KLMessengerAdapter* messenger = KXPTAppInterfaceAdapter::sharedMessengerAdapter();
    if (text.empty() || !session || !messenger)
        return nullptr;
    const auto rows = messenger->getAllRobotCmdBySessionID(session->getSessionID());
    std::vector<std::string> parts;
    for (size_t start = 0; start <= text.size();) {
        const size_t space = text.find(' ', start);
        const size_t end = space == std::string::npos ? text.size() : space;
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        if (space == std::string::npos)
            break;
        start = space + 1;
    }
    if (!rows || parts.empty())
        return nullptr;
    ns::Ref<KLChatsCommandData> fallback;
    for (const ns::Ref<KLChatsCommandData>& row : *rows) {
        if (!row || row->isGroup || row->cmdPrefix != parts[0])
            continue;
        if (!fallback)
            fallback = row;
        if (!row->command.empty() && parts.size() >= 2
            && ns::str::lowercase(row->command).starts_with(ns::str::lowercase(parts[1])))
            return row;
        if (row->command.empty() && parts.size() == 1)
            return row;
    }
    return fallback;
}

bool KLChatsCommandListWindowCtrl::isWindowVisible() const
{
    return window_ && window_->isVisible();
}
