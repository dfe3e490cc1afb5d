// The session information panel's images and files sections.
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "ns/TreeNode.h"

void KLChatsSessionInfoViewCtrl::loadImagesChildForNode(ns::TreeNode* /*node*/)
{
    if (hasImagesAndFilesGroup())
        loadSessionFilesWithImageOnly(true);
}

void KLChatsSessionInfoViewCtrl::loadFilesChildForNode(ns::TreeNode* /*node*/)
{
    if (hasImagesAndFilesGroup())
        loadSessionFilesWithImageOnly(false);
}

// Least form: the session's files are not searched; no row is added.
void KLChatsSessionInfoViewCtrl::loadSessionFilesWithImageOnly(bool imageOnly)
{
    calls_.record("loadSessionFilesWithImageOnly", {KLChatCallLog::flag(imageOnly)});
}

// Least form: deleting a file from the panel is not built.
void KLChatsSessionInfoViewCtrl::deleteFile(const std::string& webFileID)
{
    calls_.record("deleteFile", {webFileID});
}

// Least form: file rows are not built, so none is removed.
void KLChatsSessionInfoViewCtrl::removeItemWithFileID(const std::string& webFileID)
{
    calls_.record("removeItemWithFileID", {webFileID});
}

// Least form: file rows are not built, so none is added.
void KLChatsSessionInfoViewCtrl::addFileWithID(const std::string& fileID)
{
    calls_.record("addFileWithID", {fileID});
}

// Least form: file rows are not built, so none is updated.
void KLChatsSessionInfoViewCtrl::updateFileWithID(const std::string& fileID)
{
    calls_.record("updateFileWithID", {fileID});
}
