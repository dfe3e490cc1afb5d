/*
 * Turns a processed edit of an attributed string into a fixed sequence of calls: delegate,
 * will-process notification, layout managers, delegate, did-process notification. The constructor
 * hands processEditing to the base class as its handler, so the sequence starts there and not from
 * a direct call. Adding or removing a layout manager updates both the owning list and the
 * manager's pointer back to the storage.
 */
#include "ns/TextStorage.h"

#include "ns/LayoutManager.h"
#include "ns/NotificationCenter.h"

#include <algorithm>

namespace ns {

const char* const TextStorageWillProcessEditingNotification = "NSTextStorageWillProcessEditingNotification";
const char* const TextStorageDidProcessEditingNotification = "NSTextStorageDidProcessEditingNotification";

TextStorage::TextStorage() : TextStorage(std::string_view{}) {}

TextStorage::TextStorage(std::string_view utf8, Dict attributes) : AttributedString(utf8, std::move(attributes))
{
    setProcessEditingHandler([this](const TextEditInfo& info) { processEditing(info); });
}

void TextStorage::addLayoutManager(const Ref<LayoutManager>& manager)
{
    // A manager listed twice would process the same edit twice.
    if (!manager || std::find(managers_.begin(), managers_.end(), manager) != managers_.end())
        return;
    managers_.push_back(manager);
    manager->setTextStorage(this);
}

void TextStorage::removeLayoutManager(LayoutManager* manager)
{
    auto it = std::find_if(managers_.begin(), managers_.end(), [manager](const Ref<LayoutManager>& m) {
        return m.get() == manager;
    });
    if (it == managers_.end())
        return;
    // Holds the manager across the erase, which may drop the last other reference, so that its
    // pointer back can still be cleared.
    Ref<LayoutManager> kept = *it;
    managers_.erase(it);
    kept->setTextStorage(nullptr);
}

void TextStorage::processEditing(const TextEditInfo& info)
{
    // A delegate or observer may let go of the storage; this reference keeps it alive until
    // processing_ is reset.
    auto protect = ns::protect(this);
    processing_ = info;
    if (delegate_)
        delegate_->textStorageWillProcessEditing(this, info.editedMask, info.editedRange, info.changeInLength);
    NotificationCenter::defaultCenter().postNotificationName(TextStorageWillProcessEditingNotification, this);
    // Managers added or removed by a manager's own observers wait for the next edit.
    const std::vector<Ref<LayoutManager>> managers = managers_;
    for (const auto& manager : managers) {
        // The copied list keeps its managers alive, and this check skips one that was removed
        // during an earlier manager's turn.
        if (std::find(managers_.begin(), managers_.end(), manager) != managers_.end())
            manager->processEditingForTextStorage(this, processing_);
    }
    if (delegate_)
        delegate_->textStorageDidProcessEditing(this, info.editedMask, info.editedRange, info.changeInLength);
    NotificationCenter::defaultCenter().postNotificationName(TextStorageDidProcessEditingNotification, this);
    processing_ = {};
}

} // namespace ns
