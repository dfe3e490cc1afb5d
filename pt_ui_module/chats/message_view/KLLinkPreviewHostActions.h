#pragma once
// The host's way in to the chat settings' link-preview check box while the
// settings window is not built: "module-action link-preview-setting on|off"
// writes the user default kKXSettingShowLinkPreview as the check box does
// (it posts nothing), so messages shown from then on get their previews.
// Offered while the Chat tab's manager lives.

inline constexpr const char* kHostActionLinkPreviewSetting = "link-preview-setting";

void installLinkPreviewHostActions();
void removeLinkPreviewHostActions();
