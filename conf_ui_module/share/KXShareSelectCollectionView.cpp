/*
 * Turns user input on the grid into calls to its manager. Selection changes pass through
 * setSelectionIndexes, while a double click, Return or Enter ends in the same start call. Methods
 * that call the manager first hold a reference to the grid, because the manager may release it
 * while handling the call.
 */
#include "share/KXShareSelectCollectionView.h"

#include "share/KXShareSelectView.h"

#include "KCommonUI/KXBundleHelper.h"

#include "ns/Accessibility.h"
#include "ns/Event.h"

namespace {
constexpr char kCarriageReturn = 13;
constexpr char kEnter = 3;
constexpr const char* kListDescriptionKey = "LN_Sharing_Screen_List_Box_44008";
}

KXShareSelectCollectionView::KXShareSelectCollectionView(ns::Rect frame) : ns::CollectionView(frame)
{
    setAccessibility("AXValueDescription", KXBundleHelper::localizedString(kListDescriptionKey));
}

KXShareSelectCollectionView::~KXShareSelectCollectionView() = default;

void KXShareSelectCollectionView::doubleClickView()
{
    auto protect = ns::protect(this);
    if (auto* manager = mgrDelegate())
        manager->collectionViewStartShareSelectedItem(this);
}

void KXShareSelectCollectionView::setSelectionIndexes(const ns::IndexSet& indexes)
{
    auto protect = ns::protect(this);
    // Read before selecting, because the selection has changed by the time the old item is
    // compared.
    const ns::IndexSet previous = selectionIndexes();
    if (indexes.count() == 0) {
        deselectItemsAtIndexPaths(selectionIndexPaths());
    } else {
        ns::IndexPathSet paths;
        for (size_t index : indexes)
            paths.insert(ns::IndexPath::forItem(index, 0));
        selectItemsAtIndexPaths(paths, ns::CollectionViewScrollPosition::None);
        // With item 2 selected and 5 requested, 5 is selected first and 2 then deselected. If both
        // first indexes are equal this is skipped, as it would deselect the item just requested.
        if (previous.count() != 0 && previous.firstIndex() != indexes.firstIndex())
            deselectItemsAtIndexPaths(ns::IndexPathSet{ns::IndexPath::forItem(previous.firstIndex(), 0)});
    }
    // Sent on every call, even when the selection is empty or unchanged.
    if (auto* manager = mgrDelegate())
        manager->collectionViewSelectedItemDidChange(this);
}

void KXShareSelectCollectionView::keyDown(ns::Event& event)
{
    auto protect = ns::protect(this);
    // The base class handles the key first, so the manager sees the selection as that handling
    // left it.
    ns::CollectionView::keyDown(event);
    const std::string& characters = event.charactersIgnoringModifiers();
    if (characters.empty() || (characters[0] != kCarriageReturn && characters[0] != kEnter))
        return;
    if (auto* manager = mgrDelegate())
        manager->collectionViewStartShareSelectedItem(this);
}

std::string KXShareSelectCollectionView::accessibilityRole() const
{
    return ns::AccessibilityRole::List;
}

void KXShareSelectCollectionView::cleanUp()
{
    // From here on double clicks and keys find no manager and do nothing.
    setDelegate(nullptr);
    setMgrDelegate(nullptr);
    lastHoveredView = nullptr;
}
