#pragma once
// ICVIMSubscription: a contact request as the app sink's subscription event
// carries it. Owned by the core; valid while the event is being delivered.
// Its slots join as features read them.

class ICVIMSubscription {
protected:
    ~ICVIMSubscription() = default;
};
