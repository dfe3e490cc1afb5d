#pragma once
// ns::TextStorage: the attributed text a text view edits, as the design's
// text storage. It is an AttributedString whose edits (batched between
// beginEditing and endEditing, as there) are processed once per batch:
// the delegate and the will-process notification first (a change they
// make is processed as an edit of its own), then every layout manager learns what changed, then
// the did-process notification. editedMask, editedRange and changeInLength
// describe the batch while it is processed and are cleared afterwards.
//
// The storage owns its layout managers; each holds the storage weakly.
// Replacing the processing handler of the base class detaches this logic;
// use the delegate or the notifications instead.

#include "ns/AttributedString.h"

#include <vector>

namespace ns {

class LayoutManager;
class TextStorage;

// Notification names, spelled as the platform's.
extern const char* const TextStorageWillProcessEditingNotification;
extern const char* const TextStorageDidProcessEditingNotification;

// Every method is optional.
class TextStorageDelegate {
public:
    virtual ~TextStorageDelegate() = default;
    virtual void textStorageWillProcessEditing(TextStorage*, unsigned /*editedMask*/, Range /*editedRange*/,
                                               long /*changeInLength*/) {}
    virtual void textStorageDidProcessEditing(TextStorage*, unsigned /*editedMask*/, Range /*editedRange*/,
                                              long /*changeInLength*/) {}
};

class TextStorage : public AttributedString {
public:
    TextStorage();
    explicit TextStorage(std::string_view utf8, Dict attributes = {});
    static Ref<TextStorage> create(std::string_view utf8 = {}, Dict attributes = {})
    {
        return make<TextStorage>(utf8, std::move(attributes));
    }

    // ---- Layout managers (owned; each is told of every processed edit) ----
    void addLayoutManager(const Ref<LayoutManager>& manager);
    void removeLayoutManager(LayoutManager* manager);
    const std::vector<Ref<LayoutManager>>& layoutManagers() const { return managers_; }

    // ---- The batch being processed (zero outside processing) ----
    unsigned editedMask() const { return processing_.editedMask; }
    Range editedRange() const { return processing_.editedRange; }
    long changeInLength() const { return processing_.changeInLength; }

    TextStorageDelegate* delegate() const { return delegate_; }
    // Not owned: the delegate outlives the storage or unsets itself.
    void setDelegate(TextStorageDelegate* delegate) { delegate_ = delegate; }

private:
    void processEditing(const TextEditInfo& info);

    std::vector<Ref<LayoutManager>> managers_;
    TextStorageDelegate* delegate_ = nullptr;
    TextEditInfo processing_;
};

} // namespace ns
