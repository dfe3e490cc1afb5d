#pragma once
// KLChatsSearchFieldCtrl: the "Jump to..." field at the top of the chat
// list. It knows nothing of sessions: it reports text changes, the arrow
// keys and Return through the three handlers the list installs, and the
// list reads and resets isOpenWithEnter. The grey "Jump to..." label shows
// while the field is empty. cleanUp (sent by the list before release)
// clears the field's delegate and the handlers. Main thread only.
//
// Least form: the shortcut label, the clear button, the focus handling and
// the three colour schemes join with the jump-to field; type is only kept.

#include "KCommonUI/KLBaseViews.h"

#include "ns/TextField.h"

#include <cstdint>
#include <functional>
#include <string>

class KLChatsSearchFieldCtrl : public KLBaseViewController, public ns::TextFieldDelegate {
public:
    using SearchByKey = std::function<void(const std::string& key)>;
    // True for up.
    using SelectNextCell = std::function<void(bool up)>;
    using OpenSelectedSession = std::function<void()>;

    static constexpr const char* kBackLabelKey = "Jump to...";
    static constexpr double kHeight = 52;

    void setSearchByKey(SearchByKey handler) { searchByKey_ = std::move(handler); }
    void setSelectNextCell(SelectNextCell handler) { selectNextCell_ = std::move(handler); }
    void setOpenSelectedSessoin(OpenSelectedSession handler) { openSelectedSessoin_ = std::move(handler); }
    bool hasHandlers() const { return searchByKey_ || selectNextCell_ || openSelectedSessoin_; }

    bool isOpenWithEnter = false;
    bool shouldReload = true;
    uint64_t type() const { return type_; }
    void setType(uint64_t type) { type_ = type; }

    ns::TextField* searchField();
    ns::TextField* backLabel();
    // Empties the field as if the user had deleted the text.
    void clearText();
    // The field takes the keyboard.
    void startSearchChat();
    void cleanUp() override;

    void controlTextDidChange(const ns::Notification&) override;
    bool controlTextViewDoCommandBySelector(ns::Control*, ns::TextView*, const std::string& selector) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    void textChanged();

    SearchByKey searchByKey_;
    SelectNextCell selectNextCell_;
    OpenSelectedSession openSelectedSessoin_;
    ns::Ref<ns::TextField> searchField_;
    ns::Ref<ns::TextField> backLabel_;
    uint64_t type_ = 0;
};
