#pragma once
// ca::Transition: an animated change of a layer's whole look (fade, move in,
// push, reveal) from a direction. It changes no property; a layer keeps a
// transition under the key "transition" whatever key it was added with.

#include "ca/Animation.h"

namespace ca {

// The key a layer runs transitions under.
inline constexpr const char* TransitionKey = "transition";

// Types.
inline constexpr const char* TransitionFade = "fade";
inline constexpr const char* TransitionMoveIn = "moveIn";
inline constexpr const char* TransitionPush = "push";
inline constexpr const char* TransitionReveal = "reveal";
// Subtypes.
inline constexpr const char* TransitionFromRight = "fromRight";
inline constexpr const char* TransitionFromLeft = "fromLeft";
inline constexpr const char* TransitionFromTop = "fromTop";
inline constexpr const char* TransitionFromBottom = "fromBottom";

class Transition : public Animation {
public:
    static ns::Ref<Transition> transition() { return ns::make<Transition>(); }

    ns::Ref<Animation> copy() const override;

    const std::string& type() const { return type_; }
    void setType(std::string type) { type_ = std::move(type); }
    const std::string& subtype() const { return subtype_; }
    void setSubtype(std::string subtype) { subtype_ = std::move(subtype); }
    // The part of the transition that runs, as fractions 0...1.
    double startProgress() const { return startProgress_; }
    void setStartProgress(double p) { startProgress_ = p; }
    double endProgress() const { return endProgress_; }
    void setEndProgress(double p) { endProgress_ = p; }

private:
    std::string type_ = TransitionFade;
    std::string subtype_;
    double startProgress_ = 0;
    double endProgress_ = 1;
};

} // namespace ca
