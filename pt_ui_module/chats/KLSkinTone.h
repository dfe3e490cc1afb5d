#pragma once
// The skin tone every toned emoji is shown and inserted in: 0 (no modifier)
// to 5 (modifier U+1F3FA + tone). One value for the whole module, chosen in
// the picker's tone chooser and stored by the system emoji manager. Main
// thread only.

namespace KLSkinTone {

inline constexpr int kMaxSkinTone = 5;
// Posted (object nil, no user info) when a tone is chosen.
inline constexpr const char* kSkinToneChangedNotification = "SKIN_TONE_CHANGED";
// The stored tone (integer user default).
inline constexpr const char* kSkinToneDefaultsKey = "s_skinToneNum";

int currentSkinTone();
// Values outside 0-5 are refused (the stored tone is outside data).
void setCurrentSkinTone(int tone);

} // namespace KLSkinTone
