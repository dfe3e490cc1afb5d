#pragma once
// Card tests: the module signed in against the simulated core, whose
// common-app service holds the card template a test describes in JSON for
// one message; the card model is built from it as the message view builds
// it when the row is first laid out.

#include "pt_ui_module/im_bridge/NewCommonAPIFixture.h"

#include "im_bridge/app_cards/KLCommonAppData.h"

#include "ns/Color.h"
#include "simcore/SimMessageTemplate.h"
#include "simcore/SimMessenger.h"
#include "simcore/SimMessengerServices.h"

#include <gtest/gtest.h>

#include <string>

namespace ptuitest {

class CommonAppCardTest : public NewCommonAPITest {
protected:
    static constexpr const char* kSession = "bot@xmpp.corvane.example";
    static constexpr const char* kMessage = "card-1";

    // The message's card from the JSON description.
    void setCard(const std::string& json)
    {
        std::string error;
        auto card = simcore::parseCardTemplate(json, error);
        ASSERT_TRUE(card) << error;
        core().messenger().commonAppService().setTemplate(kSession, kMessage, std::move(card));
    }
    ns::Ref<KLCommonAppData> build(const std::string& json)
    {
        setCard(json);
        auto model = ns::make<KLCommonAppData>();
        model->initWithSessionID(kSession, kMessage);
        return model;
    }
    // A card whose body is that one element.
    ns::Ref<KLCommonAppData> buildElement(const std::string& element)
    {
        return build(R"({"body": [)" + element + "]}");
    }
    static std::string hex(const ns::Ref<ns::Color>& color) { return color ? color->hexString() : "unset"; }
};

} // namespace ptuitest
