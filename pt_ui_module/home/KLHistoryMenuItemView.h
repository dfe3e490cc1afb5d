#pragma once
// KLHistoryMenuItemView: one row of the join dialog's recent-meetings
// drop-down: the topic (or the ID when there is none) on the left and the
// ID on the right, or the "Clear History" command alone. Highlighted rows
// draw their texts white.

#include "ns/View.h"

#include <optional>
#include <string>

namespace ns {
class TextField;
}

class KLHistoryMenuItemView : public ns::View {
public:
    static constexpr double kRowHeight = 28;
    static constexpr double kCleanRowHeight = 20;

    explicit KLHistoryMenuItemView(ns::Rect frame = {});
    // Makes a row with its two labels.
    static ns::Ref<KLHistoryMenuItemView> create(ns::Rect frame);

    // Nil shows an empty text.
    void setMeetingName(const std::optional<std::string>& name);
    void setMeetingId(const std::optional<std::string>& meetingId);
    std::string meetingId() const;
    bool isClean() const { return isClean_; }
    void setIsClean(bool clean);
    void setSelected(bool selected);

    ns::TextField* meetingNameTextField() const { return meetingNameTextField_.get(); }
    ns::TextField* meetingIdTextField() const { return meetingIdTextField_.get(); }

    // The shown name, then a space and the shown ID.
    std::string accessibilityLabel() const override;

private:
    void setupLabels();
    void updateColors();

    ns::Ref<ns::TextField> meetingNameTextField_;
    ns::Ref<ns::TextField> meetingIdTextField_;
    bool isClean_ = false;
    bool selected_ = false;
};
