#pragma once
// KLPTUIEventCenter: the module's switchboard for events no single feature
// owns. It observes notifications from the app sink, the host, the meeting
// module and the system and routes each to the UI manager's managers, and it
// is the module's data object on the bridge to the meeting module (klPTData)
// from its init until its cleanUp. The UI manager makes it first and cleans
// it up first.
//
// So far it routes the sign-in and sign-out notifications; the other rows,
// the bridge's event pairs and value queries join with the event centre.

#include "KCommonUI/KLUIInterfaceBridge.h"
#include "ns/Object.h"

#include <string>

class KLPTUIEventCenter : public ns::Object, public KLUIInterfaceBridgeDataProtocol {
public:
    KLPTUIEventCenter();
    ~KLPTUIEventCenter() override;

    // Becomes the bridge's klPTData and starts observing.
    void init();
    // Leaves the bridge and stops observing; safe to repeat.
    void cleanUp();

    // Bridge data object: pairs and queries not handled here are ignored or
    // answered with nil.
    void eventChangedWithType(int type, int subType, const ns::Value& param) override;
    ns::Value getEventValueForType(int type, int subType) override;

private:
    void initComponents();
};
