#pragma once
// Tear-down of a manager's parts: a part that is present cleans up, kept
// alive while it does, and is then dropped.

template <class Member, class Clean>
void releaseMember(Member& member, Clean clean)
{
    if (auto object = member) {
        clean(*object);
        member.reset();
    }
}
