/*
 * Registers a handler under the action name "cancelOperation:" at construction, so that action
 * closes the window.
 */
#include "frame/loader/KLInvisibleWindowNoPanel.h"

KLInvisibleWindowNoPanel::KLInvisibleWindowNoPanel(ns::Rect contentRect, uint64_t styleMask)
    : ns::Window(contentRect, styleMask)
{
    registerAction("cancelOperation:", [this](const ns::Value&) { cancelOperation(); });
}
