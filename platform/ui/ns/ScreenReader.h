#pragma once
// ns::ScreenReader: the process's assistive technology. It is either running
// or not (the host reports the system's state, tests switch it); while it
// runs it listens to the accessibility notifications that elements post
// (ns::accessibilityPostNotification) and keeps, in order, what a user of it
// hears:
// - an announcement: its text and priority, once per request;
// - a focus change: the newly focused element's role and spoken name, then
//   its value when it has a non-empty one, then its help (the hint) when it
//   has one that is not its name again; focus staying on the same element
//   says nothing again;
// - a value change of the focused element: its new value, when it differs
//   from the value last read for it;
// - arriving on a table, or its selection changing while it has the focus:
//   the text of each cell of its first selected row that the table gives.
// While it is off nothing is heard and nothing is kept. Modules ask only
// isRunning(); tests read heard().

#include "ns/Geometry.h"
#include "ns/Object.h"
#include "ns/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ns {

class Accessibility;

// One thing the screen reader spoke.
struct Utterance {
    enum class Kind { Announcement, Focus, Value, Cell, Help };
    Kind kind = Kind::Announcement;
    std::string text;      // the announcement, the value, the cell or the hint read
    int64_t priority = 0;  // announcements only (ns::AccessibilityPriority)
    std::string role;      // focus only
    std::string label;     // focus only: the element's spoken name

    // One line for test expectations: `announce(90) "Saved"`,
    // `focus AXButton "OK"`, `value "50"`, `cell "Alice"`, `help "Send"`.
    std::string describe() const;
    bool operator==(const Utterance&) const = default;
};

class ScreenReader {
public:
    static ScreenReader& shared();

    // The switch ------------------------------------------------------------------------------
    bool isRunning() const { return running_; }
    // A change posts AccessibilityVoiceOverStatusChangedNotification; starting
    // begins with nothing focused, so the next focus change is heard.
    void setRunning(bool running);

    // What was heard ----------------------------------------------------------------------------
    const std::vector<Utterance>& heard() const { return heard_; }
    // heard() as describe() lines.
    std::vector<std::string> heardLines() const;
    // Returns what was heard so far and forgets it.
    std::vector<Utterance> takeHeard();
    // Where the screen reader's cursor is drawn: the accessibility frame
    // (screen coordinates) of the element focus last arrived on, read as it
    // arrived; zero before any.
    Rect cursorFrame() const { return cursorFrame_; }

    // Internal: a notification about element (see accessibilityPostNotification).
    void elementPosted(Object* element, const std::string& name, const Dict& userInfo);

    // Off, nothing heard, nothing focused.
    void resetForTesting();

private:
    ScreenReader() = default;
    void hearFocus(Object* element);
    void hearValue(const Value& value);
    void hearSelectedRow(Accessibility& table);

    bool running_ = false;
    std::vector<Utterance> heard_;
    Weak<Object> focused_;
    std::string lastValue_;  // last read for the focused element
    Rect cursorFrame_;
};

} // namespace ns
