/*
 * Opens the editor plug-in for a test, builds a view from it by class name and passes numbered
 * messages to that view. SetUp leaves the library open and a recorder ready; a test then stores
 * the result of makeEditor in editor, which the message helpers dereference without a check.
 * Notifications come back through the recorder, which copies them before running the test's own
 * handler. Teardown drops the view before the library that supplied its class.
 */
#pragma once
// Loads the editor component as its callers do: a verified plug-in from the
// install root's private frameworks, its view class found by name. Records
// what the component tells its delegate.

#include "support/TestPaths.h"
#include "support/VirtualTime.h"

#include "ns/Bundle.h"
#include "ns/CodeEditorView.h"
#include "ns/Log.h"
#include "ns/Object.h"
#include "ns/PlugInLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace codeeditortest {

inline std::string componentPath()
{
    return ns::Bundle::mainBundle()->privateFrameworksPath() + "/" CORVANE_TEST_CODE_EDITOR_NAME
           ".framework/" CORVANE_TEST_CODE_EDITOR_NAME;
}

struct Received {
    unsigned code = 0;
    int ch = 0;
    int modificationType = 0;
    int64_t position = 0;
    int64_t length = 0;
    int64_t linesAdded = 0;
    std::string text;
    bool hasText = false;
};

class Recorder : public ns::Object, public ns::CodeEditorDelegate {
public:
    void notification(ns::SCNotification* n) override
    {
        // The braces fill Received by position, so its field order must match this list. The text
        // is copied because the record outlives the call; a null text becomes an empty string, and
        // hasText keeps the two apart.
        Received r{n->nmhdr.code, n->ch, n->modificationType, n->position, n->length, n->linesAdded,
                   n->text ? std::string(n->text) : std::string(), n->text != nullptr};
        // Stored before the handler runs, so the record shows what arrived even when the handler
        // goes on to change the insertion.
        received.push_back(r);
        if (onNotification)
            onNotification(n);
    }
    std::vector<unsigned> codes() const
    {
        std::vector<unsigned> out;
        for (const auto& r : received)
            out.push_back(r.code);
        return out;
    }
    std::vector<Received> received;
    std::function<void(ns::SCNotification*)> onNotification;
};

class CodeEditorTest : public testsupport::VirtualTimeTest {
protected:
    void SetUp() override
    {
        VirtualTimeTest::SetUp();
        ns::Bundle::setInstallRoot(std::string(testpaths::installRoot()));
        // The component stays loaded once opened; later opens only count.
        ns::Error error;
        library = ns::PlugInLibrary::open(componentPath(), &error);
        ASSERT_TRUE(library) << error.message;
        delegate = ns::make<Recorder>();
    }
    void TearDown() override
    {
        editor.reset();
        library.reset();
        VirtualTimeTest::TearDown();
    }

    ns::Ref<ns::CodeEditorView> makeEditor(ns::Rect frame = {{0, 0}, {400, 200}})
    {
        auto factory = ns::viewClassNamed(CORVANE_TEST_CODE_EDITOR_NAME "View");
        if (!factory)
            return {};
        // A view of another type casts to null and gets no delegate, so callers test the result.
        // The delegate is handed over as a raw pointer; the fixture's own reference keeps it
        // alive.
        auto view = std::dynamic_pointer_cast<ns::CodeEditorView>(factory(frame));
        if (view)
            view->setDelegate(delegate.get());
        return view;
    }

    int64_t get(unsigned message, int64_t w = 0) { return editor->getGeneralProperty(message, w); }
    int64_t set(unsigned message, int64_t w, int64_t l = 0) { return editor->setGeneralProperty(message, w, l); }
    int64_t text(unsigned message, int64_t w, const char* l) { return editor->setReferenceProperty(message, w, l); }
    // A message whose answer is a text the component writes into a buffer.
    std::string buffer(unsigned message, int64_t w = 0)
    {
        // The first call, with a null buffer, only asks for the length. The second writes into n +
        // 1 bytes, the extra one for the terminator, and a negative answer counts as zero. The
        // result ends at the first zero byte.
        int64_t n = editor->setReferenceProperty(message, w, nullptr);
        std::string out(size_t(std::max<int64_t>(n, 0)) + 1, '\0');
        editor->setReferenceProperty(message, w, out.data());
        out.resize(std::strlen(out.c_str()));
        return out;
    }

    ns::Ref<ns::PlugInLibrary> library;
    ns::Ref<Recorder> delegate;
    ns::Ref<ns::CodeEditorView> editor;
};

} // namespace codeeditortest
