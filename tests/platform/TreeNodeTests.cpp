// SampleTree nodes: represented objects, parents and index paths, the child list
// changed in every way a controller changes it, sorting, lifetimes, and an
// outline view that shows the nodes as its items.

#include "ControlFixture.h"

#include "ns/IndexSet.h"
#include "ns/OutlineView.h"
#include "ns/Range.h"
#include "ns/ScrollView.h"
#include "ns/TableCellView.h"
#include "ns/TableColumn.h"
#include "ns/TreeNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ns::TreeNode;

ns::Ref<TreeNode> treeNode(const std::string& name)
{
    return TreeNode::treeNodeWithRepresentedObject(ns::Value(name));
}

std::string treeNodeName(const TreeNode* node)
{
    return node ? node->representedObject().stringValue() : "(none)";
}

// The children's names, and below each child in brackets its own.
std::string treeShape(const TreeNode& parent)
{
    std::string out;
    for (const auto& child : parent.childNodes()) {
        if (!out.empty())
            out += " ";
        out += treeNodeName(child);
        if (!child->isLeaf())
            out += "(" + treeShape(*child) + ")";
    }
    return out;
}

// Root "Root" over a (a1, a2), b (b1), c.
struct SampleTree {
    SampleTree()
    {
        root->addChild(a);
        root->addChild(b);
        root->addChild(c);
        a->addChild(a1);
        a->addChild(a2);
        b->addChild(b1);
    }
    ns::Ref<TreeNode> root = treeNode("Root");
    ns::Ref<TreeNode> a = treeNode("a"), b = treeNode("b"), c = treeNode("c");
    ns::Ref<TreeNode> a1 = treeNode("a1"), a2 = treeNode("a2"), b1 = treeNode("b1");
};

class TreeNodeTest : public testsupport::ProcessStateTest {};

TEST_F(TreeNodeTest, NodesKnowTheirObjectParentAndPlace)
{
    SampleTree t;
    // A row model as represented object, as the message list keeps.
    auto model = ns::make<ns::Object>();
    auto row = TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::Ref<ns::Object>(model)));
    t.a2->addChild(row);
    EXPECT_EQ(row->representedObject().objectValue(), model);
    EXPECT_EQ(treeNodeName(t.root.get()), "Root");

    EXPECT_EQ(t.root->parentNode(), nullptr);
    EXPECT_EQ(t.a1->parentNode(), t.a.get());
    EXPECT_EQ(row->parentNode(), t.a2.get());
    EXPECT_EQ(t.root->indexPath(), ns::IndexPath());
    EXPECT_EQ(t.c->indexPath(), (ns::IndexPath{2}));
    EXPECT_EQ(row->indexPath(), (ns::IndexPath{0, 1, 0}));
    EXPECT_EQ(t.root->descendantNodeAtIndexPath(ns::IndexPath{0, 1, 0}), row.get());
    EXPECT_EQ(t.root->descendantNodeAtIndexPath(ns::IndexPath()), t.root.get());
    EXPECT_EQ(t.root->descendantNodeAtIndexPath(ns::IndexPath{0, 5}), nullptr);
    EXPECT_EQ(t.root->descendantNodeAtIndexPath(ns::IndexPath{2, 0}), nullptr);

    EXPECT_TRUE(t.c->isLeaf());
    EXPECT_FALSE(t.a->isLeaf());
    EXPECT_EQ(t.a->childAt(1), t.a2.get());
    EXPECT_EQ(t.a->childAt(2), nullptr);
    EXPECT_EQ(t.root->indexOfChild(t.b.get()), 1u);
    EXPECT_EQ(t.root->indexOfChild(t.b1.get()), ns::NotFound);
    EXPECT_EQ(t.root->indexOfChild(nullptr), ns::NotFound);

    // Identity, not the represented object, tells nodes apart.
    auto twin = treeNode("a");
    EXPECT_FALSE(twin->isEqual(t.a.get()));
    EXPECT_EQ(t.root->indexOfChild(twin.get()), ns::NotFound);
}

TEST_F(TreeNodeTest, ChildrenAreInsertedRemovedAndMovedBetweenParents)
{
    SampleTree t;
    EXPECT_EQ(treeShape(*t.root), "a(a1 a2) b(b1) c");

    // A date row at the top, as the timed-chat line goes in at index 0.
    auto top = treeNode("top");
    EXPECT_TRUE(t.root->insertChild(top, 0));
    EXPECT_EQ(treeShape(*t.root), "top a(a1 a2) b(b1) c");

    // A child given to another parent leaves its old one.
    EXPECT_TRUE(t.b->insertChild(t.a1, 0));
    EXPECT_EQ(treeShape(*t.root), "top a(a2) b(a1 b1) c");
    EXPECT_EQ(t.a1->parentNode(), t.b.get());

    // Within the same parent the index counts after the child left.
    EXPECT_TRUE(t.b->insertChild(t.a1, 1));
    EXPECT_EQ(treeShape(*t.b), "b1 a1");
    EXPECT_TRUE(t.b->addChild(t.b1));
    EXPECT_EQ(treeShape(*t.b), "a1 b1");

    // Removing a node takes its subtree with it and leaves it a root.
    auto removed = t.root->removeChildAtIndex(2);
    ASSERT_EQ(removed, t.b);
    EXPECT_EQ(removed->parentNode(), nullptr);
    EXPECT_EQ(treeShape(*removed), "a1 b1");
    EXPECT_EQ(treeShape(*t.root), "top a(a2) c");
    EXPECT_EQ(t.root->removeChildAtIndex(3), nullptr);
    EXPECT_TRUE(t.root->removeChild(top.get()));
    EXPECT_FALSE(t.root->removeChild(top.get()));
    EXPECT_FALSE(t.root->removeChild(t.a2.get()));  // a grandchild
    EXPECT_EQ(treeShape(*t.root), "a(a2) c");

    EXPECT_TRUE(t.root->setChildNodes({t.c, t.b, t.a}));
    EXPECT_EQ(treeShape(*t.root), "c b(a1 b1) a(a2)");
    t.a->removeAllChildren();
    EXPECT_TRUE(t.a->isLeaf());
    EXPECT_EQ(t.a2->parentNode(), nullptr);
}

TEST_F(TreeNodeTest, ChangesThatWouldBreakTheTreeAreRefusedAndChangeNothing)
{
    SampleTree t;
    const std::string before = treeShape(*t.root);
    EXPECT_FALSE(t.root->insertChild(nullptr, 0));
    EXPECT_FALSE(t.root->addChild(nullptr));
    EXPECT_FALSE(t.root->insertChild(treeNode("x"), 4));  // past the end
    EXPECT_FALSE(t.a->insertChild(t.a1, 2));          // its own parent: 1 other child
    EXPECT_FALSE(t.a->addChild(t.a));                 // itself
    EXPECT_FALSE(t.a1->addChild(t.root));             // an ancestor
    EXPECT_FALSE(t.a1->insertChild(t.a, 0));
    EXPECT_FALSE(t.root->setChildNodes({t.c, t.c}));  // twice
    EXPECT_FALSE(t.b1->setChildNodes({t.b}));
    EXPECT_EQ(treeShape(*t.root), before);
    EXPECT_EQ(t.root->parentNode(), nullptr);
}

TEST_F(TreeNodeTest, MovingAChildPutsItAtItsFinalIndex)
{
    struct Case {
        size_t from, to;
        const char* order;  // "" when refused
    };
    const Case cases[] = {
        {0, 2, "b c a"}, {2, 0, "c a b"}, {1, 1, "a b c"}, {0, 1, "b a c"}, {3, 0, ""}, {0, 3, ""},
    };
    for (const auto& k : cases) {
        SampleTree t;
        const bool moved = t.root->moveChild(k.from, k.to);
        std::string order;
        for (const auto& child : t.root->childNodes())
            order += (order.empty() ? "" : " ") + treeNodeName(child);
        SCOPED_TRACE(std::to_string(k.from) + " to " + std::to_string(k.to));
        EXPECT_EQ(moved, *k.order != '\0');
        EXPECT_EQ(order, *k.order ? k.order : "a b c");
        EXPECT_EQ(t.a1->parentNode(), t.a.get());
    }
}

TEST_F(TreeNodeTest, ThousandsOfChildrenKeepTheirOrderAsTheyComeAndGoAnywhere)
{
    // Thousands of siblings are kept in blocks: every change here crosses
    // their borders, and the lists must read as one plain list would.
    auto root = treeNode("Root");
    std::vector<ns::Ref<TreeNode>> pool;
    for (size_t i = 0; i < 6000; ++i) {
        pool.push_back(TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::make<ns::Object>())));
        pool.back()->setSortKey({i, double(i)});
    }
    std::vector<TreeNode*> model;
    // A list taken once reads the children as they are at each reading.
    const auto standing = root->childNodes();
    unsigned seed = 11;
    auto next = [&seed](size_t bound) {
        seed = seed * 1103515245u + 12345u;
        return size_t((seed >> 8) % bound);
    };
    auto check = [&](const std::string& step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(root->childCount(), model.size());
        ASSERT_EQ(root->childNodes().toVector(), model);
        const auto objects = root->childObjects();
        const auto keys = root->childSortKeys();
        for (size_t i = 0; i < model.size(); i += 97) {
            ASSERT_EQ(root->childAt(i), model[i]);
            ASSERT_EQ(root->indexOfChild(model[i]), i);
            ASSERT_EQ(objects[i], model[i]->representedObject().objectPointer());
            ASSERT_EQ(keys[i].rank, model[i]->sortKey().rank);
            ASSERT_EQ(*(root->childNodes().begin() + long(i)), model[i]);
            ASSERT_EQ(standing[i], model[i]);
        }
        ASSERT_EQ(root->childAt(model.size()), nullptr);
    };
    size_t unused = 0;
    for (; unused < 3000; ++unused) {
        const size_t place = next(model.size() + 1);
        ASSERT_TRUE(root->insertChild(pool[unused], place));
        model.insert(model.begin() + long(place), pool[unused].get());
    }
    check("filled");
    for (int round = 0; round < 3000; ++round) {
        switch (next(4)) {
        case 0:
        case 1:
            if (unused < pool.size()) {
                const size_t place = next(model.size() + 1);
                root->insertChild(pool[unused], place);
                model.insert(model.begin() + long(place), pool[unused++].get());
            }
            break;
        case 2:
            if (!model.empty()) {
                const size_t place = next(model.size());
                EXPECT_EQ(root->removeChildAtIndex(place).get(), model[place]);
                model.erase(model.begin() + long(place));
            }
            break;
        default:
            if (!model.empty()) {
                const size_t from = next(model.size()), to = next(model.size());
                root->moveChild(from, to);
                TreeNode* moved = model[from];
                model.erase(model.begin() + long(from));
                model.insert(model.begin() + long(to), moved);
            }
        }
        if (round % 500 == 0)
            check("round " + std::to_string(round));
    }
    check("changed");
    // Sorted by key, the children can be searched through their keys.
    root->sortChildren([](const TreeNode& a, const TreeNode& b) { return a.sortKey().rank < b.sortKey().rank; });
    std::sort(model.begin(), model.end(), [](TreeNode* a, TreeNode* b) { return a->sortKey().rank < b->sortKey().rank; });
    check("sorted");
    const auto keys = root->childSortKeys();
    const uint64_t wanted = model[model.size() / 3]->sortKey().rank;
    const auto found = std::lower_bound(keys.begin(), keys.end(), wanted,
                                        [](const TreeNode::SortKey& key, uint64_t rank) { return key.rank < rank; });
    EXPECT_EQ(size_t(found - keys.begin()), model.size() / 3);
    // Taken down to a few, then to none, they still read right.
    while (model.size() > 5) {
        root->removeChildAtIndex(0);
        model.erase(model.begin());
    }
    check("few");
    root->removeAllChildren();
    model.clear();
    check("none");
}

TEST_F(TreeNodeTest, AChildsIndexStaysRightThroughEveryKindOfChange)
{
    // Look-ups start where a child last stood: every change below leaves
    // some children elsewhere than they were last found.
    auto root = treeNode("Root");
    auto other = treeNode("Other");
    std::vector<ns::Ref<TreeNode>> nodes;
    // Every third node stands for an object: the list of the children's
    // objects must follow every change too.
    for (int i = 0; i < 40; ++i)
        nodes.push_back(i % 3 == 0 ? TreeNode::treeNodeWithRepresentedObject(ns::Value(ns::make<ns::Object>()))
                                   : treeNode("n" + std::to_string(i)));
    // Each node's key is its number; the parents' lists of keys must follow
    // as the objects' do, also for a key given while the node is a child.
    for (size_t i = 0; i < nodes.size(); ++i)
        nodes[i]->setSortKey({i, double(i) / 2});
    for (size_t i = 0; i < 20; ++i)
        root->addChild(nodes[i]);
    nodes[3]->setSortKey({103, 1.5});
    auto checkAll = [&](const char* step) {
        SCOPED_TRACE(step);
        for (const TreeNode* parent : {root.get(), other.get()}) {
            const auto children = parent->childNodes();
            ASSERT_EQ(parent->childObjects().size(), children.size());
            ASSERT_EQ(parent->childSortKeys().size(), children.size());
            for (size_t i = 0; i < children.size(); ++i) {
                ASSERT_EQ(parent->indexOfChild(children[i]), i) << treeNodeName(children[i]);
                ASSERT_EQ(parent->childObjects()[i], children[i]->representedObject().objectPointer()) << i;
                ASSERT_EQ(parent->childSortKeys()[i].rank, children[i]->sortKey().rank) << i;
                ASSERT_EQ(parent->childSortKeys()[i].value, children[i]->sortKey().value) << i;
            }
        }
    };
    checkAll("added");
    unsigned seed = 7;
    auto next = [&seed](size_t bound) {
        seed = seed * 1103515245u + 12345u;
        return size_t((seed >> 16) % bound);
    };
    for (int round = 0; round < 200; ++round) {
        nodes[next(nodes.size())]->setSortKey({uint64_t(1000 + round), double(round)});
        switch (round % 5) {
        case 0:
            root->insertChild(nodes[20 + size_t(round / 5) % 20], next(root->childCount() + 1));
            break;
        case 1:
            if (root->childCount() > 1)
                root->removeChildAtIndex(next(root->childCount()));
            break;
        case 2:
            root->moveChild(next(root->childCount()), next(root->childCount()));
            break;
        case 3:
            other->addChild(ns::protect(root->childAt(next(root->childCount()))));
            break;
        default:
            root->sortChildren([](const TreeNode& left, const TreeNode& right) {
                return treeNodeName(&left) > treeNodeName(&right);
            });
        }
        checkAll(("round " + std::to_string(round)).c_str());
    }
    for (const auto& node : other->childNodes())
        EXPECT_EQ(root->indexOfChild(node), ns::NotFound) << treeNodeName(node);
    EXPECT_EQ(root->indexOfChild(nullptr), ns::NotFound);
    root->removeAllChildren();
    EXPECT_TRUE(root->childObjects().empty());
    EXPECT_TRUE(root->childSortKeys().empty());
    ASSERT_TRUE(root->setChildNodes({nodes[0], nodes[1]}));
    checkAll("set");
}

TEST_F(TreeNodeTest, SortingIsStableAndReachesEveryLevelWhenAsked)
{
    auto root = treeNode("Root");
    // Groups by name; rows by their first letter only, so "bob" and "ben"
    // compare equal and keep their order.
    for (const char* name : {"team", "friends"})
        root->addChild(treeNode(name));
    for (const char* name : {"zoe", "bob", "amy", "ben"})
        root->childAt(1)->addChild(treeNode(name));
    const auto byFirstLetter = [](const TreeNode& x, const TreeNode& y) {
        return treeNodeName(&x).substr(0, 1) < treeNodeName(&y).substr(0, 1);
    };

    root->sortChildren(byFirstLetter);
    EXPECT_EQ(treeShape(*root), "friends(zoe bob amy ben) team");
    root->sortChildren(byFirstLetter, true);
    EXPECT_EQ(treeShape(*root), "friends(amy bob ben zoe) team");

    // A comparator that changes the tree while it is asked leaves the tree
    // as it made it, whole.
    bool changed = false;
    auto* friends = root->childAt(0);
    friends->sortChildren([&](const TreeNode& x, const TreeNode& y) {
        if (!changed) {
            changed = true;
            friends->removeChildAtIndex(0);
        }
        return treeNodeName(&y) < treeNodeName(&x);
    });
    EXPECT_EQ(treeShape(*friends), "bob ben zoe");
    for (const auto& child : friends->childNodes())
        EXPECT_EQ(child->parentNode(), friends);
}

TEST_F(TreeNodeTest, ARootHoldsItsTreeAndASubtreeKeptElsewhereOutlivesIt)
{
    ns::Weak<TreeNode> leaf;
    ns::Ref<TreeNode> kept;
    {
        SampleTree t;
        leaf = t.a2;
        kept = t.b;
        t.a2.reset();
        t.a.reset();
        EXPECT_FALSE(leaf.expired());  // held through the root
    }
    EXPECT_TRUE(leaf.expired());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->parentNode(), nullptr);
    EXPECT_EQ(treeShape(*kept), "b1");
    EXPECT_EQ(kept->indexPath(), ns::IndexPath());

    // Only the parent holds its children: one taken out is handed back
    // alive, the others die when the parent lets go of them.
    auto root = TreeNode::treeNodeWithRepresentedObject(ns::Value("root"));
    ns::Weak<TreeNode> dropped;
    for (const char* name : {"x", "y"}) {
        auto child = TreeNode::treeNodeWithRepresentedObject(ns::Value(name));
        dropped = child;
        ASSERT_TRUE(root->addChild(child));
    }
    ns::Weak<TreeNode> first = ns::protect(root->childAt(0));
    ns::Ref<TreeNode> taken = root->removeChildAtIndex(1);
    ASSERT_TRUE(taken);
    EXPECT_EQ(treeNodeName(taken.get()), "y");
    EXPECT_EQ(taken->parentNode(), nullptr);
    EXPECT_FALSE(first.expired());
    root->removeAllChildren();
    EXPECT_TRUE(first.expired());
    EXPECT_FALSE(dropped.expired());
}

// An outline whose items are the nodes themselves, as the chat and contact
// lists show their trees.
class TreeNodeSource : public ns::Object, public ns::OutlineViewDataSource, public ns::OutlineViewDelegate {
public:
    explicit TreeNodeSource(ns::Ref<TreeNode> root) : root(std::move(root)) {}
    TreeNode* nodeOf(ns::Object* item) { return item ? static_cast<TreeNode*>(item) : root.get(); }
    long numberOfChildrenOfItem(ns::OutlineView*, ns::Object* item) override { return long(nodeOf(item)->childCount()); }
    ns::Ref<ns::Object> child(ns::OutlineView*, long index, ns::Object* item) override
    {
        return ns::protect(nodeOf(item)->childAt(size_t(index)));
    }
    bool isItemExpandable(ns::OutlineView*, ns::Object* item) override { return !nodeOf(item)->isLeaf(); }
    ns::Ref<ns::View> viewForTableColumn(ns::OutlineView*, ns::TableColumn*, ns::Object* item) override
    {
        auto cell = ns::make<ns::TableCellView>();
        cell->setObjectValue(nodeOf(item)->representedObject());
        return cell;
    }
    ns::Ref<TreeNode> root;
};

class TreeNodeOutlineTest : public control_fixture::ControlTest {};

TEST_F(TreeNodeOutlineTest, AnOutlineShowsTheNodesAndFollowsTheirChanges)
{
    SampleTree t;
    auto source = ns::make<TreeNodeSource>(t.root);
    auto scroll = add(ns::make<ns::ScrollView>(), ns::Rect(0, 0, 300, 200));
    auto outline = ns::make<ns::OutlineView>();
    outline->setRowHeight(20);
    outline->addTableColumn(ns::make<ns::TableColumn>("name"));
    outline->setDataSource(source.get());
    outline->setDelegate(source.get());
    scroll->setDocumentView(outline);
    outline->reloadData();
    outline->expandItem(nullptr, true);
    const auto rows = [&] {
        std::vector<std::string> out;
        for (long r = 0; r < outline->numberOfRows(); ++r)
            out.push_back(treeNodeName(static_cast<TreeNode*>(outline->itemAtRow(r))) + "@" +
                          std::to_string(outline->levelForRow(r)));
        return out;
    };
    EXPECT_EQ(rows(), (std::vector<std::string>{"a@0", "a1@1", "a2@1", "b@0", "b1@1", "c@0"}));
    EXPECT_EQ(outline->parentForItem(t.b1.get()), t.b.get());

    // A message row put under a date row, then a date row removed with its
    // rows: the tree changes first, then the outline is told.
    auto b2 = treeNode("b2");
    t.b->insertChild(b2, 1);
    outline->insertItemsAtIndexes(ns::IndexSet(1), t.b.get());
    EXPECT_EQ(rows(), (std::vector<std::string>{"a@0", "a1@1", "a2@1", "b@0", "b1@1", "b2@1", "c@0"}));
    const size_t index = t.root->indexOfChild(t.a.get());
    t.root->removeChildAtIndex(index);
    outline->removeItemsAtIndexes(ns::IndexSet(index), nullptr);
    EXPECT_EQ(rows(), (std::vector<std::string>{"b@0", "b1@1", "b2@1", "c@0"}));
    EXPECT_EQ(outline->rowForItem(t.a1.get()), -1);
}

} // namespace
