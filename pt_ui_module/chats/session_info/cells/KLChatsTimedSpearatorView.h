#pragma once
// KLChatsTimedSpearatorView: the notice at the end of the images or files
// section that files (or images) older than the local storage period were
// removed, with a question mark that opens a tool tip about the setting.
// Its row model is a KLChatsSessionInfoTimedChatInfo. The class method that
// builds the notice also gives the file lists their footer. Main thread only.

#include "chats/session_info/cells/KLChatsGroupInfoBaseCellView.h"

#include <functional>

namespace ns {
class AttributedString;
class TextView;
} // namespace ns

class KLChatsTimedSpearatorView : public KLChatsGroupInfoBaseCellView {
public:
    // The tool tip a click on the question mark opens.
    static constexpr unsigned kToolTipType = 1;
    static constexpr double kFontSize = 13;

    explicit KLChatsTimedSpearatorView(ns::Rect frame = {});
    ~KLChatsTimedSpearatorView() override;

    // Fills the text view with the notice; a client without a local storage
    // period leaves the text as it was.
    void updateUI() override;
    ns::TextView* textView() const { return textView_.get(); }
    // Puts the text view (made with the cell) into the cell; it needs the
    // cell owned, so it runs after construction, at the latest on the first
    // updateUI.
    void attachTextView();

    // The notice (images or files) as an attachment carrying the click
    // handler, then a paragraph separator; null without a storage period.
    static ns::Ref<ns::AttributedString> getFileTimedSpearatorAttributedString(
        bool images, std::function<void(ns::Point point)> clickQuestionMark);

private:
    ns::Ref<ns::TextView> textView_;
};
