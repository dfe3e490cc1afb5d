#pragma once
// KLSearchManager: the search views, made by the UI manager at sign-in when
// messaging is available (its searchManager) and released at sign-out. The
// main tabs register the header's search field with it (the field it
// trusts to start searches), held weakly.
//
// So far it only knows which of its searches shows; their views join with
// the search feature.

#include "ns/Object.h"

class KLPTSearchField;

class KLSearchManager : public ns::Object {
public:
    // The UI manager's search manager; null without one.
    static KLSearchManager* sharedManager();

    KLSearchManager();
    ~KLSearchManager() override;

    void setTrustSearchField(KLPTSearchField* field);
    KLPTSearchField* trustSearchField() const { return trustSearchField_.lock().get(); }

    // The simple search over the main window, and the advanced search.
    virtual void showSimpleSearch() { simpleSearchShown_ = true; }
    bool isSimpleSearchShown() const { return simpleSearchShown_; }
    void showAdvanceSearch() { advanceSearchShown_ = true; }
    virtual void closeAdvanceSearch() { advanceSearchShown_ = false; }
    bool isAdvanceSearchShown() const { return advanceSearchShown_; }

private:
    ns::Weak<KLPTSearchField> trustSearchField_;
    bool simpleSearchShown_ = false;
    bool advanceSearchShown_ = false;
};
