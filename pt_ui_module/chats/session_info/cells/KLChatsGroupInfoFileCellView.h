#pragma once
// KLChatsGroupInfoFileCellView: a file row of the session information
// panel, the shared file row with the panel's metrics.

#include "search/KLPTSearchFilesItemView.h"

class KLChatsGroupInfoFileCellView : public KLPTSearchFilesItemView {
public:
    KLChatsGroupInfoFileCellView() = default;
    // Least form: opening the file is not built.
    void openFile() {}
};
