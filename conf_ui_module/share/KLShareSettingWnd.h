#pragma once
// KLShareSettingWnd: the host's Advanced Sharing Options window, owned by
// the share manager (made on its first show, refreshed when the share
// setting type changes, cleaned up in its cleanUp). It is kept out of my
// screen share. Three questions: how many may share at once, who may share,
// and who may start sharing while someone else shares; each click becomes a
// share setting type handed to the share manager, and the controls follow
// only the type the core then reports. Worded for a meeting or a webinar,
// sized to its texts once, in init. Closing only orders it out; Esc closes.

#include "frame/loader/KLInvisibleWindow.h"

namespace ns {
class Matrix;
class TextField;
class View;
}

class KLBOWarningView;

class KLShareSettingWnd : public KLInvisibleWindow {
public:
    static constexpr double kWidth = 535;
    static constexpr double kHeight = 272;
    static constexpr double kWidthMargin = 50;
    static constexpr const char* kTitle = "Advanced Sharing Options";
    static constexpr const char* kLockedTip = "LN_ShareSetting_LockedTip_105771";

    KLShareSettingWnd();
    ~KLShareSettingWnd() override;
    std::string className() const override { return "KLShareSettingWnd"; }
    bool canBecomeKeyWindow() const override { return true; }

    // --- Lifecycle ----------------------------------------------------------------------------
    // Builds the controls, words them, and sizes the window (right after make).
    void init();
    // Orders it out and releases the controls.
    void cleanUp();

    // --- Showing ------------------------------------------------------------------------------
    // Placed as the meeting places its windows, brought up to date, key and in front.
    void showShareSettingWnd();
    void closeShareSettingWnd();
    bool windowIsVisible() const { return isVisible(); }
    ns::Rect calcuteShareOptionWndFrame() const;
    // The controls show the core's share setting type.
    void updateUI();

    // --- The controls' actions ----------------------------------------------------------------
    void oneOrMultiShare();
    void hostOrAttendeeCanStartShare();
    void hostOrAttendeeCanAnotherShare();
    void try2SetShareType(int type);

    ns::Matrix* singleMutiShareMatx() const { return singleMutiShareMatx_.get(); }
    ns::Matrix* canShareMatx() const { return canShareMatx_.get(); }
    ns::Matrix* grabShareMatx() const { return grabShareMatx_.get(); }
    ns::TextField* singleOrMultiShareGroupTxt() const { return singleOrMultiShareGroupTxt_.get(); }
    ns::TextField* whoCanShareTxt() const { return whoCanShareTxt_.get(); }
    ns::TextField* whoCanGrabShareTxt() const { return whoCanGrabShareTxt_.get(); }
    ns::View* singleShareView() const { return singleShareView_.get(); }
    ns::View* multiShareView() const { return multiShareView_.get(); }
    KLBOWarningView* sharingLockedView() const { return sharingLockedView_.get(); }

private:
    void initLocalizeString();
    void adjustWindowWidth();
    void adjustWindowHeight();

    ns::Ref<ns::View> singleShareView_;
    ns::Ref<ns::View> multiShareView_;
    ns::Ref<ns::Matrix> singleMutiShareMatx_;
    ns::Ref<ns::Matrix> canShareMatx_;
    ns::Ref<ns::Matrix> grabShareMatx_;
    ns::Ref<ns::TextField> singleOrMultiShareGroupTxt_;
    ns::Ref<ns::TextField> whoCanShareTxt_;
    ns::Ref<ns::TextField> whoCanGrabShareTxt_;
    ns::Ref<KLBOWarningView> sharingLockedView_;
};
