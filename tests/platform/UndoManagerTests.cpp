/*
 * Checks two separate things: an undo manager driven through a small value object, and functions
 * that find character and word edges in UTF-16 text. The object registers the opposite change each
 * time it is set, also while an undo is running, and that second registration is what redo plays
 * back. The text checks work in code-unit offsets, not in characters.
 */
#include "ns/TextBoundary.h"
#include "ns/UndoManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A value whose changes register their own undo, as model objects do.
class Counter : public ns::Object {
public:
    explicit Counter(ns::UndoManager* undo) : undo_(undo) {}
    // Going from 0 to 1 registers set(0); undoing runs set(0), which registers set(1) for redo.
    // The old value must be read before it is overwritten. The closure holds a plain this, so it
    // may run only while the object lives, and the target passed first tells the manager whose
    // action it is.
    void set(int value)
    {
        const int old = value_;
        value_ = value;
        undo_->registerUndo(this, [this, old] { set(old); });
    }
    int value() const { return value_; }

private:
    ns::UndoManager* undo_;
    int value_ = 0;
};

TEST(UndoManagerTest, GroupsUndoTogetherAndRedoComesBack)
{
    auto undo = ns::make<ns::UndoManager>();
    auto counter = ns::make<Counter>(undo.get());
    counter->set(1);  // a group of its own
    undo->beginUndoGrouping();
    counter->set(2);
    undo->beginUndoGrouping();  // nested: folds into the outer group
    counter->set(3);
    undo->endUndoGrouping();
    undo->setActionName("Both");
    undo->endUndoGrouping();

    EXPECT_EQ(undo->undoActionName(), "Both");
    // The group holds set(1) and then set(2). They must run newest first, 3 to 2 to 1; in the
    // order registered they would end at 2.
    undo->undo();
    EXPECT_EQ(counter->value(), 1);
    EXPECT_EQ(undo->redoActionName(), "Both");
    undo->redo();
    EXPECT_EQ(counter->value(), 3);
    undo->undo();
    undo->undo();
    EXPECT_EQ(counter->value(), 0);
    EXPECT_FALSE(undo->canUndo());

    // A new change clears what could be redone.
    undo->redo();
    EXPECT_TRUE(undo->canRedo());
    counter->set(7);
    EXPECT_FALSE(undo->canRedo());
}

TEST(UndoManagerTest, TargetsCanBeRemovedAndDeadOnesAreSkipped)
{
    auto undo = ns::make<ns::UndoManager>();
    auto kept = ns::make<Counter>(undo.get());
    auto removed = ns::make<Counter>(undo.get());
    kept->set(1);
    removed->set(1);
    // Without this the next undo would take the newer action, the one of the removed target, and
    // leave kept at 1.
    undo->removeAllActionsWithTarget(removed.get());
    undo->undo();
    EXPECT_EQ(kept->value(), 0);
    EXPECT_EQ(removed->value(), 1);

    auto dying = ns::make<Counter>(undo.get());
    dying->set(5);
    dying.reset();
    undo->undo();  // nothing to run, and no crash
    EXPECT_FALSE(undo->canUndo());

    undo->disableUndoRegistration();
    kept->set(9);
    undo->enableUndoRegistration();
    EXPECT_FALSE(undo->canUndo());

    // The loop sets 11, 12, 13 and 14, but only the two newest actions stay. Undoing goes 14, 13,
    // 12 and then has nothing left.
    undo->setLevelsOfUndo(2);
    for (int i = 1; i <= 4; ++i)
        kept->set(10 + i);
    undo->undo();
    undo->undo();
    EXPECT_EQ(kept->value(), 12);
    EXPECT_FALSE(undo->canUndo());
}

TEST(TextBoundaryTest, CharactersAndWordsAcrossClustersAndLongText)
{
    using namespace ns::text_boundary;
    // In code units the accented e covers 3 to 5, the emoji with its skin tone 5 to 9 as two
    // surrogate pairs, the space 9 and x 10.
    const std::u16string text = u"ok e\u0301\U0001F44D\U0001F3FD x";  // accent, emoji with skin tone
    EXPECT_EQ(nextCharacter(text, 3), 5u);
    EXPECT_EQ(nextCharacter(text, 5), 9u);
    EXPECT_EQ(previousCharacter(text, 9), 5u);
    EXPECT_EQ(previousCharacter(text, 5), 3u);
    EXPECT_EQ(nextCharacter(text, text.size()), text.size());
    EXPECT_EQ(previousCharacter(text, 0), 0u);
    // All at once, the same ends as one step at a time.
    std::vector<size_t> stepped;
    for (size_t at = 0; at < text.size();)
        stepped.push_back(at = nextCharacter(text, at));
    EXPECT_EQ(characterEnds(text), stepped);
    // Fixed numbers as well, so that both functions cannot pass by sharing the same mistake.
    EXPECT_EQ(characterEnds(text), (std::vector<size_t>{1, 2, 3, 5, 9, 10, 11}));
    EXPECT_TRUE(characterEnds(u"").empty());
    size_t start = 0;
    size_t end = 0;
    wordRangeAt(u"hello world", 7, start, end);
    EXPECT_EQ(start, 6u);
    EXPECT_EQ(end, 11u);

    // Words far apart in a long text are still found.
    std::u16string spaced = u"first" + std::u16string(10000, u' ') + u"last";
    // From the end of "first" the search crosses 10000 spaces to 10009; backwards from the start
    // of "last" it reaches 0.
    EXPECT_EQ(nextWordEnd(spaced, 5), spaced.size());
    EXPECT_EQ(previousWordStart(spaced, spaced.size() - 4), 0u);
    EXPECT_EQ(nextWordEnd(u"   ", 0), 3u);
    EXPECT_EQ(previousWordStart(u"   ", 3), 0u);
}

} // namespace
