/*
 * Shows the waiting-room page and arranges it for the size of the view. updateUI fetches the
 * record, the topic and the need to sign in; showWaitingRoom turns them into texts and hidden
 * flags; relayoutUI then picks one of three layouts. The layouts read those hidden flags, so
 * visibility has to be settled before they run. initWithFrame must follow construction, as it
 * makes the controls and starts watching the frame. cleanUp ends the watching and drops the
 * controls, which is why the layout code tests each for null.
 */
#include "participants/KLSilentModeFrameView.h"

#include "frame/entry/KLConfEventLog.h"
#include "frame/entry/KXAvatarImageHelper.h"
#include "frame/helpers/KXConfHelper.h"
#include "frame/loader/KLUserMeetingPreferences.h"
#include "frame/loader/KXConfMainWindow.h"
#include "frame/loader/KXConfUIMgr.h"
#include "frame/main_window/KLMainUIMgr.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLLine.h"
#include "KCommonUI/KLMultiLineTextField.h"
#include "KCommonUI/KLTextStyles.h"
#include "KCommonUI/KLTouchBarSupport.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"
#include "core/IRnxConfMgrAPI.h"
#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutManager.h"
#include "ns/NotificationCenter.h"
#include "ns/ScrollView.h"
#include "ns/Scroller.h"
#include "ns/TextContainer.h"
#include "ns/TextField.h"
#include "ns/TextFieldCell.h"
#include "ns/TextView.h"
#include "ns/Window.h"
#include "tb/ButtonTouchBarItem.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace silent_frame_view {

constexpr double kTopicMaxWidth = 400;
constexpr double kTopicHeight = 73;
constexpr double kLogoSize = 60;
constexpr double kOtherInfoWidth = 550;

namespace Mask = ns::AutoresizingMask;

// With all four margins flexible a control keeps its relative place between layouts. The bottom
// row leaves out the lower margin, so it keeps its distance from the bottom edge.
constexpr unsigned kAllMargins = Mask::MinXMargin | Mask::MaxXMargin | Mask::MinYMargin | Mask::MaxYMargin;
constexpr unsigned kBottomRowMargins = Mask::MinXMargin | Mask::MaxXMargin | Mask::MaxYMargin;

bool shown(const ns::View* view)
{
    // A null view counts as not shown, so the layouts can pass a control that does not exist.
    return view && !view->isHidden();
}

std::string localized(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// Multi-line labels of the page: wrapping words, the last visible line
// truncated, no frame, nothing to edit or select.
void setUpWrappingLabel(ns::TextField& field, ns::Ref<ns::Font> font, ns::Ref<ns::Color> color,
                        ns::TextAlignment alignment)
{
    field.setBordered(false);
    field.setBezeled(false);
    field.setEditable(false);
    field.setSelectable(false);
    field.setDrawsBackground(false);
    field.setBackgroundColor(ns::Color::clear());
    field.setFont(std::move(font));
    field.setTextColor(std::move(color));
    field.setAlignment(alignment);
    // Single-line mode has to be off, or the wrapping set below would have no effect.
    field.setUsesSingleLineMode(false);
    field.setLineBreakMode(ns::LineBreakMode::WordWrapping);
    if (ns::TextFieldCell* cell = field.textFieldCell()) {
        cell->setWraps(true);
        cell->setTruncatesLastVisibleLine(true);
    }
}

} // namespace silent_frame_view

using namespace silent_frame_view;

KLSilentModeFrameView::KLSilentModeFrameView(ns::Rect frame) : ns::View(frame) {}

KLSilentModeFrameView::~KLSilentModeFrameView()
{
    // Covers a view destroyed without cleanUp; after cleanUp the flag is false and nothing is
    // removed twice.
    if (observing_)
        ns::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Lifecycle ----------------------------------------------------------------------------------

void KLSilentModeFrameView::initWithFrame()
{
    waitRoomLayoutType_ = kLayoutDefault;
    needShowLogin_ = false;
    // The controls are made before the observer is added, so the first resize already finds them.
    initSubviews();
    setPostsFrameChangedNotifications(true);
    // The weak reference keeps the registered handler from holding the view alive.
    ns::NotificationCenter::defaultCenter().addObserver(
        this, ns::ViewFrameDidChangeNotification, this, [weak = ns::weakRef(this)](const ns::Notification&) {
            if (auto self = weak.lock())
                self->viewDidResize();
        });
    observing_ = true;
}

void KLSilentModeFrameView::initSubviews()
{
    const double width = bounds().size.width;
    const double height = bounds().size.height;

    // The controls start at the origin with provisional sizes; their places come from relayoutUI,
    // which this method does not call.
    meetingTitle_ = ns::make<ns::TextField>(ns::Rect(0, 0, std::ceil(width - 294), 39));
    setUpWrappingLabel(*meetingTitle_, ns::Font::boldSystemFont(24), klPriTextColor(), ns::TextAlignment::Center);
    meetingTitle_->setAutoresizingMask(kAllMargins);
    addSubview(meetingTitle_);

    logoView_ = ns::make<ns::ImageView>(ns::Rect(0, 0, kLogoSize, kLogoSize));
    logoView_->setImageAlignment(ns::ImageAlignment::Center);
    logoView_->setAutoresizingMask(Mask::MaxXMargin | Mask::MinYMargin);
    addSubview(logoView_);

    splitLine_ = ns::make<KLLine>(ns::Rect(0, 0, 2, kTopicHeight));
    splitLine_->setLineColor(klLineColor());
    splitLine_->setAutoresizingMask(kAllMargins);
    addSubview(splitLine_);

    meetingTopic_ = KLMultiLineTextField::create(ns::Rect(0, 0, kTopicMaxWidth, kTopicHeight));
    setUpWrappingLabel(*meetingTopic_, ns::Font::boldSystemFont(24), klPriTextColor(), ns::TextAlignment::Left);
    meetingTopic_->setAutoresizingMask(kAllMargins);
    addSubview(meetingTopic_);

    const ns::Rect descript(0, 0, std::ceil(width - width / 3), std::ceil(height * 0.25));
    descriptScrollView_ = ns::make<ns::ScrollView>(descript);
    descriptScrollView_->setBackgroundColor(klBackgroundColor());
    descriptScrollView_->setHasVerticalScroller(true);
    descriptScrollView_->setHasHorizontalScroller(false);
    if (ns::Scroller* scroller = descriptScrollView_->verticalScroller())
        scroller->setControlSize(ns::ControlSize::Mini);
    descriptScrollView_->setScrollerStyle(ns::ScrollerStyle::Overlay);
    descriptScrollView_->setAutoresizingMask(kAllMargins | Mask::WidthSizable | Mask::HeightSizable);
    descriptTextView_ = ns::make<ns::TextView>(descript);
    descriptTextView_->setFont(ns::Font::systemFont(14));
    descriptTextView_->setTextColor(klSecTextColor());
    descriptTextView_->setBackgroundColor(klBackgroundColor());
    descriptTextView_->setEditable(false);
    descriptTextView_->setSelectable(false);
    // The padding insets each line of text by 15 at both ends.
    if (ns::TextContainer* container = descriptTextView_->textContainer())
        container->setLineFragmentPadding(15);
    descriptTextView_->setAlignment(ns::TextAlignment::Justified);
    descriptTextView_->setAutoresizingMask(Mask::WidthSizable);
    descriptScrollView_->setDocumentView(descriptTextView_);
    addSubview(descriptScrollView_);

    testAudio_ = ns::make<KLButton>(ns::Rect(0, 0, 183, 15));
    // The same identifier later names the Touch Bar item that stands for this button.
    testAudio_->setIdentifier(KLAutoIdentifier());
    testAudio_->setTitle(localized(kSilentModeTestAudioKey));
    testAudio_->setFont(ns::Font::systemFont(13));
    testAudio_->setTitleMargins(16, 16, 8, 8);
    testAudio_->setColorStyle(1);
    testAudio_->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->onTestAudioButtonClicked(sender);
    });
    testAudio_->setAutoresizingMask(kBottomRowMargins);
    // Fitted after title, font and margins are set, because the width depends on them and the
    // layouts centre the button by that width.
    testAudio_->sizeToFit();
    addSubview(testAudio_);

    otherInfo_ = KLMultiLineTextField::create(ns::Rect(0, 0, width, 40));
    setUpWrappingLabel(*otherInfo_, ns::Font::systemFont(13), klSecTextColor(), ns::TextAlignment::Center);
    // verifyMyGuestRoleResult replaces this text once the user is verified.
    otherInfo_->setStringValue(localized(kSilentModeSignJoinKey));
    otherInfo_->setAutoresizingMask(kBottomRowMargins);
    addSubview(otherInfo_);

    joinButton_ = ns::make<KLButton>(ns::Rect(0, 0, 88, 32));
    joinButton_->setColorStyle(0);
    joinButton_->setTitle(localized(kSilentModeSignInTitle));
    joinButton_->setFont(ns::Font::systemFont(13));
    joinButton_->setIdentifier(KLAutoIdentifier());
    joinButton_->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
        if (auto self = weak.lock())
            self->signInToJoin(sender);
    });
    joinButton_->setAutoresizingMask(kBottomRowMargins);
    addSubview(joinButton_);

    line_ = ns::make<KLLine>(ns::Rect(2, 80, frame().size.width - 4, 1));
    line_->setLineColor(klLineColor());
    line_->setAutoresizingMask(Mask::MinXMargin | Mask::MaxXMargin | Mask::WidthSizable | Mask::MaxYMargin);
    addSubview(line_);

    // The full width of logo, divider and topic with a gap of 30 on each side of the divider: 60 +
    // 2 + 400 + 60 = 522. It is taken from the initial sizes and stays fixed when a layout narrows
    // the topic later.
    defaultLayoutTopicWidth_ = std::ceil(logoView_->frame().size.width + splitLine_->frame().size.width +
                                         meetingTopic_->frame().size.width + 60);
}

void KLSilentModeFrameView::cleanUp()
{
    // The observer goes first, so that taking the page apart cannot start a layout. A second run
    // finds the flag false and the pointers null.
    if (observing_) {
        ns::NotificationCenter::defaultCenter().removeObserver(this);
        observing_ = false;
    }
    setPostsFrameChangedNotifications(false);
    // A button may outlive this view if something else still holds it; without a handler its
    // clicks no longer lead here.
    if (testAudio_)
        testAudio_->setActionHandler(nullptr);
    if (joinButton_)
        joinButton_->setActionHandler(nullptr);
    for (ns::View* view : {static_cast<ns::View*>(meetingTitle_.get()), static_cast<ns::View*>(testAudio_.get()),
                           static_cast<ns::View*>(meetingTopic_.get()), static_cast<ns::View*>(logoView_.get()),
                           static_cast<ns::View*>(splitLine_.get()), static_cast<ns::View*>(descriptTextView_.get()),
                           static_cast<ns::View*>(descriptScrollView_.get())}) {
        if (view)
            view->removeFromSuperview();
    }
    meetingTitle_.reset();
    logoView_.reset();
    splitLine_.reset();
    meetingTopic_.reset();
    descriptScrollView_.reset();
    descriptTextView_.reset();
    testAudio_.reset();
    joinButton_.reset();
    otherInfo_.reset();
    line_.reset();
}

void KLSilentModeFrameView::viewDidResize()
{
    // A hidden page is left as it is, so a resize in that time takes effect with the next call
    // that reaches relayoutUI.
    if (!isHidden())
        relayoutUI();
}

// --- Content ----------------------------------------------------------------------------------------

void KLSilentModeFrameView::updateUI()
{
    auto protect = ns::protect(this);
    KXConfHelper* helper = KXConfHelper::sharedConfHelper();
    // Stays empty when there is no meeting core, which showWaitingRoom receives as a null record,
    // distinct from a record with empty fields.
    std::optional<RnxWaitingRoomInfo> record;
    if (IRnxConfMgrAPI* api = helper->getConfAppAPI()) {
        record.emplace();
        api->GetWaitingRoomInfo(*record);
    }
    showWaitingRoom(record ? &*record : nullptr, helper->getMeetingTopic(), helper->needRemindLoginWhenInWaitingRoom());
}

void KLSilentModeFrameView::showWaitingRoom(const RnxWaitingRoomInfo* record, const std::string& topic,
                                            bool needShowLogin)
{
    std::string title;
    std::string description;
    ns::Ref<ns::Image> image;
    // Without a record the layout type of the last call stays in force, while title, description
    // and logo count as empty.
    if (record) {
        waitRoomLayoutType_ = record->layoutType;
        title = record->title.c_str();
        description = record->description.c_str();
        // The path comes from the meeting's host: only a usable picture in
        // the client's own folder is shown, anything else leaves no logo.
        const std::string path = record->logoPath.c_str();
        if (!path.empty())
            image = KXAvatarImageHelper::getRealAvatarByPath(path, true);
    }
    // Has to follow the update of the layout type above. An unknown type does not count as the
    // default page here and keeps the record's title, though relayoutUI places it as the default
    // one.
    const bool defaultPage = waitRoomLayoutType_ == kLayoutDefault;
    if (meetingTitle_)
        meetingTitle_->setStringValue(defaultPage ? localized(kSilentModeWaitTitle) : title);
    if (logoView_) {
        logoView_->setImage(defaultPage ? nullptr : image);
        // This flag also steers the simple layouts: without a visible logo the divider disappears
        // and the topic is centred.
        logoView_->setHidden(!image || defaultPage);
    }
    if (meetingTopic_) {
        meetingTopic_->setHidden(topic.empty());
        if (!topic.empty())
            meetingTopic_->setStringValue(topic);
    }
    if (descriptScrollView_) {
        // The visibility of this box chooses between the two simple layouts in relayoutUI.
        const bool show = !description.empty() && !defaultPage;
        descriptScrollView_->setHidden(!show);
        if (show && descriptTextView_)
            descriptTextView_->setString(description);
    }
    // Kept as a field because later resizes lay the page out again without passing through here,
    // and testAudioRowY needs it.
    needShowLogin_ = needShowLogin;
    for (ns::View* view : {static_cast<ns::View*>(otherInfo_.get()), static_cast<ns::View*>(joinButton_.get()),
                           static_cast<ns::View*>(line_.get())}) {
        if (view)
            view->setHidden(!needShowLogin_);
    }
    // Comes last, as the layout depends on the texts and flags set above.
    relayoutUI();
}

void KLSilentModeFrameView::verifyMyGuestRoleResult(bool verified)
{
    // From here on the flag means that the bottom row is in use: a verified user keeps the info
    // text, now with the waiting message, and the audio button stays raised. Otherwise the button
    // drops to the lower place.
    needShowLogin_ = verified;
    // Signing in is over with either result, so the button goes in both cases.
    if (joinButton_)
        joinButton_->setHidden(true);
    if (otherInfo_) {
        otherInfo_->setHidden(!verified);
        if (verified)
            otherInfo_->setStringValue(localized(kSilentModeWaitInfoKey));
    }
    relayoutUI();
    setNeedsDisplay(true);
}

// --- Layout -----------------------------------------------------------------------------------------

void KLSilentModeFrameView::relayoutUI()
{
    // Tested against the simple type, not the default one, so that an unknown value still gets a
    // usable layout.
    if (waitRoomLayoutType_ != kLayoutSimple) {
        defaultLayout();
        return;
    }
    if (shown(descriptScrollView_.get()))
        simpleLayoutWithDescriptView();
    else
        simpleLayoutWithoutDescriptView();
}

double KLSilentModeFrameView::getMaxHeigh() const
{
    double height = 0;
    for (const ns::View* view : {static_cast<const ns::View*>(logoView_.get()),
                                 static_cast<const ns::View*>(splitLine_.get()),
                                 static_cast<const ns::View*>(meetingTopic_.get())}) {
        // Hidden controls do not count, so prepareSimpleTopRow must have set the divider's flag
        // before. A logo of 60 with a divider and topic of 73 gives 73; with nothing visible the
        // result is 0.
        if (shown(view))
            height = std::max(height, view->frame().size.height);
    }
    return height;
}

double KLSilentModeFrameView::testAudioRowY() const
{
    // With a sign-in row the button stands 30 above the line at 80, hence 110; otherwise it stands
    // 30 above the bottom edge.
    return needShowLogin_ && (otherInfo_ || joinButton_) ? 110 : 30;
}

void KLSilentModeFrameView::layoutTopRow(double yLogo, double yDivider, double yTopic)
{
    // Places the visible parts from left to right with x as the running position. The callers must
    // have run prepareSimpleTopRow, since the topic's width and the divider's visibility are taken
    // as found.
    const double width = bounds().size.width;
    const bool logo = shown(logoView_.get());
    const bool topic = shown(meetingTopic_.get());
    const double logoWidth = logoView_ ? logoView_->frame().size.width : 0;
    double textWidth = 0;
    if (topic) {
        ns::Ref<ns::AttributedString> value = meetingTopic_->attributedStringValue();
        textWidth = value ? value->size().width : 0;
    }
    double x = (width - defaultLayoutTopicWidth_) / 2;
    // A short topic makes the group narrower than the fixed 522, so the start is worked out from
    // the real width. In a view 1000 wide, with a logo of 60 and a topic box of 200, x is 340; the
    // divider then stands at 430 and the topic spans 462 to 662. A long topic starts the group at
    // 239.
    if (topic && textWidth < kTopicMaxWidth)
        x = ((width - logoWidth - 60) - meetingTopic_->frame().size.width) / 2;
    if (logo) {
        if (topic) {
            logoView_->setFrameOrigin(ns::Point(std::ceil(x), std::ceil(yLogo)));
            x += logoWidth + 30;
        } else {
            logoView_->setFrameOrigin(ns::Point(std::ceil((width - logoWidth) / 2), std::ceil(yLogo)));
        }
    }
    if (shown(splitLine_.get())) {
        splitLine_->setFrameOrigin(ns::Point(std::ceil(x), std::ceil(yDivider)));
        x += splitLine_->frame().size.width + 30;
    }
    if (!topic)
        return;
    const double topicHeight = meetingTopic_->frame().size.height;
    // Beside a logo yTopic is not used: the topic is centred on the logo's middle, 30 being half
    // of its 60. A logo at y 200 puts a topic 73 high at 194. The logo's origin must therefore be
    // set first.
    if (logo) {
        meetingTopic_->setFrameOrigin(
            ns::Point(std::ceil(x), std::ceil(logoView_->frame().origin.y + 30 - topicHeight / 2)));
        return;
    }
    // Alone, the topic gets the whole 522 of the group, and its centred alignment puts the text in
    // the middle.
    meetingTopic_->setFrame(ns::Rect(std::ceil((width - defaultLayoutTopicWidth_) / 2), std::ceil(yTopic),
                                     std::ceil(defaultLayoutTopicWidth_), std::ceil(topicHeight)));
}

void KLSilentModeFrameView::layoutBottomRow()
{
    const double width = bounds().size.width;
    // The line keeps its first place: its margins alone would let it drift
    // out of the view as the window shrinks.
    if (line_)
        line_->setFrame(ns::Rect(2, 80, std::max(0.0, width - 4), 1));
    const bool join = shown(joinButton_.get());
    if (shown(otherInfo_.get())) {
        // Moving the text left by 50 roughly centres it together with the button. In a view 1000
        // wide the text spans 175 to 725 and the button, 88 wide, ends at 813.
        const double shift = join ? 50 : 0;
        otherInfo_->setFrame(ns::Rect(std::ceil((width - kOtherInfoWidth) / 2) - shift, 18, kOtherInfoWidth, 40));
    }
    if (join && otherInfo_) {
        // The button is placed from the text's new frame, so the text has to be laid out before
        // it.
        const ns::Rect info = otherInfo_->frame();
        joinButton_->setFrameOrigin(ns::Point(std::ceil(info.origin.x + info.size.width), 24));
    }
}

namespace silent_frame_view {

// Both simple layouts: the divider shows between a logo and a topic, the
// topic sits beside the logo or centred alone, as wide as its text plus 20
// up to 400.
void prepareSimpleTopRow(ns::View* logo, ns::View* divider, KLMultiLineTextField* topic)
{
    const bool hasLogo = shown(logo);
    const bool hasTopic = shown(topic);
    // The divider's flag is derived anew on each layout, which also brings it back after
    // defaultLayout has hidden it.
    if (divider)
        divider->setHidden(!(hasLogo && hasTopic));
    if (!topic)
        return;
    topic->setAlignment(!hasLogo && hasTopic ? ns::TextAlignment::Center : ns::TextAlignment::Left);
    if (!hasTopic)
        return;
    ns::Ref<ns::AttributedString> value = topic->attributedStringValue();
    const double textWidth = value ? value->size().width : 0;
    // A text 180 wide gets a box of 200, while one of 450 gets 400 and wraps within the height of
    // 73.
    topic->setFrameSize(textWidth < kTopicMaxWidth ? ns::Size(std::ceil(textWidth + 20), kTopicHeight)
                                                   : ns::Size(kTopicMaxWidth, kTopicHeight));
}

} // namespace silent_frame_view

void KLSilentModeFrameView::simpleLayoutWithoutDescriptView()
{
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    // Runs before the rest because it settles the topic's size and the divider's visibility, which
    // the heights below, layoutTopRow and getMaxHeigh use.
    prepareSimpleTopRow(logoView_.get(), splitLine_.get(), meetingTopic_.get());
    // The strip below the line at 80 is kept for the sign-in row and left out of the centring.
    const double b = needShowLogin_ && (otherInfo_ || joinButton_) ? 80 : 0;
    // The middle of the free space, raised by 15: at a height of 600 it is 355 with the sign-in
    // row and 315 without. Logo, divider and topic are each centred on it.
    const double c = (b + height) / 2 + 15;
    const double logoHeight = logoView_ ? logoView_->frame().size.height : 0;
    const double dividerHeight = splitLine_ ? splitLine_->frame().size.height : 0;
    const double topicHeight = meetingTopic_ ? meetingTopic_->frame().size.height : 0;
    layoutTopRow(c - logoHeight / 2, c - dividerHeight / 2, c - topicHeight / 2);
    if (shown(meetingTitle_.get())) {
        meetingTitle_->setFrameSize(ns::Size(std::ceil(width - 20), std::ceil(meetingTitle_->frame().size.height)));
        // Measured from the middle of the whole view, not from c, so the title stays put when the
        // sign-in row lifts the row below by 40. A height of 600 and a row of 73 give 456.
        meetingTitle_->setFrameOrigin(ns::Point(10, std::ceil(height / 2 + 119 + getMaxHeigh() / 2)));
    }
    if (shown(testAudio_.get())) {
        const double buttonWidth = testAudio_->frame().size.width;
        // The same 110 or 30 that testAudioRowY gives.
        testAudio_->setFrameOrigin(ns::Point(std::ceil((width - buttonWidth) / 2), std::ceil(b + 30)));
    }
    layoutBottomRow();
}

void KLSilentModeFrameView::simpleLayoutWithDescriptView()
{
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    prepareSimpleTopRow(logoView_.get(), splitLine_.get(), meetingTopic_.get());
    // These are the largest sizes of the description box, two thirds of the width and a quarter of
    // the height; they stay in force if the text cannot be measured.
    double dw = std::ceil(width - width / 3);
    double dh = std::ceil(height * 0.25);
    if (descriptScrollView_ && descriptTextView_) {
        // The box shrinks to a short text: its used size plus the margins.
        descriptScrollView_->setFrame(ns::Rect(0, 0, dw, dh));
        // The text wraps at this width, so it has to be set before the measuring; otherwise the
        // used height would belong to another line length.
        descriptTextView_->setFrameSize(ns::Size(descriptScrollView_->contentSize().width,
                                                 descriptTextView_->frame().size.height));
        ns::LayoutManager* layout = descriptTextView_->layoutManager();
        ns::TextContainer* container = descriptTextView_->textContainer();
        if (layout && container) {
            // Text layout is done lazily, so it is forced here to make the used rectangle cover
            // the whole text.
            layout->ensureLayout();
            const ns::Rect used = layout->usedRectForTextContainer(container);
            // In a view of 900 by 600, a used size of 200 by 40 gives a box of 230 by 50. A longer
            // text stops at 600 by 150 and scrolls.
            dh = std::min(std::floor(used.size.height) + 10, std::floor(height * 0.25));
            dw = std::min(std::floor(used.size.width) + 30, std::floor(width - width / 3));
        }
    }
    // Adds up the height of the visible blocks with the gaps that belong to them. A title of 39, a
    // top row of 73 and a description of 50 make 107 + 131 + 50 = 288.
    double t = 0;
    if (shown(meetingTitle_.get()))
        t += meetingTitle_->frame().size.height + 68;
    if (shown(logoView_.get()) || shown(meetingTopic_.get()) || shown(splitLine_.get()))
        t += getMaxHeigh() + 58;
    const bool descript = shown(descriptScrollView_.get());
    if (descript)
        t += dh;
    const double ty = testAudioRowY();
    double top = 0;
    if (shown(testAudio_.get())) {
        const double buttonWidth = testAudio_->frame().size.width;
        testAudio_->setFrameOrigin(ns::Point(std::ceil((width - buttonWidth) / 2), ty));
        top = ns::maxY(testAudio_->frame());
    }
    // Centres the stack between the audio button's top and the view's upper edge. With the button
    // ending at 140, a height of 600 and a stack of 288, it starts at 226.
    double y0 = (top + height - t) / 2;
    if (descript) {
        descriptScrollView_->setFrame(ns::Rect(std::ceil((width - dw) / 2), std::ceil(y0), dw, dh));
        // The stack grows upwards, so from here y0 is the description's upper edge and the row and
        // title are placed above it.
        y0 += dh;
    }
    // The 5 extra points bring the middle of the 60 high logo, at 93, close to that of the 73 high
    // divider, at 94.5.
    layoutTopRow(y0 + 63, y0 + 58, y0 + 58);
    if (shown(meetingTitle_.get())) {
        meetingTitle_->setFrameSize(ns::Size(std::ceil(width - 20), std::ceil(meetingTitle_->frame().size.height)));
        // 199 is the gap of 58, the row's 73 and the gap of 68 counted into t above; a change to
        // one of them has to be made here too.
        meetingTitle_->setFrameOrigin(ns::Point(10, std::ceil(y0 + 199)));
    }
    layoutBottomRow();
}

void KLSilentModeFrameView::defaultLayout()
{
    const double width = bounds().size.width;
    const double height = bounds().size.height;
    // Hidden here and not merely skipped, because unknown layout types also come this way and may
    // have a logo set.
    if (logoView_)
        logoView_->setHidden(true);
    if (splitLine_)
        splitLine_->setHidden(true);
    // The default page has no place for a description: an unknown layout
    // type laid out as the default one would leave it in a corner.
    if (descriptScrollView_)
        descriptScrollView_->setHidden(true);
    if (meetingTopic_) {
        // The default page keeps the topic's place even without a topic.
        meetingTopic_->setHidden(false);
        meetingTopic_->setAlignment(ns::TextAlignment::Center);
        // The fitted height is what counts; the width is replaced further down by nearly the full
        // width of the view.
        meetingTopic_->sizeToFit();
        // A long topic wraps within the topic's box, its last line cut,
        // rather than pushing the title out of the view.
        const ns::Size fitted = meetingTopic_->frame().size;
        meetingTopic_->setFrameSize(ns::Size(fitted.width, std::min(fitted.height, kTopicHeight)));
    }
    const bool title = shown(meetingTitle_.get());
    const bool topic = shown(meetingTopic_.get());
    const double titleHeight = title ? meetingTitle_->frame().size.height : 0;
    const double topicHeight = topic ? meetingTopic_->frame().size.height : 0;
    // The gap of 63 belongs to the topic and is dropped along with it.
    const double t = titleHeight + (topic ? topicHeight + 63 : 0);
    const double ty = testAudioRowY();
    // The block is centred and then raised by 35. With a height of 600, a title of 39 and a topic
    // of 30, t is 132, the topic starts at 269 and the title above it at 362.
    double y = (height - t) / 2 + 35;
    if (meetingTopic_) {
        meetingTopic_->setFrame(ns::Rect(10, std::ceil(y), std::ceil(width - 20), std::ceil(topicHeight)));
        y += topicHeight + 63;
    }
    if (title)
        meetingTitle_->setFrame(ns::Rect(10, std::ceil(y), std::ceil(width - 20), std::ceil(titleHeight)));
    if (shown(testAudio_.get())) {
        const double buttonWidth = testAudio_->frame().size.width;
        testAudio_->setFrameOrigin(ns::Point(std::ceil((width - buttonWidth) / 2), std::ceil(ty)));
    }
    layoutBottomRow();
}

// --- Actions ------------------------------------------------------------------------------------------

void KLSilentModeFrameView::onTestAudioButtonClicked(ns::Object*)
{
    // The page's button and its Touch Bar twin both end here, so they open the same settings page.
    KXConfHelper::sharedConfHelper()->notifyPTOpenMediaSetting(kAudioSettingPage);
}

void KLSilentModeFrameView::signInToJoin(ns::Object*)
{
    if (IRnxConfMgrAPI* api = KXConfHelper::sharedConfHelper()->getConfAppAPI())
        api->SignInToJoinFromWaitingRoom();
    // Logged as a click, whether or not there was a meeting core to pass the request to.
    KLConfEventLog::eventLogWithType(KLConfEventLog::kClientType, KLConfEventLog::kLocation, kSignInEvent,
                                     kSignInSubEvent, ns::Value());
}

void KLSilentModeFrameView::mouseDown(ns::Event& event)
{
    // Exactly two, so the third click of a triple click does not toggle the window back.
    if (event.clickCount() != 2)
        return;
    // Switching to or from full screen may rebuild the window's content and release this view in
    // the middle of the call.
    auto protect = ns::protect(this);
    ns::Window* window = this->window();
    if (!window)
        return;
    KLMainUIMgr* main = KXConfUIMgr::sharedMainUIMgr();
    // Read before the toggle, because the stored choice is the opposite of the state the user
    // started from: leaving full screen stores false.
    const bool wasFullScreen = main && main->isFullScreen();
    // A window of another kind gets the plain toggle, and nothing is remembered for it.
    auto meeting = ns::protect(dynamic_cast<KXConfMainWindow*>(window));
    if (!meeting) {
        ns::protect(window)->toggleFullScreen();
        return;
    }
    meeting->toggleMeetingFullScreen();
    // Only the meeting window's full screen is the user's lasting choice.
    if (meeting->isControlWindow()) {
        KXConfUIMgr* registry = KXConfUIMgr::sharedUIMgr();
        if (KLUserMeetingPreferences* prefs = registry ? registry->userMeetingPreferences() : nullptr)
            prefs->setMeetingMainWindowFullscreenStatusByUser(!wasFullScreen);
    }
}

// --- Drawing and Touch Bar ---------------------------------------------------------------------------------

void KLSilentModeFrameView::drawRect(ns::Rect)
{
    klBackgroundColor()->setFill();
    // Fills the whole view rather than the part passed in, so the background has no gaps whatever
    // area is redrawn.
    ns::rectFill(bounds());
}

ns::Ref<tb::TouchBar> KLSilentModeFrameView::makeTouchBar()
{
    // The bar mirrors the audio button, so there is none before the controls are made or after
    // cleanUp.
    if (!NSTouchBarAvaliable() || !testAudio_)
        return {};
    auto bar = ns::make<tb::TouchBar>();
    bar->setDelegate(this);
    bar->setCustomizationIdentifier(className());
    // The button's identifier comes back to makeItemForIdentifier, which compares it with the
    // button again to build the item.
    bar->setDefaultItemIdentifiers({testAudio_->identifier()});
    bar->setPrincipalItemIdentifier(testAudio_->identifier());
    return bar;
}

ns::Ref<tb::TouchBarItem> KLSilentModeFrameView::makeItemForIdentifier(tb::TouchBar*, const std::string& identifier)
{
    // An identifier that is not the audio button's gets no item.
    if (!testAudio_ || identifier != testAudio_->identifier())
        return {};
    // The title is read from the page's button when the item is made, which keeps the wording of
    // both alike.
    auto item = tb::ButtonTouchBarItem::buttonTouchBarItem(identifier, testAudio_->title(), nullptr, std::string());
    item->setBezelColor(ns::Color::fromRGB255(kTouchBarBezelRed, kTouchBarBezelGreen, kTouchBarBezelBlue));
    if (ns::Button* button = item->button()) {
        // The item belongs to the Touch Bar and may outlast the page, so the handler holds the
        // view weakly and does nothing once it is gone.
        button->setActionHandler([weak = ns::weakRef(this)](ns::Object* sender) {
            if (auto self = weak.lock())
                self->onTestAudioButtonClicked(sender);
        });
    }
    return item;
}
