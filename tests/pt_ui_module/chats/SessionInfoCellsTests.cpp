// The cells of the session information panel, driven as the panel drives
// them: a cell is given a row model and asked for updateUI, heights come
// from calculateCellHeight, and the notification settings and section
// headers are used inside a real panel of a session view. What is checked is
// what a user sees (texts, colours, pictures by name, tool tips, focus) and
// what reached the core or the app's notifications.
#include "pt_ui_module/chats/SessionInfoFixture.h"

#include "chats/KLCustomEmojiMgr.h"
#include "chats/menu/KLSessionMenuImpl.h"
#include "chats/session_info/KLChatsSessionInfoRows.h"
#include "chats/session_info/cells/KLChatsCollectionImageViewItem.h"
#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoFileCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoGroupCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoImagesCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoMemberCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoNotificationCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoOptionCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoSeparatorCellView.h"
#include "chats/session_info/cells/KLChatsGroupInfoUtilInfoCellView.h"
#include "chats/session_info/cells/KLChatsImagesCollectionView.h"
#include "contacts/KLUserAvatarView.h"
#include "main_window/widgets/KLMatrix.h"
#include "main_window/widgets/KLNOutlineView.h"
#include "main_window/widgets/KLStickCheckButton.h"
#include "search/KLChatFileItem.h"
#include "settings/KLNotificationSettingHelper.h"

#include "KCommonUI/KLStackView.h"
#include "KCommonUI/KLCustomCursorTextField.h"
#include "KCommonUI/KLExtensions.h"
#include "KCommonUI/KXBundleHelper.h"

#include "render/Picture.h"
#include "render/WindowPicture.h"

#include "ca/Layer.h"
#include "ns/Application.h"
#include "ns/Button.h"
#include "ns/Cell.h"
#include "ns/Control.h"
#include "ns/Color.h"
#include "ns/Event.h"
#include "ns/Font.h"
#include "ns/Image.h"
#include "ns/ImageView.h"
#include "ns/LayoutConstraint.h"
#include "ns/IndexSet.h"
#include "ns/NotificationCenter.h"
#include "ns/Perform.h"
#include "ns/ProgressIndicator.h"
#include "ns/TextField.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace ptuitest {
namespace {

// Expected texts go through the bundle lookup by key, so a check follows whatever the bundle
// answers for that key. Where a test uses an English literal instead, a separate check in the same
// test pins that key to the literal, as for "Failed to load files" and "%ld Members".
std::string loc(const char* key)
{
    return KXBundleHelper::localizedString(key);
}

// A null view and a view without a picture both give "(none)", so a failed comparison prints a
// readable word and a missing image doesn't crash the test.
std::string imageName(const ns::ImageView* view)
{
    return view && view->image() ? view->image()->name() : std::string("(none)");
}

// The colour's sRGB components as 0xRRGGBB.
uint32_t hexOf(const ns::Ref<ns::Color>& color)
{
    // A missing or unconvertible colour gives 0xFFFFFFFF, which no 24-bit result can equal, so
    // comparing it with a real colour fails. The marker only works in direct comparisons: near
    // masks each channel to eight bits and would read it as white.
    if (!color)
        return 0xFFFFFFFF;
    // The components are read after conversion because the expected values in the tests are sRGB;
    // the same colour held in another space can have different components.
    ns::Ref<ns::Color> rgb = color->usingColorSpace(ns::ColorSpace::SRGB);
    if (!rgb)
        return 0xFFFFFFFF;
    // Clamping keeps a component outside 0 to 1 from spilling into the neighbouring byte once the
    // channels are packed. Rounding goes to the nearest step: 0.5 gives 127.5 and so 128, which is
    // 0x80.
    auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return byte(rgb->redComponent()) << 16 | byte(rgb->greenComponent()) << 8 | byte(rgb->blueComponent());
}

// Compares channel by channel, so each channel may be off by up to the slack. With a slack of 4,
// 0xF2F2F7 accepts red from 238 to 246 and therefore rejects white at 255. The wide default suits
// only colours that lie far apart; tests of pale greys pass a smaller value.
bool near(const render::Picture::Pixel& p, uint32_t hex, int slack = 24)
{
    // The expected channel is turned into a signed int before the subtraction; in unsigned
    // arithmetic a pixel darker than expected would wrap to a huge difference.
    return std::abs(p.red - int((hex >> 16) & 0xFF)) <= slack && std::abs(p.green - int((hex >> 8) & 0xFF)) <= slack &&
           std::abs(p.blue - int(hex & 0xFF)) <= slack;
}

ns::Ref<KLChatsSessionInfoFilesInfo> fileRow(const std::string& webId, const std::string& name, size_t shares = 1)
{
    auto file = ns::make<KLChatFileItem>();
    file->webID = webId;
    file->fileName = name;
    file->fileType = 1;
    for (size_t i = 0; i < shares; ++i) {
        auto share = ns::make<KLChatFileShareAction>();
        share->webFileID = webId;
        share->sharee = i == 0 ? SessionInfoTest::kGroupChat : "other" + std::to_string(i) + "@conference.x";
        file->shareActions.push_back(share);
    }
    auto info = ns::make<KLChatFileItemInfo>();
    info->fileItem = file;
    // The row is seen from the session that the first share names, so the file counts as shared in
    // the chat that shows it.
    info->currentSession = SessionInfoTest::kGroupChat;
    auto row = ns::make<KLChatsSessionInfoFilesInfo>();
    row->fileInfo = info;
    return row;
}

// Common ground for the cell tests: a window to host cells in, ways to read its pixels, and ways
// to fake the current event, the pointer and the keyboard. The window itself belongs to the base
// fixture and is shared by the helpers, so pixel checks need host or a shown panel first.
class SessionInfoCellsTest : public SessionInfoTest {
protected:
    void TearDown() override
    {
        // Keyboard access and the current event belong to the whole application, not to the
        // fixture. They are put back before the base tears down, otherwise the next test would
        // start with a leftover key press or with controls accepting focus.
        ns::Control::setFullKeyboardAccessEnabled(false);
        ns::Application::shared().setCurrentEvent(nullptr);
        SessionInfoTest::TearDown();
    }

    // A borderless window showing the views stacked top down, each at the
    // window's width and its own height, laid out and displayed.
    void host(const std::vector<std::pair<ns::Ref<ns::View>, double>>& views, double width = 280)
    {
        // The heights are summed first because the window must be exactly as tall as the stack;
        // the frames below are computed down from that total.
        double total = 0;
        for (const auto& entry : views)
            total += entry.second;
        // The window is created on the first call and reused later, which is why its size is set
        // again below for both cases.
        if (!window_) {
            window_ = ns::make<ns::Window>(ns::Rect(0, 0, width, total), ns::WindowStyleMask::Borderless);
            // The panel's outline is white behind its rows.
            window_->setBackgroundColor(ns::Color::white());
            window_->makeKeyAndOrderFront();
        }
        window_->setFrame(ns::Rect(0, 0, width, total), false);
        double top = 0;
        for (const auto& [view, height] : views) {
            // Window y grows upwards while the stack runs downwards, so each origin is counted
            // from the top. Two views of 30 points give a total of 60: the first lands at 60 - 0 -
            // 30 = 30 and the second at 60 - 30 - 30 = 0.
            view->setFrame(ns::Rect(0, total - top - height, width, height));
            window_->contentView()->addSubview(view);
            top += height;
        }
        // Frames of inner views and drawn pixels are only meaningful after this layout and the
        // short run that follows, so tests that change a cell afterwards repeat one or both before
        // measuring.
        window_->layoutIfNeeded();
        run(0.05);
    }
    // The picture's pixel at a point of a view (y counted from the view's top).
    render::Picture::Pixel pixelIn(const render::Picture& picture, ns::View* view, double x, double yFromTop)
    {
        // Converting to a null view gives window coordinates, so the result holds however deeply
        // the view is nested.
        const ns::Rect r = view->convertRectToView(view->bounds(), nullptr);
        const double height = window_->contentView()->frame().size.height;
        // Flips the window's upward y into the picture's downward y. For the first of two 30-point
        // views, origin 30 and yFromTop 15 give 60 - (30 + 30 - 15) = 15; for the second, origin 0
        // gives 45. Points are used directly as pixels, so the picture must be taken at scale 1.
        return picture.pixelAt(int(r.origin.x + x), int(height - (r.origin.y + r.size.height - yFromTop)));
    }
    // A one-point line of the panel's line colour (0xEBEEF4) through y: drawn
    // on a point boundary it shades the two pixel rows beside it.
    bool lineAt(const render::Picture& picture, ns::View* view, double x, double y)
    {
        // The line is split over the rows on both sides of y, so each is a blend with white. Half
        // of 0xEB (235) and half of 255 is 245, or 0xF5, and the average may stray by 6 from that.
        // A line falling wholly on one row fails, because the other row stays white.
        const render::Picture::Pixel above = pixelIn(picture, view, x, y - 1);
        const render::Picture::Pixel below = pixelIn(picture, view, x, y);
        const int mixedRed = (above.red + below.red) / 2;
        // Blue must not fall below red in either row, since the line colour is slightly blue; a
        // neutral or warm line of the same lightness is told apart only as far as its blue drops
        // under its red.
        return !near(above, 0xFFFFFF, 2) && !near(below, 0xFFFFFF, 2) && std::abs(mixedRed - 0xF5) <= 6 &&
               above.blue >= above.red && below.blue >= below.red;
    }
    // Makes the next display and selection look as though a key was pressed.
    void duringKeyPress(uint16_t keyCode = 125)
    {
        // Nothing is dispatched here; the event only becomes the current one. It stays current
        // until another replaces it or TearDown clears it, so a test that goes on to check pointer
        // behaviour must call duringPointerMove first.
        ns::Application::shared().setCurrentEvent(
            ns::Event::keyEvent(ns::EventType::KeyDown, keyCode, "", window_.get()));
    }
    void duringPointerMove()
    {
        // Replaces any key event still current, so that a following selection change is not taken
        // as coming from the keyboard.
        ns::Application::shared().setCurrentEvent(
            ns::Event::mouseEvent(ns::EventType::MouseMoved, ns::Point{1, 1}, window_.get()));
    }
    void pointerTo(ns::View* view, ns::Point local)
    {
        // Only the reported pointer position changes and no event is posted. The caller has to
        // invoke the cell's mouse handler itself, as the hover tests do with mouseMoved and
        // onMouseEntered.
        ns::Application::shared().setMouseLocation(view->convertPointToScreen(local));
    }
    void click(ns::View* view, ns::Point local)
    {
        // The time that passes first keeps successive clicks on the same view apart, so a test can
        // click a header twice and have two single clicks.
        run(1.0);
        // The screen point is worked out after the wait, so it reflects where the view is by then.
        // Moving the pointer there as well keeps the reported location and the events' location in
        // agreement.
        const ns::Point point = view->convertPointToScreen(local);
        ns::Application::shared().setMouseLocation(point);
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, point);
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, point);
    }
    void press(uint16_t code)
    {
        // Holds a reference while the key-down is handled, since a handler may drop other
        // references to the window before the key-up has been sent.
        auto protect = ns::protect(window_.get());
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, code, "", window_.get()));
        window_->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, code, "", window_.get()));
    }

    // A point on a panel row, near its leading edge (the row is wider than
    // the panel's visible width).
    static ns::Point onRow(ns::View* cell) { return {40, cell->bounds().size.height / 2}; }
    // Opens a section through its header's click, as the user does.
    static void openSection(KLChatsSessionInfoViewCtrl* panel, uint64_t type)
    {
        // The assertion below leaves only this helper when the node is missing, and the calling
        // test carries on. Callers that need the node therefore look it up and check it again.
        ns::TreeNode* node = panel->getNodeByType(type);
        ASSERT_TRUE(node);
        // A header click toggles its section, so clicking one that is already open would close it.
        if (!panel->outlineView()->isItemExpanded(node))
            panel->clickGroupCellWithInfo(infoOf(node));
        run(0.5);
    }
    // The cast gives null when the row shows a different kind of cell, so callers assert on the
    // result before using it.
    template <typename CellView>
    static CellView* cellOfRow(KLChatsSessionInfoViewCtrl* panel, long row)
    {
        return dynamic_cast<CellView*>(panel->outlineView()->viewAtColumn(0, row, true));
    }

    // A notification centre listener that keeps what it heard.
    struct Heard {
        std::vector<ns::Dict> userInfos;
        ns::Ref<ns::Object> token;
    };
    static std::unique_ptr<Heard> listen(const std::string& name)
    {
        // The record lives on the heap because the observer keeps its raw address: ownership moves
        // to the caller on return, while the address stays the same. The caller should hold the
        // result for as long as the notification may be posted.
        auto heard = std::make_unique<Heard>();
        Heard* raw = heard.get();
        // The null object places no limit on the sender, so a post by any part of the app under
        // this name is kept, in the order it arrives.
        heard->token = ns::NotificationCenter::defaultCenter().addObserverForName(
            name, nullptr, [raw](const ns::Notification& note) { raw->userInfos.push_back(note.userInfo()); });
        return heard;
    }

};

// --- Heights -------------------------------------------------------------------------------------

TEST_F(SessionInfoCellsTest, RowHeightsFollowTheRowKind)
{
    // Sets the row type as well as the utility kind, because the height depends first on the type
    // and only then on the kind.
    auto util = [](uint64_t utilType) {
        auto row = ns::make<KLChatsSessionInfoUtilInfo>();
        row->type = kSessionInfoRowUtil;
        row->utilType = utilType;
        return row;
    };
    auto typed = [](uint64_t type) { return ns::make<KLChatsSessionInfoBaseInfo>(type); };
    auto notifications = [](bool channel) {
        auto row = ns::make<KLChatsSessionInfoNotificationsInfo>();
        row->isChannel = channel;
        return row;
    };
    // Rows made here carry a height of their own, which competes with the height of their type.
    auto stored = [](uint64_t type, float height) {
        auto row = ns::make<KLChatsSessionInfoOptionsInfo>();
        row->type = type;
        row->setHeight(height);
        return row;
    };
    // The check title is measured at the cell width less 35 points, here 245, with a height limit
    // too large to matter. It is rounded up to whole points because the expected row height uses a
    // whole number of points for the check.
    const double checkHeight =
        std::ceil(KLStickCheckButton::getCellSizeWithTitle(loc("LN_Show_Unread_Badge_NewIM"), 280 - 35, 1e6).height);
    // Without a real measurement the channel case would shrink to a bare 184 and no longer show
    // that the check's height is added.
    ASSERT_GT(checkHeight, 0);
    struct Case {
        const char* name;
        ns::Ref<KLChatsSessionInfoBaseInfo> row;
        double height;
    };
    // Rows that carry only a type get the height of their kind. The stored cases test both sides
    // of a strict limit: 75 is kept, while exactly 10 is passed over and the option falls back to
    // 30. For images, a stored 450 replaces the 160 used until the size is known.
    const Case cases[] = {
        {"no images", util(kSessionInfoUtilNoImages), 52},
        {"failed to load", util(kSessionInfoUtilLoadError), 52},
        {"view more", util(kSessionInfoUtilViewMore), 52},
        {"separator", typed(kSessionInfoRowSeparator), 20},
        {"notifications of a group chat", notifications(false), 106},
        {"notifications of a channel", notifications(true), 184 + checkHeight},
        {"file", typed(kSessionInfoRowFile), 60},
        {"starred message", typed(kSessionInfoRowMessage), 60},
        {"images before its size is known", typed(kSessionInfoRowImages), 160},
        {"profile header", typed(kSessionInfoSectionProfile), 40},
        {"members header", typed(kSessionInfoSectionMembers), 40},
        {"options header", typed(kSessionInfoSectionOptions), 40},
        {"retention notice", typed(kSessionInfoRowTimedChat), 40},
        {"loading", typed(kSessionInfoRowLoading), 30},
        {"option", typed(kSessionInfoRowOption), 30},
        {"member", typed(kSessionInfoRowMember), 30},
        {"profile detail answers its own", ns::make<KLChatsSessionInfoProfileInfo>(), 112},
        {"a stored height above 10 is kept", stored(kSessionInfoRowOption, 75), 75},
        {"a stored height of 10 or less is not", stored(kSessionInfoRowOption, 10), 30},
        {"a stored images height is kept", stored(kSessionInfoRowImages, 450), 450},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(KLChatsGroupInfoBaseCellView::calculateCellHeight(c.row.get(), 280), c.height) << c.name;
    // A null row is accepted and measures as a plain 30-point row.
    EXPECT_DOUBLE_EQ(KLChatsGroupInfoBaseCellView::calculateCellHeight(nullptr, 280), 30);
}

// The height of a row without content has a floor. At 280 points wide the text fits and the row is
// 52; at 110 it wraps, and the row takes exactly the measured text height once that passes 52.
TEST_F(SessionInfoCellsTest, ALongNoContentTextInANarrowPanelMakesItsRowTaller)
{
    auto row = ns::make<KLChatsSessionInfoUtilInfo>();
    row->type = kSessionInfoRowUtil;
    row->utilType = kSessionInfoUtilNoStarred;
    const double narrow = KLChatsGroupInfoBaseCellView::calculateCellHeight(row.get(), 110);
    EXPECT_GT(narrow, 52) << "the text wraps over several lines";
    EXPECT_DOUBLE_EQ(narrow, KLChatsGroupInfoUtilInfoCellView::calculateTextHeightWithInfo(row.get(), 110));
    EXPECT_DOUBLE_EQ(KLChatsGroupInfoBaseCellView::calculateCellHeight(row.get(), 280), 52);
    // Kinds without a text of their own measure as one line.
    row->utilType = kSessionInfoUtilViewMore;
    // At 110 points wide, 400 letters would take many lines if they were measured. An answer of 16
    // therefore shows that the title of this kind plays no part in the text height.
    row->title = std::string(400, 'x');
    EXPECT_DOUBLE_EQ(KLChatsGroupInfoUtilInfoCellView::calculateTextHeightWithInfo(row.get(), 110), 16);
}

// --- Utility rows -----------------------------------------------------------------------------

TEST_F(SessionInfoCellsTest, UtilityRowsShowTheSpinnerOnlyWhileLoadingAndTheirTextOtherwise)
{
    // A single cell goes through all the cases, as it would when a list reuses it, so each case
    // also shows that nothing wrong remains from the one before.
    auto cell = ns::make<KLChatsGroupInfoUtilInfoCellView>();
    host({{cell, 52}});
    struct Case {
        uint64_t utilType;
        const char* title;
        bool spinner;
        std::string text;
    };
    // The order matters. The loading case hides the text field without changing its string, so it
    // expects the no-images text from the case before it. The unknown kind 9 likewise expects the
    // empty string left by the untitled view-more row, and not its own title.
    const Case cases[] = {
        {kSessionInfoUtilNoImages, "", false, loc("LN_No_Image_Content_NewIM")},
        {kSessionInfoUtilLoading, "", true, loc("LN_No_Image_Content_NewIM")},
        {kSessionInfoUtilNoFiles, "", false, loc("LN_No_File_Content_NewIM")},
        {kSessionInfoUtilNoStarred, "", false, loc("LN_No_StarMessage_Content_NewIM")},
        {kSessionInfoUtilLoadError, "", false, "Failed to load files"},
        {kSessionInfoUtilViewMore, "View All Files", false, "View All Files"},
        {kSessionInfoUtilViewMore, "", false, ""},
        {9, "ignored", false, ""},  // an unknown kind leaves the text as it was
    };
    for (const Case& c : cases) {
        auto row = ns::make<KLChatsSessionInfoUtilInfo>();
        row->type = c.utilType == kSessionInfoUtilLoading ? kSessionInfoRowLoading : kSessionInfoRowUtil;
        row->utilType = c.utilType;
        row->title = c.title;
        // The cell takes its row from the object value, and updateUI reads it from there, so the
        // value is set first.
        cell->setObjectValue(ns::Value(row));
        cell->updateUI();
        SCOPED_TRACE(c.utilType);
        EXPECT_EQ(cell->animation()->isHidden(), !c.spinner);
        EXPECT_EQ(cell->animation()->isAnimating(), c.spinner) << "it spins while shown in a window";
        EXPECT_EQ(cell->theTextField()->isHidden(), c.spinner);
        EXPECT_EQ(cell->theTextField()->stringValue(), c.text);
        // The height constraint must agree with the static measurement at the cell's real width of
        // 280, since row heights are computed from that measurement without a cell.
        EXPECT_DOUBLE_EQ(cell->textFieldHeight()->constant(),
                         KLChatsGroupInfoUtilInfoCellView::calculateTextHeightWithInfo(row.get(), 280));
    }
    // The key resolves to itself, which is why the table above can use the plain literal for this
    // kind.
    EXPECT_EQ(loc("Failed to load files"), "Failed to load files");

    // Leaving the window stops the spinner; coming back starts it again.
    auto loading = ns::make<KLChatsSessionInfoUtilInfo>();
    // Neither the type nor the kind is set on this row; the assertion below requires a row with
    // its default values to spin.
    cell->setObjectValue(ns::Value(loading));
    cell->updateUI();
    ASSERT_TRUE(cell->animation()->isAnimating());
    // Removal makes the superview give up its reference, so another one is held to keep the cell
    // and its spinner usable for the checks that follow.
    auto keep = ns::protect(cell.get());
    cell->removeFromSuperview();
    EXPECT_FALSE(cell->animation()->isAnimating());
    // No updateUI is called here: entering a window must be enough to restart the spinner.
    window_->contentView()->addSubview(cell);
    EXPECT_TRUE(cell->animation()->isAnimating());
}

// The same selection call is made twice and only the current event differs. With a mouse event the
// button keeps its grey fill and dark text; with a key event it turns blue with white text.
TEST_F(SessionInfoCellsTest, AViewMoreRowTurnsBlueForTheKeyboardOnly)
{
    auto cell = ns::make<KLChatsGroupInfoUtilInfoCellView>();
    auto row = ns::make<KLChatsSessionInfoUtilInfo>();
    row->type = kSessionInfoRowUtil;
    row->utilType = kSessionInfoUtilViewMore;
    row->title = "View All Images";
    cell->setObjectValue(ns::Value(row));
    host({{cell, 52}});
    cell->updateUI();

    // The event has to be in place before the selection changes, because that is when the cell
    // decides which look to use.
    duringPointerMove();
    cell->updateUIWhenSelectionChange(true);
    run(0.05);
    render::Picture hovered = render::WindowPicture::of(*window_, 1);
    EXPECT_TRUE(row->isSelected);
    // Points 20 and 8 lie on either side of the button's edge. The slack of 4 is small enough to
    // separate 0xF2F2F7 from white, whose red channel is 13 steps away.
    EXPECT_TRUE(near(pixelIn(hovered, cell.get(), 20, 14), 0xF2F2F7, 4)) << "inside the button's inset";
    EXPECT_TRUE(near(pixelIn(hovered, cell.get(), 8, 14), 0xFFFFFF, 4)) << "outside it";
    EXPECT_EQ(hexOf(cell->theTextField()->textColor()), 0x232333u);

    duringKeyPress();
    cell->updateUIWhenSelectionChange(true);
    run(0.05);
    render::Picture keyed = render::WindowPicture::of(*window_, 1);
    EXPECT_TRUE(near(pixelIn(keyed, cell.get(), 20, 14), hexOf(kl_color::klBlue()), 8));
    EXPECT_EQ(hexOf(cell->theTextField()->textColor()), 0xFFFFFFu);

    // The key event is still current here, so this also shows that losing the selection restores
    // the dark text whatever the event is.
    cell->updateUIWhenSelectionChange(false);
    EXPECT_FALSE(row->isSelected);
    EXPECT_EQ(hexOf(cell->theTextField()->textColor()), 0x232333u);
}

// --- Section headers ------------------------------------------------------------------------

TEST_F(SessionInfoCellsTest, HeadersShowTitleIconArrowAndColourByTypeAndState)
{
    // One header cell is refilled for every case, so a white icon or arrow from a selected row
    // must be replaced when the next row is not selected.
    auto cell = ns::make<KLChatsGroupInfoGroupCellView>();
    host({{cell, 40}});
    struct Case {
        uint64_t type;
        int64_t members;
        bool channel, expanded, selected;
        std::string title;
        const char* icon;
        const char* arrow;
        uint32_t colour;
    };
    // Selection outranks expansion for the icon and the colour: the images case is both and
    // expects white. Otherwise an open section is dark with a highlighted icon and a closed one is
    // grey. The arrow keeps its direction when it turns white. Member counts take three forms: 5
    // fills the plural pattern, 1 has its own text, and 0 gives "0 member".
    const Case cases[] = {
        {51, 5, false, false, false, "5 Members", "NewUI_Chats_Info_Members", "NewUI_chats_collapsed", 0x6D788F},
        {51, 2, false, true, false, "2 Members", "NewUI_Chats_Info_Members_highlight", "NewUI_chats_expanded",
         0x39394D},
        {51, 1, false, false, false, loc("1 member"), "NewUI_Chats_Info_Members", "NewUI_chats_collapsed", 0x6D788F},
        {51, 0, false, false, true, "0 member", "NewUI_Chats_Info_Members_white", "NewUI_chats_white_collapsed",
         0xFFFFFF},
        {50, 0, false, false, false, loc("LN_Profile_Info_NewIM"), "NewUI_Profile_Info", "NewUI_chats_collapsed",
         0x6D788F},
        {52, 0, false, true, true, loc("Images"), "NewUI_Chats_Info_Images_white", "NewUI_chats_white_expanded",
         0xFFFFFF},
        {53, 0, false, true, false, loc("Files"), "NewUI_Chats_Info_Sharedfiles_highlight", "NewUI_chats_expanded",
         0x39394D},
        {54, 0, false, true, false, loc("Starred Messages"), "NewUI_Chats_Info_Messages_Highlight",
         "NewUI_chats_expanded", 0x39394D},
        {55, 0, true, false, false, loc("LN_Notifications_Label_19895"), "NewUI_Chats_Info_Notifications",
         "NewUI_chats_collapsed", 0x6D788F},
        {55, 0, false, false, false, loc("LN_Push_Notification_Lowercase_NewIM"), "NewUI_Chats_Info_Notifications",
         "NewUI_chats_collapsed", 0x6D788F},
        {56, 0, false, false, false, loc("More Options"), "NewUI_Chats_Info_Setting", "NewUI_chats_collapsed",
         0x6D788F},
    };
    for (const Case& c : cases) {
        auto row = ns::make<KLChatsSessionInfoGroupInfo>();
        row->type = c.type;
        row->membersCount = c.members;
        row->isChannel = c.channel;
        row->isExpanded = c.expanded;
        row->isSelected = c.selected;
        cell->setObjectValue(ns::Value(row));
        cell->updateUI();
        SCOPED_TRACE(std::to_string(c.type) + " " + c.title);
        EXPECT_EQ(cell->theTextField()->stringValue(), c.title);
        EXPECT_EQ(imageName(cell->theImageView()), c.icon);
        EXPECT_EQ(imageName(cell->expandView()), c.arrow);
        EXPECT_EQ(hexOf(cell->theTextField()->textColor()), c.colour);
    }
    // The members title's count is filled into the localised pattern.
    EXPECT_EQ(loc("%ld Members"), "%ld Members");

    // Selection comes through the row: the icon and colour follow.
    auto row = ns::make<KLChatsSessionInfoGroupInfo>();
    row->type = kSessionInfoSectionFiles;
    cell->setObjectValue(ns::Value(row));
    cell->updateUI();
    // The cell writes the selection into the row and redraws from it, so no second updateUI is
    // needed before the icon is checked.
    cell->updateUIWhenSelectionChange(true);
    EXPECT_TRUE(row->isSelected);
    EXPECT_EQ(imageName(cell->theImageView()), "NewUI_Chats_Info_Sharedfiles_white");
    // The label joins the title, the kind of control and the open state with commas and no spaces.
    EXPECT_EQ(cell->accessibilityLabel(),
              loc("Files") + "," + loc("LN_expandable_list_NewIM") + "," + loc("LN_collapsed_NewIM"));
    // The pictures are left out of accessibility because the label already says what they show.
    EXPECT_FALSE(cell->theImageView()->isAccessibilityElement());
    EXPECT_FALSE(cell->expandView()->isAccessibilityElement());
    // The row changes without an updateUI, so the next check passes only if the label is worked
    // out from the row at the moment it is asked for.
    row->isExpanded = true;
    EXPECT_EQ(cell->accessibilityLabel(),
              loc("Files") + "," + loc("LN_expandable_list_NewIM") + "," + loc("LN_expanded_NewIM"));
}

TEST_F(SessionInfoCellsTest, AHeaderClickOpensAndClosesItsSectionInThePanel)
{
    KLChatsSessionInfoViewCtrl* panel = showPanel(kGroupChat, 900);
    ASSERT_TRUE(panel);
    ns::TreeNode* node = panel->getNodeByType(kSessionInfoSectionNotifications);
    ASSERT_TRUE(node);
    // The outline row is looked up from the node, since its index depends on which sections above
    // it are open.
    const long row = panel->outlineView()->rowForItem(node);
    auto* header = cellOfRow<KLChatsGroupInfoGroupCellView>(panel, row);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->delegate(), panel);

    click(header, onRow(header));
    run(0.5);
    EXPECT_TRUE(panel->outlineView()->isItemExpanded(node));
    EXPECT_TRUE(infoOf(node)->isExpanded);
    // Searching for the word accepts both the normal and the white arrow, so the check does not
    // depend on whether the click also selected the header. "collapsed" does not contain it.
    EXPECT_EQ(imageName(header->expandView()).find("expanded") != std::string::npos, true);

    click(header, onRow(header));
    run(0.5);
    EXPECT_FALSE(panel->outlineView()->isItemExpanded(node));

    // Without a delegate the click goes nowhere.
    header->setDelegate(nullptr);
    // The section is closed at this point, so a click that still reached the panel would open it
    // and fail the last check.
    click(header, onRow(header));
    run(0.5);
    EXPECT_FALSE(panel->outlineView()->isItemExpanded(node));
}

// --- Options ------------------------------------------------------------------------------------

TEST_F(SessionInfoCellsTest, OptionsAreBlueOrRedAndOnlyTheKeyboardShowsTheirSelection)
{
    auto leave = ns::make<KLChatsSessionInfoOptionsInfo>();
    leave->title = "Leave Chat";
    leave->setIsHighlight(true);
    auto edit = ns::make<KLChatsSessionInfoOptionsInfo>();
    edit->title = "Edit Chat";
    // This row gets the 16-point leading, while the row above, with its default action type, gets
    // 42.
    edit->actionType = 6;
    auto red = ns::make<KLChatsGroupInfoOptionCellView>();
    auto blue = ns::make<KLChatsGroupInfoOptionCellView>();
    red->setObjectValue(ns::Value(leave));
    blue->setObjectValue(ns::Value(edit));
    // Both cells share a window with the red one on top, so its pixel checks are not affected by
    // the blue one below.
    host({{red, 30}, {blue, 30}});
    red->updateUI();
    blue->updateUI();
    window_->layoutIfNeeded();

    EXPECT_EQ(red->theTextField()->stringValue(), "Leave Chat");
    EXPECT_EQ(hexOf(red->theTextField()->textColor()), hexOf(kl_color::klRed()));
    EXPECT_EQ(hexOf(blue->theTextField()->textColor()), hexOf(kl_color::klBlue()));
    EXPECT_DOUBLE_EQ(red->nameLeading()->constant(), 42);
    EXPECT_DOUBLE_EQ(blue->nameLeading()->constant(), 16) << "an option placed under the root";
    // The constant alone would not prove the constraint is active; the frame after layout shows
    // that the text really starts there.
    EXPECT_DOUBLE_EQ(red->theTextField()->frame().origin.x, 42);
    EXPECT_EQ(red->theTextField()->font()->pointSize(), 12);
    EXPECT_EQ(red->accessibilityLabel(), "Leave Chat," + loc("button"));
    // With no children exposed, a screen reader meets the row as one button and does not read the
    // text field separately.
    EXPECT_TRUE(red->accessibilityChildren().empty());
    // A reused cell takes the other row's leading.
    red->setObjectValue(ns::Value(edit));
    red->updateUI();
    EXPECT_DOUBLE_EQ(red->nameLeading()->constant(), 16);
    // The highlighted row goes back in, because the selection and colour checks below are about
    // the red option.
    red->setObjectValue(ns::Value(leave));
    red->updateUI();

    duringPointerMove();
    red->updateUIWhenSelectionChange(true);
    run(0.05);
    render::Picture hovered = render::WindowPicture::of(*window_, 1);
    EXPECT_TRUE(leave->isSelected);
    // x = 14 lies past the 12-point inset but well before the text at 42, so only a background
    // could colour this pixel.
    EXPECT_TRUE(near(pixelIn(hovered, red.get(), 14, 15), 0xFFFFFF, 4)) << "no background under the pointer";

    duringKeyPress();
    red->updateUIWhenSelectionChange(true);
    run(0.05);
    render::Picture keyed = render::WindowPicture::of(*window_, 1);
    EXPECT_TRUE(near(pixelIn(keyed, red.get(), 14, 15), hexOf(kl_color::klBlue()), 8));
    EXPECT_TRUE(near(pixelIn(keyed, red.get(), 6, 15), 0xFFFFFF, 4)) << "outside the 12-point inset";
    EXPECT_EQ(hexOf(red->theTextField()->textColor()), 0xFFFFFFu);

    // With the key event still current, deselecting must bring back the option's own red and not
    // the general dark text colour.
    red->updateUIWhenSelectionChange(false);
    run(0.05);
    EXPECT_EQ(hexOf(red->theTextField()->textColor()), hexOf(kl_color::klRed()));
}

// --- Notification settings -----------------------------------------------------------------

class SessionInfoNotificationCellTest : public SessionInfoCellsTest {
protected:
    // A group's panel with its notifications open; the cell of its row.
    KLChatsGroupInfoNotificationCellView* openNotificationCell(const std::string& group = kChannel)
    {
        // Any step that fails gives null, and the tests assert on the result. The channel is the
        // default group because the badge check is hidden outside a channel.
        panel_ = showPanel(group, 900);
        if (!panel_)
            return nullptr;
        openSection(panel_, kSessionInfoSectionNotifications);
        ns::TreeNode* node = panel_->getNodeByType(kSessionInfoSectionNotifications);
        // Checked again here because an assertion failing inside openSection ends only that
        // helper.
        if (!node || node->childNodes().empty())
            return nullptr;
        // The settings are the first child of their section. The row index is kept for the arrow
        // key test, which must select this row and then see the selection leave it.
        row_ = panel_->outlineView()->rowForItem(node->childNodes().front());
        return cellOfRow<KLChatsGroupInfoNotificationCellView>(panel_, row_);
    }

    // On a radio row's circle.
    static ns::Point radioPoint(KLMatrix* matrix, size_t row)
    {
        // The circle sits at the start of the cell, so the point is 8 points in and halfway down;
        // a point taken from the matrix as a whole could hit the wrong row.
        const ns::Rect frame = matrix->cellFrameAtRow(row, 0);
        return {frame.origin.x + 8, frame.origin.y + frame.size.height / 2};
    }

    // Borrowed from the base fixture's showPanel and set only by openNotificationCell, so it is
    // null in a test that has not called that.
    KLChatsSessionInfoViewCtrl* panel_ = nullptr;
    long row_ = -1;
};

TEST_F(SessionInfoNotificationCellTest, RadioRowsStoreTheTypeAndTellTheApp)
{
    KLChatsGroupInfoNotificationCellView* cell = openNotificationCell();
    ASSERT_TRUE(cell);
    KLMatrix* matrix = cell->radioButton();
    ASSERT_EQ(matrix->numberOfRows(), 3u);
    EXPECT_EQ(matrix->cellAtRow(0, 0)->title(), loc("LN_GROUP_NOTIFY_SETTING_ALL_19895"));
    // The space inside this key belongs to it: the lookup goes by the exact string, and the tool
    // tip test uses the same spelling.
    EXPECT_EQ(matrix->cellAtRow(1, 0)->title(), loc("LN_GROUP_NOTIFY_SETTING_MENTION_ 19895"));
    EXPECT_EQ(matrix->cellAtRow(2, 0)->title(), loc("LN_GROUP_NOTIFY_SETTING_NOTHING_19895"));
    auto* row = dynamic_cast<KLChatsSessionInfoNotificationsInfo*>(cell->info());
    ASSERT_TRUE(row);
    // Before any click the matrix must already show the row's type, which ties row index and type
    // together for the rest of the test.
    EXPECT_EQ(matrix->selectedRow(), static_cast<int64_t>(row->notificationType));

    auto heard = listen(kIM_NotificationTypeChange);
    // Calls recorded while the panel was opening are dropped, so those found below come from the
    // clicks.
    core().recorder().clear();
    // Counting down makes each later click land on a radio row that is not the selected one, so
    // every click is a real change.
    for (int64_t type : {2, 1, 0}) {
        click(matrix, radioPoint(matrix, static_cast<size_t>(type)));
        SCOPED_TRACE(type);
        EXPECT_EQ(matrix->selectedRow(), type);
        EXPECT_EQ(row->notificationType, static_cast<uint64_t>(type));
        ASSERT_FALSE(heard->userInfos.empty());
        // The app hears the session id mapped to the radio index itself, counted from 0.
        EXPECT_EQ(heard->userInfos.back(), (ns::Dict{{kChannel, ns::Value(type)}}));
        auto stores = core().recorder().callsTo("NotificationSettingMgr", 0, 12);
        ASSERT_FALSE(stores.empty());
        // The core counts the types from 1, so radio row 2 is stored as 3 and row 0 as 1. The
        // argument is a list of pairs of session and value, here with a single pair.
        EXPECT_EQ(stores.back().arguments.front(),
                  ns::Value(ns::Array{ns::Value(ns::Array{ns::Value(std::string(kChannel)), ns::Value(type + 1)})}));
    }
    // Three clicks must post three times; the checks inside the loop look only at the latest entry
    // and would miss a double post.
    EXPECT_EQ(heard->userInfos.size(), 3u);

    // A row without a session id ignores the radio rows.
    row->sessionID.clear();
    core().recorder().clear();
    // Row 0 is selected by now, so clicking row 2 is a genuine change and only the missing session
    // id can stop it.
    click(matrix, radioPoint(matrix, 2));
    EXPECT_EQ(heard->userInfos.size(), 3u);
    EXPECT_TRUE(core().recorder().callsTo("NotificationSettingMgr", 0, 12).empty());
}

TEST_F(SessionInfoNotificationCellTest, TheBadgeCheckStoresTheSettingAndPostsItsNotification)
{
    KLChatsGroupInfoNotificationCellView* cell = openNotificationCell();
    ASSERT_TRUE(cell);
    KLStickCheckButton* check = cell->unreadMsgBadgeCheck();
    EXPECT_EQ(check->title(), loc("LN_Show_Unread_Badge_NewIM"));
    EXPECT_EQ(check->targetSubstring(), "     ");
    EXPECT_EQ(KLStickCheckButton::textOfView(check->stuckView()), "1");
    EXPECT_EQ(check->state(), ns::ControlStateValue::On) << "the core shows the badge by default";

    auto heard = listen(kKXSettingOnlyShowUnreadForPrivateAndMentions);
    core().recorder().clear();
    // Aims at the box at the start of the button, halfway down, in the same way as the radio
    // circles.
    click(check, {8, check->bounds().size.height / 2});
    EXPECT_EQ(check->state(), ns::ControlStateValue::Off);
    ASSERT_EQ(heard->userInfos.size(), 1u);
    // Unlike the type change, this notification carries neither session nor value, so a listener
    // has to read the setting again.
    EXPECT_TRUE(heard->userInfos[0].empty());
    auto stores = core().recorder().callsTo("NotificationSettingMgr", 0, 26);
    ASSERT_EQ(stores.size(), 1u);
    EXPECT_EQ(stores[0].arguments, (ns::Array{ns::Value(std::string(kChannel)), ns::Value(false)}));
    // Reads the setting back through the helper, which shows that the stored value is what later
    // readers see and not merely that a call was made.
    EXPECT_FALSE(KLNotificationSettingHelper::sharedHelper()->sessionShowUnreadBadge(kChannel));

    // The next fill reads the stored setting.
    cell->updateUI();
    EXPECT_EQ(check->state(), ns::ControlStateValue::Off);
}

TEST_F(SessionInfoNotificationCellTest, ArrowKeysMoveBetweenTheControlsAndOnToTheOutline)
{
    // On macOS, buttons generally take the keyboard focus only with full keyboard access on. It is
    // enabled before the panel opens, and TearDown switches it off again.
    ns::Control::setFullKeyboardAccessEnabled(true);
    KLChatsGroupInfoNotificationCellView* cell = openNotificationCell();
    ASSERT_TRUE(cell);
    KLMatrix* matrix = cell->radioButton();
    KLStickCheckButton* check = cell->unreadMsgBadgeCheck();

    window_->makeFirstResponder(check);
    press(KLChatsGroupInfoNotificationCellView::kKeyDownArrow);
    EXPECT_EQ(window_->firstResponder(), matrix) << "Down on the check moves to the radio rows";

    // Only the first radio row has nothing above it, so Up leaves the matrix from here; on a lower
    // row it would move within the rows.
    matrix->selectCellAtRow(0, 0);
    press(KLChatsGroupInfoNotificationCellView::kKeyUpArrow);
    EXPECT_EQ(window_->firstResponder(), check) << "Up on the first radio row moves to the check";

    // Other keys go their usual way.
    window_->makeFirstResponder(check);
    ns::Ref<ns::Event> left = ns::Event::keyEvent(ns::EventType::KeyDown, 123, "", window_.get());
    // False means the cell has not used the key, and the event continues on its normal path.
    EXPECT_FALSE(cell->processView(check, *left));
    ns::Ref<ns::Event> down = ns::Event::keyEvent(ns::EventType::KeyDown, 125, "", window_.get());
    // From the middle row there is still a row below, so the cell must leave Down to the matrix.
    matrix->selectCellAtRow(1, 0);
    EXPECT_FALSE(cell->processView(matrix, *down)) << "Down inside the rows stays with the matrix";

    // Down on the last row hands the key to the outline, which moves on.
    panel_->outlineView()->selectRowIndexes(ns::IndexSet(static_cast<size_t>(row_)), false);
    // Focus is set after the outline row is selected, because selecting the row can itself move
    // the focus into the cell, as the next test shows.
    window_->makeFirstResponder(matrix);
    matrix->selectCellAtRow(2, 0);
    press(KLChatsGroupInfoNotificationCellView::kKeyDownArrow);
    // Only leaving the row is required; where the selection lands depends on what the panel shows
    // below it.
    EXPECT_NE(panel_->outlineView()->selectedRow(), row_);
}

TEST_F(SessionInfoNotificationCellTest, SelectingTheRowByKeyFocusesAControl)
{
    ns::Control::setFullKeyboardAccessEnabled(true);
    KLChatsGroupInfoNotificationCellView* cell = openNotificationCell();
    ASSERT_TRUE(cell);
    // The cell takes the focus only from the outline, so each step gives it back to the outline
    // first.
    window_->makeFirstResponder(panel_->outlineView());
    // The direction comes from the current event alone, and no key is sent. Up means entering from
    // below, so the lower control, the radio rows, is reached first; Down enters from above and
    // reaches the check.
    duringKeyPress(KLChatsGroupInfoNotificationCellView::kKeyUpArrow);
    cell->updateUIWhenSelectionChange(true);
    EXPECT_EQ(window_->firstResponder(), cell->radioButton()) << "coming up from below";

    window_->makeFirstResponder(panel_->outlineView());
    duringKeyPress(KLChatsGroupInfoNotificationCellView::kKeyDownArrow);
    cell->updateUIWhenSelectionChange(true);
    EXPECT_EQ(window_->firstResponder(), cell->unreadMsgBadgeCheck()) << "coming down from above";

    // Not by key, or with the focus elsewhere: nothing moves.
    window_->makeFirstResponder(panel_->outlineView());
    duringPointerMove();
    cell->updateUIWhenSelectionChange(true);
    EXPECT_EQ(window_->firstResponder(), panel_->outlineView());
}

// A bare cell in a window is enough here, since widths are set directly and nothing needs the
// panel.
TEST_F(SessionInfoCellsTest, NotificationRadioRowsGetToolTipsOnlyWhenTooNarrow)
{
    auto cell = ns::make<KLChatsGroupInfoNotificationCellView>();
    auto row = ns::make<KLChatsSessionInfoNotificationsInfo>();
    row->sessionID = kGroupChat;
    row->notificationType = 1;
    cell->setObjectValue(ns::Value(row));
    host({{cell, 106}});
    cell->updateUI();
    KLMatrix* matrix = cell->radioButton();
    EXPECT_EQ(matrix->selectedRow(), 1);

    // Changing the frame must refresh the tool tips by itself, as updateUI is not called again. At
    // 120 points the title no longer fits and becomes the tip; at 600 all three tips must be
    // cleared, not just left unchanged.
    cell->setFrame(ns::Rect(0, 0, 120, 106));
    const std::string longTitle = loc("LN_GROUP_NOTIFY_SETTING_MENTION_ 19895");
    EXPECT_EQ(matrix->toolTipForCell(matrix->cellAtRow(1, 0)), longTitle);
    cell->setFrame(ns::Rect(0, 0, 600, 106));
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(matrix->toolTipForCell(matrix->cellAtRow(i, 0)), "") << i;

    // The check button's height follows the width on every constraint pass.
    cell->setFrame(ns::Rect(0, 0, 120, 200));
    // The constraint pass is called directly, so the result is tied to it and not to a later
    // layout. The width of 120 less 35 leaves the 85 points used for measuring.
    cell->updateConstraints();
    EXPECT_DOUBLE_EQ(cell->unreadHeightLayout()->constant(),
                     KLStickCheckButton::getCellSizeWithTitle(loc("LN_Show_Unread_Badge_NewIM"), 85, 1e6).height);
    EXPECT_GT(cell->unreadHeightLayout()->constant(), 16) << "the title wraps in a narrow cell";

    // Outside a channel the row holds the push choices only.
    EXPECT_TRUE(cell->unreadMsgBadgeCheck()->isHidden());
    // The same row object becomes a channel's, and the check appears only once updateUI has read
    // the flag again.
    row->isChannel = true;
    cell->updateUI();
    EXPECT_FALSE(cell->unreadMsgBadgeCheck()->isHidden());

    // A row of another kind is not read.
    auto other = ns::make<KLChatsSessionInfoOptionsInfo>();
    // The cell must test the row's class before reading it; with an options row it leaves the
    // controls as they were, so radio row 1 stays selected.
    cell->setObjectValue(ns::Value(other));
    cell->updateUI();
    EXPECT_EQ(matrix->selectedRow(), 1);
}

// --- Separator ---------------------------------------------------------------------------------

TEST_F(SessionInfoCellsTest, TheSeparatorIsALineHiddenFromScreenReaders)
{
    auto cell = ns::make<KLChatsGroupInfoSeparatorCellView>();
    cell->setObjectValue(ns::Value(ns::make<KLChatsSessionInfoBaseInfo>(kSessionInfoRowSeparator)));
    host({{cell, 20}});
    render::Picture picture = render::WindowPicture::of(*window_, 1);
    // The line is expected at the middle of the 20-point cell and is sampled halfway across its
    // width of 280.
    EXPECT_TRUE(lineAt(picture, cell.get(), 140, 10));
    EXPECT_TRUE(near(pixelIn(picture, cell.get(), 8, 10), 0xFFFFFF, 2)) << "16 points in from the edge";
    EXPECT_TRUE(near(pixelIn(picture, cell.get(), 140, 3), 0xFFFFFF, 2));
    // The cell still answers with a label when asked, but screen readers pass over it.
    EXPECT_FALSE(cell->isAccessibilityElement());
    EXPECT_EQ(cell->accessibilityLabel(), loc("Dividing line"));
}

// --- Members -----------------------------------------------------------------------------------

class SessionInfoMemberCellTest : public SessionInfoCellsTest {
protected:
    // A member cell set up as the panel makes it, showing the buddy.
    ns::Ref<KLChatsGroupInfoMemberCellView> memberCell(const std::string& jid, const std::string& channel)
    {
        // Sets the switches, colours and insets before the row is given, so that the first
        // updateUI already uses them. The caller still has to host the cell and call updateUI.
        auto cell = ns::make<KLChatsGroupInfoMemberCellView>();
        cell->setNeedShowSign(false);
        cell->setNeedShowToolButtons(true);
        cell->setSelectedBackgroundColor(kl_color::klBlue());
        cell->setHoverSelectedBackgroundColor(kl_color::klBlue());
        cell->setSelectedRadius(8);
        cell->setSelectedEdgeInset(ns::EdgeInsets{0, 12, 0, 12});
        cell->needShowAvatarHighlight = true;
        // Each handler records the buddy's id in its own list, so a test can tell which button
        // acted and for whom; a null buddy shows up as "?" and does not crash.
        cell->chatToBuddy = [this](KLBuddyAdapter* buddy) { chats.push_back(buddy ? buddy->m_jID : "?"); };
        cell->callToBuddy = [this](KLBuddyAdapter* buddy) { calls.push_back(buddy ? buddy->m_jID : "?"); };
        cell->meetToBuddy = [this](KLBuddyAdapter* buddy) { meets.push_back(buddy ? buddy->m_jID : "?"); };
        cell->moreButtonAction = [this](KLChatContactsCellView* from, ns::Button* button) {
            moreFrom = from;
            moreButton = button;
        };
        // Decides whether the admin tag can appear: the tag is looked up against this channel, and
        // an empty id gives none.
        cell->setChannelId(channel);
        ns::Ref<KLBuddyAdapter> buddy = KLUserModule::shareInstance()->getBuddyByJId(jid);
        // An expectation is used because a fatal assertion cannot appear in a function that
        // returns a value; a missing buddy is reported and the cell is still returned.
        EXPECT_TRUE(buddy) << jid;
        row = ns::make<KLChatsSessionInfoMembersInfo>(buddy);
        cell->setObjectValue(ns::Value(row));
        return cell;
    }

    // Refers to the row of the cell made last, as each call to memberCell replaces it.
    ns::Ref<KLChatsSessionInfoMembersInfo> row;
    std::vector<std::string> chats, calls, meets;
    KLChatContactsCellView* moreFrom = nullptr;
    ns::Button* moreButton = nullptr;
};

TEST_F(SessionInfoMemberCellTest, AMemberRowShowsTheBuddyWithThePanelsMetrics)
{
    // The buddy and the channel are described before the cell is made, so their data is in place
    // when the row is filled. The status text matters: with it set, a hidden signature is due to
    // the cell's setting and not to an empty status.
    line({"buddy", kPeer, "presence=1", "status-text=On a trip"});
    line({"group", kChannel, "admins=ann@x"});
    auto cell = memberCell(kPeer, kChannel);
    host({{cell, 30}});
    cell->updateUI();
    window_->layoutIfNeeded();

    EXPECT_EQ(cell->nameTextField()->stringValue(), "Ann Lee");
    EXPECT_EQ(cell->nameTextField()->font()->pointSize(), 12);
    EXPECT_TRUE(cell->signTextField()->isHidden()) << "the panel shows no signature";
    KLUserAvatarView* avatar = cell->avatarImageView();
    EXPECT_EQ(avatar->frame().size, ns::Size(28, 28));
    EXPECT_DOUBLE_EQ(avatar->frame().origin.x, 16);
    EXPECT_EQ(avatar->radius(), 7);
    EXPECT_EQ(avatar->inset(), ns::Size(4, 4));
    EXPECT_EQ(avatar->jid(), kPeer);
    EXPECT_EQ(avatar->type(), 0u);
    EXPECT_EQ(avatar->presenceType(), cell->getBuddy()->presenceType);
    EXPECT_EQ(cell->getBuddy(), row->buddy.get());

    // A channel admin is tagged; elsewhere not.
    EXPECT_FALSE(cell->adminTextField()->isHidden());
    EXPECT_EQ(cell->adminTextField()->stringValue(), loc("(Admin)"));
    EXPECT_EQ(cell->adminTextField()->font()->pointSize(), 12);
    // The buddy stays the same and only the channel changes, so the tag must depend on the group's
    // admin list and not on the person.
    cell->setChannelId(kGroupChat);
    cell->updateUI();
    EXPECT_TRUE(cell->adminTextField()->isHidden());
    cell->setChannelId("");
    cell->updateUI();
    EXPECT_TRUE(cell->adminTextField()->isHidden());
}

TEST_F(SessionInfoMemberCellTest, HoverIsTheSelectionAndShowsTheToolButtons)
{
    auto cell = memberCell(kPeer, kGroupChat);
    host({{cell, 30}});
    cell->updateUI();
    EXPECT_FALSE(cell->isHoverSelected());
    EXPECT_TRUE(cell->buttonsContainarView()->isHidden()) << "tool buttons only under the pointer";

    // No pointer event is sent: the selection change alone has to bring up the hover state and the
    // buttons.
    cell->updateUIWhenSelectionChange(true);
    window_->layoutIfNeeded();
    EXPECT_TRUE(row->isSelected);
    EXPECT_TRUE(cell->isHoverSelected());
    EXPECT_FALSE(cell->buttonsContainarView()->isHidden());
    EXPECT_FALSE(cell->chatButton()->isHidden());
    EXPECT_FALSE(cell->moreButton()->isHidden());
    EXPECT_EQ(cell->chatButton()->toolTip(), loc("Chat"));
    EXPECT_EQ(cell->moreButton()->toolTip(), loc("More"));
    const ns::Rect buttons = cell->buttonsContainarView()->frame();
    // The container must end at 260 in the 280-point cell, whatever its own width, so adding or
    // hiding buttons moves only its leading edge.
    EXPECT_DOUBLE_EQ(buttons.origin.x + buttons.size.width, 280 - 20) << "20 points from the trailing edge";
    EXPECT_DOUBLE_EQ(buttons.size.height, 24);
    EXPECT_TRUE(cell->avatarImageView()->isHighlighted());

    // The blue hover fill, inset 12 points.
    run(0.05);
    render::Picture picture = render::WindowPicture::of(*window_, 1);
    // x = 14 falls between the 12-point inset and the avatar at 16, so the pixel can only come
    // from the fill.
    EXPECT_TRUE(near(pixelIn(picture, cell.get(), 14, 15), hexOf(kl_color::klBlue()), 8));
    EXPECT_TRUE(near(pixelIn(picture, cell.get(), 6, 15), 0xFFFFFF, 4));
    EXPECT_EQ(hexOf(cell->nameTextField()->textColor()), 0xFFFFFFu) << "white on the blue hover";
    EXPECT_EQ(imageName(nullptr), "(none)");
    EXPECT_EQ(cell->chatButton()->image()->name(), "NewUI_contacts_chat_selected");

    // The tool buttons reach their handlers.
    click(cell->chatButton(), ns::center(cell->chatButton()->bounds()));
    click(cell->moreButton(), ns::center(cell->moreButton()->bounds()));
    EXPECT_EQ(chats, std::vector<std::string>{kPeer});
    EXPECT_EQ(moreFrom, cell.get());
    EXPECT_EQ(moreButton, cell->moreButton());
    // These two are driven through their handlers directly, with no click, as only the chat and
    // more buttons are checked to be showing.
    cell->meetButtonClick(cell->meetButton());
    cell->callButtonClick(cell->callButton());
    EXPECT_EQ(meets, std::vector<std::string>{kPeer});
    // The call handler was installed and the button used, so an empty list proves that the cell
    // does not go through it.
    EXPECT_TRUE(calls.empty()) << "the call button dials by itself";

    cell->updateUIWhenSelectionChange(false);
    EXPECT_FALSE(row->isSelected);
    EXPECT_TRUE(cell->buttonsContainarView()->isHidden());
    EXPECT_EQ(hexOf(cell->nameTextField()->textColor()), 0x232333u);
}

TEST_F(SessionInfoMemberCellTest, ThePointerOverTheAvatarOnlyReachesTheAvatar)
{
    auto cell = memberCell(kPeer, kGroupChat);
    host({{cell, 30}});
    cell->updateUI();
    window_->layoutIfNeeded();
    KLUserAvatarView* avatar = cell->avatarImageView();

    // The entered handler reads the pointer's position, so it has to be placed before each call.
    pointerTo(cell.get(), {200, 15});
    cell->onMouseEntered();
    EXPECT_EQ(ns::pendingPerformCount(avatar), 0u) << "away from the avatar";

    pointerTo(avatar, ns::center(avatar->bounds()));
    cell->onMouseEntered();
    // The profile is only scheduled at this point; the count shows the delayed call waiting
    // without the test having to wait for it.
    EXPECT_EQ(ns::pendingPerformCount(avatar), 1u) << "the profile shows after a rest";
    // The waiting call is withdrawn so that it does not fire after the test has let go of the
    // cell.
    ns::cancelPerforms(avatar);
}

// --- Files -------------------------------------------------------------------------------------

TEST_F(SessionInfoCellsTest, AFileRowHasThePanelsMetricsAndRemovesFromThisSessionOnly)
{
    auto cell = ns::make<KLChatsGroupInfoFileCellView>();
    host({{cell, 60}});
    struct Metric {
        const char* name;
        double value, expected;
    };
    const Metric metrics[] = {
        {"leading", cell->contentLeadingConstant(), 16},  {"trailing", cell->contentTrialingConstant(), 16},
        {"top", cell->contentTopConstant(), 4},           {"icon centre", cell->fileImageCenterYConstant(), -6},
        {"icon", cell->fileImageSize(), 32},              {"icon to name", cell->name2ImageSpace(), 12},
        {"tool buttons", cell->toolButtonSize(), 24},     {"width in a wide row", cell->cellWidth(), 280},
    };
    for (const Metric& m : metrics)
        EXPECT_DOUBLE_EQ(m.value, m.expected) << m.name;
    // This cell is never put in a window. At 90 points wide it answers 272 in place of its real
    // width, so text measured early is not squeezed into a provisional frame.
    auto narrow = ns::make<KLChatsGroupInfoFileCellView>();
    narrow->setFrame(ns::Rect(0, 0, 90, 60));
    EXPECT_DOUBLE_EQ(narrow->cellWidth(), 272) << "not laid out yet";

    // Two counters separate removing the row from the list and deleting the file itself, since the
    // panel may do only the first.
    int removed = 0, deleted = 0;
    cell->deleteFromUI = [&](const std::string&) { ++removed; };
    cell->deleteFile = [&](const std::string&) { ++deleted; };
    auto row = fileRow("w1", "plan.pdf");
    // File cells take their data from itemInfo and not from the object value, and
    // updateUIFromFileItem has to run again after each change of it.
    cell->itemInfo = row->fileInfo;
    cell->updateUIFromFileItem();
    cell->updateUI();
    EXPECT_EQ(cell->fileName->stringValue(), "plan.pdf");
    EXPECT_TRUE(cell->fileName->font()->isBold());
    EXPECT_EQ(cell->fileName->font()->pointSize(), 12);
    EXPECT_EQ(cell->cancelButton->font()->pointSize(), 11);
    EXPECT_DOUBLE_EQ(cell->moreButton->layer()->cornerRadius(), 7);
    EXPECT_TRUE(cell->openButton->isHidden()) << "no open button in the panel";
    EXPECT_FALSE(cell->isShareIndicatorShown()) << "a single share has no indicator";
    EXPECT_EQ(cell->menuTitles(), std::vector<std::string>{loc("Delete")});
    cell->deleteConfirmed();
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(deleted, 0) << "never deleted everywhere from the panel";

    auto shared = fileRow("w2", "deck.key", 2);
    cell->itemInfo = shared->fileInfo;
    cell->updateUIFromFileItem();
    EXPECT_TRUE(cell->isShareIndicatorShown());

    // "Add to Emoji" asks for a sticker of the file in the row's session.
    core().recorder().clear();
    cell->addEmoji(nullptr);
    const auto made = core().recorder().callsTo("IPrivateStickerMgr", 0, 5);
    ASSERT_EQ(made.size(), 1u);
    // The cell was refilled with the second file, so the id must be w2; w1 would mean the action
    // kept the earlier item.
    EXPECT_EQ(made[0].arguments[0].toString(), "w2");
}

TEST_F(SessionInfoCellsTest, AFileRowDrawsTheSelectionItsListGives)
{
    auto cell = ns::make<KLChatsGroupInfoFileCellView>();
    // The radius, insets and colours are set from outside, as a list would do it, and the checks
    // below use these values and not the cell's own.
    cell->selectedRadius = 8;
    cell->selectedEdgeInset = ns::EdgeInsets{0, 8, 0, 8};
    cell->selectedBackgroundColor = ns::Color::fromHex(0xF7F7FA);
    cell->hoverSelectedBackgroundColor = ns::Color::fromHex(0xF7F7FA);
    cell->itemInfo = fileRow("w1", "plan.pdf")->fileInfo;
    host({{cell, 60}});
    cell->updateUIFromFileItem();
    cell->updateUIWhenSelectionChange(true);
    run(0.05);
    render::Picture plain = render::WindowPicture::of(*window_, 1);
    // Between the thumbnail and the name, where the row draws nothing of its own.
    EXPECT_TRUE(near(pixelIn(plain, cell.get(), 54, 10), 0xFFFFFF, 2)) << "selection changes draw nothing by themselves";

    // Only this call makes the row draw its selection; the selection change above must leave the
    // picture untouched.
    cell->setSelected(true);
    run(0.05);
    render::Picture selected = render::WindowPicture::of(*window_, 1);
    // The thumbnail ends at 16 + 32 = 48 and the name starts 12 points later at 60, so x = 54 is
    // in the middle of the gap. The slack of 2 is needed because 0xF7F7FA is only 8 steps from
    // white in red.
    EXPECT_TRUE(near(pixelIn(selected, cell.get(), 54, 10), 0xF7F7FA, 2));
    EXPECT_TRUE(near(pixelIn(selected, cell.get(), 4, 10), 0xFFFFFF, 2)) << "outside the 8-point inset";
}

// --- Images ------------------------------------------------------------------------------------

TEST_F(SessionInfoCellsTest, TheImagesGridIsMadeOnceInTwoColumnsOfThumbnails)
{
    auto cell = ns::make<KLChatsGroupInfoImagesCellView>();
    int menus = 0;
    // Set before the first updateUI, which makes the grid, so that the thumbnails can be given the
    // handler when they are created.
    cell->willShowMenu = [&](bool) { ++menus; };
    auto row = ns::make<KLChatsSessionInfoImagesInfo>();
    for (int i = 0; i < 3; ++i)
        row->images.push_back(fileRow("img" + std::to_string(i), "p" + std::to_string(i) + ".png"));
    cell->setObjectValue(ns::Value(row));
    // Three images in two columns need two rows of 88 points, and 10 more make up the cell's
    // height of 186.
    host({{cell, 2 * 88 + 10}});
    cell->updateUI();
    window_->layoutIfNeeded();
    KLChatsImagesCollectionView* grid = cell->collectionView();
    ASSERT_TRUE(grid);
    EXPECT_DOUBLE_EQ(grid->frame().origin.x, 12);
    // With 12 points left free on each side the grid is 256 wide, so two columns can be at most
    // 128 each, which is the upper bound checked below.
    EXPECT_DOUBLE_EQ(grid->frame().size.width, 280 - 24);
    ASSERT_EQ(grid->items().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const ns::Rect frame = grid->items()[i]->frame();
        SCOPED_TRACE(i);
        EXPECT_GE(frame.size.width, 120);
        EXPECT_LE(frame.size.width, 128);
        EXPECT_DOUBLE_EQ(frame.size.height, 88);
        EXPECT_DOUBLE_EQ(frame.origin.x, (i % 2) * frame.size.width);
        // The integer division is intended: it gives the grid row. Item 2 has column 2 % 2 = 0 and
        // row 2 / 2 = 1, so it sits at x = 0, y = 88.
        EXPECT_DOUBLE_EQ(frame.origin.y, double(i / 2) * 88);
        auto* item = dynamic_cast<KLChatsCollectionImageViewItem*>(grid->items()[i].get());
        ASSERT_TRUE(item);
        EXPECT_DOUBLE_EQ(item->avatarView->insetX, 4);
        EXPECT_DOUBLE_EQ(item->avatarView->insetY, 4);
        EXPECT_DOUBLE_EQ(item->avatarView->radius, 12);
        EXPECT_TRUE(item->needDeleteFileAction());
        EXPECT_FALSE(item->needDeleteAllAction());
    }
    grid->items()[0]->willShowMenu(true);
    EXPECT_EQ(menus, 1) << "the cell's handlers reach the thumbnails";

    // Reuse keeps the grid and replaces its content.
    row->images.pop_back();
    // Filling the cell again must keep the same grid object, while its items follow the row's
    // shorter list.
    cell->updateUI();
    EXPECT_EQ(cell->collectionView(), grid);
    EXPECT_EQ(grid->items().size(), 2u);
    // The dropped thumbnail must also leave the view tree; counting items alone would not notice a
    // view left behind.
    EXPECT_EQ(grid->subviews().size(), 2u);

    // Anything but a files row gets a plain item.
    ns::Ref<KLPTSearchImageCollectionItem> plain = grid->newItemForRepresentedObject(ns::make<ns::Object>());
    EXPECT_FALSE(dynamic_cast<KLChatsCollectionImageViewItem*>(plain.get()));
}

TEST_F(SessionInfoCellsTest, HoverMovesBetweenThumbnailsAndLeavesWithThePointer)
{
    auto cell = ns::make<KLChatsGroupInfoImagesCellView>();
    auto row = ns::make<KLChatsSessionInfoImagesInfo>();
    for (int i = 0; i < 3; ++i)
        row->images.push_back(fileRow("img" + std::to_string(i), "p.png"));
    cell->setObjectValue(ns::Value(row));
    host({{cell, 2 * 88 + 10}});
    cell->updateUI();
    window_->layoutIfNeeded();
    KLChatsImagesCollectionView* grid = cell->collectionView();
    ASSERT_EQ(grid->items().size(), 3u);
    // Writes one character for each thumbnail, so a single comparison shows both which one is
    // marked and that no other is: "H.." means only the first.
    auto hovered = [&] {
        std::string out;
        for (const auto& item : grid->items())
            out += item->isHovered() ? "H" : ".";
        return out;
    };
    // Moving the pointer posts no event, so the cell's own handler is called to make it look at
    // the new position.
    auto pointAtItem = [&](size_t index) {
        pointerTo(grid, ns::center(grid->frameForItemAtIndex(index)));
        cell->mouseMoved();
    };

    pointAtItem(0);
    EXPECT_EQ(hovered(), "H..");
    EXPECT_EQ(cell->selectedIndex(), 0);
    pointAtItem(0);
    EXPECT_EQ(hovered(), "H..") << "staying on it changes nothing";
    pointAtItem(1);
    EXPECT_EQ(hovered(), ".H.");
    EXPECT_EQ(cell->selectedIndex(), 1);
    // In a grid 256 wide this point is at x = 254 in the second column and y = 166 in the second
    // row, which runs from 88 to 176. It is inside the grid but over no thumbnail.
    pointerTo(grid, {grid->bounds().size.width - 2, 2 * 88 - 10});  // beside the third, where no fourth is
    cell->mouseMoved();
    EXPECT_EQ(hovered(), "...");
    EXPECT_EQ(cell->selectedIndex(), -1);

    pointAtItem(2);
    EXPECT_EQ(hovered(), "..H");
    cell->updateUIWhenSelectionChange(true);
    EXPECT_EQ(hovered(), "..H") << "gaining the selection keeps it";
    cell->updateUIWhenSelectionChange(false);
    EXPECT_EQ(hovered(), "...");

    // A highlight beyond the row's images (the row shrank) is ignored.
    pointAtItem(2);
    // The row shrinks while index 2 is still highlighted and the grid still holds three items, so
    // clearing the highlight meets an index past the end of the images.
    row->images.resize(1);
    cell->unselectAll();
    EXPECT_EQ(cell->selectedIndex(), -1);
    // The index is reset but the old thumbnail keeps its mark, since the row no longer has an
    // image at that place. The following updateUI rebuilds the content from the shortened row.
    EXPECT_EQ(hovered(), "..H");
    cell->updateUI();
    EXPECT_EQ(cell->selectedIndex(), -1);
}

// --- Pictures -----------------------------------------------------------------------------------

TEST_F(SessionInfoCellsTest, PicturesOfEveryCellKind)
{
    // Puts the cell kinds together in one window, so that one picture can be checked for the
    // drawing that text and constraint checks cannot see.
    auto header = ns::make<KLChatsGroupInfoGroupCellView>();
    auto headerRow = ns::make<KLChatsSessionInfoGroupInfo>();
    headerRow->type = kSessionInfoSectionMembers;
    headerRow->membersCount = 5;
    headerRow->isExpanded = true;
    header->setObjectValue(ns::Value(headerRow));

    auto plainHeader = ns::make<KLChatsGroupInfoGroupCellView>();
    auto plainRow = ns::make<KLChatsSessionInfoGroupInfo>();
    plainRow->type = kSessionInfoSectionImages;
    plainHeader->setObjectValue(ns::Value(plainRow));

    auto option = ns::make<KLChatsGroupInfoOptionCellView>();
    auto optionRow = ns::make<KLChatsSessionInfoOptionsInfo>();
    optionRow->title = "Delete Chat";
    optionRow->setIsHighlight(true);
    option->setObjectValue(ns::Value(optionRow));

    // Uses a cell with its default settings and not the panel's, so this one only has to draw; the
    // panel's metrics are covered by the member tests.
    auto member = ns::make<KLChatsGroupInfoMemberCellView>();
    member->setObjectValue(ns::Value(ns::make<KLChatsSessionInfoMembersInfo>(
        KLUserModule::shareInstance()->getBuddyByJId(kPeer))));

    auto notifications = ns::make<KLChatsGroupInfoNotificationCellView>();
    auto notificationRow = ns::make<KLChatsSessionInfoNotificationsInfo>();
    notificationRow->sessionID = kGroupChat;
    notifications->setObjectValue(ns::Value(notificationRow));

    auto util = ns::make<KLChatsGroupInfoUtilInfoCellView>();
    auto utilRow = ns::make<KLChatsSessionInfoUtilInfo>();
    utilRow->type = kSessionInfoRowUtil;
    utilRow->utilType = kSessionInfoUtilNoFiles;
    util->setObjectValue(ns::Value(utilRow));

    auto more = ns::make<KLChatsGroupInfoUtilInfoCellView>();
    auto moreRow = ns::make<KLChatsSessionInfoUtilInfo>();
    moreRow->type = kSessionInfoRowUtil;
    moreRow->utilType = kSessionInfoUtilViewMore;
    moreRow->title = "View All Files";
    more->setObjectValue(ns::Value(moreRow));

    auto separator = ns::make<KLChatsGroupInfoSeparatorCellView>();
    separator->setObjectValue(ns::Value(ns::make<KLChatsSessionInfoBaseInfo>(kSessionInfoRowSeparator)));

    auto file = ns::make<KLChatsGroupInfoFileCellView>();
    file->itemInfo = fileRow("w1", "plan.pdf")->fileInfo;

    auto images = ns::make<KLChatsGroupInfoImagesCellView>();
    auto imagesRow = ns::make<KLChatsSessionInfoImagesInfo>();
    imagesRow->images = {fileRow("i1", "a.png"), fileRow("i2", "b.png"), fileRow("i3", "c.png")};
    images->setObjectValue(ns::Value(imagesRow));

    // The heights are written out and add up to 616. They match what calculateCellHeight gives for
    // these kinds, apart from the images, whose height follows from their two rows of thumbnails.
    host({{header, 40},
          {member, 30},
          {plainHeader, 40},
          {images, 186},
          {util, 52},
          {more, 52},
          {separator, 20},
          {option, 30},
          {notifications, 106},
          {file, 60}});
    // The cells that read an object value share one protocol and can be filled in a loop. The file
    // cell reads its item info and is filled separately after it.
    for (KLChatsGroupInfoCellProtocol* cell : std::initializer_list<KLChatsGroupInfoCellProtocol*>{
             header.get(), plainHeader.get(), option.get(), member.get(), notifications.get(), util.get(),
             more.get(), separator.get(), images.get()})
        cell->updateUI();
    file->updateUIFromFileItem();
    file->updateUI();
    // No key event is faked, yet the header is expected to fill with blue: unlike options and
    // view-more rows, it shows the selection whatever caused it.
    header->updateUIWhenSelectionChange(true);
    window_->layoutIfNeeded();
    run(0.05);

    render::Picture picture = render::WindowPicture::of(*window_, 1);
    // An empty picture would make the pixel reads below meaningless, so the test stops here.
    ASSERT_GT(picture.width(), 0);
    // The picture is written to disk only when this variable names a directory, so an ordinary run
    // leaves no files behind.
    if (const char* dir = std::getenv("SESSION_INFO_CELL_PICTURES")) {
        EXPECT_TRUE(render::WindowPicture::write(*window_, std::string(dir) + "/session-info-cells.png", 1));
    }

    // The selected header's blue fill, inset 8 × 4, white outside it.
    EXPECT_TRUE(near(pixelIn(picture, header.get(), 10, 20), hexOf(kl_color::klBlue()), 8));
    // The two white points test different edges: x = 4 is left of the 8-point inset, and y = 2 is
    // above the 4-point one.
    EXPECT_TRUE(near(pixelIn(picture, header.get(), 4, 20), 0xFFFFFF, 4));
    EXPECT_TRUE(near(pixelIn(picture, header.get(), 140, 2), 0xFFFFFF, 4));
    // The plain header's grey icon and white ground.
    EXPECT_TRUE(near(pixelIn(picture, plainHeader.get(), 5, 20), 0xFFFFFF, 4));
    // The separator's line.
    EXPECT_TRUE(lineAt(picture, separator.get(), 140, 10));
    // The destructive option's text is red somewhere along its line.
    bool red = false;
    // Glyph shapes and positions vary with the font, so no single pixel can be relied on. The scan
    // starts at the option's leading of 42 and covers the middle of the 30-point row, stopping at
    // the first hit. The slack of 60 also accepts pixels where the red is blended with white at a
    // letter's edge.
    const uint32_t redHex = hexOf(kl_color::klRed());
    for (int x = 42; x < 140 && !red; ++x)
        for (int y = 8; y < 22 && !red; ++y)
            red = near(pixelIn(picture, option.get(), x, y), redHex, 60);
    EXPECT_TRUE(red);
    // The notification cell's closing line, 9 points above its bottom.
    EXPECT_TRUE(lineAt(picture, notifications.get(), 140, 106 - 9));
    // The view-more button at rest.
    EXPECT_TRUE(near(pixelIn(picture, more.get(), 20, 14), 0xF2F2F7, 4));
}

} // namespace
} // namespace ptuitest
