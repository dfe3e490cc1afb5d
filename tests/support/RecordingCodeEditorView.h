#pragma once
// A stand-in for the source-code editor component in module tests that only
// need the calls: it records every message (with a copy of a text argument)
// and answers what the test gave it, 0 otherwise. It keeps the whole text
// (setString/string) and the editable flag, and hands the delegate any
// record the test fires. registerAs() offers it under the component's class
// name, as loading the component would, until the returned guard goes (a
// class registered under that name before is then registered again).

#include "ns/CodeEditorView.h"
#include "ns/Color.h"

#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class RecordingCodeEditorView : public ns::CodeEditorView {
public:
    struct Call {
        unsigned message = 0;
        int64_t wParam = 0;
        int64_t lParam = 0;                 // an integer argument, or the colour's RGB value
        std::optional<std::string> text;    // a text argument (read up to its zero)
        bool operator==(const Call&) const = default;
    };

    using ns::CodeEditorView::CodeEditorView;

    // ---- What the test sets up ----
    void answer(unsigned message, int64_t value) { answers_[message] = value; }
    // Hands a record to the delegate as the component would.
    void fire(ns::SCNotification notification)
    {
        notification.nmhdr.hwndFrom = this;
        notifyDelegate(notification);
    }

    // ---- What the test checks ----
    const std::vector<Call>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // The calls of one message, in order.
    std::vector<Call> callsOf(unsigned message) const
    {
        std::vector<Call> out;
        for (const auto& c : calls_)
            if (c.message == message)
                out.push_back(c);
        return out;
    }

    // ---- The component's interface ----
    int64_t getGeneralProperty(unsigned property, int64_t parameter) override
    {
        return record({property, parameter, 0, std::nullopt});
    }
    int64_t setGeneralProperty(unsigned property, int64_t parameter, int64_t value) override
    {
        return record({property, parameter, value, std::nullopt});
    }
    // A pointer argument is taken as a text when the test says so
    // (takesText); other pointers are recorded without their contents.
    int64_t setReferenceProperty(unsigned property, int64_t parameter, const void* value) override
    {
        std::optional<std::string> text;
        if (value && textMessages_.count(property))
            text = std::string(static_cast<const char*>(value));
        return record({property, parameter, 0, text});
    }
    void setColorProperty(unsigned property, int64_t parameter, const ns::Color* value) override
    {
        int64_t rgb = 0;
        if (value) {
            auto c = value->components();
            auto byte = [](double v) { return int64_t(v * 255 + 0.5); };
            rgb = byte(c.red) | byte(c.green) << 8 | byte(c.blue) << 16;
        }
        record({property, parameter, rgb, std::nullopt});
    }
    void takesText(unsigned message) { textMessages_[message] = true; }

    bool isEditable() const override { return editable_; }
    void setEditable(bool editable) override { editable_ = editable; }
    void setString(std::string_view text) override { text_ = std::string(text); }
    std::string string() override { return text_; }

    std::string className() const override { return "RecordingCodeEditorView"; }
    // Takes the keys, as the component's view does.
    bool acceptsFirstResponder() const override { return true; }

    // Offers views of this class under name until the guard is destroyed;
    // then the class offered before under that name (the loaded component's,
    // which stays in the process) is offered again.
    [[nodiscard]] static std::shared_ptr<void> registerAs(const std::string& name)
    {
        ns::ViewFactory previous = ns::viewClassNamed(name);
        ns::registerViewClass(name, [](ns::Rect frame) -> ns::Ref<ns::View> {
            return ns::make<RecordingCodeEditorView>(frame);
        });
        return std::shared_ptr<void>(nullptr, [name, previous](void*) {
            if (previous)
                ns::registerViewClass(name, previous);
            else
                ns::unregisterViewClass(name);
        });
    }

private:
    int64_t record(Call call)
    {
        unsigned message = call.message;
        calls_.push_back(std::move(call));
        auto it = answers_.find(message);
        return it == answers_.end() ? 0 : it->second;
    }

    std::vector<Call> calls_;
    std::map<unsigned, int64_t> answers_;
    std::map<unsigned, bool> textMessages_;
    std::string text_;
    bool editable_ = true;
};

} // namespace testsupport
