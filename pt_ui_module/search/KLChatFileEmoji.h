#pragma once
// "Add to Emoji" of a picture in a file list (the search and file views'
// rows and tiles, the session panel's): the core makes one of the user's
// emoji of the file's web file id, and the tip confirming it shows at the
// emoji button of the row's conversation's composer, over the view's
// window. Main thread only.

namespace ns {
class Window;
}
class KLChatFileItemInfo;

// Nothing without a row or its file.
void addChatFileToEmoji(const KLChatFileItemInfo* row, ns::Window* window);
