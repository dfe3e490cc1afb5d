#pragma once
// KLMasterWindow: the main window's class. A borderless framework window
// with a header area (the current view manager's header view) and a
// container area (its view), in one of two forms: the full (landscape) form
// and the compressed (portrait) form, 360 points wide. It switches form on
// request (toggleCompress, animated around its centre) or by itself when a
// resize crosses 650 points, and announces every switch before and after
// through the default notification centre (object: the window) and its
// master delegate, in that order. The main-window manager builds it from
// the "KLMasterWindow" nib, owns it and is both of its delegates.
//
// Also here: the header view, the container view, the white background and
// the split view that hides its splitters from assistive technologies.

// The window header uses KLButton without including it.
#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLInvisiblePlainWindow.h"

#include "ns/Delegate.h"
#include "ns/MenuItem.h"

class KLMasterWindow;

// Notifications of a form switch; object: the window.
inline constexpr const char* kKLWindowWillCompressNotification = "KLWindowWillCompressNotification";
inline constexpr const char* kKLWindowWillDecompressNotification = "KLWindowWillDecompressNotification";
inline constexpr const char* kKLWindowDidCompressNotification = "KLWindowDidCompressNotification";
inline constexpr const char* kKLWindowDidDecompressNotification = "KLWindowDidDecompressNotification";

// Told before and after each form switch; every method optional.
class KLMasterWindowDelegate {
public:
    virtual ~KLMasterWindowDelegate() = default;
    virtual void windowWillCompress(ns::Object* /*sender*/) {}
    virtual void windowDidCompress(ns::Object* /*sender*/) {}
    virtual void windowWillDecompress(ns::Object* /*sender*/) {}
    virtual void windowDidDecompress(ns::Object* /*sender*/) {}
};

// The header area; `contentView` receives the header content.
class KLMasterWindowHeaderView : public ns::View {
public:
    explicit KLMasterWindowHeaderView(ns::Rect frame = {});

    ns::View* contentView() const { return contentView_.lock().get(); }
    void setContentView(ns::View* view);

    // Puts the translucent white backdrop (rounded top corners) into the
    // content view; the nib calls it once the outlets are connected.
    void awakeFromNib();
    // A hairline along the bottom edge.
    void drawRect(ns::Rect dirtyRect) override;
    // A double click acts as on a title bar: miniaturise or maximise, as the
    // user's title-bar preference says.
    void mouseDown(ns::Event& event) override;

private:
    ns::Weak<ns::View> contentView_;
};

// The content area; dragging in it never moves the window.
class KLMasterWindowContainerView : public ns::View {
public:
    using ns::View::View;
    bool mouseDownCanMoveWindow() const override { return false; }
};

// Fills its bounds with white.
class KLMainBackgroundView : public ns::View {
public:
    using ns::View::View;
    void drawRect(ns::Rect dirtyRect) override;
};

class KLMasterWindow : public KLInvisiblePlainWindow, public ns::MenuItemValidation {
public:
    static constexpr double kCompressedWidth = 360;
    // A width below this is the compressed form.
    static constexpr double kCompressThreshold = 650;
    // Header height of the window the nib builds.
    static constexpr double kHeaderHeight = 60;
    // Preference key of the title-bar double-click action and its values.
    static constexpr const char* kDoubleClickActionKey = "AppleActionOnDoubleClick";
    static constexpr const char* kDoubleClickMinimize = "Minimize";
    static constexpr const char* kDoubleClickMaximize = "Maximize";
    static constexpr const char* kToggleCompressAction = "toggleCompress:";
    static constexpr const char* kChatsInputTextViewClass = "KLChatsInputTextView";

    // --- Lifecycle ---------------------------------------------------------------
    explicit KLMasterWindow(ns::Rect contentRect, uint64_t styleMask = kDefaultStyleMask);
    ~KLMasterWindow() override;
    // Observes its own full-screen and key notifications; call after make.
    void addObservers();
    void removeObservers();
    std::string className() const override { return "KLMasterWindow"; }

    // The size of a new full-form window, from the main screen's width.
    static ns::Size defaultMasterSize();

    // --- Outlets and content ---------------------------------------------------------
    KLMasterWindowHeaderView* headerView() const { return headerView_.lock().get(); }
    void setHeaderView(KLMasterWindowHeaderView* view) { headerView_ = ns::refOf(view); }
    ns::View* containerView() const { return containerView_.lock().get(); }
    void setContainerView(ns::View* view) { containerView_ = ns::refOf(view); }
    ns::View* headerContentView() const { return headerContentView_.get(); }
    ns::View* containarContentView() const { return containarContentView_.get(); }
    // Shows the view in the container (header), replacing the previous one;
    // the same view again does nothing.
    void setContainarContentView(ns::Ref<ns::View> view);
    void setHeaderContentView(ns::Ref<ns::View> view);

    KLMasterWindowDelegate* masterDelegate() const { return masterDelegate_.get(); }
    void setMasterDelegate(KLMasterWindowDelegate* delegate) { masterDelegate_.set(delegate); }

    // --- Form ------------------------------------------------------------------------
    bool isCompressed() const { return compressed_; }
    // Switches to the form asked for (see the class comment); nothing when
    // the window is in it already.
    void setCompressed(bool compressed);
    // The other form, animated when visible; also a menu action.
    void toggleCompress(ns::Object* sender);
    // Only while no alert window is attached.
    bool isCompressable() const { return alertWindow() == nullptr; }
    bool isToggling() const { return toggling_; }
    double originWidth() const { return originWidth_; }
    // The platform's live-resize step: remembers the full-form width, lets
    // the frame follow the pointer, then snaps the form at the size limits.
    void resizeWithEvent(ns::Event& event) override;
    void checkCompress();
    // Seconds of an animated switch to frame: the larger size change / 2600.
    double animationResizeTime(ns::Rect frame) const override;
    // 2 in the compressed form, 1 otherwise.
    unsigned alertType() const { return compressed_ ? 2 : 1; }
    // Mouse downs are dropped while a switch animates.
    int ignoreClickCount() const { return ignoreClicks_; }

    // --- Platform window overrides -------------------------------------------------------
    void setFrame(ns::Rect frame, bool display) override;
    using ns::Window::setFrame;
    bool isZoomable() const override;
    void setAlertWindow(ns::Ref<ns::Window> window) override;
    void makeAlertWindowKey();
    void becomeKeyWindow() override;
    void becomeMainWindow() override;
    ns::View* maskContentView() const override;
    ns::Dict shadowParameters() const override;
    ns::Rect startRectForSheet(ns::Window* sheet) const override;
    void deminiaturize() override;
    // Tab (Shift-Tab) moves the focus along the framework's key views of the
    // content view; other keys, and a Tab with nowhere to go, go to the next
    // responder (the window controller) when there is one.
    void keyDown(ns::Event& event) override;
    void selectKeyViewFollowingView(ns::View* view) override;
    void selectKeyViewPrecedingView(ns::View* view) override;
    // The platform window's own handling of a key nobody took.
    void noResponderForKeyDown(ns::Event& event);
    void sendEvent(ns::Event& event) override;
    bool validateMenuItem(ns::MenuItem* item) override;
    std::string dumpSummary() const override;

    // Full-screen and key notifications of the window itself.
    void windowWillEnterFullScreen();
    void windowDidExitFullScreen();
    void windowDidBecomeKey();

    // --- Dimming -------------------------------------------------------------------------
    // Dims the content (the mask) while at least one caller asked for it;
    // each increaseMask is undone by one decreaseMask.
    void increaseMask();
    void decreaseMask();
    int maskCount() const { return maskCount_; }

private:
    void replaceContent(ns::Ref<ns::View>& stored, ns::Ref<ns::View> view, ns::View* host);
    static bool atLeastSystem(int64_t minor);

    ns::Weak<KLMasterWindowHeaderView> headerView_;
    ns::Weak<ns::View> containerView_;
    ns::Ref<ns::View> headerContentView_;
    ns::Ref<ns::View> containarContentView_;
    ns::WeakDelegate<KLMasterWindowDelegate> masterDelegate_;
    bool compressed_ = false;
    bool toggling_ = false;
    double originWidth_ = 0;
    int ignoreClicks_ = 0;
    int maskCount_ = 0;
};

// The window the main-window manager's nib builds: a master window with its
// header and container, the background, and the outlets connected.
ns::Ref<KLMasterWindow> makeMasterWindowFromNib(ns::Size size);
