#pragma once
// klTrackingFieldViewItem: one tracking-field row of a meeting form: the
// field's name as a label, a combo box holding its recommended values (one
// may be picked, or any value typed, 50 characters at most) and an
// "(Optional)" mark on fields that may stay empty. Every pick and keystroke
// posts kNoti_Schedule_TrackingFieldValueChanged so the form can check its
// Save or Schedule button again.
//
// Owned by its klTrackingFieldsController; its view (klTrackingFieldItemView)
// is made on first use and lives in the form's tracking-field box. Main
// thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/ComboBox.h"

#include <string>

class KXMaxLengthFormatter;
class klTrackingFieldContent;

namespace ns {
class TextField;
}

// Posted (no sender, no user information) when a row's value changed.
inline constexpr char kNoti_Schedule_TrackingFieldValueChanged[] = "kNoti_Schedule_TrackingFieldValueChanged";
// Recommended values are one text, joined by this.
inline constexpr char kTrackingFieldValueSeparator[] = "^^^";

// The row's view; nothing of its own.
class klTrackingFieldItemView : public ns::View {
public:
    explicit klTrackingFieldItemView(ns::Rect frame = {}) : ns::View(frame) {}
    std::string className() const override { return "klTrackingFieldItemView"; }
};

class klTrackingFieldViewItem : public KLBaseViewController, public ns::ComboBoxDelegate {
public:
    static constexpr size_t kMaxValueLength = 50;
    static constexpr double kRowWidth = 489;
    static constexpr double kRowHeight = 44;

    klTrackingFieldViewItem();
    ~klTrackingFieldViewItem() override;

    klTrackingFieldContent* trackingFieldContent() const { return trackingFieldContent_.get(); }
    void setTrackingFieldContent(ns::Ref<klTrackingFieldContent> content) { trackingFieldContent_ = std::move(content); }

    // Once the view is built: the value limit, the combo box's delegate, the field shown.
    void awakeFromNib();
    // Shows the content: label, optional mark, recommended values, the value.
    void initFields();
    // The combo box's text without white space and line breaks around it.
    std::string currentTrackingFieldValue() const;
    // Puts the text into the combo box.
    void updateCurrentValue(const std::string& value);
    // The combo box's action: a pick from its list.
    void onClickTrackingValueCombox(ns::Object* sender);
    void controlTextDidChange(const ns::Notification& notification) override;
    void cleanup();

    ns::TextField* label() const { return label_.get(); }
    ns::ComboBox* comboBox() const { return comboBox_.get(); }
    ns::TextField* optionalLabel() const { return optionalLabel_.get(); }

    std::string className() const override { return "klTrackingFieldViewItem"; }

protected:
    ns::Ref<ns::View> loadView() override;

private:
    ns::Ref<klTrackingFieldContent> trackingFieldContent_;
    ns::Ref<ns::TextField> label_;
    ns::Ref<ns::ComboBox> comboBox_;
    ns::Ref<ns::TextField> optionalLabel_;
    ns::Ref<KXMaxLengthFormatter> maxLengthFormatterForInputValue_;
};
