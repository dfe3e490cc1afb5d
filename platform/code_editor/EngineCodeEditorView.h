#pragma once
// The editor component's view: the engine's Qt editor, kept off screen,
// behind ns::CodeEditorView. Messages go straight to the engine by number
// (those the component does not serve answer 0, logged once per number);
// the engine's signals become the delegate's notification records; the
// view draws a picture of the engine's editor; key and mouse events and
// the first-responder state are handed to the engine.

#include "ns/CodeEditorView.h"
#include "ns/DraggingDestination.h"

#include <memory>
#include <optional>
#include <string>

namespace code_editor {

class EngineCodeEditorView : public ns::CodeEditorView {
public:
    explicit EngineCodeEditorView(ns::Rect frame);
    ~EngineCodeEditorView() override;

    std::string className() const override;

    int64_t getGeneralProperty(unsigned property, int64_t parameter) override;
    int64_t setGeneralProperty(unsigned property, int64_t parameter, int64_t value) override;
    int64_t setReferenceProperty(unsigned property, int64_t parameter, const void* value) override;
    void setColorProperty(unsigned property, int64_t parameter, const ns::Color* value) override;
    bool isEditable() const override;
    void setEditable(bool editable) override;
    void setString(std::string_view text) override;
    std::string string() override;

    void setFrame(ns::Rect frame) override;
    bool isFlipped() const override { return true; }
    void drawRect(ns::Rect dirtyRect) override;
    std::string dumpSummary() const override;

    bool acceptsFirstResponder() const override { return true; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    void keyDown(ns::Event& event) override;
    // The clipboard's text as a paste puts it into a document with that
    // end-of-line mode.
    static std::string pastedText(long eolMode);
    void mouseDown(ns::Event& event) override;

    // Files dragged from the desktop go to the engine, which reports each.
    ns::DragOperation draggingEntered(ns::DraggingInfo& info) override;
    bool performDragOperation(ns::DraggingInfo& info) override;

private:
    struct Engine;
    int64_t send(unsigned message, uint64_t wParam, int64_t lParam);
    int64_t sendPointer(unsigned message, uint64_t wParam, const void* lParam);
    void connectSignals();
    void deliver(ns::SCNotification& notification);
    void restyleFromScratch();
    void engineModified(int position, int type, const char* text, int length, int linesAdded, int line);
    void flushChange();
    std::string textRange(int64_t start, int64_t length);
    static int64_t engineMask(int64_t requested);

    // An insertion or deletion the engine announced, reported once made.
    struct Change {
        int type = 0;
        int flags = 0;
        int64_t position = 0;
        int64_t length = 0;
        int64_t lineCountBefore = 0;
        std::string text;
    };
    // Reports the change under way when the call that made it returns.
    struct ChangeFlush {
        explicit ChangeFlush(EngineCodeEditorView& view) : view_(view) {}
        ~ChangeFlush() { view_.flushChange(); }
        ChangeFlush(const ChangeFlush&) = delete;
        ChangeFlush& operator=(const ChangeFlush&) = delete;

    private:
        EngineCodeEditorView& view_;
    };

    // The text an insertion being made will insert, while it is made.
    struct PendingInsertion {
        PendingInsertion(std::optional<std::string>& slot, const std::string& text)
            : slot_(slot), previous_(std::move(slot))
        {
            slot_ = text;
        }
        ~PendingInsertion() { slot_ = std::move(previous_); }
        PendingInsertion(const PendingInsertion&) = delete;
        PendingInsertion& operator=(const PendingInsertion&) = delete;

    private:
        std::optional<std::string>& slot_;
        std::optional<std::string> previous_;
    };

    std::unique_ptr<Engine> engine_;
    ns::Ref<ns::Object> pump_;
    std::optional<std::string> pendingInsertion_;
    std::optional<Change> pendingChange_;
    int64_t requestedMask_ = 0;
};

} // namespace code_editor
