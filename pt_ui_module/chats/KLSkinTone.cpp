/*
 * Keeps the current tone in a single file-local int that starts at 0.
 */
#include "chats/KLSkinTone.h"

namespace {
int gCurrentSkinTone = 0;
}

int KLSkinTone::currentSkinTone()
{
    return gCurrentSkinTone;
}

void KLSkinTone::setCurrentSkinTone(int tone)
{
    if (tone >= 0 && tone <= kMaxSkinTone)
        gCurrentSkinTone = tone;
}
