/*
 * Builds a window of sample controls and reports what they do in three labels. initControls
 * creates and places everything and makes the window itself the delegate of the date pickers and
 * the combo box; their callbacks overwrite dateStatus_ and comboStatus_, so a label shows just the
 * latest event. The slider and the folder button use action handlers instead: one copies its value
 * to a meter, the other opens a folder sheet whose progress and answer go to panelStatus_.
 * Handlers that may run late hold weak references.
 */
#include "HostControlsWindow.h"

#include "ns/Button.h"
#include "ns/Calendar.h"
#include "ns/Color.h"
#include "ns/DateFormatter.h"
#include "ns/LevelIndicator.h"
#include "ns/Locale.h"
#include "ns/RichText.h"
#include "ns/Slider.h"
#include "ns/TextField.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"
#include "ns/TimeZone.h"

#include <cstdio>
#include <filesystem>

namespace {

// All three pickers start from this one instant and are read in UTC, so the machine's own time
// zone does not alter the text a scenario compares.
constexpr double kStartSeconds = 1797244200;  // 2026-12-14 10:30:00 UTC
constexpr double kDay = 86400;

// Meeting rooms as a page would list them, read through the rich-text
// reader as a pasted or opened page would be.
constexpr const char* kRoomsHTML =
    "<table border=\"1\" cellpadding=\"3\" width=\"100%\">"
    "<tr><th>Room</th><th>Seats</th><th>Floor</th></tr>"
    "<tr><td>Atlas</td><td>12</td><td>North</td></tr>"
    "<tr><td>Boreal</td><td>8</td><td>South</td></tr>"
    "</table>";

// Sets up what the three pickers share; the caller adds limits and the delegate. As the delegate
// is attached later, nothing done here can reach datePickerCell. The identifier is what a scenario
// finds the view by and what datePickerCell prints.
ns::Ref<ns::DatePicker> makePicker(ns::Rect frame, const char* identifier, ns::DatePickerStyle style,
                                   ns::DatePickerElementFlags elements)
{
    auto picker = ns::make<ns::DatePicker>(frame);
    picker->setIdentifier(identifier);
    picker->setTimeZone(ns::TimeZone::gmt());
    // The calendar carries a time zone of its own, so it gets the same one as the picker;
    // otherwise the day shown and the day computed could differ around midnight.
    picker->setCalendar(ns::Calendar(ns::TimeZone::gmt(), ns::Locale("en_US")));
    picker->setDatePickerStyle(style);
    // Limits what is shown and edited, not what is held: the time field shows hour and minute, yet
    // its value is a full date.
    picker->setDatePickerElements(elements);
    picker->setBezeled(style != ns::DatePickerStyle::ClockAndCalendar);
    picker->setDrawsBackground(true);
    picker->setBackgroundColor(ns::Color::textBackgroundColor());
    picker->setDateValue(ns::Date(kStartSeconds));
    return picker;
}

ns::Ref<ns::TextField> makeStatus(ns::Rect frame, const char* identifier)
{
    auto label = ns::TextField::labelWithString("");
    label->setFrame(frame);
    label->setIdentifier(identifier);
    return label;
}

} // namespace

namespace host {

HostControlsWindow::HostControlsWindow()
    : ns::Window(ns::Rect(200, 200, 720, 260), ns::WindowStyleMask::Titled | ns::WindowStyleMask::Closable)
{
}

// Kept out of the constructor because shared_from_this, used below for the button's handler, works
// only once a shared pointer owns the window.
void HostControlsWindow::initControls()
{
    setTitle("Controls");
    setReleasedWhenClosed(false);
    ns::View* content = contentView();
    dateField_ = makePicker(ns::Rect(20, 220, 110, 22), "dateField", ns::DatePickerStyle::TextField,
                            ns::DatePickerElementFlagYearMonthDay);
    dateField_->setPresentsCalendarOverlay(true);
    // Four days before the start: 10 December 2026, 10:30 UTC, is the earliest date this field
    // accepts. The other two pickers have no such limit.
    dateField_->setMinDate(ns::Date(kStartSeconds - 4 * kDay));
    timeField_ = makePicker(ns::Rect(140, 220, 100, 22), "timeField", ns::DatePickerStyle::TextFieldAndStepper,
                            ns::DatePickerElementFlagHourMinute);
    calendar_ = makePicker(ns::Rect(20, 60, 139, 148), "calendar", ns::DatePickerStyle::ClockAndCalendar,
                           ns::DatePickerElementFlagYearMonthDay);
    comboBox_ = ns::make<ns::ComboBox>(ns::Rect(200, 186, 180, 22));
    comboBox_->setIdentifier("comboBox");
    // The order matters to scenarios, because the status label reports a choice by its index from
    // 0: picking "Marketing" shows "selected 2".
    comboBox_->addItemsWithObjectValues(
        {ns::Value("Engineering"), ns::Value("Design"), ns::Value("Marketing"), ns::Value("Sales"),
         ns::Value("Support"), ns::Value("Finance")});
    comboBox_->setCompletes(true);
    comboBox_->setPlaceholderString("Department");
    dateStatus_ = makeStatus(ns::Rect(20, 20, 380, 17), "dateStatus");
    comboStatus_ = makeStatus(ns::Rect(200, 150, 200, 17), "comboStatus");
    // One delegate serves all three pickers; datePickerCell tells them apart by identifier.
    for (const auto& picker : {dateField_, timeField_, calendar_}) {
        picker->setDelegate(this);
        content->addSubview(picker);
    }
    comboBox_->setDelegate(this);
    content->addSubview(comboBox_);
    content->addSubview(dateStatus_);
    content->addSubview(comboStatus_);

    // Read-only but selectable, so its cells can be dragged over and copied;
    // as high as the table, so that its middle is the middle row's.
    table_ = ns::make<ns::TextView>(ns::Rect(430, 136, 270, 70));
    table_->setIdentifier("roomsTable");
    table_->setAccessibilityLabel("Rooms");
    table_->setEditable(false);
    std::string error;
    // A table that cannot be read leaves the text view empty and a line on stderr; the rest of the
    // window is still built.
    if (auto rooms = ns::RichText::fromHTML(kRoomsHTML, &error))
        table_->textStorage().setAttributedString(*rooms);
    else
        std::fprintf(stderr, "controls window: the rooms table was not read: %s\n", error.c_str());
    // This field gets no delegate, so text pasted here does not show up in the combo box's label.
    pasteField_ = ns::make<ns::TextField>(ns::Rect(430, 70, 270, 22));
    pasteField_->setIdentifier("pasteField");
    pasteField_->setPlaceholderString("Paste here");
    content->addSubview(table_);
    content->addSubview(pasteField_);

    // A sound level as a meeting's audio test shows it, with ticks and the
    // loud end in warning and critical colours, set from a slider; beside
    // it a signal meter in segments whose low end is the warning.
    auto levelLabel = ns::TextField::labelWithString("Input level");
    levelLabel->setFrame(ns::Rect(200, 138, 200, 17));
    inputLevel_ = ns::make<ns::LevelIndicator>(ns::Rect(200, 110, 200, 25));
    inputLevel_->setIdentifier("inputLevel");
    inputLevel_->setAccessibilityLabel("Input level");
    inputLevel_->setMinValue(0);
    inputLevel_->setMaxValue(10);
    inputLevel_->setWarningValue(7);
    inputLevel_->setCriticalValue(9);
    // Eleven ticks over 0 to 10 put one on each whole number, and three major ones fall on 0, 5
    // and 10.
    inputLevel_->setNumberOfTickMarks(11);
    inputLevel_->setNumberOfMajorTickMarks(3);
    inputLevel_->setDoubleValue(6);
    signalLevel_ = ns::make<ns::LevelIndicator>(ns::Rect(250, 52, 150, 18));
    signalLevel_->setIdentifier("signalLevel");
    signalLevel_->setAccessibilityLabel("Signal");
    signalLevel_->setLevelIndicatorStyle(ns::LevelIndicatorStyle::DiscreteCapacity);
    signalLevel_->setMinValue(0);
    signalLevel_->setMaxValue(5);
    // With the warning value above the critical one the scale is read downwards: 2 and below
    // warns, 1 and below is critical, and the 4 set here is normal.
    signalLevel_->setWarningValue(2);
    signalLevel_->setCriticalValue(1);
    signalLevel_->setDoubleValue(4);
    // The slider starts at 6 like the meter above. The handler runs only when the slider is used,
    // so the two starting values have to be kept equal by hand.
    levelSlider_ = ns::Slider::sliderWithValue(6, 0, 10, [weak = ns::weakRef(inputLevel_.get())](ns::Object* sender) {
        auto level = weak.lock();
        auto* slider = dynamic_cast<ns::Slider*>(sender);
        if (level && slider)
            level->setDoubleValue(slider->doubleValue());
    });
    levelSlider_->setFrame(ns::Rect(200, 84, 200, 21));
    levelSlider_->setIdentifier("levelSlider");
    levelSlider_->setAccessibilityLabel("Level");
    auto signalLabel = ns::TextField::labelWithString("Signal");
    signalLabel->setFrame(ns::Rect(200, 53, 48, 17));
    content->addSubview(levelLabel);
    content->addSubview(signalLabel);
    content->addSubview(inputLevel_);
    content->addSubview(signalLevel_);
    content->addSubview(levelSlider_);
    chooseFolderButton_ = ns::Button::buttonWithTitle("Choose Folder...");
    chooseFolderButton_->setFrame(ns::Rect(430, 30, 130, 28));
    chooseFolderButton_->setIdentifier("chooseFolder");
    // The window owns the button and the button owns its handler; a strong reference in the
    // handler would close that circle and keep the window alive for good.
    ns::Weak<HostControlsWindow> weak = std::static_pointer_cast<HostControlsWindow>(shared_from_this());
    chooseFolderButton_->setActionHandler([weak](ns::Object*) {
        if (auto self = weak.lock())
            self->chooseFolder();
    });
    panelStatus_ = makeStatus(ns::Rect(430, 8, 280, 17), "panelStatus");
    content->addSubview(chooseFolderButton_);
    content->addSubview(panelStatus_);
}

// Shows the chooser as a sheet and returns at once; the answer arrives later in the handler below.
// Meanwhile the two panel callbacks report browsing and selection in the same label.
void HostControlsWindow::chooseFolder()
{
    auto panel = ns::OpenPanel::openPanel();
    panel->setTitle("Choose a new location...");
    panel->setPrompt("Choose");
    panel->setCanChooseFiles(false);
    panel->setCanChooseDirectories(true);
    panel->setCanCreateDirectories(true);
    panel->setMessage("Recording into a folder on a network volume can lose frames.");
    auto remember = ns::Button::checkboxWithTitle("Remember this folder");
    remember->setIdentifier("rememberFolder");
    remember->setFrame(ns::Rect(0, 0, 200, 20));
    panel->setAccessoryView(remember);
    panel->setDelegate(this);
    ns::Weak<HostControlsWindow> weak = std::static_pointer_cast<HostControlsWindow>(shared_from_this());
    // The handler keeps the panel and the check box alive, since it reads the folder and the tick
    // only when the answer comes.
    panel->beginSheetModalForWindow(this, [weak, panel, remember](int64_t response) {
        // Done before the window is looked up, so that the panel drops its plain pointer to the
        // window even when the window has already gone.
        panel->setDelegate(nullptr);
        auto self = weak.lock();
        if (!self || !self->panelStatus_)
            return;
        if (response != ns::ModalResponse::OK) {
            self->panelStatus_->setStringValue("Cancelled");
            return;
        }
        // Only the last path component is shown: /tmp/Recordings with the box ticked gives "Chose
        // Recordings, remembered".
        const std::string name = std::filesystem::path(panel->URL()).filename().string();
        self->panelStatus_->setStringValue("Chose " + name +
                                           (remember->state() == ns::ControlStateValue::On ? ", remembered" : ""));
    });
}

void HostControlsWindow::panelDidChangeToDirectoryURL(ns::SavePanel*, const std::string& url)
{
    if (panelStatus_)
        panelStatus_->setStringValue("In " + std::filesystem::path(url).filename().string());
}

void HostControlsWindow::panelSelectionDidChange(ns::SavePanel* panel)
{
    // The callback is declared for the base panel, but the list of chosen paths is asked of an
    // open panel, hence the cast.
    auto* open = dynamic_cast<ns::OpenPanel*>(panel);
    if (panelStatus_ && open)
        panelStatus_->setStringValue(std::to_string(open->URLs().size()) + " selected");
}

// The proposed date is passed by reference and could be replaced here; leaving it alone accepts
// it. The starting value in the date field would read "dateField proposed 12/14/2026 10:30 AM".
void HostControlsWindow::datePickerCell(ns::DatePickerCell* cell, ns::Date& proposedDateValue, double*)
{
    // A null cell, or one whose view is not a date picker, ends up as null here and is ignored.
    const auto* picker = dynamic_cast<const ns::DatePicker*>(cell ? cell->controlView() : nullptr);
    if (!picker || !dateStatus_)
        return;
    auto format = ns::make<ns::DateFormatter>();
    format->setLocale(ns::Locale("en_US"));
    format->setTimeZone(ns::TimeZone::gmt());
    format->setDateFormat("M/d/yyyy h:mm a");
    dateStatus_->setStringValue(picker->identifier() + " proposed " + format->stringFromDate(proposedDateValue));
}

void HostControlsWindow::comboBoxSelectionDidChange(const ns::Notification&)
{
    if (comboStatus_ && comboBox_)
        comboStatus_->setStringValue("selected " + std::to_string(comboBox_->indexOfSelectedItem()));
}

void HostControlsWindow::comboBoxWillPopUp(const ns::Notification&)
{
    if (comboStatus_)
        comboStatus_->setStringValue("list shown");
}

void HostControlsWindow::comboBoxWillDismiss(const ns::Notification&)
{
    if (comboStatus_)
        comboStatus_->setStringValue("list dismissed");
}

// Reports the combo box's whole text after each edit, not just the character added.
void HostControlsWindow::controlTextDidChange(const ns::Notification&)
{
    if (comboStatus_ && comboBox_)
        comboStatus_->setStringValue("typed " + comboBox_->stringValue());
}

} // namespace host
