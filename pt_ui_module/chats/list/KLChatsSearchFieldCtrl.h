#pragma once
// KLChatsSearchFieldCtrl: the "Jump to..." field at the top of the chat
// list: a text field, the grey "Jump to..." label over it while it is empty,
// the jump-to shortcut on the right while the pointer is over an empty
// field, and a clear button. It knows nothing of sessions: it reports text
// changes, the arrow keys and Return through the three handlers the list
// installs, and the list reads and resets isOpenWithEnter and clears
// shouldReload while a click on a result takes the focus away. It draws its
// own rounded background in the colour scheme the list picks (type 1
// narrow, 2 dark, 3 light). cleanUp (sent by the list before release)
// breaks the delegate, handler and observer links. Main thread only.

#include "KCommonUI/KLBaseViews.h"

#include "ns/TextField.h"

#include <cstdint>
#include <functional>
#include <string>

class KLIMOnlyImageButton;

// The field's own view: draws through a handler and reports the pointer
// entering and leaving it.
class KLChatsSearchFieldView : public KLTrackingBaseView {
public:
    using DrawingHandler = std::function<void(ns::Rect dirtyRect)>;
    using MouseLocationHandler = std::function<void(bool inside)>;

    explicit KLChatsSearchFieldView(ns::Rect frame = {});

    void setDrawingHandler(DrawingHandler handler);
    void setMouseLocationHandler(MouseLocationHandler handler) { setHoverHandler(std::move(handler)); }

    void drawRect(ns::Rect dirtyRect) override;
    // Drops both handlers; the view stays usable.
    void cleanUp() override;

private:
    DrawingHandler drawingHandler_;
};

// The text field: tells its owner when it takes the keyboard, and lets the
// owner announce a change made in code as the user's own.
class KLChatsJumpToTextField : public ns::TextField {
public:
    using FocusHandler = std::function<void()>;

    explicit KLChatsJumpToTextField(ns::Rect frame = {});

    void setFocusHandler(FocusHandler handler) { focusHandler_ = std::move(handler); }
    bool becomeFirstResponder() override;
    // The text-did-change notification, the delegate first.
    void postTextDidChange();

private:
    FocusHandler focusHandler_;
};

class KLChatsSearchFieldCtrl : public KLBaseViewController, public ns::TextFieldDelegate {
public:
    using SearchByKey = std::function<void(const std::string& key)>;
    // True for up.
    using SelectNextCell = std::function<void(bool up)>;
    using OpenSelectedSession = std::function<void()>;

    static constexpr const char* kBackLabelKey = "Jump to...";
    static constexpr const char* kClearButtonLabelKey = "LN_Accessibility_Search_Clear_Button";
    static constexpr double kHeight = 52;
    // The rounded background reaches this far around the field and the
    // clear button.
    static constexpr double kBackgroundInset = 6;
    static constexpr double kBackgroundRadius = 8;
    static constexpr double kClearButtonRadius = 6;
    // Colours of the schemes.
    static constexpr uint32_t kDarkLabelHex = 0xBABACC;
    static constexpr uint32_t kDarkOutlineHex = 0x8B8B98;
    static constexpr uint32_t kNarrowOutlineHex = 0xEDEDF4;
    static constexpr uint32_t kLightFillHex = 0xE3E3E8;
    static constexpr uint32_t kClearHoverHex = 0x747487;

    KLChatsSearchFieldCtrl() = default;
    ~KLChatsSearchFieldCtrl() override;

    // --- Handlers (copied; each call checks that one is set) -------------------
    const SearchByKey& searchByKey() const { return searchByKey_; }
    void setSearchByKey(SearchByKey handler) { searchByKey_ = std::move(handler); }
    const SelectNextCell& selectNextCell() const { return selectNextCell_; }
    void setSelectNextCell(SelectNextCell handler) { selectNextCell_ = std::move(handler); }
    const OpenSelectedSession& openSelectedSessoin() const { return openSelectedSessoin_; }
    void setOpenSelectedSessoin(OpenSelectedSession handler) { openSelectedSessoin_ = std::move(handler); }
    bool hasHandlers() const { return searchByKey_ || selectNextCell_ || openSelectedSessoin_; }

    // --- Flags -------------------------------------------------------------------
    // Return opened the highlighted result; the list reads and resets it.
    bool isOpenWithEnter = false;
    // Ending the edit with text in the field ends search mode; set once the
    // view is loaded.
    bool shouldReload = false;

    // 0 until first set, 1 narrow list, 2 dark, 3 light. Setting the same
    // type again does nothing.
    uint64_t type() const { return type_; }
    void setType(uint64_t type);

    // --- Outlets (the view is made on first use) ------------------------------
    ns::TextField* searchField();
    ns::TextField* backLabel();
    ns::TextField* rightLabel();
    KLIMOnlyImageButton* clearButton();

    // --- Actions -------------------------------------------------------------------
    // Empties the field as if the user had deleted the text; nothing when it
    // is empty already.
    void clearText(ns::Object* sender = nullptr);
    // The field takes the keyboard.
    void startSearchChat();
    // The field took the keyboard: a kept text shows its results again.
    void fieldBecomeFirstResponder(ns::Object* sender = nullptr);
    // The shortcut shows only while the pointer is over an empty field.
    void mouseLocationChange(bool inside);
    // The scheme's background and the rounded rect around the field.
    void drawBackGround(ns::Rect rect);
    void setupSearchHotKeyLabel();
    void hotkeyValueDidChanged(const ns::Notification& notification);
    void updateClearButton();
    void cleanUp() override;

    // --- Text field delegate -------------------------------------------------
    void controlTextDidChange(const ns::Notification&) override;
    void controlTextDidEndEditing(const ns::Notification&) override;
    bool controlTextViewDoCommandBySelector(ns::Control*, ns::TextView*, const std::string& selector) override;

protected:
    ns::Ref<ns::View> loadView() override;

private:
    // The set-up once the view's parts exist; runs once, from loadView.
    void customViewDidLoad();
    // The labels', the text's and the clear button's colours for type_.
    void applyTypeColours();
    // Whether the user is editing the field now.
    bool isEditing() const;
    std::string text() const;
    // Ending the edit ends search mode once the event that ended it has
    // been handled, unless the list handled a click on a result meanwhile.
    static constexpr const char* kEndEditingReloadName = "endSearchAfterEditing";
    void endSearchAfterEditing();

    SearchByKey searchByKey_;
    SelectNextCell selectNextCell_;
    OpenSelectedSession openSelectedSessoin_;
    ns::Ref<KLChatsSearchFieldView> fieldView_;
    ns::Ref<KLChatsJumpToTextField> searchField_;
    ns::Ref<ns::TextField> backLabel_;
    ns::Ref<ns::TextField> rightLabel_;
    ns::Ref<KLIMOnlyImageButton> clearButton_;
    uint64_t type_ = 0;
    bool observing_ = false;
};
