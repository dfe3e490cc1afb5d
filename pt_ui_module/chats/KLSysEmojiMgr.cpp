#include "chats/KLSysEmojiMgr.h"

#include "chats/KLChatEmojiWindowController.h"
#include "chats/KLCustomEmojiMgr.h"
#include "chats/KLEmojiUnicodeData.h"
#include "chats/KLSkinTone.h"
#include "chats/KLSysEmojCollectionView.h"

#include "ns/Font.h"
#include "ns/NotificationCenter.h"
#include "ns/String.h"
#include "ns/UserDefaults.h"
#include "ns/View.h"

KLSysEmojiMgr::KLSysEmojiMgr() : emojiUnicodeData_(ns::make<KLEmojiUnicodeData>())
{
    emojiUnicodeData_->getFrequentMutableArray();
    // The stored tone is outside data: anything but 0-5 counts as no tone.
    const int64_t stored = ns::UserDefaults::standardUserDefaults()->integerForKey(KLSkinTone::kSkinToneDefaultsKey);
    KLSkinTone::setCurrentSkinTone(stored >= 0 && stored <= KLSkinTone::kMaxSkinTone ? int(stored) : 0);
    ns::NotificationCenter::defaultCenter().addObserver(this, KLSkinTone::kSkinToneChangedNotification, nullptr,
                                                        [this](const ns::Notification&) { skinToneChanged(); });
}

KLSysEmojiMgr::~KLSysEmojiMgr()
{
    cleanUp();
}

void KLSysEmojiMgr::cleanUp()
{
    ns::NotificationCenter::defaultCenter().removeObserver(this);
    if (emojiUnicodeData_) {
        emojiUnicodeData_->cleanUp();
        emojiUnicodeData_ = nullptr;
    }
}

void KLSysEmojiMgr::skinToneChanged()
{
    ns::Ref<ns::UserDefaults> defaults = ns::UserDefaults::standardUserDefaults();
    defaults->setInteger(KLSkinTone::currentSkinTone(), KLSkinTone::kSkinToneDefaultsKey);
    defaults->synchronize();
    // Least form: the picker's grid is not reloaded in the new tone; that joins with the picker.
}

bool KLSysEmojiMgr::isInEmojiFont(std::string_view text) const
{
    if (text.empty() || !ns::str::isValidUtf8(text))
        return false;
    const ns::Ref<ns::Font> face = ns::Font::emojiFont(0);
    return face && ns::Font::glyphCountOfString(text) == 1 && face->hasGlyphsForString(ns::str::toUtf16(text));
}

ns::Ref<ns::View> KLSysEmojiMgr::getUnicodeEmojiView(ns::Rect frame)
{
    return ns::make<ns::View>(frame);
}

void KLSysEmojiMgr::reloadSysEmojiData() {}
void KLSysEmojiMgr::resetEmojiView() {}
void KLSysEmojiMgr::makeSearchFiledFirstResponder() {}

void KLSysEmojiMgr::clickedItem(const std::string& entry)
{
    const std::optional<KLSysEmojiEntryFace> face = KLSysEmojiEntryFace::parse(entry, KLSkinTone::currentSkinTone());
    KLCustomEmojiMgr* custom = face ? KLCustomEmojiMgr::sharedInstance() : nullptr;
    if (KLChatEmojiWindowController* picker = custom ? custom->emojiWindowController() : nullptr)
        picker->clickedUnicodeEmojiItem(face->emoji);
}
