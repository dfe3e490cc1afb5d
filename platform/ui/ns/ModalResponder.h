#pragma once
// ns::ModalResponder: the one place that decides what "the user" answers to
// anything modal (an alert, a modal window or session, a sheet, a pop-up
// menu), so that no modal loop ever waits for input that will not come.
//
// It is a process-wide hook. Tests install a handler that answers each
// request (or declines with nullopt); the host installs answerDefault(),
// which picks the default button and dismisses menus. Modal code asks only
// once it has nothing else to do: a modal window's loop runs its modal-mode
// work first, so a stop from a timer or a control wins over the responder.
//
// Answers are codes: an alert's button i is ModalResponse::FirstButton + i;
// a menu's answer is an index into ModalRequest::items (-1: dismissed);
// kDefaultButton asks the modal window to press its default (Return) button.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class Alert;
class Menu;
class MenuItem;
class SavePanel;
class View;
class Window;

enum class ModalKind {
    Window,   // Application::runModalForWindow
    Session,  // one step of Application::runModalSession
    Alert,    // Alert::runModal
    Sheet,    // a sheet waiting for its answer (alerts begun as sheets)
    Menu,     // a pop-up or context menu
    Panel,    // an open or save panel run modally (as a sheet: Sheet, with savePanel set)
};

const char* modalKindName(ModalKind kind);

struct ModalRequest {
    ModalKind kind = ModalKind::Window;
    Window* window = nullptr;        // the modal window, alert panel or sheet
    Window* parentWindow = nullptr;  // sheets: the window it is attached to
    Alert* alert = nullptr;          // alerts, run modally or as a sheet
    // Open and save panels, run modally or as a sheet: the handler picks
    // files as the user would (SavePanel::setNameFieldStringValue,
    // OpenPanel::selectPaths) and answers ModalResponse::OK or Cancel.
    SavePanel* savePanel = nullptr;
    Menu* menu = nullptr;            // menus
    View* view = nullptr;            // menus: the view it pops up in (may be null)
    Point location;                  // menus: where it pops up, on the screen
    // Alert buttons in order: button i answers FirstButton + i.
    std::vector<std::string> buttons;
    // Menus: every item the user can see, depth first (a submenu's items
    // follow their parent item), with separators and disabled items; the
    // answer is an index here.
    std::vector<MenuItem*> items;
    // What the host answers.
    int64_t defaultResponse = 0;

    // Answer helpers: the index of the first menu item or the code of the
    // first button with this title; nullopt when there is none.
    std::optional<int64_t> itemWithTitle(const std::string& title) const;
    std::optional<int64_t> buttonWithTitle(const std::string& title) const;
};

class ModalResponder {
public:
    using Handler = std::function<std::optional<int64_t>(const ModalRequest&)>;

    // Press the modal window's default button (Return).
    static constexpr int64_t kDefaultButton = INT64_MIN + 1;
    // A menu answer that chooses nothing.
    static constexpr int64_t kNoItem = -1;

    // Installs the process-wide handler (empty: none); returns the old one.
    static Handler set(Handler handler);
    static const Handler& handler();
    static bool isSet() { return bool(handler()); }
    // The handler's answer; nullopt when there is no handler or it declined.
    // Counts every request (tests check that one was, or was not, made).
    static std::optional<int64_t> ask(const ModalRequest& request);
    static uint64_t requestCount();

    // What the host installs: the request's default response.
    static Handler answerDefault();
    // Answers every request with code.
    static Handler always(int64_t code);
    // What a person at a live display answers. A window, alert or panel run
    // modally (the innermost session's own request) stays up, the main run
    // loop serving its modal mode, until the person's click or key ends the
    // session (its code is the answer) or the window goes away without one
    // (ModalResponse::Abort). Every other request, and any request while
    // `present` says the person is gone (the display went away, the host
    // ends), goes to `otherwise` (declined when it is empty), so sheets and
    // stepped sessions stay open for their own controls.
    static Handler waitForPerson(std::function<bool()> present, Handler otherwise = {});

    // Installs a handler for a scope and puts the previous one back.
    class Scope {
    public:
        explicit Scope(Handler handler) : previous_(set(std::move(handler))) {}
        ~Scope() { set(std::move(previous_)); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Handler previous_;
    };

    // Asks for a sheet's answer once the sheet is attached to its parent (at
    // the next run-loop pass, or after the sheets queued before it end) and
    // hands a given answer to `answer`; a declined request leaves the sheet
    // open for its own controls. Nothing happens if the sheet has ended.
    static void askWhenSheetShows(Ref<Window> sheet, ModalRequest request, std::function<void(int64_t)> answer);
    // Sheets whose answer waits for the sheets queued before them. A wait is
    // dropped, answering nothing, when its parent window closes; one whose
    // parent died unclosed goes when the next wait begins or at reset.
    static size_t waitingSheetCount();
    // The sheets and answers those waits hold (for ns::HeldObjects).
    static void visitHeld(const std::function<void(const void*, const std::string&)>& visitor);

    // A fresh process's state: no handler, no requests counted, no sheet
    // waiting (dropped without answers).
    static void resetForTesting();
};

} // namespace ns
