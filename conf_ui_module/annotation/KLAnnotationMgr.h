#pragma once
// KLAnnotationMgr: annotation over one share view (or over none, for the
// annotation of this client's own share), created by the registry, which
// keeps every one in its annotationMgrArray. So far it keeps its share view
// (not retained) and has the lifecycle the registry calls; the annotation
// tools come with annotation.

#include "ns/Object.h"

#include <memory>

namespace ns {
class View;
}

class KLAnnotationMgr : public ns::Object {
public:
    // Called right after make.
    void initWithShareView(ns::View* shareView);
    ns::View* shareView() const;
    // The annotation tools follow the host and co-hosts.
    virtual void hostCohostDidChanged() {}
    // The core changed the annotation tool, or what can be undone or redone.
    virtual void annotationToolDidChanged() {}
    virtual void annotationUndoRedoDidChanged() {}
    // Forgets the share view.
    void cleanUp();

private:
    std::weak_ptr<ns::Object> shareView_;
};
