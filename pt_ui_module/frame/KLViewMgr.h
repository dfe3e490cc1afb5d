#pragma once
// KLViewMgr: base of the managers that fill the main window's content area
// (the master view, the tabs, direct share, search). It carries a clean-up
// flag (cleanUp acts once; destruction cleans up), the four hooks the main
// window calls on its current view manager when it switches between its
// full and compressed forms, and a shortcut to the main-window manager.

#include "KCommonUI/KLBaseViews.h"

class KLPTMainWindowMgr;

class KLViewMgr : public KLBaseViewController {
public:
    KLViewMgr();
    ~KLViewMgr() override;

    // The first call marks the manager cleaned; later calls do nothing.
    // Subclasses release their own observers and views and call this last.
    void cleanUp() override;
    bool isCleaned() const { return cleaned_; }

    // The UI manager's main-window manager; null without one.
    KLPTMainWindowMgr* mainWindowMgr() const;

    // Compress / decompress hooks; empty here.
    virtual void windowWillCompress(ns::Object* sender);
    virtual void windowDidCompress(ns::Object* sender);
    virtual void windowWillDecompress(ns::Object* sender);
    virtual void windowDidDecompress(ns::Object* sender);

private:
    bool cleaned_ = false;
};
