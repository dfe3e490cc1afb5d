/*
 * Lets the user pick one meeting among the candidates the meeting context lists. init builds the
 * window with an empty list area, and resetVanityURLs fills it, keeping vanityURLs_ and buttons_
 * index for index; that is how the selected radio button leads back to a meeting number. Join
 * closes the window and hands that number to the core, while Cancel only asks the loader for the
 * leave confirmation. cleanUp empties both lists and lets go of the views and the window.
 */
#include "alerts/KLVanityURLSelectWindowController.h"

#include "frame/helpers/KLConfHelper.h"
#include "frame/loader/KXConfUILoader.h"

#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfContext.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/Button.h"
#include "ns/Font.h"
#include "ns/Format.h"
#include "ns/TextField.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <algorithm>

namespace {

constexpr const char* kTitleWithoutName = "LN_Vanity_URL_Select_Title_Without_Name_100649";
constexpr const char* kTitleWithName = "LN_Vanity_URL_Select_Title_With_Name_100649";
constexpr const char* kSameAccount = "LN_Vanity_URL_Select_Same_Account_100649";
constexpr double kMargin = 32;
constexpr double kTitleTop = 48;
constexpr double kTitleHeight = 30;
constexpr double kButtonHeight = 32;
constexpr double kButtonWidth = 90;
constexpr double kRowHeight = 18;
constexpr double kRowSpacing = 16;

// The borderless window still takes the keyboard, for Return and Escape.
class KLVanityURLSelectWindow : public ns::Window {
public:
    using ns::Window::Window;
    bool canBecomeKeyWindow() const override { return true; }
};

// The last "/"-separated piece of a link.
std::string lastPathPiece(const std::string& link)
{
    // Without a slash the whole link comes back, and a trailing slash gives an empty piece: "a/b"
    // gives "b", "a/" gives "".
    const size_t slash = link.rfind('/');
    return slash == std::string::npos ? link : link.substr(slash + 1);
}

} // namespace

KLVanityURLSelectWindowController::~KLVanityURLSelectWindowController()
{
    if (window_)
        window_->orderOut();
}

void KLVanityURLSelectWindowController::init()
{
    if (window_)
        return;
    auto window = ns::make<KLVanityURLSelectWindow>(ns::Rect(0, 0, kWindowWidth, kWindowHeight),
                                                    ns::WindowStyleMask::Borderless);
    window->setClassName("KLVanityURLSelectWindow");
    window->setReleasedWhenClosed(false);
    window->setMovableByWindowBackground(true);
    window->setHasShadow(true);
    window->setLevel(KLUtil::getFloatingWindowLevel());
    window_ = window;
    ns::View* content = window->contentView();

    titleField_ = ns::TextField::labelWithString(KXBundleHelper::localizedString(kTitleWithoutName));
    titleField_->setFont(ns::Font::boldSystemFont(24));
    // The y axis runs upwards, so distances from the top are subtracted from the height: 365 - 48
    // - 30 puts the title's lower edge at 287.
    titleField_->setFrame(ns::Rect(kMargin, kWindowHeight - kTitleTop - kTitleHeight, 300, kTitleHeight));
    content->addSubview(titleField_);

    // The buttons belong to the window this controller owns, so a strong capture would make a
    // cycle and neither would be freed. Locking also keeps the controller alive during the click.
    auto weak = ns::Weak<KLVanityURLSelectWindowController>(
        std::static_pointer_cast<KLVanityURLSelectWindowController>(self()));
    auto join = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("Join"), [weak](ns::Object*) {
        if (auto controller = weak.lock())
            controller->onJoinButtonClicked();
    });
    join->setKeyEquivalent("\r");
    join->setFrame(ns::Rect(kWindowWidth - kMargin - kButtonWidth, kMargin, kButtonWidth, kButtonHeight));
    content->addSubview(join);
    auto cancel = ns::Button::buttonWithTitle(KXBundleHelper::localizedString("Cancel"), [weak](ns::Object*) {
        if (auto controller = weak.lock())
            controller->onCancelButtonClicked();
    });
    cancel->setKeyEquivalent("\x1b");
    // Laid out leftwards from Join: Join starts at 400 - 32 - 90 = 278, Cancel at 278 - 16 - 90 =
    // 172.
    cancel->setFrame(ns::Rect(join->frame().origin.x - 16 - kButtonWidth, kMargin, kButtonWidth, kButtonHeight));
    content->addSubview(cancel);

    // The list takes the space between the buttons and the title: from 32 + 32 + 20 = 84 up to 287
    // - 20 = 267, a height of 183.
    const double listBottom = kMargin + kButtonHeight + 20;
    const double listTop = titleField_->frame().origin.y - 20;
    listView_ = ns::make<ns::View>(ns::Rect(kMargin, listBottom, kWindowWidth - 2 * kMargin, listTop - listBottom));
    listView_->setIdentifier("vanityURLMatrix");
    content->addSubview(listView_);
}

std::vector<KLVanityURLInfoItem> KLVanityURLSelectWindowController::getVanityURLs()
{
    std::vector<KLVanityURLInfoItem> items;
    IRnxConfContext* context = KLConfHelper::getConfContext();
    if (!context)
        return items;
    for (const RnxVanityURLInfo& info : context->GetVanityURLList()) {
        KLVanityURLInfoItem item{info.vanityURL.c_str(), info.meetingNO.c_str(), info.sameAccount != 0};
        // The link becomes the row's label and the number is what Join sends, so an entry lacking
        // either is no use as a choice.
        if (!item.vanityURL.empty() && !item.meetingNO.empty())
            items.push_back(std::move(item));
    }
    return items;
}

void KLVanityURLSelectWindowController::resetVanityURLs()
{
    // Fetched before anything is cleared, so an empty answer leaves the old rows and the user's
    // selection in place.
    std::vector<KLVanityURLInfoItem> items = getVanityURLs();
    if (items.empty() || !listView_)
        return;
    vanityURLs_ = std::move(items);
    // The list view holds the rows as well, so clearing the vector alone would leave the old ones
    // on screen.
    for (const auto& button : buttons_)
        button->removeFromSuperview();
    buttons_.clear();
    const double width = listView_->frame().size.width;
    // Rows run from the top down. In a list 183 high the first sits at 165 and each next one 18 +
    // 16 = 34 lower: 131, then 97.
    double y = listView_->frame().size.height - kRowHeight;
    double widest = 0;
    for (size_t i = 0; i < vanityURLs_.size(); ++i) {
        const KLVanityURLInfoItem& item = vanityURLs_[i];
        std::string title = item.vanityURL;
        if (item.sameAccount)
            title += ns::str::formatv(" (%@)", KXBundleHelper::localizedString(kSameAccount));
        // Every row joins one radio group through the same action.
        auto row = ns::Button::radioButtonWithTitle(title, [](ns::Object*) {});
        row->setTag(int64_t(i));
        row->setFont(ns::Font::systemFont(13));
        // Fitted to its title only to measure it for the title field's width below; setFrame then
        // gives the row the full width of the list.
        row->sizeToFit();
        widest = std::max(widest, row->frame().size.width);
        row->setFrame(ns::Rect(0, y, width, kRowHeight));
        // The first row starts selected, so Join works without a click on the list.
        row->setState(i == 0 ? 1 : 0);
        listView_->addSubview(row);
        buttons_.push_back(row);
        y -= kRowHeight + kRowSpacing;
        const std::string name = lastPathPiece(item.vanityURL);
        // Rows whose links end in the same piece set the title once. When the pieces differ, the
        // last change stays: "a" then "b" leaves "b".
        if (!name.empty() && name != lastTitleName_) {
            titleField_->setStringValue(ns::str::formatv(KXBundleHelper::localizedString(kTitleWithName), name));
            lastTitleName_ = name;
        }
    }
    ns::Rect frame = titleField_->frame();
    // The title field grows with the widest row but not below the minimum: a widest row of 300
    // gives 336, one of 350 gives 350.
    frame.size.width = std::max(widest, kMinTitleWidth);
    titleField_->setFrame(frame);
}

int KLVanityURLSelectWindowController::selectedRow() const
{
    for (size_t i = 0; i < buttons_.size(); ++i) {
        if (buttons_[i]->state() == 1)
            return int(i);
    }
    return -1;
}

std::string KLVanityURLSelectWindowController::title() const
{
    return titleField_ ? titleField_->stringValue() : std::string();
}

void KLVanityURLSelectWindowController::onJoinButtonClicked()
{
    IRnxConfMgrAPI* api = KLConfHelper::getConfApi();
    const int row = selectedRow();
    // With no core interface or no selected row, nothing is sent and the window stays open.
    if (!api || vanityURLs_.empty() || row < 0 || size_t(row) >= vanityURLs_.size())
        return;
    // vanityURLs_ is still read after the window closes, so this object must survive even if
    // closing drops the last other reference to it.
    auto protect = ns::protect(this);
    if (window_)
        window_->close();
    api->SelectVanityURLMeeting(Rnx::CStringT<char>(vanityURLs_[size_t(row)].meetingNO));
}

void KLVanityURLSelectWindowController::onCancelButtonClicked()
{
    // The window stays until the loader cleans up after the meeting.
    if (auto loader = ns::protect(KXConfUILoader::sharedInstance()))
        loader->showLeaveConfConfirmWindow();
}

void KLVanityURLSelectWindowController::cleanUp()
{
    buttons_.clear();
    vanityURLs_.clear();
    listView_.reset();
    titleField_.reset();
    // Moved out first, so window_ is already empty should closing call back into the controller.
    if (auto window = std::move(window_))
        window->close();
}
