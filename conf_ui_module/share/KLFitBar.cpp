#include "share/KLFitBar.h"

#include "share/KLFitStatusWindow.h"

#include "ns/Window.h"

KLFitBar::KLFitBar(ns::Window* parent, int type, bool sharing)
    : parent_(parent ? parent->weak_from_this() : std::weak_ptr<ns::Object>()), type_(type), sharing_(sharing)
{
}

ns::Window* KLFitBar::parentWindow() const
{
    return static_cast<ns::Window*>(parent_.lock().get());
}
