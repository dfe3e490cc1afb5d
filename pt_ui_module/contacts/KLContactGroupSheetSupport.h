#pragma once
// What the three contact-group sheets (create, add members, rename) share:
// the dimmed overlay that the main window shows as its alert view, with the
// white card in its middle, telling its controller when it comes onto a
// window and when it leaves; the sheets' labels and buttons; and the token
// field's people (one KLTokenTextAttachmentCell per person, {"jid": JID}).
// Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/Range.h"

#include <functional>
#include <string>
#include <vector>

namespace ns {
class TextField;
class View;
class Window;
} // namespace ns
class KLButton;
class KLInvisiblePlainWindow;
class KLSearchTextView;
class KLTokenTextAttachmentCell;

// The overlay: fills the main window, dims it and centres the card.
class KLContactGroupSheetView : public KLBaseView {
public:
    KLContactGroupSheetView(std::string className, ns::Size cardSize);
    std::string className() const override { return className_; }
    // Puts the card in; called once, right after make.
    void setup();
    // The white card (corner radius 8) the sheet's views go into; flipped,
    // so positions read from the top as the sheets describe them.
    ns::View* card() const { return card_.get(); }
    // Called with true when the overlay comes onto a window, false when it leaves.
    std::function<void(bool onWindow)> windowChanged;
    void viewWillMoveToWindow(ns::Window* newWindow) override;

private:
    std::string className_;
    ns::Size cardSize_;
    ns::Ref<KLBaseView> card_;
};

namespace kl_group_sheet {

inline constexpr double kMargin = 32;
inline constexpr double kButtonHeight = 32;
inline constexpr double kButtonRadius = 12;
inline constexpr double kFieldHeight = 40;
inline constexpr uint32_t kErrorColor = 0xE02828;
inline constexpr uint32_t kFieldBorderColor = 0xDCE0E7;
inline constexpr uint32_t kFieldActiveBorderColor = 0x0080FF;
inline constexpr uint32_t kPlaceholderColor = 0x747487;

// What every sheet's view starts with: the overlay and its card, the title
// (bold 24 at the left margin, 48 from the top) and the confirm and cancel
// buttons at the bottom right.
struct SheetLayout {
    const char* className = "";
    const char* identifier = "";
    ns::Size size;
    const char* titleIdentifier = "";
    std::string title;
    const char* confirmIdentifier = "";
    std::string confirmTitle;
    const char* cancelIdentifier = "";
    // The buttons' bottom above the card's bottom, and the room between them.
    double buttonBottom = kMargin;
    double buttonGap = 12;
};
struct SheetParts {
    ns::Ref<KLContactGroupSheetView> sheet;
    ns::View* card = nullptr;
    ns::Ref<ns::TextField> title;
    ns::Ref<KLButton> confirm;
    ns::Ref<KLButton> cancel;
};
SheetParts makeSheetParts(const SheetLayout& layout, std::function<void(bool onWindow)> windowChanged,
                          std::function<void(ns::Object*)> confirm, std::function<void(ns::Object*)> cancel);
// The same for a controller: the overlay's coming onto a window and its
// leaving reach viewWillAppear and viewWillDisappear, the buttons the two
// methods; the controller is held weakly.
template <class Controller>
SheetParts makeSheetParts(Controller& controller, const SheetLayout& layout, void (Controller::*confirm)(ns::Object*),
                          void (Controller::*cancel)(ns::Object*))
{
    const ns::Weak<ns::Object> weak = controller.weak_from_this();
    const auto lock = [weak] { return std::static_pointer_cast<Controller>(weak.lock()); };
    const auto action = [lock](void (Controller::*method)(ns::Object*)) {
        return [lock, method](ns::Object* sender) {
            if (auto self = lock())
                ((*self).*method)(sender);
        };
    };
    return makeSheetParts(
        layout,
        [lock](bool onWindow) {
            auto self = lock();
            if (self && onWindow)
                self->viewWillAppear();
            else if (self)
                self->viewWillDisappear();
        },
        action(confirm), action(cancel));
}
// Puts the confirm button's right edge on the right margin at that bottom
// and the cancel button gap to its left, on the same line.
void placeButtonPair(KLButton& confirm, KLButton& cancel, ns::Size card, double bottom, double gap);

// The main window when it is loaded; null otherwise.
KLInvisiblePlainWindow* mainWindow();
// Takes the view off its host window when it is that window's alert view.
void dismissFrom(ns::View* view);

// A bold label of that size at (x, top) in a flipped card, sized to fit.
ns::Ref<ns::TextField> makeLabel(const char* identifier, const std::string& text, double size, bool bold);
// The red error line, hidden.
ns::Ref<ns::TextField> makeErrorField(const char* identifier, double width);
// An empty or nil text hides the line; any other text is set and shown.
void showError(ns::TextField* field, const std::string& text);
// The framework's confirm (blue) and cancel (white, bordered) buttons.
ns::Ref<KLButton> makeConfirmButton(const char* identifier, const std::string& title);
ns::Ref<KLButton> makeCancelButton(const char* identifier, const std::string& title);
// The framework's active blue name field with the sheets' placeholder.
ns::Ref<ns::TextField> makeNameField(const char* identifier, const std::string& placeholder);
// The name field's borders: the normal pair, or both red for a taken name.
void setNameFieldBorders(ns::TextField* field, bool taken);

// --- Tokens ---------------------------------------------------------------------------------------
// The token cell at a character, or null.
KLTokenTextAttachmentCell* tokenCellAt(const KLSearchTextView& view, size_t index);
// The "jid" of the token at a character, or empty.
std::string tokenJidAt(const KLSearchTextView& view, size_t index);
// The "jid" of every token in text order, each once.
std::vector<std::string> invitedUserIds(const KLSearchTextView& view);
// Whether at least one token is in the text.
bool hasInvitedUsers(const KLSearchTextView& view);
// The "jid" of each token inside the range (clipped to the text).
std::vector<std::string> tokenJidsInRange(const KLSearchTextView& view, ns::Range range);
// Replaces the query around the caret with a token for the person, in one
// editing transaction, when the range fits and the view agrees; answers
// whether it did. remove runs when the token's remove mark is clicked.
bool insertToken(KLSearchTextView& view, const std::string& jid, const std::string& name,
                 std::function<void(const std::string& jid)> remove);
// How many lines the text view lays out (at least 1).
size_t lineCount(KLSearchTextView& view);

} // namespace kl_group_sheet
