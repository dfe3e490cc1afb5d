#pragma once
// KLInterpretationMgr: language interpretation of one meeting, created by
// the registry (its interpretationMgr). Its class methods answer the
// toolbar's and menus' interpretation questions from the core's
// interpretation object, asked afresh every time (NO or none without it);
// the instance owns the host's interpretation management window, made and
// centred on first use. Main thread only.

#include "ns/Object.h"

#include <optional>
#include <vector>

namespace ns {
class Window;
}

class KLInterpretLanguage;

class KLInterpretationMgr : public ns::Object {
public:
    static constexpr const char* kMgrWindowTitle = "Interpretation";

    ~KLInterpretationMgr() override;

    // --- The core's interpretation object ----------------------------------------------

    // Interpretation is enabled / runs (the object answers exactly 1).
    static bool isInterpretationEnabled();
    static bool isInterpretationStarted();
    // The languages a listener can choose, in the core's order; none without
    // the object.
    static std::optional<std::vector<ns::Ref<KLInterpretLanguage>>> getAvailableInterpreteLansList();
    // The language I listen to (none: kRnxInterpretLanguageNone); null
    // without the object.
    static ns::Ref<KLInterpretLanguage> getParticipantActiveLan();
    // Switches my listening language to the object's; nothing for null.
    static void setParticipantActiveLan(const KLInterpretLanguage* language);

    // --- Windows ---------------------------------------------------------------------

    // Shows the host's management window in started or setup mode.
    void showInterpretationMgrWindow();
    ns::Window* interpreterMgrWindow() const { return interpreterMgrWindow_.get(); }
    // The mode the management window was last shown in.
    bool isMgrWindowInStartedMode() const { return mgrWindowStarted_; }
    // The interpreter's hot key: the language switcher goes to the next
    // language. Least form: the interpreter's language switcher comes with
    // interpretation's windows; until then there is none to switch.
    void interpreterDidSwitchNextLanguage() {}

    // --- Events and lifecycle ----------------------------------------------------------

    virtual void onHostChanged() {}
    // Someone's audio type (computer, telephone, none) changed.
    virtual void onAudioTypeChanged() {}
    // Closes the management window.
    virtual void cleanUp();
    // Silent mode was entered or left.
    virtual void onSwitchSilentMode() {}
    // The meeting window entered or left full screen.
    virtual void mainWindowDidEnterFullScreen() {}
    virtual void mainWindowDidExitFullScreen() {}
    // The meeting window showed or resized. Least form: the language
    // switcher window that follows it comes with interpretation.
    virtual void mainWindowDidShow() {}
    virtual void mainWindowDidResize() {}

private:
    ns::Ref<ns::Window> interpreterMgrWindow_;
    bool mgrWindowStarted_ = false;
};
