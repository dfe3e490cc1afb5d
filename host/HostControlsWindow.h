#pragma once
// HostControlsWindow: a window of the host's own that holds platform
// controls no module window offers yet (a date field that pops a calendar
// up, a time field with a stepper, a calendar, a combo box, a text view
// holding a table read from HTML beside a field to paste its cells into,
// two level meters, one following a slider, and a button opening a folder
// chooser with a message line and an accessory check box), so that a
// scenario can drive them as a person would and check them. Three labels
// show what the controls told their delegate last. Dates are shown in UTC
// and start at 14 December 2026, 10:30, so that scenarios read the same
// everywhere. Opened by the scenario step "controls-window".

#include "ns/ComboBox.h"
#include "ns/DatePicker.h"
#include "ns/SavePanel.h"
#include "ns/Window.h"

namespace ns {
class Button;
class LevelIndicator;
class Slider;
class TextField;
class TextView;
}

namespace host {

class HostControlsWindow : public ns::Window,
                           public ns::ComboBoxDelegate,
                           public ns::DatePickerCellDelegate,
                           public ns::OpenSavePanelDelegate {
public:
    HostControlsWindow();
    // Builds the controls; call once right after make.
    void initControls();

    std::string className() const override { return "HostControlsWindow"; }

    // The date controls' delegate: the proposal is shown, not changed.
    void datePickerCell(ns::DatePickerCell* cell, ns::Date& proposedDateValue, double* proposedTimeInterval) override;
    // The combo box's delegate.
    void comboBoxSelectionDidChange(const ns::Notification& notification) override;
    void comboBoxWillPopUp(const ns::Notification& notification) override;
    void comboBoxWillDismiss(const ns::Notification& notification) override;
    void controlTextDidChange(const ns::Notification& notification) override;
    // The folder chooser's delegate.
    void panelDidChangeToDirectoryURL(ns::SavePanel* panel, const std::string& url) override;
    void panelSelectionDidChange(ns::SavePanel* panel) override;

private:
    // "Choose Folder...": the chooser as a sheet on this window.
    void chooseFolder();

    ns::Ref<ns::DatePicker> dateField_;
    ns::Ref<ns::DatePicker> timeField_;
    ns::Ref<ns::DatePicker> calendar_;
    ns::Ref<ns::ComboBox> comboBox_;
    ns::Ref<ns::TextField> dateStatus_;
    ns::Ref<ns::TextField> comboStatus_;
    ns::Ref<ns::TextView> table_;
    ns::Ref<ns::TextField> pasteField_;
    ns::Ref<ns::Button> chooseFolderButton_;
    ns::Ref<ns::TextField> panelStatus_;
    ns::Ref<ns::LevelIndicator> inputLevel_;
    ns::Ref<ns::LevelIndicator> signalLevel_;
    ns::Ref<ns::Slider> levelSlider_;
};

} // namespace host
