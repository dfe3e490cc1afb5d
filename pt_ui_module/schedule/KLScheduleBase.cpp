/*
 * Builds the controls of the schedule forms and gives them their common look. Each factory method
 * makes a fresh control, sets its type and style, installs the caller's action or delegate where
 * it takes one, and hands over the reference without keeping it. No state is shared, so the calls
 * can come in any order. The one method that makes nothing is the sizing helper, which works on a
 * button that already has its title.
 */
#include "schedule/KLScheduleBase.h"

#include "main_window/widgets/KLRadioButtonCell.h"
#include "schedule/KLDatePicker.h"
#include "schedule/KLScheduleRadioButton.h"

#include "KCommonUI/KLButtons.h"
#include "KCommonUI/KLUtil.h"
#include "KCommonUI/KXBundleHelper.h"

#include "KCommonUI/KLCheckButtonCell.h"
#include "KCommonUI/KLIMImageButton.h"
#include "KCommonUI/KLLine.h"

#include "ns/Box.h"
#include "ns/Button.h"
#include "ns/Color.h"
#include "ns/DatePicker.h"
#include "ns/Font.h"
#include "ns/Matrix.h"
#include "ns/TextField.h"

// The three int settings are cast to their enums unchecked, so callers must pass values that the
// ns::Box enums define.
ns::Ref<ns::Box> KLScheduleBase::newBoxWithFrame(ns::Rect frame, int titlePosition, int boxType, int borderType,
                                                 ns::Size contentViewMargins, unsigned autoresizingMask)
{
    auto box = ns::make<ns::Box>(frame);
    box->setTitlePosition(static_cast<ns::TitlePosition>(titlePosition));
    box->setBoxType(static_cast<ns::BoxType>(boxType));
    box->setBorderType(static_cast<ns::BorderType>(borderType));
    box->setContentViewMargins(contentViewMargins);
    box->setAutoresizingMask(autoresizingMask);
    box->setTransparent(true);
    return box;
}

ns::Ref<ns::Button> KLScheduleBase::newCheckButtonWithFrame(ns::Rect frame, unsigned autoresizingMask, Action action)
{
    auto button = ns::make<ns::Button>(frame);
    // The cell is swapped in before the other settings, so that they are made with the final cell
    // in place.
    button->setCell(ns::make<KLCheckButtonCell>());
    button->setAutoresizingMask(autoresizingMask);
    button->setButtonType(ns::ButtonType::Switch);
    button->setBordered(false);
    button->setAlignment(ns::TextAlignment::Left);
    button->setFont(ns::Font::systemFont(13));
    // Truncation is set on the cell rather than through the button, hence the null check.
    if (ns::Cell* cell = button->cell())
        cell->setLineBreakMode(ns::LineBreakMode::TruncatingTail);
    button->setActionHandler(std::move(action));
    return button;
}

ns::Ref<ns::Matrix> KLScheduleBase::newVideoOptionMatrixWithFrame(ns::Rect frame, unsigned autoresizingMask,
                                                                  Action action)
{
    // The matrix makes its cells through this closure, so renewRows below yields KLRadioButtonCell
    // objects. Two cells of 58 with a gap of 4 need a frame 120 wide and 16 high.
    auto matrix = ns::make<ns::Matrix>(frame, ns::MatrixMode::Radio,
                                       [] { return ns::Ref<ns::Cell>(ns::make<KLRadioButtonCell>()); });
    matrix->renewRows(1, 2);
    matrix->setCellSize(ns::Size(58, 16));
    matrix->setIntercellSpacing(ns::Size(4, 2));
    matrix->setAllowsEmptySelection(false);
    matrix->setAutoresizingMask(autoresizingMask);
    for (size_t column = 0; column < 2; ++column) {
        auto* cell = dynamic_cast<ns::ButtonCell*>(matrix->cellAtRow(0, column));
        // A cell that is not a button cell is skipped and gets neither the radio type nor a tag.
        if (!cell)
            continue;
        cell->setButtonType(ns::ButtonType::Radio);
        cell->setAlignment(ns::TextAlignment::Left);
        cell->setImageDimsWhenDisabled(false);
        // The tag runs against the column: column 0 has tag 1 and column 1 has tag 0. Code that
        // reads the choice as on or off needs the tag, not the column.
        cell->setTag(column == 0 ? 1 : 0);
    }
    matrix->selectCellAtRow(0, 0);
    // Installed after the initial selection, so that selecting the first cell above cannot call
    // the caller's action.
    matrix->setActionHandler(std::move(action));
    return matrix;
}

ns::Ref<ns::TextField> KLScheduleBase::newNSTextFieldWithFrame(ns::Rect frame, unsigned autoresizingMask,
                                                               ns::Ref<ns::Font> font, ns::Ref<ns::Color> textColor)
{
    auto label = ns::make<ns::TextField>(frame);
    label->setAlignment(ns::TextAlignment::Left);
    label->setAutoresizingMask(autoresizingMask);
    label->setTextColor(std::move(textColor));
    label->setFont(std::move(font));
    label->setEnabled(true);
    label->setEditable(false);
    label->setSelectable(false);
    label->setBordered(false);
    label->setBezeled(false);
    label->setDrawsBackground(false);
    return label;
}

// No colour is set here; the line keeps the one KLLine gives it.
ns::Ref<KLLine> KLScheduleBase::newSeparatorLineWithFrame(ns::Rect frame, unsigned autoresizingMask)
{
    auto line = ns::make<KLLine>(frame);
    line->setAutoresizingMask(autoresizingMask);
    return line;
}

// Measures the title by sizing first and comparing afterwards, so the title and font must be set
// before the call. With maxWidth 200, a button that fits in 180 stays 180 wide, while one that
// needs 260 is cut to 200. A width of exactly maxWidth counts as fitting.
void KLScheduleBase::buttonSizeToFitWithMaxWidth(ns::Button* button, const std::string& toolTip, double maxWidth)
{
    if (!button)
        return;
    button->sizeToFit();
    ns::Rect frame = button->frame();
    if (frame.size.width <= maxWidth) {
        // An empty toolTip is passed on too, so a tip left from an earlier call, when the title
        // was longer, does not stay.
        button->setToolTip(toolTip);
        return;
    }
    frame.size.width = maxWidth;
    button->setFrame(frame);
    // Once the title is cut, the tip is where the user can still read it in full, unless the
    // caller has a text of its own.
    button->setToolTip(toolTip.empty() ? button->title() : toolTip);
}

ns::Ref<KLScheduleRadioButton> KLScheduleBase::newAudioButton(ns::Rect frame, Action action, int64_t tag)
{
    auto button = ns::make<KLScheduleRadioButton>(frame);
    button->setAutoresizingMask(ns::AutoresizingMask::MaxXMargin | ns::AutoresizingMask::MaxYMargin);
    button->setButtonType(ns::ButtonType::Radio);
    button->setBordered(false);
    button->setAlignment(ns::TextAlignment::Left);
    button->setFont(ns::Font::systemFont(13));
    button->setImagePosition(ns::CellImagePosition::ImageLeft);
    button->setImageScaling(ns::ImageScaling::None);
    button->setEnabled(true);
    // The action receives the button as its sender, so one handler shared by several choices can
    // tell them apart by this tag.
    button->setTag(tag);
    button->setActionHandler(std::move(action));
    return button;
}

ns::Ref<KLButton> KLScheduleBase::newMeetingDateButtonWithFrame(ns::Rect frame, Action action)
{
    auto button = ns::make<KLButton>(frame);
    button->setTitle("");
    button->setBordered(true);
    button->setAlignment(ns::TextAlignment::Left);
    button->setImageScaling(ns::ImageScaling::ProportionallyDown);
    button->setFont(ns::Font::systemFont(14));
    button->setCornerRadius(8);
    button->setButtonStyle(1);
    button->setTitleMargins(16, 16);
    button->setBackgroundColor(klBackgroundColor());
    button->setNormalBackgroundColor(klBackgroundColor());
    button->setBorder(KLHexColor(0xBABACC, 0x52525B), 1);
    // The same colour pair as the border above, so a pressed button shows fill and border as one
    // surface; change the two together.
    button->setPressBackgoundColor(KLHexColor(0xBABACC, 0x52525B));
    button->setTitleColor(klPriTextColor());
    button->setActionHandler(std::move(action));
    return button;
}

ns::Ref<KLButton> KLScheduleBase::newStartEndDateButtonWithFrame(ns::Rect frame)
{
    // Starting from the clickable button keeps the two looks identical: a style change there
    // reaches this one as well. The null action means that enabling it later would still not make
    // a click do anything.
    auto button = newMeetingDateButtonWithFrame(frame, nullptr);
    button->setEnabled(false);
    return button;
}

ns::Ref<ns::DatePicker> KLScheduleBase::newDatePickerWithClassType(bool klDatePicker, ns::Rect frame,
                                                                   uint32_t datePickerElements,
                                                                   ns::DatePickerCellDelegate* delegate)
{
    // The first branch is converted to the base reference so that both have one type. Everything
    // below then applies equally to either kind of picker.
    ns::Ref<ns::DatePicker> picker =
        klDatePicker ? ns::Ref<ns::DatePicker>(ns::make<KLDatePicker>(frame)) : ns::make<ns::DatePicker>(frame);
    picker->setAlignment(ns::TextAlignment::Left);
    picker->setDatePickerStyle(ns::DatePickerStyle::TextField);
    picker->setFont(ns::Font::systemFont(14));
    picker->setBackgroundColor(klBackgroundColor());
    picker->setTextColor(klPriTextColor());
    picker->setDatePickerElements(datePickerElements);
    picker->setBordered(false);
    picker->setBezeled(false);
    // The delegate arrives as a plain pointer and nothing here takes ownership, so its lifetime
    // remains the caller's concern.
    picker->setDelegate(delegate);
    return picker;
}

ns::Ref<KLIMImageButton> KLScheduleBase::newImageButtonWithFrame(ns::Rect frame, Action action)
{
    auto button = ns::make<KLIMImageButton>(frame);
    // Screen readers skip it: the field beside it carries the value.
    button->setAccessibilityElement(false);
    button->setBordered(false);
    button->setTitle("");
    button->setAlignment(ns::TextAlignment::Center);
    button->setImagePosition(ns::CellImagePosition::ImageOnly);
    button->setImageScaling(ns::ImageScaling::ProportionallyDown);
    button->setImage(KXBundleHelper::getImageByName("dropdown_normal"));
    button->setHoverImage(KXBundleHelper::getImageByName("dropdown_hover"));
    button->setPressImage(KXBundleHelper::getImageByName("dropdown_press"));
    button->setRefusesFirstResponder(true);
    button->setActionHandler(std::move(action));
    return button;
}
