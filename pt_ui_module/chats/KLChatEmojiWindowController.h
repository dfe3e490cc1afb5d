#pragma once
// KLChatEmojiWindowController: the emoji picker, one borderless panel for
// every composer of the module, made and kept by the custom emoji manager.
// One composer at a time attaches it, places it over its emoji button and
// shows it as a child of its window. Its bottom bar switches the pages: the
// built-in image emoji (0; the common page while the system emoji face is
// missing), the saved emoji while they sync (1), are none (2) or show (3),
// the animated images (4) and the system emoji (5, only with the emoji
// face). A chosen emoji goes to the composer (addEmoji); a custom emoji or
// an animated image is sent at once. It closes on a choice, Escape, a click
// outside it, or 0.8 s after the pointer left both it and the emoji button.
// The window, its pages, grids and managers are made when the window first
// loads and reused for every opening. Main thread only.

#include "chats/KLCollectionView.h"

#include "ns/Object.h"
#include "ns/TextField.h"
#include "ns/Value.h"
#include "ns/View.h"
#include "ns/Window.h"

#include <cstdint>
#include <string>

class KLChatEmojiToolbarView;
class KLChatsInputContainerViewCtrl;
class KLCustomEmojiMgr;
class KLGiphyMgr;
class KLKeloEmojiDataSrcMgr;
class KLSysEmojiMgr;
class KLChatEmojiWindowController;
namespace ns {
class Color;
class EventMonitor;
class ProgressIndicator;
class ScrollView;
class SearchField;
class TabView;
class TextField;
class TrackingArea;
} // namespace ns

// The picker's window: borderless, not opaque, one level above normal
// windows, able to become key; Escape closes the picker.
class KLChatEmojiListWindow : public ns::Window {
public:
    static constexpr int kLevel = ns::WindowLevel::Normal + 1;
    static constexpr uint16_t kEscapeKeyCode = 53;
    KLChatEmojiListWindow(ns::Rect frame, KLChatEmojiWindowController* controller);
    // The picker that owns the window (not retained).
    KLChatEmojiWindowController* controller() const { return controller_; }
    void forgetController() { controller_ = nullptr; }
    bool canBecomeKeyWindow() const override { return true; }
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(ns::Event& event) override;
    // Marks the composer's floating windows for remote control.
    void invisibleInSharing() {}
    std::string className() const override { return "KLChatEmojiListWindow"; }

private:
    KLChatEmojiWindowController* controller_;
};

// The picker's content view: a white card with corner radius 8 over all
// but a band along the bottom, where an arrow points down at angleLocation.
// It tells the picker when the pointer enters and leaves it.
class KLChatEmojiListView : public ns::View {
public:
    static constexpr double kArrowBand = 10;
    explicit KLChatEmojiListView(ns::Rect frame);
    ~KLChatEmojiListView() override;
    float angleLocation() const { return angleLocation_; }
    void setAngleLocation(float location) { angleLocation_ = location; }
    // Kept for whoever places the card; the drawing does not use it.
    ns::Ref<ns::Color> triangleBackgroundColor() const { return triangleBackgroundColor_; }
    void setTriangleBackgroundColor(ns::Ref<ns::Color> colour) { triangleBackgroundColor_ = std::move(colour); }
    void setController(KLChatEmojiWindowController* controller) { controller_ = controller; }
    // Over the bounds: entered and exited, always active, also while dragging.
    ns::TrackingArea* trackingArea() const { return area_.get(); }
    void drawRect(ns::Rect dirtyRect) override;
    void updateTrackingAreas() override;
    void viewWillMoveToWindow(ns::Window* window) override;
    void viewDidMoveToWindow() override;
    void mouseEntered(ns::Event& event) override;
    void mouseExited(ns::Event& event) override;
    std::string className() const override { return "KLChatEmojiListView"; }

private:
    void rebuildTrackingArea();
    void removeTrackingArea();

    ns::Ref<ns::TrackingArea> area_;
    KLChatEmojiWindowController* controller_ = nullptr;
    ns::Ref<ns::Color> triangleBackgroundColor_;
    float angleLocation_ = 0;
};

class KLChatEmojiWindowController : public ns::Object,
                                    public KLGridViewDelegate,
                                    public ns::TextFieldDelegate {
public:
    static constexpr double kWindowWidth = 340;
    static constexpr double kWindowHeight = 380;
    // Leaving the button and the panel closes it this much later.
    static constexpr double kExitCloseDelay = 0.8;
    // The saved page checks a sync again this much later.
    static constexpr double kSyncCheckDelay = 30;
    // After the file panel, leaving the picker closes it again this much later.
    static constexpr double kExitRuleRearmDelay = 3;
    // A picture this many points wide or high is refused as a custom emoji.
    static constexpr double kCustomEmojiMaxSide = 1500;
    // The system emoji face the system page needs, at this size.
    static constexpr const char* kEmojiFontName = "Apple Color Emoji";
    static constexpr double kEmojiFontSize = 16;

    // The pages, by tab index.
    enum Page : int {
        kBuiltInPage = 0,
        kSyncingPage = 1,
        kEmptyCustomPage = 2,
        kCustomPage = 3,
        kGiphyPage = 4,
        kSystemPage = 5,
    };
    // Animated-image page states.
    enum GiphyViewState : unsigned {
        kGiphyNormal = 1,
        kGiphyNoMatch = 2,
        kGiphyNetError = 3,
        kGiphyServerError = 4,
    };

    // Makes the system emoji tables; the window loads on first use.
    KLChatEmojiWindowController();
    ~KLChatEmojiWindowController() override;
    // Cancels what is pending, detaches everything and empties the window.
    void cleanUp();
    // The same, as its owner goes: the owner's custom-emoji source is left to it.
    void cleanUpAsOwnerGoes();

    // --- Window ---------------------------------------------------------------------------
    // The panel, loaded on first use (texts, pages, grids, managers, the
    // click-outside monitor).
    ns::Window* window();
    KLChatEmojiListView* contentView();
    bool isWindowVisible() const;
    bool isWindowLoaded() const { return window_ != nullptr; }

    // --- The composer -----------------------------------------------------------------------
    // The picker was opened for the message editor's text, not the composer's.
    bool isFromEditView() const { return isFromEditView_; }
    void setIsFromEditView(bool fromEdit) { isFromEditView_ = fromEdit; }
    // Attaches the composer (nil detaches).
    void attached2ChatWindowController(KLChatsInputContainerViewCtrl* composer);
    KLChatsInputContainerViewCtrl* chatInputViewCtrl() const { return chatInputViewCtrl_.get(); }
    KLChatsInputContainerViewCtrl* chatViewController() const { return chatInputViewCtrl_.get(); }
    void setChatInputViewCtrl(KLChatsInputContainerViewCtrl* composer);
    // Custom emoji for the composer (needing the core's asynchronous
    // services too); animated images also need a session without
    // end-to-end encryption and the messenger's option.
    void setIsCustomEmojiEnabled(bool enabled, bool isE2ESession);
    bool isCustomEmojiEnabled() const { return isCustomEmojiEnabled_; }
    bool isE2ESession() const { return isE2ESession_; }

    // --- Showing and closing ------------------------------------------------------------------
    // Shown above the parent as its child window, key, on the page last chosen.
    void showAsChildWindow(ns::Window* parent);
    // The pointer left the emoji button or the panel: closes 0.8 s later
    // unless it is over either, a menu or the file panel is open, or a
    // child window shows.
    void exitedView(ns::Object* sender);
    void enteredView(ns::Object* sender);
    void cancel2CloseEmojiWnd();
    // Off its parent, its child windows closed, detached, closed; a search
    // text is cleared and the trending images asked again.
    void close();
    void closeEmojiWnd() { close(); }
    bool isEditMode() const;
    bool isCanCloseEmojiWhenClickOutside() const { return isCanCloseEmojiWhenClickOutside_; }
    bool isCanCloseEmojiWhenExitWnd() const { return isCanCloseEmojiWhenExitWnd_; }
    // The click-outside rule for one mouse-down (screen coordinates).
    void handleMouseDownOutside(const ns::Event& event);

    // --- Bar commands -------------------------------------------------------------------------
    // A page, delete or menu tag from the bottom bar.
    void buttonClicked(int tag);
    // Edit mode changed: the custom grid's rings go and selection follows it.
    void customEmojiUIEditTypeChanged();
    // The saved grid has items ("Delete emoji" is offered).
    bool isNeedShowDeleteMenuItem() const;

    // --- Saved emoji page ----------------------------------------------------------------------
    void customEmojiViewScrollBottom();
    // "Delete Selected": the grid's chosen emoji are discarded. Edit mode
    // ends when every one went; when the core kept some, it stays, so that
    // those still shown can be chosen again.
    void deleteSelectedCustomEmoji();
    // Chooses syncing, empty or grid from the counts.
    void updateCustomEmojiTabViews();
    void updateCustomEmojiUI(int state);
    void checkSyncServerProcess();
    void updateSyncServerProgress(unsigned expected, unsigned present, unsigned pending);
    void updateSyncServerProgressWhenDownloadFailed(unsigned expected, unsigned present, unsigned pending);
    // The progress shown for present of expected: 5 below 5 %, else p - 1.
    static double syncProgressValue(unsigned present, unsigned expected);
    KLCustomEmojiMgr* customEmojiMgr() const;

    // --- Uploading a custom emoji -----------------------------------------------------------------
    // Opens the file panel for one picture; a suitable one is uploaded.
    void addEmojiBtnClicked(ns::Object* sender);
    void resetExistWndCloseWndFlag();
    // Why a chosen file may not become a custom emoji: empty when it may;
    // kTooLarge for the size alert.
    static constexpr const char* kTooLarge = "too large";
    static std::string checkCustomEmojiFile(const std::string& path);

    // --- Animated images --------------------------------------------------------------------------
    bool isGiphyNormalView() const;
    // 1 the grid, 2 no match, 3 network error, 4 server error; others nothing.
    void updateGiphyView(unsigned state);

    // --- Choosing -----------------------------------------------------------------------------------
    // From the system page: an emoji, or a built-in image's name ("kl_").
    void clickedUnicodeEmojiItem(const std::string& item);
    void gridViewDidClickItem(KLCollectionView* grid, size_t index, const std::string& itemString,
                              KLEmojiItemData* itemData, size_t section) override;
    void gridViewItemCountChanged(KLCollectionView* grid, size_t count, size_t section) override;
    void gridViewSelectedChanged(KLCollectionView* grid, size_t index, size_t section) override;
    // The search field: Return searches, empty text brings the trending images back.
    bool controlTextViewDoCommandBySelector(ns::Control* control, ns::TextView* textView,
                                            const std::string& selector) override;
    void controlTextDidChange(const ns::Notification& notification) override;

    // --- Parts ------------------------------------------------------------------------------------------
    KLSysEmojiMgr* sysEmojiMgr() const { return sysEmojiMgr_.get(); }
    // The animated-image manager, made on first use.
    KLGiphyMgr* giphyMgr();
    KLKeloEmojiDataSrcMgr* keloEmojiDataSrcMgr() const { return keloEmojiDataSrcMgr_.get(); }
    ns::TabView* tabView() const { return tabView_.get(); }
    int selectedPage() const;
    KLChatEmojiToolbarView* toolbar() const { return toolbar_.get(); }
    KLCollectionView* keloEmojiGridView() const { return keloEmojiGridView_.get(); }
    KLCollectionView* customEmojiGridView() const { return customEmojiGridView_.get(); }
    KLCollectionView* giphyEmojiGridView() const { return giphyEmojiGridView_.get(); }
    ns::SearchField* giphySearchField() const { return giphySearchField_.get(); }
    ns::TextField* giphyErrorTextField() const { return giphyErrorTextField_.get(); }
    ns::TextField* syncEmojiTip() const { return syncEmojiTip_.get(); }
    ns::ProgressIndicator* syncProgressIndicator() const { return syncProgressIndicator_.get(); }

    // The bar's height along the bottom of the card.
    static constexpr double kToolbarHeight = 40;
    // Whether the system emoji page is the common page: the face is
    // installed and the page was made.
    bool hasSystemPage() const;

private:
    // The window's views: the card, the pages with their views, the bar.
    void layoutWindow();
    // What loading the window builds (texts, pages, grids, managers, monitor).
    void windowDidLoad();
    void installMouseDownMonitor();
    // The attached composer inserts the choice (a system or built-in emoji).
    void addEmojiToComposer(const ns::Dict& emoji);
    void loadTexts();
    void loadBuiltInPage();
    void loadCustomPage();
    void loadSystemPage();
    void loadGiphyPage();
    void selectPage(int page);
    // The panel's answer from the file panel.
    void onCustomEmojiFileChosen(const std::string& path);

    ns::Ref<KLChatsInputContainerViewCtrl> chatInputViewCtrl_;
    ns::Ref<KLSysEmojiMgr> sysEmojiMgr_;
    ns::Ref<KLGiphyMgr> giphyMgr_;
    ns::Ref<KLKeloEmojiDataSrcMgr> keloEmojiDataSrcMgr_;
    ns::Ref<KLChatEmojiListWindow> window_;
    ns::Ref<KLChatEmojiListView> contentView_;
    ns::Ref<ns::TabView> tabView_;
    ns::Ref<KLChatEmojiToolbarView> toolbar_;
    ns::Ref<ns::ScrollView> keloEmojiScrollView_;
    ns::Ref<ns::ScrollView> customEmojiScrollView_;
    ns::Ref<ns::ScrollView> giphyScrollView_;
    ns::Ref<KLCollectionView> keloEmojiGridView_;
    ns::Ref<KLCollectionView> customEmojiGridView_;
    ns::Ref<KLCollectionView> giphyEmojiGridView_;
    ns::Ref<ns::TextField> customEmojiSaveLabel_;
    ns::Ref<ns::TextField> customEmojiSaveTip_;
    ns::Ref<ns::TextField> customEmojiUploadLabel_;
    ns::Ref<ns::TextField> customEmojiUploadTip_;
    ns::Ref<ns::TextField> syncEmojiTip_;
    ns::Ref<ns::ProgressIndicator> syncProgressIndicator_;
    ns::Ref<ns::SearchField> giphySearchField_;
    ns::Ref<ns::TextField> giphyErrorTextField_;
    ns::Ref<ns::EventMonitor> localMouseEventMonitor_;
    bool isFromEditView_ = false;
    bool isCustomEmojiEnabled_ = false;
    bool isE2ESession_ = false;
    bool isCanCloseEmojiWhenClickOutside_ = true;
    bool isCanCloseEmojiWhenExitWnd_ = true;
    bool destroying_ = false;
};
