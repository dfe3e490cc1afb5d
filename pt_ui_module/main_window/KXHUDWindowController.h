#pragma once
// KXHUDWindowController: one HUD notice on screen. It lays the notice out
// from its model (growing the window to fit the text, never shrinking it),
// shows it for the model's display time (5 s by default) and then fades it
// out in 0.1 s steps from 0.8 until it closes itself. A click fades it at
// once and runs the model's action. Its timers run in the default run-loop
// mode only, so a modal loop holds the notice. cleanUp closes the window and
// takes the controller out of its manager's list; the manager is not owned.

#include "frame/KLWindowMgr.h"

#include <string>

namespace ns {
class Button;
class ImageView;
class TextField;
class Timer;
}
class KXHUDWindowManager;
class KXHUDWindowModel;
class KXHUDWindowView;

class KXHUDWindowController : public KLWindowMgr {
public:
    static constexpr double kDefaultDisplaySeconds = 5.0;
    static constexpr float kFadeStep = 0.1f;
    static constexpr float kFadeInterval = 0.1f;
    static constexpr double kMeasureHeight = 1024;
    // The size of the notice before it grows to fit its text.
    static constexpr double kWindowWidth = 320;
    static constexpr double kWindowHeight = 90;

    KXHUDWindowController() = default;
    ~KXHUDWindowController() override;

    void initWithHUDWindowModel(ns::Ref<KXHUDWindowModel> model, KXHUDWindowManager* manager);

    void manualLoadWindow() override;
    void windowDidLoad() override;

    // Layout from the model and a fresh display timer.
    void initHUDWindow();
    // Grows the window by what the field's text needs beyond its height.
    void recalWindowHeightFromField(ns::TextField* field);
    void updateDescFieldForChatMessage(const std::string& desc);
    void clickView();
    void onTimer();
    void startFadeout();
    void onFadeoutTimer();
    void closeHudWindow(ns::Object* sender);
    void cleanUp();
    void cleanUpContentView();

    KXHUDWindowModel* model() const { return model_.get(); }
    KXHUDWindowView* contentView() const;
    bool inFadeoutProcess() const { return inFadeoutProcess_; }
    bool clicked() const { return clicked_; }
    ns::ImageView* avatarImageView() const { return avatarImageView_; }
    ns::ImageView* normalImageView() const { return normalImageView_; }
    ns::TextField* titleField() const { return titleField_; }
    ns::TextField* descField() const { return descField_; }
    ns::TextField* longDescField() const { return longDescField_; }
    ns::Button* closeButton() const { return closeButton_; }

private:
    void stopTimer();

    ns::Ref<KXHUDWindowModel> model_;
    KXHUDWindowManager* manager_ = nullptr;
    ns::Ref<ns::Timer> timer_;
    bool inFadeoutProcess_ = false;
    bool clicked_ = false;
    ns::ImageView* avatarImageView_ = nullptr;
    ns::ImageView* normalImageView_ = nullptr;
    ns::TextField* titleField_ = nullptr;
    ns::TextField* descField_ = nullptr;
    ns::TextField* longDescField_ = nullptr;
    ns::Button* closeButton_ = nullptr;
};
