#pragma once
// KLChatsCommandListWindowCtrl: the one bot command list window of the
// composer (the slash commands of the session's bots). Per bot a header row
// then its commands, and the last used command at the bottom; the typed key
// narrows it to commands starting with it. The selection never rests on a
// header; moving it writes the command into the composer's text. Made on
// first use, released at module shutdown; main thread only.

#include "ns/Object.h"
#include "ns/View.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class KLChatsCommandData;
class KLChatsInputContainerViewCtrl;
class KLMessageSessionAdapter;
namespace ns {
class Event;
class ImageView;
class ScrollView;
class TextField;
class Window;
} // namespace ns

// One row of the list: a bot's header (avatar and name) or a command with
// its description; blue with white text while selected.
class KLChatsCommandCellView : public ns::View {
public:
    static constexpr uint32_t kSelectedBackground = 0x0E71EB;

    explicit KLChatsCommandCellView(ns::Rect frame = {});
    ~KLChatsCommandCellView() override;
    // Builds the avatar and the text; once, after the view is owned.
    void build();
    void setData(size_t row, ns::Ref<KLChatsCommandData> data);
    const ns::Ref<KLChatsCommandData>& data() const { return data_; }
    size_t row() const { return row_; }
    void updateUI();
    void setIsSelected(bool selected);
    bool isSelected() const { return isSelected_; }
    ns::TextField* textField() const { return textField_.get(); }
    ns::ImageView* imageView() const { return imageView_.get(); }

    std::function<void(size_t row)> clickHandler;
    std::function<void(size_t row)> hoverHandler;

    ns::View* hitTest(ns::Point pointInSuperview) override;
    void mouseDown(ns::Event& event) override;
    void mouseMoved(ns::Event& event) override;
    void drawRect(ns::Rect dirtyRect) override;
    std::string className() const override { return "KLChatsCommandCellView"; }

private:
    void updateTextStatus();

    size_t row_ = 0;
    bool isSelected_ = false;
    ns::Ref<KLChatsCommandData> data_;
    ns::Ref<ns::TextField> textField_;
    ns::Ref<ns::ImageView> imageView_;
};

class KLChatsCommandListWindowCtrl : public ns::Object {
public:
    static constexpr double kWindowWidth = 528;
    static constexpr double kMaxRowsHeight = 304;

    static KLChatsCommandListWindowCtrl* defaultWindowController();
    // The shared one when it was made; never makes one.
    static KLChatsCommandListWindowCtrl* existingWindowController();
    // The bot command a text starting with "/" names in the session: the
    // first row whose prefix is the text's first word and whose command
    // begins with its second (or, for a one-word text, a row without
    // command); else the first row of that prefix; nil otherwise.
    static ns::Ref<KLChatsCommandData> getCommandForCommandString(const std::string& text,
                                                                 KLMessageSessionAdapter* session);
    static void releaseShared();
    ~KLChatsCommandListWindowCtrl() override;

    void setDelegate(KLChatsInputContainerViewCtrl* delegate) { delegate_ = delegate; }
    KLChatsInputContainerViewCtrl* delegate() const { return delegate_; }
    const std::string& sessionID() const { return sessionId_; }

    // --- Rows ------------------------------------------------------------------------------
    // Takes the session's rows from the messenger and filters them with
    // the key; whether any row is shown. An empty session changes nothing.
    bool updateDataWithSessionID(const std::string& sessionId, const std::string& key);
    void updateResultForKey(const std::string& key);
    const std::vector<ns::Ref<KLChatsCommandData>>& resultData() const { return resultData_; }
    static double heightOfRow(const std::vector<ns::Ref<KLChatsCommandData>>& rows, size_t row);

    // --- Selection -------------------------------------------------------------------------
    int64_t selectedRow() const { return selected_; }
    void selectNextCommand();
    void selectPreviousCommand();
    // The selected row's complete command; empty without one.
    std::string selectedCommandString() const;
    // YES past the rows (nothing done), NO on a header; otherwise selects
    // the row, writes it into the text when asked and announces it.
    bool selectRowByIndex(int64_t row, bool shouldChangeText);
    // The pointer moved over a row: it becomes selected and written.
    void mouseMoveAtRow(int64_t row);
    // A click on a row: its command goes to the composer 0.1 s later and
    // the list closes.
    void cellClicked(int64_t row);
    void selectAndClose();

    // --- Window -------------------------------------------------------------------------------
    ns::Window* window();
    // Whether the window exists and is on screen (asking makes none).
    bool isWindowVisible() const;
    void showWindow();
    void close();
    // Closes the list and forgets the session and its rows.
    void reset();
    // The row views, only for the rows in view (from cellsFirstRow()).
    const std::vector<ns::Ref<KLChatsCommandCellView>>& cellViews() const { return cells_; }
    size_t cellsFirstRow() const { return firstCellRow_; }
    // The view of a row in view; nil for another row.
    KLChatsCommandCellView* cellForRow(int64_t row) const;

private:
    void updateLastUsedCommandForKey(const std::string& key);
    void adjustWindow();
    void reloadRows();
    // Row views for the rows in view, from the scroll position.
    void layoutVisibleRows();
    void scrollRowToVisible(size_t row);
    void markSelected(int64_t row, bool selected);

    KLChatsInputContainerViewCtrl* delegate_ = nullptr;
    std::string sessionId_;
    std::vector<ns::Ref<KLChatsCommandData>> allMembers_;
    bool rowsLoaded_ = false;
    std::vector<ns::Ref<KLChatsCommandData>> resultData_;
    int64_t selected_ = -1;
    ns::Ref<ns::Window> window_;
    ns::Ref<ns::ScrollView> scrollView_;
    ns::Ref<ns::View> listView_;
    std::vector<ns::Ref<KLChatsCommandCellView>> cells_;
    size_t firstCellRow_ = 0;
    // Where each row starts in the list, and the end of the last.
    std::vector<double> rowTops_;
};
