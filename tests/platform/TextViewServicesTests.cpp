// What text views offer the views built on them: drawing behind the text,
// the glyphs a rectangle shows, the context menu with sharing, the
// pasteboard types a view reads, and input methods composing text in any
// view that takes text input.
#include "ControlFixture.h"

#include "ns/Color.h"
#include "ns/LayoutManager.h"
#include "ns/Menu.h"
#include "ns/MenuItem.h"
#include "ns/ModalResponder.h"
#include "ns/Pasteboard.h"
#include "ns/RecordingWorkspaceBackend.h"
#include "ns/RichText.h"
#include "ns/Sound.h"
#include "ns/TextContainer.h"
#include "ns/TextInputClient.h"
#include "ns/TextInputContext.h"
#include "ns/TextView.h"
#include "ns/Workspace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

namespace text_view_services_test {

using control_fixture::ControlTest;
using control_fixture::Log;
using ns::Range;
using ns::Rect;

constexpr const char* kInputMethod = "test.inputmethod.Compose";

class TextViewServicesTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        ns::TextInputContext::resetForTesting();
        ns::Workspace::shared().resetForTesting();
    }
    void TearDown() override
    {
        ns::TextInputContext::resetForTesting();
        ns::Workspace::shared().resetForTesting();
        ControlTest::TearDown();
    }

    ns::Ref<ns::TextView> focusedTextView(const std::string& text = {})
    {
        auto view = add(ns::make<ns::TextView>(), Rect(20, 20, 300, 200));
        view->setString(text);
        window->makeFirstResponder(view.get());
        return view;
    }

    static void useInputMethod()
    {
        ASSERT_TRUE(ns::TextInputContext::setEnabledMachineInputSources({ns::DefaultKeyboardInputSource, kInputMethod}));
        ASSERT_TRUE(ns::TextInputContext::selectMachineInputSource(kInputMethod));
    }

    // Right-clicks the view on a character; the user sees the menu (titles,
    // "-" for a separator, "(off)" after a disabled item) and picks the item
    // titled `choose`, if any.
    std::vector<std::string> rightClick(ns::TextView& view, size_t character, const std::string& choose = {})
    {
        std::vector<std::string> seen;
        ns::ModalResponder::Scope user([&](const ns::ModalRequest& request) -> std::optional<int64_t> {
            if (request.kind != ns::ModalKind::Menu)
                return std::nullopt;
            std::optional<int64_t> pick;
            for (size_t i = 0; i < request.items.size(); ++i) {
                ns::MenuItem* item = request.items[i];
                if (item->isSeparatorItem()) {
                    seen.push_back("-");
                    continue;
                }
                seen.push_back(item->title() + (item->isEnabled() ? "" : " (off)"));
                if (item->title() == choose)
                    pick = int64_t(i);
            }
            return pick.value_or(ns::ModalResponder::kNoItem);
        });
        // On the character's left half.
        const Rect first = view.boundingRectForRange(Range{character, 1});
        const ns::Point at = onScreen(view, ns::Point(ns::minX(first) + 1, ns::midY(first)));
        app().postMouseEvent(ns::EventType::RightMouseDown, at);
        app().postMouseEvent(ns::EventType::RightMouseUp, at);
        return seen;
    }

    static std::vector<ns::WorkspaceEvent> opened()
    {
        auto recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
        return recorder ? recorder->events() : std::vector<ns::WorkspaceEvent>{};
    }
};

// Draws a band behind its text, over the background colour.
class BandedTextView : public ns::TextView {
public:
    void drawViewBackgroundInRect(Rect rect) override
    {
        TextView::drawViewBackgroundInRect(rect);
        ns::Color::fromHex(0xFF0000)->setFill();
        ns::GraphicsContext::current()->fillRect(Rect(0, 0, 4, bounds().size.height));
    }
};

class SharingDelegate : public ns::Object, public ns::TextViewDelegate {
public:
    std::vector<ns::Value> textViewWillShowSharingServicePicker(ns::TextView*,
                                                                const std::vector<ns::Value>& items) override
    {
        asked.push_back(items.empty() ? "" : items.front().stringValue());
        return allow ? items : std::vector<ns::Value>{};
    }
    bool allow = true;
    Log asked;
};

// A message input that takes only plain text and URLs.
class PlainTextView : public ns::TextView {
public:
    std::vector<std::string> readablePasteboardTypes() const override
    {
        return {ns::PasteboardTypeString, ns::PasteboardTypeURL};
    }
};

// A view that is no text view but takes composed text, as a remote
// control surface does: it logs what the input method tells it.
class ComposingSurface : public ns::View, public ns::TextInputClient {
public:
    bool acceptsFirstResponder() const override { return true; }
    void keyDown(ns::Event& event) override
    {
        if (!inputContext()->handleEvent(event))
            log.push_back("unhandled");
    }
    void insertText(const std::string& text) override { log.push_back("typed " + text); }
    void insertText(const std::string& text, Range) override
    {
        marked.clear();
        log.push_back("commit " + text);
    }
    void doCommandBySelector(const std::string& selector) override { log.push_back(selector); }
    void setMarkedText(const std::string& text, Range, Range) override
    {
        marked = text;
        log.push_back("mark " + text);
    }
    void unmarkText() override
    {
        marked.clear();
        log.push_back("unmark");
    }
    bool hasMarkedText() const override { return !marked.empty(); }
    Range markedRange() const override { return {ns::NotFound, 0}; }
    Range selectedRange() const override { return {ns::NotFound, 0}; }
    ns::Ref<ns::AttributedString> attributedSubstringForProposedRange(Range, Range*) const override { return {}; }
    size_t characterIndexForPoint(ns::Point) override { return 0; }
    Rect firstRectForCharacterRange(Range, Range*) override { return {}; }

    std::string marked;
    Log log;
};


TEST_F(TextViewServicesTest, ASubclassDrawsBehindTheTextThroughTheBackgroundHook)
{
    auto view = add(ns::make<BandedTextView>(), Rect(20, 20, 200, 100));
    view->setBackgroundColor(ns::Color::fromHex(0x00FF00));
    view->setString("hello");
    const std::string drawn = drawingOf(*view);
    const size_t background = drawn.find("fillRect {{0, 0}, {200, 100}}");
    const size_t band = drawn.find("fillRect {{0, 0}, {4, 100}}");
    const size_t text = drawn.find("hello");
    ASSERT_NE(background, std::string::npos) << drawn;
    ASSERT_NE(band, std::string::npos) << drawn;
    ASSERT_NE(text, std::string::npos) << drawn;
    EXPECT_LT(background, band);
    EXPECT_LT(band, text);

    // Without its background the view still calls the hook: only the band.
    view->setDrawsBackground(false);
    const std::string bare = drawingOf(*view);
    EXPECT_EQ(bare.find("fillRect {{0, 0}, {200, 100}}"), std::string::npos) << bare;
    EXPECT_NE(bare.find("fillRect {{0, 0}, {4, 100}}"), std::string::npos) << bare;
}

TEST_F(TextViewServicesTest, TheGlyphRangeOfARectIsTheLinesItMeets)
{
    auto view = add(ns::make<ns::TextView>(), Rect(20, 20, 300, 200));
    view->setString("one\ntwo\nthree");
    ns::LayoutManager* manager = view->layoutManager();
    ns::TextContainer* container = view->textContainer();
    Range first;
    Range second;
    Range third;
    const Rect line1 = manager->lineFragmentRectForGlyphAtIndex(0, &first);
    const Rect line2 = manager->lineFragmentRectForGlyphAtIndex(4, &second);
    const Rect line3 = manager->lineFragmentRectForGlyphAtIndex(8, &third);
    ASSERT_EQ(first, (Range{0, 4}));
    ASSERT_EQ(second, (Range{4, 4}));
    ASSERT_EQ(third, (Range{8, 5}));
    const double h = line2.size.height;
    const struct {
        const char* what;
        Rect rect;
        Range glyphs;
    } cases[] = {
        {"the second line", Rect(0, ns::minY(line2) + 1, 50, h - 2), {4, 4}},
        {"a sliver of the first and the second", Rect(0, ns::maxY(line1) - 1, 50, h), {0, 8}},
        {"all of it and more", Rect(-10, ns::minY(line1) - 50, 500, 500), {0, 13}},
        {"the last line's right half", Rect(30, ns::minY(line3), 100, h), {8, 5}},
        {"below the text", Rect(0, ns::maxY(line3) + 10, 50, 10), {13, 0}},
        {"above the text", Rect(0, ns::minY(line1) - 30, 50, 10), {0, 0}},
        {"right of the container", Rect(10000, ns::minY(line1), 50, 100), {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manager->glyphRangeForBoundingRect(c.rect, container), c.glyphs) << c.what;

    // The visible part of a scrolled text: what a line-number ruler asks.
    const Rect visible = ns::offsetRect(Rect(0, ns::minY(line3), 300, h), -view->textContainerOrigin().x,
                                        -view->textContainerOrigin().y);
    EXPECT_EQ(manager->glyphRangeForBoundingRect(ns::offsetRect(visible, view->textContainerOrigin().x,
                                                                view->textContainerOrigin().y),
                                                 container),
              (Range{8, 5}));
    auto other = ns::make<ns::TextContainer>(ns::Size{100, 100});
    EXPECT_EQ(manager->glyphRangeForBoundingRect(Rect(0, 0, 100, 100), other.get()), (Range{0, 0}));
}

TEST_F(TextViewServicesTest, TheContextMenuOffersCutCopyPasteAndSharingTheSelection)
{
    auto view = focusedTextView("hello world & more");
    auto delegate = ns::make<SharingDelegate>();
    view->setDelegate(delegate.get());

    // Nothing selected: nothing to cut, copy or share; nothing to paste yet.
    view->setSelectedRange(Range{0, 0});
    EXPECT_EQ(rightClick(*view, 0), (std::vector<std::string>{"Cut (off)", "Copy (off)", "Paste (off)"}));
    EXPECT_TRUE(delegate->asked.empty());

    // Selected text can be shared; the delegate is asked with it, and the
    // mail client opens with it as the body, escaped.
    view->setSelectedRange(Range{6, 12});
    ns::Pasteboard::general().clearContents();
    ns::Pasteboard::general().setString("x", ns::PasteboardTypeString);
    EXPECT_EQ(rightClick(*view, 8, "Email"),
              (std::vector<std::string>{"Cut", "Copy", "Paste", "-", "Share", "Email"}));
    EXPECT_EQ(delegate->asked, (Log{"world & more"}));
    const auto events = opened();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ns::WorkspaceEvent::Kind::OpenURL);
    EXPECT_EQ(events[0].target, "mailto:?body=world%20%26%20more");

    // A mail client that cannot be opened: the user hears it.
    auto recorder = std::dynamic_pointer_cast<ns::RecordingWorkspaceBackend>(ns::Workspace::shared().backend());
    ASSERT_TRUE(recorder);
    recorder->setFailure(ns::Error::fromErrno(ENOENT, "no mail client"));
    ns::SoundLog::clear();
    rightClick(*view, 8, "Email");
    EXPECT_EQ(ns::SoundLog::entries(), (std::vector<std::string>{"beep"}));
    recorder->setFailure(std::nullopt);

    // Copy from the menu works on the selection.
    rightClick(*view, 8, "Copy");
    EXPECT_EQ(ns::Pasteboard::general().stringForType(), "world & more");

    // A delegate that offers nothing: no Share item at all.
    delegate->allow = false;
    EXPECT_EQ(rightClick(*view, 8), (std::vector<std::string>{"Cut", "Copy", "Paste"}));

    // A right click outside the selection moves the insertion point there.
    view->setSelectedRange(Range{10, 3});
    rightClick(*view, 0);
    EXPECT_EQ(view->selectedRange(), (Range{0, 0}));
}

TEST_F(TextViewServicesTest, AViewThatReadsOnlyPlainTextAndURLsTakesNothingElse)
{
    auto plain = ns::make<PlainTextView>();
    add(plain, Rect(20, 20, 300, 100));
    auto rich = add(ns::make<ns::TextView>(), Rect(20, 130, 300, 100));
    auto& board = ns::Pasteboard::general();
    const std::string rtf = ns::RichText::toRTF(ns::AttributedString("bold words"), ns::Range{0, 10});
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::string>> contents;  // type, string
        std::string plainTakes;  // empty: nothing
        std::string richTakes;
    } cases[] = {
        {"RTF only", {{ns::PasteboardTypeRTF, rtf}}, "", "bold words"},
        {"a URL only", {{ns::PasteboardTypeURL, "https://example.com/a"}}, "https://example.com/a", ""},
        {"RTF and plain text", {{ns::PasteboardTypeRTF, rtf}, {ns::PasteboardTypeString, "plain"}}, "plain",
         "bold words"},
        {"plain text and a URL", {{ns::PasteboardTypeURL, "https://u"}, {ns::PasteboardTypeString, "plain"}}, "plain",
         "plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        board.clearContents();
        for (const auto& [type, value] : c.contents)
            board.setString(value, type);
        for (auto& [view, expected] : {std::pair{ns::Ref<ns::TextView>(plain), c.plainTakes}, {rich, c.richTakes}}) {
            view->setString("");
            EXPECT_EQ(view->readSelectionFromPasteboard(board), !expected.empty());
            EXPECT_EQ(view->string(), expected);
        }
    }
    EXPECT_EQ(plain->readablePasteboardTypes(),
              (std::vector<std::string>{ns::PasteboardTypeString, ns::PasteboardTypeURL}));
}

TEST_F(TextViewServicesTest, AnInputMethodMarksWhatIsTypedUntilReturnCommitsIt)
{
    auto view = focusedTextView("say ");
    view->setSelectedRange(Range{4, 0});
    // A keyboard layout types straight in.
    type("a");
    EXPECT_EQ(view->string(), "say a");
    EXPECT_FALSE(view->hasMarkedText());

    useInputMethod();
    type("ni");
    EXPECT_EQ(view->string(), "say ani");
    EXPECT_EQ(view->markedRange(), (Range{5, 2}));
    pressDelete();  // takes back a composed character, not the text before
    EXPECT_EQ(view->markedRange(), (Range{5, 1}));
    type("hao");
    EXPECT_EQ(view->markedRange(), (Range{5, 4}));
    pressLeft();  // stays within the composition
    EXPECT_EQ(view->markedRange(), (Range{5, 4}));
    pressReturn();
    EXPECT_EQ(view->string(), "say anhao");
    EXPECT_FALSE(view->hasMarkedText());
    EXPECT_EQ(view->selectedRange(), (Range{9, 0}));
    // With nothing composed, Return is the view's again.
    pressReturn();
    EXPECT_EQ(view->string(), "say anhao\n");

    // Escape drops a composition; Delete of its last character ends it.
    type("xy");
    pressEscape();
    EXPECT_EQ(view->string(), "say anhao\n");
    EXPECT_FALSE(view->hasMarkedText());
    type("q");
    pressDelete();
    EXPECT_EQ(view->string(), "say anhao\n");
    EXPECT_FALSE(view->hasMarkedText());

    // Text committed by other means (the program) ends the composition.
    type("zz");
    view->unmarkText();
    type("w");
    EXPECT_EQ(view->string(), "say anhao\nzzw");
    EXPECT_EQ(view->markedRange(), (Range{12, 1}));

    // Secure entry never composes: nothing typed is shown as marked text.
    auto password = focusedTextView();
    password->setSecureTextEntry(true);
    type("pw");
    EXPECT_EQ(password->string(), "pw");
    EXPECT_FALSE(password->hasMarkedText());
}

TEST_F(TextViewServicesTest, AnyViewThatTakesTextInputGetsAContextAndComposedText)
{
    auto plain = add(ns::make<ns::View>(), Rect(0, 0, 10, 10));
    EXPECT_EQ(plain->inputContext(), nullptr);
    auto surface = add(ns::make<ComposingSurface>(), Rect(20, 20, 200, 100));
    window->makeFirstResponder(surface.get());
    ns::TextInputContext* context = surface->inputContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context, surface->inputContext());
    EXPECT_EQ(ns::TextInputContext::currentInputContext(), context);
    EXPECT_EQ(context->textInputClient(), surface.get());

    // A layout's keys are interpreted for it: text, then commands.
    type("a");
    pressReturn();
    EXPECT_EQ(surface->log, (Log{"typed a", "insertNewline:"}));
    surface->log.clear();

    useInputMethod();
    type("ka");
    pressReturn();
    EXPECT_EQ(surface->log, (Log{"mark k", "mark ka", "commit ka"}));
    surface->log.clear();
    type("x");
    context->discardMarkedText();
    EXPECT_EQ(surface->log, (Log{"mark x", "unmark"}));
    surface->log.clear();
    // A key event that is not a key-down is not the context's.
    auto up = ns::Event::keyEvent(ns::EventType::KeyUp, 0, "a", window.get());
    EXPECT_FALSE(context->handleEvent(*up));
}

} // namespace text_view_services_test
