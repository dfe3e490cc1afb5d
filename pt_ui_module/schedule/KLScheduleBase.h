#pragma once
// KLScheduleBase: the factory of the schedule forms' controls, so that the
// schedule form and the personal meeting ID page look alike. Class methods
// only; every control it makes belongs to the caller. Actions are closures
// called with the control as sender.

#include "ns/Control.h"
#include "ns/Geometry.h"

#include <cstdint>

#include <string>

class KLButton;
class KLDatePicker;
class KLIMImageButton;
class KLLine;
class KLScheduleRadioButton;
namespace ns {
class Box;
class Button;
class Color;
class DatePicker;
class DatePickerCellDelegate;
class Font;
class Matrix;
class TextField;
} // namespace ns

class KLScheduleBase {
public:
    using Action = ns::Control::ActionHandler;

    // A transparent box with those settings.
    static ns::Ref<ns::Box> newBoxWithFrame(ns::Rect frame, int titlePosition, int boxType, int borderType,
                                            ns::Size contentViewMargins, unsigned autoresizingMask);
    // A borderless check box (KLCheckButtonCell): left aligned, system font
    // 13, tail truncation.
    static ns::Ref<ns::Button> newCheckButtonWithFrame(ns::Rect frame, unsigned autoresizingMask, Action action);
    // A one-row radio matrix of two KLRadioButtonCell cells of 58 x 16:
    // tag 1 (on, selected) then tag 0; no empty selection.
    static ns::Ref<ns::Matrix> newVideoOptionMatrixWithFrame(ns::Rect frame, unsigned autoresizingMask,
                                                             Action action);
    // A label: left aligned, neither editable nor selectable, no border or
    // background.
    static ns::Ref<ns::TextField> newNSTextFieldWithFrame(ns::Rect frame, unsigned autoresizingMask,
                                                          ns::Ref<ns::Font> font, ns::Ref<ns::Color> textColor);
    // An audio-type choice: a borderless radio button, left aligned, system
    // font 13, image left of the title, anchored bottom-left, enabled.
    static ns::Ref<KLScheduleRadioButton> newAudioButton(ns::Rect frame, Action action, int64_t tag);
    // The bordered, rounded drop-down button of the forms (a date, an
    // account): empty title, system font 14, title and text left aligned.
    static ns::Ref<KLButton> newMeetingDateButtonWithFrame(ns::Rect frame, Action action);
    // That button without an action, disabled: the frame behind a date or
    // time picker.
    static ns::Ref<KLButton> newStartEndDateButtonWithFrame(ns::Rect frame);
    // A text-field date picker without stepper or border, left aligned,
    // system font 14, with the given elements and cell delegate: a
    // KLDatePicker (with its calendar pop-up) when klDatePicker is true,
    // else a plain one.
    static ns::Ref<ns::DatePicker> newDatePickerWithClassType(bool klDatePicker, ns::Rect frame,
                                                              uint32_t datePickerElements,
                                                              ns::DatePickerCellDelegate* delegate);
    // The borderless drop-down arrow beside such a button; screen readers
    // skip it and it is never focused.
    static ns::Ref<KLIMImageButton> newImageButtonWithFrame(ns::Rect frame, Action action);
    // A separator line coloured #EDEDF4.
    static ns::Ref<KLLine> newSeparatorLineWithFrame(ns::Rect frame, unsigned autoresizingMask);
    // Sizes the button to fit; when it is then wider than maxWidth it is cut
    // to exactly that width and its tool tip becomes `toolTip` or, when that
    // is empty, its title; otherwise its tool tip becomes `toolTip`.
    static void buttonSizeToFitWithMaxWidth(ns::Button* button, const std::string& toolTip, double maxWidth);
};
