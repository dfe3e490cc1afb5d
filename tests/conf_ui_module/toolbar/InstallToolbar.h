#pragma once
// Puts a toolbar controller of a subclass in place of the meeting window's,
// built as the meeting builds its own (the old one cleaned up, the new one
// initialised with its view, top bar and button row in the main view), so
// everything but what the subclass overrides is the product toolbar. Tests
// use it to note calls whose target is still a least form with nothing to
// see on screen.

#include "frame/main_window/KLMainUIMgr.h"
#include "toolbar/KXConfToolbarController.h"

#include "ns/Object.h"

#include <utility>

namespace confuitest {

template <class Toolbar, class... Args>
Toolbar* installToolbar(KLMainUIMgr* main, Args&&... args)
{
    if (auto old = ns::protect(main->toolbarController()))
        old->cleanUp();
    auto toolbar = ns::make<Toolbar>(std::forward<Args>(args)...);
    main->setToolbarController(toolbar);
    toolbar->init();
    return toolbar.get();
}

} // namespace confuitest
