// The profile section of a one-to-one chat's information panel: one row of
// the peer's contact details, rebuilt on each expansion.
#include "chats/session_info/KLChatsSessionInfoViewCtrl.h"

#include "ns/TreeNode.h"

// Least form: the profile detail row is not built; the section stays empty.
void KLChatsSessionInfoViewCtrl::loadProfileInfoChildForNode(ns::TreeNode* node)
{
    calls_.record("loadProfileInfoChildForNode", {node ? "node" : "nil"});
}

// Least form: the profile detail row is not built.
void KLChatsSessionInfoViewCtrl::updateProfileInfo()
{
    calls_.record("updateProfileInfo");
}
