#pragma once
// KLAnnotationMgr: annotation over one share view (or over none, for the
// annotation of this client's own share), created by the registry, which
// keeps every one in its annotationMgrArray. It keeps its share view (not
// retained), whether annotation and its tool window are on, and reads and
// toggles the attendees' annotation lock and the annotators' names in the
// core (NO without the share interface). The annotation tools come with
// annotation.

#include "ns/Geometry.h"
#include "ns/Object.h"

#include <memory>

namespace ns {
class Event;
class View;
class Window;
}

class KLAnnotationMgr : public ns::Object {
public:
    // Mouse monitors: a click outside closes its panels and menus.
    virtual void receiveEvent(ns::Event&) {}

    // Called right after make.
    void initWithShareView(ns::View* shareView);
    ns::View* shareView() const;
    // The annotation tools follow the host and co-hosts.
    virtual void hostCohostDidChanged() {}
    // Annotation in progress and its tool panel; the tools come with
    // annotation, so both stay NO until it sets them.
    virtual bool isAnnotating() const { return isAnnotating_; }
    virtual bool isAnnoToolWindowShowing() const { return isAnnoToolWindowShowing_; }
    void setIsAnnotating(bool annotating) { isAnnotating_ = annotating; }
    void setIsAnnoToolWindowShowing(bool showing) { isAnnoToolWindowShowing_ = showing; }
    // The core can draw annotations onto another participant's share (NO
    // without the annotation interface).
    bool isRemoteAnnotationComposerAvailable() const;
    // Closes the tool panel and stops annotating.
    virtual void closeAnnoToolWindow();
    // The tool panel of my own share, under that status window (null: by
    // the floating controls). Least form: the tool panel comes with
    // annotation; only its shown state and annotating follow.
    virtual void showAnnoToolWindowBelowStatusWindow(ns::Window*)
    {
        isAnnotating_ = true;
        isAnnoToolWindowShowing_ = true;
    }
    // The sender's share changed its sending status / its support for
    // annotation: the tools close when the sender no longer supports it.
    void userSendingShareStatusDidChanged();
    void annotationSupportPropertyChanged();
    // The attendees may not annotate; the toggle sets the opposite.
    bool isAttendeeAnnotateLocked() const;
    void onAttendeeAnnotateLock();
    // The annotators' names show beside their drawing; the toggle flips it.
    bool isShowAnnotatorName() const;
    void onAnnotatorNameDisplayChanged();
    // The core changed the annotation tool, or what can be undone or redone.
    virtual void annotationToolDidChanged() {}
    virtual void annotationUndoRedoDidChanged() {}
    // Forgets the share view.
    void cleanUp();

    // The whiteboard's tool window under the floating share controls (the
    // rectangle they cover on the screen) / away; the whiteboard's drawing
    // saved. Least form: the whiteboard tools are not built, so nothing
    // shows and nothing is saved; hiding (of either tool panel) only clears
    // the showing flag, annotating stays as it is.
    virtual void showAnnoToolWindowBelowStatusWindow(ns::Rect) {}
    virtual void hideAnnoToolWindow() { isAnnoToolWindowShowing_ = false; }
    virtual void saveAnnotation() {}

private:
    std::weak_ptr<ns::Object> shareView_;
    bool isAnnotating_ = false;
    bool isAnnoToolWindowShowing_ = false;
};
