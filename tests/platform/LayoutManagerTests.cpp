#include "ns/AttributedString.h"
#include "ns/Color.h"
#include "ns/Font.h"
#include "ns/GraphicsContext.h"
#include "ns/LayoutManager.h"
#include "ns/Notification.h"
#include "ns/NotificationCenter.h"
#include "ns/TextContainer.h"
#include "ns/TextLayout.h"
#include "ns/TextStorage.h"
#include "ns/TextView.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Fragment {
    ns::Rect used;
    ns::Range range;
};

// A replacement of the characters of range.
struct Edit {
    const char* what;
    ns::Range range;
    const char* replacement;
};

void expectSameFragments(const std::vector<Fragment>& got, const std::vector<Fragment>& want, const std::string& what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(got[i].range, want[i].range) << what << " line " << i;
        EXPECT_NEAR(got[i].used.origin.x, want[i].used.origin.x, 1e-9) << what << " line " << i;
        EXPECT_NEAR(got[i].used.origin.y, want[i].used.origin.y, 1e-9) << what << " line " << i;
        EXPECT_NEAR(got[i].used.size.width, want[i].used.size.width, 1e-9) << what << " line " << i;
        EXPECT_NEAR(got[i].used.size.height, want[i].used.size.height, 1e-9) << what << " line " << i;
    }
}

// System font 10: lowercase 5, "f" 2.5, space 3, line height 12. Containers are 50
// wide with the default padding of 5, so lines break at 40.
class LayoutManagerTest : public testsupport::ProcessStateTest {
protected:
    ns::Ref<ns::Font> font = ns::Font::systemFont(10);
    ns::Ref<ns::TextStorage> storage;
    ns::Ref<ns::LayoutManager> manager;
    ns::Ref<ns::TextContainer> container;

    ns::Dict plain() const { return {{ns::FontAttributeName, font}}; }

    void build(const std::string& text, double width = 50)
    {
        storage = ns::TextStorage::create(text, plain());
        manager = ns::make<ns::LayoutManager>();
        container = ns::make<ns::TextContainer>(ns::Size{width, 1000});
        manager->addTextContainer(container);
        storage->addLayoutManager(manager);
    }

    std::vector<Fragment> fragments() const
    {
        std::vector<Fragment> out;
        manager->enumerateLineFragments({0, storage->length()}, [&](ns::Rect, ns::Rect used, ns::Range range, bool&) {
            out.push_back({used, range});
        });
        return out;
    }

    // One layout of the whole text at the container's line width.
    ns::TextLayout wholeTextLayout() const
    {
        ns::TextLayout::Options options;
        options.width = container->lineWidth();
        return ns::TextLayout(*storage, options);
    }

    // What one layout of the whole text gives, in container coordinates.
    std::vector<Fragment> wholeTextFragments() const
    {
        const ns::TextLayout layout = wholeTextLayout();
        std::vector<Fragment> out;
        for (const ns::TextLine& line : layout.lines()) {
            ns::Rect used = line.rect;
            used.origin.x += container->lineFragmentPadding();
            out.push_back({used, line.range});
        }
        return out;
    }
};

TEST_F(LayoutManagerTest, LinesMatchOneLayoutOfTheWholeText)
{
    auto spaced = ns::ParagraphStyle::defaultStyle();
    spaced->paragraphSpacing = 4;
    spaced->paragraphSpacingBefore = 2;
    spaced->lineSpacing = 1;
    spaced->firstLineHeadIndent = 6;
    struct Case {
        const char* text;
        bool styled;
    };
    const Case cases[] = {
        {"", false},
        {"abc", false},
        {"abcd efgh ijkl mnop\nxy", false},
        {"ab\n\n\ncd", false},
        {"ab\r\ncd\rde\xe2\x80\xa8z", false},
        {"ends with a break\n", false},
        {"\n", false},
        {"wrapping words here\nand more words here\n\nlast", true},
    };
    for (const Case& c : cases) {
        build(c.text);
        if (c.styled)
            storage->addAttribute(ns::ParagraphStyleAttributeName, spaced, {0, storage->length()});
        expectSameFragments(fragments(), wholeTextFragments(), c.text);
        ns::TextLayout::Options options;
        options.width = 40;
        ns::TextLayout whole(*storage, options);
        const ns::Rect used = manager->usedRectForTextContainer(container.get());
        EXPECT_NEAR(used.size.height, whole.usedHeight(), 1e-9) << c.text;
        EXPECT_NEAR(used.size.width, storage->length() ? whole.usedSize().width + 10 : 0, 1e-9) << c.text;
    }
}

TEST_F(LayoutManagerTest, EditsGiveTheLayoutOfTheEditedText)
{
    // NotFound as a location: at the end; as a length: to the end.
    constexpr size_t End = ns::NotFound;
    const Edit edits[] = {
        {"type inside a paragraph", {2, 0}, "x"},
        {"type a line break", {5, 0}, "\n"},
        {"delete a line break", {5, 1}, ""},
        {"a break after a carriage return joins it", {16, 0}, "\n"},
        {"type at the end after a final break", {End, 0}, "z"},
        {"wrap a long word in", {20, 0}, "wrapwrapwrapwrapwrap "},
        {"delete across paragraphs", {3, 15}, ""},
        {"replace everything", {0, End}, "one\ntwo\n"},
        {"delete everything", {0, End}, ""},
        {"type into empty text", {0, 0}, "z"},
    };
    build("abcd efgh\nijkl\rmnop\nqrst uvwx\n");
    for (const Edit& e : edits) {
        ns::Range range = e.range;
        if (range.location == End)
            range.location = storage->length();
        if (range.length == End)
            range.length = storage->length() - range.location;
        manager->numberOfLineFragments();  // lay out before the edit
        storage->replaceCharacters(range, e.replacement);
        expectSameFragments(fragments(), wholeTextFragments(), e.what);
    }
    // An attribute edit of one paragraph changes its height only.
    manager->numberOfLineFragments();
    storage->addAttribute(ns::FontAttributeName, ns::Font::systemFont(20), {0, 1});
    expectSameFragments(fragments(), wholeTextFragments(), "bigger font");
}

// A long paragraph is kept in pieces; whatever is typed, deleted or styled
// where, its lines stay those of one layout of the whole text, and a
// keystroke lays out a few pieces only.
TEST_F(LayoutManagerTest, EditsOfALongParagraphKeepItsLinesAndLayOutLittle)
{
    auto spaced = ns::ParagraphStyle::defaultStyle();
    spaced->lineSpacing = 1;
    spaced->paragraphSpacing = 4;
    spaced->paragraphSpacingBefore = 2;
    spaced->firstLineHeadIndent = 6;
    spaced->headIndent = 2;
    auto indented = ns::ParagraphStyle::defaultStyle();
    indented->firstLineHeadIndent = 12;
    indented->headIndent = 8;
    const char* const words[] = {"a", "of", "the", "meet", "quick", "agenda", "message", "tomorrow",
                                 "wrapwrapwrapwrapwrap"};
    const char* const typed[] = {"x", " ", "wrapwrapwrapwrapwrapwrap ", "ab cd", "\n", "f", "  "};
    for (bool styled : {false, true}) {
        uint32_t seed = styled ? 7 : 3;
        auto next = [&seed](uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) % n;
        };
        std::string text;
        while (text.size() < 3000)
            text += std::string(words[next(9)]) + " ";
        build(text);
        if (styled)
            storage->addAttribute(ns::ParagraphStyleAttributeName, spaced, {0, storage->length()});
        expectSameFragments(fragments(), wholeTextFragments(), "laid out at first");
        for (int step = 0; step < 120; ++step) {
            const size_t n = storage->length();
            const size_t at = next(uint32_t(n + 1));
            std::string what;
            switch (next(5)) {
            case 0:
            case 1: {
                const char* piece = typed[next(7)];
                what = "type \"" + std::string(piece) + "\" at " + std::to_string(at);
                storage->replaceCharacters({at, 0}, piece);
                break;
            }
            case 2: {
                const size_t length = std::min<size_t>(n - at, 1 + next(30));
                what = "delete " + std::to_string(length) + " at " + std::to_string(at);
                storage->deleteCharacters({at, length});
                break;
            }
            case 3: {
                // Paragraphs whose characters differ in style follow their first one's.
                const size_t length = std::min<size_t>(n - at, 1 + next(200));
                what = "restyle " + std::to_string(length) + " at " + std::to_string(at);
                storage->addAttribute(ns::ParagraphStyleAttributeName, next(2) ? spaced : indented, {at, length});
                break;
            }
            default: {
                const size_t length = std::min<size_t>(n - at, 1 + next(10));
                what = "bigger font for " + std::to_string(length) + " at " + std::to_string(at);
                storage->addAttribute(ns::FontAttributeName, ns::Font::systemFont(14), {at, length});
                break;
            }
            }
            expectSameFragments(fragments(), wholeTextFragments(), what);
            const ns::Rect used = manager->usedRectForTextContainer(container.get());
            ns::TextLayout::Options options;
            options.width = container->lineWidth();
            ns::TextLayout whole(*storage, options);
            EXPECT_NEAR(used.size.height, whole.usedHeight(), 1e-9) << what;
            if (HasFailure())
                return;
        }
    }

    // Shortening the first word of each line to one letter (and putting it
    // back) moves it up when the line before has room, pieces' first lines too.
    std::string text;
    uint32_t seed = 5;
    while (text.size() < 2000) {
        seed = seed * 1103515245u + 12345u;
        text += std::string(words[(seed >> 16) % 8]) + " ";
    }
    build(text, 200);
    const std::vector<Fragment> lines = fragments();
    for (size_t i = 1; i < lines.size(); ++i) {
        const size_t start = lines[i].range.location;
        const size_t wordEnd = text.find(' ', start);
        if (wordEnd == std::string::npos || wordEnd - start < 2)
            continue;
        const std::string rest = text.substr(start + 1, wordEnd - start - 1);
        storage->deleteCharacters({start + 1, rest.size()});
        expectSameFragments(fragments(), wholeTextFragments(), "shorten the first word of line " + std::to_string(i));
        storage->replaceCharacters({start + 1, 0}, rest);
        expectSameFragments(fragments(), wholeTextFragments(), "restore the first word of line " + std::to_string(i));
        if (HasFailure())
            return;
    }

    // Typing into the middle of one paragraph of 20,000 characters.
    text.clear();
    seed = 11;
    while (text.size() < 20000) {
        seed = seed * 1103515245u + 12345u;
        text += std::string(words[(seed >> 16) % 8]) + " ";
    }
    build(text, 300);
    manager->ensureLayout();
    const size_t before = manager->charactersLaidOut();
    for (size_t i = 0; i < 10; ++i) {
        storage->replaceCharacters({10000 + i, 0}, "x");
        manager->insertionPointRect(10001 + i);
    }
    EXPECT_LT(manager->charactersLaidOut() - before, 10 * 4000u);
    expectSameFragments(fragments(), wholeTextFragments(), "typed into a long paragraph");
}

// A key at a long paragraph's start, middle or end lays out the pieces
// it changes, not the rest of the paragraph; a change of the style that
// the rest follows still lays the rest out again.
TEST_F(LayoutManagerTest, KeysAnywhereInALongParagraphLayOutLittle)
{
    const char* const words[] = {"a", "of", "the", "meet", "quick", "agenda", "message", "tomorrow"};
    std::string text;
    uint32_t seed = 17;
    while (text.size() < 40000) {
        seed = seed * 1103515245u + 12345u;
        text += std::string(words[(seed >> 16) % 8]) + " ";
    }
    struct Key {
        const char* what;
        size_t at;  // NotFound: the end
        size_t deleted;
        const char* typed;
    };
    const size_t End = ns::NotFound;
    const Key keys[] = {
        {"type at the start", 0, 0, "x"},
        {"delete at the start", 0, 1, ""},
        {"Return at the start", 0, 0, "\n"},
        {"type in the middle", 20000, 0, "x"},
        {"delete in the middle", 20000, 1, ""},
        {"Return in the middle", 20000, 0, "\n"},
        {"type at the end", End, 0, "x"},
        {"delete at the end", End, 1, ""},
        {"Return at the end", End, 0, "\n"},
    };
    auto indented = ns::ParagraphStyle::defaultStyle();
    indented->firstLineHeadIndent = 30;
    indented->headIndent = 12;
    for (bool styled : {false, true}) {
        for (const Key& k : keys) {
            const std::string what = std::string(k.what) + (styled ? " (indented)" : "");
            build(text, 300);
            if (styled)
                storage->addAttribute(ns::ParagraphStyleAttributeName, indented, {0, storage->length()});
            manager->ensureLayout();
            const size_t at = k.at == End ? storage->length() - k.deleted : k.at;
            const size_t before = manager->charactersLaidOut();
            storage->replaceCharacters({at, k.deleted}, k.typed);
            manager->insertionPointRect(at + std::string(k.typed).size());
            EXPECT_LT(manager->charactersLaidOut() - before, 6000u) << what;
            expectSameFragments(fragments(), wholeTextFragments(), what);
        }
    }

    // The rest follows the paragraph's first character: a new style there,
    // a Return before a character of another style, or a paragraph joined
    // to one of another style lays the rest out as it now is.
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a new style at the start",
         [&] { storage->addAttribute(ns::ParagraphStyleAttributeName, indented, {0, 1}); }},
        {"a Return before a character of another style",
         [&] {
             storage->addAttribute(ns::ParagraphStyleAttributeName, indented, {20000, storage->length() - 20000});
             manager->ensureLayout();
             storage->replaceCharacters({20000, 0}, "\n");
         }},
        {"a paragraph joined to one of another style",
         [&] {
             storage->replaceCharacters({0, 0}, "ab\n");
             storage->addAttribute(ns::ParagraphStyleAttributeName, indented, {0, 3});
             manager->ensureLayout();
             storage->deleteCharacters({2, 1});
         }},
        {"the first character deleted, the second of another style",
         [&] {
             storage->addAttribute(ns::ParagraphStyleAttributeName, indented, {1, storage->length() - 1});
             manager->ensureLayout();
             storage->deleteCharacters({0, 1});
         }},
    };
    for (const Change& c : changes) {
        build(text, 300);
        manager->ensureLayout();
        c.apply();
        expectSameFragments(fragments(), wholeTextFragments(), c.what);
    }
}

// A paragraph's last piece whose text all moves up into the piece before
// leaves no empty piece behind: such a piece added its line spacing once
// more, and every line after it sat that much too low.
TEST_F(LayoutManagerTest, ALastPieceThatMovesUpWholeJoinsThePieceBefore)
{
    // Twelve "abcd " to a line of 290: sixty characters; pieces start at
    // 0, 540 and 1080.
    std::string text;
    while (text.size() < 1800)
        text += "abcd ";
    text += "\nend";
    build(text, 300);
    auto spaced = ns::ParagraphStyle::defaultStyle();
    spaced->lineSpacing = 3;
    storage->addAttribute(ns::ParagraphStyleAttributeName, spaced, {0, storage->length()});
    manager->ensureLayout();
    const Edit edits[] = {
        // The last piece's second line: it keeps its first line and a word.
        {"a Return one word into the last piece's second line", {1145, 0}, "\n"},
        // The piece before pulls up five, then fifty-five more of its characters
        {"a word deleted before it", {700, 5}, ""},
        {"eleven words deleted before it", {700, 55}, ""},
        // and then the word and the break that were left: none starts a line in it now.
        {"another word deleted before it", {700, 5}, ""},
    };
    for (const Edit& e : edits) {
        storage->replaceCharacters(e.range, e.replacement);
        manager->ensureLayout();
        expectSameFragments(fragments(), wholeTextFragments(), e.what);
        EXPECT_NEAR(manager->usedRectForTextContainer(container.get()).size.height, wholeTextLayout().usedHeight(),
                    1e-9)
            << e.what;
    }
}

// A piece may be cut where a word wider than the line breaks. Laid out
// without the rest of that word, the piece's end would fit on the line
// before, and its lines would no longer be the paragraph's.
TEST_F(LayoutManagerTest, APieceCutInsideAWordWiderThanTheLineKeepsItsLines)
{
    // Lines of "aaaa aaa " (38 of 40) to 504; "i " alone on the next, as
    // "aaaaaaiwa" does not fit after it; "aaaaaai" (32.5: "w" is 8.5) on the
    // next, and the first piece ends there, at 513, inside the word.
    std::string text;
    for (int i = 0; i < 56; ++i)
        text += "aaaa aaa ";
    text += "i aaaaaaiwa ";
    for (int i = 0; i < 70; ++i)
        text += "aaaa aaa ";
    build(text);
    expectSameFragments(fragments(), wholeTextFragments(), "laid out");
    const ns::TextLayout whole = wholeTextLayout();
    EXPECT_NEAR(manager->usedRectForTextContainer(container.get()).size.height, whole.usedHeight(), 1e-9);
    // The caret before the word starts its line, below the "i".
    const ns::Rect caret = manager->insertionPointRect(506);
    EXPECT_NEAR(caret.origin.x, 5, 1e-9);
    EXPECT_NEAR(caret.origin.y, whole.lines()[57].rect.origin.y, 1e-9);
}

TEST_F(LayoutManagerTest, PointsAndRangesInContainerCoordinates)
{
    // Lines: "abcd " (its space hangs), "efgh\n", "xy".
    build("abcd efgh\nxy");
    ASSERT_EQ(manager->numberOfLineFragments(), 3u);

    ns::Range line;
    EXPECT_EQ(manager->lineFragmentRectForGlyphAtIndex(6, &line), (ns::Rect{0, 12, 50, 12}));
    EXPECT_EQ(line, (ns::Range{5, 5}));
    EXPECT_EQ(manager->lineFragmentUsedRectForGlyphAtIndex(0, &line), (ns::Rect{5, 0, 20, 12}));
    EXPECT_EQ(line, (ns::Range{0, 5}));

    struct PointCase {
        ns::Point point;
        size_t index;
        double fraction;
    };
    const PointCase points[] = {
        {{7.5, 3}, 0, 0.5},    // inside "a"
        {{17, 30}, 11, 1.0},   // right of "xy": its last character
        {{0, -20}, 0, 0.0},    // above everything: the first line
        {{13, 500}, 11, 0.6},  // below everything: the last line
        {{100, 15}, 8, 1.0},   // right of "efgh"
    };
    for (const PointCase& c : points) {
        double fraction = -1;
        EXPECT_EQ(manager->characterIndexForPoint(c.point, container.get(), &fraction), c.index)
            << c.point.x << "," << c.point.y;
        EXPECT_NEAR(fraction, c.fraction, 1e-9) << c.point.x << "," << c.point.y;
    }
    EXPECT_EQ(manager->insertionIndexForPoint({12, 26}), 11u);  // nearer after "x" than after "y"
    EXPECT_EQ(manager->insertionPointRect(10), (ns::Rect{5, 24, 0, 12}));
    EXPECT_EQ(manager->insertionPointRect(12), (ns::Rect{15, 24, 0, 12}));
    // "d" on the first line and "ef" on the second.
    EXPECT_EQ(manager->boundingRectForGlyphRange({3, 4}, container.get()), (ns::Rect{5, 0, 20, 24}));
    EXPECT_EQ(manager->glyphRangeForCharacterRange({10, 50}), (ns::Range{10, 2}));
}

TEST_F(LayoutManagerTest, ContainerGeometryAndEmptyText)
{
    build("abcd efgh\nxy");
    ASSERT_EQ(manager->numberOfLineFragments(), 3u);
    container->setContainerSize({0, 0});  // unlimited width
    EXPECT_EQ(manager->numberOfLineFragments(), 2u);
    container->setLineFragmentPadding(0);
    EXPECT_EQ(manager->usedRectForTextContainer(container.get()), (ns::Rect{0, 0, 40.5, 24}));

    build("");
    EXPECT_EQ(manager->numberOfLineFragments(), 0u);
    EXPECT_EQ(manager->characterIndexForPoint({3, 3}, container.get()), ns::NotFound);
    EXPECT_EQ(manager->usedRectForTextContainer(container.get()), ns::Rect{});
    EXPECT_EQ(manager->insertionPointRect(0).size.height, ns::Font::defaultTextFont()->lineHeight());
    // A container the manager does not fill answers nothing.
    auto other = ns::make<ns::TextContainer>(ns::Size{50, 50});
    EXPECT_EQ(manager->characterIndexForPoint({0, 0}, other.get()), ns::NotFound);
}

class RecordingStorageDelegate : public ns::TextStorageDelegate {
public:
    struct Call {
        std::string when;
        unsigned mask;
        ns::Range range;
        long change;
    };
    std::vector<Call> calls;
    void textStorageWillProcessEditing(ns::TextStorage*, unsigned mask, ns::Range range, long change) override
    {
        calls.push_back({"will", mask, range, change});
    }
    void textStorageDidProcessEditing(ns::TextStorage*, unsigned mask, ns::Range range, long change) override
    {
        calls.push_back({"did", mask, range, change});
    }
};

TEST_F(LayoutManagerTest, StorageReportsEachBatchOfEdits)
{
    build("hello world");
    RecordingStorageDelegate delegate;
    storage->setDelegate(&delegate);
    std::vector<std::string> posted;
    auto will = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::TextStorageWillProcessEditingNotification, storage.get(),
        [&](const ns::Notification& n) {
            posted.push_back("will");
            // The batch is readable while it is processed.
            EXPECT_EQ(static_cast<const ns::TextStorage*>(n.object())->changeInLength(), 3);
        });
    auto did = ns::NotificationCenter::defaultCenter().addObserverForName(
        ns::TextStorageDidProcessEditingNotification, storage.get(),
        [&](const ns::Notification&) { posted.push_back("did"); });

    storage->beginEditing();
    storage->replaceCharacters({0, 5}, "goodbye");             // +2
    storage->addAttribute(ns::LinkAttributeName, "x", {8, 1});  // attributes only
    storage->replaceCharacters({12, 0}, "!");                   // +1
    EXPECT_TRUE(delegate.calls.empty());
    storage->endEditing();

    ASSERT_EQ(delegate.calls.size(), 2u);
    EXPECT_EQ(delegate.calls[0].when, "will");
    EXPECT_EQ(delegate.calls[1].when, "did");
    EXPECT_EQ(delegate.calls[0].mask, ns::TextStorageEditedCharacters | ns::TextStorageEditedAttributes);
    EXPECT_EQ(delegate.calls[0].range, (ns::Range{0, 13}));
    EXPECT_EQ(delegate.calls[0].change, 3);
    EXPECT_EQ(posted, (std::vector<std::string>{"will", "did"}));
    EXPECT_EQ(storage->editedMask(), 0u);
    // The manager saw the batch: the new text is laid out.
    expectSameFragments(fragments(), wholeTextFragments(), "after the batch");

    storage->setDelegate(nullptr);
}

} // namespace

namespace {

// Draws backgrounds its own way: logs what it is asked to fill.
class RoundedBackgroundManager : public ns::LayoutManager {
public:
    void fillBackgroundRectArray(const std::vector<ns::Rect>& rects, ns::Range range, ns::Color* color) override
    {
        fills.push_back(ns::toString(range) + " " + std::to_string(rects.size()) + " " + color->hexString());
    }
    std::vector<std::string> fills;
};

} // namespace

TEST(LayoutManagerBackgroundTest, BackgroundsOfTheTextAndTemporaryOnesGoThroughTheFillHook)
{
    auto font = ns::Font::systemFont(10);
    // "aaaaaaa bbbb" breaks after the space at a width of 40.
    auto storage = ns::TextStorage::create("aaaaaaa bbbb cc", {{ns::FontAttributeName, font}});
    storage->addAttribute(ns::BackgroundColorAttributeName, ns::Value(ns::Color::red()), ns::Range{0, 2});
    auto manager = ns::make<RoundedBackgroundManager>();
    manager->addTextContainer(ns::make<ns::TextContainer>(ns::Size{50, 1000}));
    storage->addLayoutManager(manager);
    // A temporary colour over stored text wins while drawn, and one over
    // two lines is filled as one box per line.
    manager->addTemporaryAttribute(ns::BackgroundColorAttributeName, ns::Value(ns::Color::blue()), ns::Range{1, 9});

    auto context = ns::GraphicsContext::create({100, 100}, true);
    ns::GraphicsContext::Scope scope(context);
    manager->drawBackgroundForGlyphRange(ns::Range{0, storage->length()}, {0, 0});
    EXPECT_EQ(manager->fills, (std::vector<std::string>{"{0, 1} 1 " + ns::Color::red()->hexString(),
                                                        "{1, 9} 2 " + ns::Color::blue()->hexString()}));
    // Stored text keeps its own colours.
    EXPECT_EQ(storage->attributeAt(ns::BackgroundColorAttributeName, 1).objectAs<ns::Color>()->hexString(),
              ns::Color::red()->hexString());

    // A new storage starts without temporary attributes.
    auto other = ns::TextStorage::create("xyz");
    storage->removeLayoutManager(manager.get());
    other->addLayoutManager(manager);
    EXPECT_TRUE(manager->temporaryAttributesAtCharacterIndex(1).empty());
}

TEST(LayoutManagerBackgroundTest, ATextViewDrawsThroughTheManagerPutInPlaceOfItsOwn)
{
    auto view = ns::make<ns::TextView>(ns::Rect{0, 0, 200, 40});
    view->setString("hello world");
    ns::LayoutManager* original = view->layoutManager();
    auto manager = ns::make<RoundedBackgroundManager>();
    view->replaceLayoutManager(manager);
    EXPECT_EQ(view->layoutManager(), manager.get());
    EXPECT_NE(view->layoutManager(), original);
    // Laid out by the new one: edits reach it, and geometry comes from it.
    view->setString("hello there, world");
    EXPECT_GT(manager->usedRectForTextContainer(view->textContainer()).size.width, 0);
    EXPECT_EQ(view->selectedRange().location, view->length()) << "the view still hears the storage's edits";
    manager->addTemporaryAttribute(ns::BackgroundColorAttributeName, ns::Value(ns::Color::blue()), ns::Range{0, 5});
    auto context = ns::GraphicsContext::create({200, 40}, true);
    ns::GraphicsContext::Scope scope(context);
    view->drawRect(view->bounds());
    ASSERT_FALSE(manager->fills.empty());
    EXPECT_EQ(manager->fills.front(), "{0, 5} 1 " + ns::Color::blue()->hexString());
    view->replaceLayoutManager(nullptr);
    EXPECT_EQ(view->layoutManager(), manager.get()) << "null changes nothing";
}
