#include "ns/ScreenReader.h"

#include "ns/Accessibility.h"
#include "ns/NotificationCenter.h"
#include "ns/Window.h"

#include <utility>

namespace ns {

namespace {

// Quotes a spoken text so that empty texts and spaces show in expectations.
std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

} // namespace

std::string Utterance::describe() const
{
    switch (kind) {
    case Kind::Announcement: return "announce(" + std::to_string(priority) + ") " + quoted(text);
    case Kind::Focus: return "focus " + role + " " + quoted(label);
    case Kind::Value: return "value " + quoted(text);
    case Kind::Cell: return "cell " + quoted(text);
    case Kind::Help: return "help " + quoted(text);
    }
    return {};
}

ScreenReader& ScreenReader::shared()
{
    // Never destroyed: elements may post while the process exits.
    static auto* reader = new ScreenReader();
    return *reader;
}

void ScreenReader::setRunning(bool running)
{
    if (running == running_)
        return;
    running_ = running;
    focused_.reset();
    cursorFrame_ = {};
    lastValue_.clear();
    NotificationCenter::defaultCenter().postNotificationName(AccessibilityVoiceOverStatusChangedNotification, nullptr);
}

std::vector<std::string> ScreenReader::heardLines() const
{
    std::vector<std::string> lines;
    lines.reserve(heard_.size());
    for (const auto& utterance : heard_)
        lines.push_back(utterance.describe());
    return lines;
}

std::vector<Utterance> ScreenReader::takeHeard()
{
    return std::exchange(heard_, {});
}

void ScreenReader::elementPosted(Object* element, const std::string& name, const Dict& userInfo)
{
    if (!running_ || !element)
        return;
    if (name == AccessibilityAnnouncementRequestedNotification) {
        const std::string text = valueFor(userInfo, AccessibilityAnnouncementKey).toString();
        if (text.empty())
            return;
        const Value& priority = valueFor(userInfo, AccessibilityPriorityKey);
        Utterance said;
        said.kind = Utterance::Kind::Announcement;
        said.text = text;
        said.priority = priority.isNil() ? static_cast<int64_t>(AccessibilityPriority::Medium) : priority.toInt64();
        heard_.push_back(std::move(said));
        return;
    }
    if (name == AccessibilityFocusedUIElementChangedNotification) {
        hearFocus(element);
        return;
    }
    if (name == AccessibilitySelectedRowsChangedNotification && element == focused_.lock().get()) {
        if (Accessibility* ax = accessibilityOf(element))
            hearSelectedRow(*ax);
        return;
    }
    if (name == AccessibilityValueChangedNotification && element == focused_.lock().get()) {
        const Accessibility* ax = accessibilityOf(element);
        const Value value = ax ? ax->accessibilityValue() : Value();
        // A value set again unchanged (a field committing its text) says nothing.
        if (!value.isNil() && value.toString() != lastValue_)
            hearValue(value);
    }
}

void ScreenReader::hearFocus(Object* element)
{
    const Accessibility* ax = accessibilityOf(element);
    if (!ax || element == focused_.lock().get())
        return;
    // A window that hides itself from assistive technology is passed by.
    if (dynamic_cast<const Window*>(element) && !ax->isAccessibilityElement())
        return;
    focused_ = weakRef(element);
    lastValue_.clear();
    cursorFrame_ = ax->accessibilityFrame();
    Utterance said;
    said.kind = Utterance::Kind::Focus;
    said.role = ax->accessibilityRole();
    said.label = ax->accessibilitySpokenName();
    const std::string name = said.label;
    heard_.push_back(std::move(said));
    // An empty value is not worth a word when arriving on the element.
    const Value value = ax->accessibilityValue();
    if (!value.isNil() && !value.toString().empty())
        hearValue(value);
    // The hint comes last, and a tool tip that only repeats the name not at all.
    if (std::string help = ax->accessibilityHelp(); !help.empty() && help != name) {
        Utterance hint;
        hint.kind = Utterance::Kind::Help;
        hint.text = std::move(help);
        heard_.push_back(std::move(hint));
    }
    // Arriving on a table reads its selected row.
    hearSelectedRow(*const_cast<Accessibility*>(ax));
}

namespace {

// What a cell says: its spoken name, else that of its first child that has
// one, else that child's value (a cell's text field).
std::string cellText(const Accessibility& cell)
{
    std::string text = cell.accessibilitySpokenName();
    if (!text.empty())
        return text;
    for (const auto& child : cell.accessibilityChildren()) {
        const Accessibility* ax = accessibilityOf(child.get());
        if (!ax)
            continue;
        text = ax->accessibilitySpokenName();
        if (text.empty() && !ax->accessibilityValue().isNil())
            text = ax->accessibilityValue().toString();
        if (!text.empty())
            return text;
    }
    return {};
}

} // namespace

void ScreenReader::hearSelectedRow(Accessibility& table)
{
    const std::vector<long> rows = table.accessibilitySelectedRows();
    if (rows.empty())
        return;
    // Each cell of the first selected row, asked of the table as a reader
    // moving along the row asks; a cell the table withholds says nothing.
    const long columns = table.accessibilityColumnCount();
    for (long column = 0; column < columns; ++column) {
        const Accessibility* cell = accessibilityOf(table.accessibilityCellForColumn(column, rows.front()));
        if (!cell)
            continue;
        std::string text = cellText(*cell);
        if (text.empty())
            continue;
        Utterance said;
        said.kind = Utterance::Kind::Cell;
        said.text = std::move(text);
        heard_.push_back(std::move(said));
    }
}

void ScreenReader::hearValue(const Value& value)
{
    if (value.isNil())
        return;
    Utterance said;
    said.kind = Utterance::Kind::Value;
    said.text = value.toString();
    lastValue_ = said.text;
    heard_.push_back(std::move(said));
}

void ScreenReader::resetForTesting()
{
    running_ = false;
    heard_.clear();
    focused_.reset();
    cursorFrame_ = {};
    lastValue_.clear();
}

} // namespace ns
