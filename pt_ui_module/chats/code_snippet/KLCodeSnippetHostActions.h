#pragma once
// The host's way in to the chat settings' code-snippet check box while the
// settings window is not built: "module-action code-snippet-setting on|off"
// writes the user default kKXSettingShowCodeSnippet and posts it, as the
// check box does, so the composers show or hide their Code button. Offered
// while the Chat tab's manager lives.

inline constexpr const char* kHostActionCodeSnippetSetting = "code-snippet-setting";

void installCodeSnippetHostActions();
void removeCodeSnippetHostActions();
