#pragma once
// Shared by the code editor view's tests: virtual time, a fresh
// application, a property store the test fills, the recording editor
// double as the editor class, and the view as the whole content of a
// 560 x 455 window, made as the manager makes it (set up, language list,
// wrap on). Typing and keys go through the window as a user's would.

#include "support/RecordingCodeEditorView.h"
#include "support/VirtualTime.h"

#include "chats/code_snippet/KLCodeEditorView.h"
#include "chats/code_snippet/PropSetFile.h"

#include "KCommonUI/KLMoreInfoTextField.h"
#include "KCommonUI/KLTableViewMenu.h"

#include "ns/Application.h"
#include "ns/Event.h"
#include "ns/RunLoop.h"
#include "ns/Screen.h"
#include "ns/UserDefaults.h"
#include "ns/Window.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace codeeditorview_test {

using testsupport::RecordingCodeEditorView;

// The messages the tests look for.
enum Message : unsigned {
    SCI_GETLENGTH = 2006,
    SCI_GETLINECOUNT = 2154,
    SCI_SETMARGINWIDTHN = 2242,
    SCI_SETWRAPMODE = 2268,
    SCI_TEXTWIDTH = 2276,
    SCI_GETMODEVENTMASK = 2378,
    SCI_SETFOCUS = 2380,
    SCI_GETSTATUS = 2383,
    SCI_SETLEXER = 4001,
    SCI_COLOURISE = 4003,
    SCI_SETLEXERLANGUAGE = 4006,
};

// A small store: a few languages, two of them with lexers.
inline constexpr const char* kBasicProperties =
    "menu.language=Text|txt||Spy|spy||Python|py||PyPy|pypy||Happy|hpy||C++|cpp||Bad entry||Three|a|b||\n"
    "lexer.*.py=python\n"
    "lexer.*.cpp;*.h=cpp\n";

class CodeEditorViewTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        ns::Application::resetForTesting();
        ns::Screen::resetForTesting();
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kKELO_IM_CODE_SNIPPET_TYPE_ARRAY);
    }
    void TearDown() override
    {
        if (view)
            view->cleanUp();
        if (window)
            window->orderOut();
        view.reset();
        window.reset();
        ns::UserDefaults::standardUserDefaults()->removeObjectForKey(kKELO_IM_CODE_SNIPPET_TYPE_ARRAY);
        ns::Application::resetForTesting();
        VirtualTimeTest::TearDown();
    }

    // Fills the store, then makes the window and its view.
    void make(const std::string& properties = kBasicProperties, bool withEditor = true,
              std::optional<std::vector<std::string>> languages = std::nullopt)
    {
        props.ReadProperties(properties);
        KLCodeEditorView::Sources sources;
        sources.props = &props;
        if (withEditor)
            sources.editorClass = [this](ns::Rect frame) -> ns::Ref<ns::View> {
                auto made = ns::make<RecordingCodeEditorView>(frame);
                prepare(*made);
                editor = made.get();
                return made;
            };
        sources.languages = languages ? languages : splitMenu(props.LookupProperty("menu.language"));
        window = ns::make<ns::Window>(ns::Rect(200, 200, 560, 455), ns::WindowStyleMask::Borderless);
        view = ns::make<KLCodeEditorView>(ns::Rect(0, 0, 560, 455), sources);
        view->initWithFrame(false);
        window->setContentView(view);
        window->makeKeyAndOrderFront();
        view->setupCodeTypeMenu();
        view->setWrap(true);
        window->layoutIfNeeded();
        runUntilIdle();
    }
    // How a test sets up the double before the view uses it.
    virtual void prepare(RecordingCodeEditorView& double_)
    {
        double_.takesText(SCI_SETLEXERLANGUAGE);
        double_.takesText(4005);
        double_.takesText(SCI_TEXTWIDTH);
        double_.takesText(2056);
        double_.takesText(2077);
        double_.takesText(4024);
    }

    static std::optional<std::vector<std::string>> splitMenu(const std::string& value)
    {
        if (value.empty())
            return std::nullopt;
        std::vector<std::string> out;
        size_t start = 0;
        for (size_t at; (at = value.find("||", start)) != std::string::npos; start = at + 2)
            out.push_back(value.substr(start, at - start));
        out.push_back(value.substr(start));
        return out;
    }

    // ---- As a user ----
    void press(uint16_t code, std::string characters = {})
    {
        window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyDown, code, characters, window.get(), 0));
        window->sendEvent(*ns::Event::keyEvent(ns::EventType::KeyUp, code, characters, window.get(), 0));
    }
    void type(const std::string& text)
    {
        for (char c : text)
            press(0, std::string(1, c));
    }
    // Clears the field and types text into it.
    void typeInto(ns::TextField* field, const std::string& text)
    {
        ASSERT_TRUE(window->makeFirstResponder(field));
        field->setStringValue("");
        type(text);
    }
    void typeLanguage(const std::string& text) { typeInto(view->codeTypeField(), text); }
    void clickAt(ns::Point screenPoint)
    {
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseDown, screenPoint);
        ns::Application::shared().postMouseEvent(ns::EventType::LeftMouseUp, screenPoint);
        runUntilIdle();
    }
    // A row of the open list, clicked.
    void clickRow(long row)
    {
        KLTableViewMenu* menu = view->codeTypeMenu();
        ASSERT_TRUE(menu && menu->isVisible());
        ns::TableView* table = menu->tableView();
        clickAt(table->convertPointToScreen(ns::center(table->rectOfRow(row))));
    }

    // ---- What the double saw, the status reads left out ----
    std::vector<RecordingCodeEditorView::Call> sent() const
    {
        std::vector<RecordingCodeEditorView::Call> out;
        for (const auto& c : editor->calls())
            if (c.message != SCI_GETSTATUS)
                out.push_back(c);
        return out;
    }
    size_t count(unsigned message) const { return editor->callsOf(message).size(); }

    PropSetFile props;
    ns::Ref<ns::Window> window;
    ns::Ref<KLCodeEditorView> view;
    RecordingCodeEditorView* editor = nullptr;
};

} // namespace codeeditorview_test
