#pragma once
// KLConfStyleHelper: chooses between a normal meeting (style 0) and a
// share-only meeting (style 1) and holds the action object of the current
// style; every change replaces the action object, so its state starts
// fresh. Created and owned by the registry; normal from creation, and a
// direct share to a room becomes share-only when the meeting is ready.

#include "ns/Object.h"

#include <cstdint>
#include <memory>

class KLConfStyleActionProtocol;

class KLConfStyleHelper : public ns::Object {
public:
    static constexpr int32_t kStyleNormal = 0;
    static constexpr int32_t kStyleShareOnly = 1;

    // Called right after make: normal style.
    void init() { setConfStyle(kStyleNormal); }
    void setConfStyle(int32_t style);
    int32_t confStyle() const { return style_; }
    KLConfStyleActionProtocol* styleAction() const { return action_.get(); }

    // Chooses the style for the meeting, then initUI and onConfReady on the
    // action.
    void onConfReady();
    // Share-only for a direct share from this client to a room, else normal.
    void updateConfStyle();
    // Drops the action.
    void cleanup() { action_.reset(); }

private:
    int32_t style_ = kStyleNormal;
    std::shared_ptr<KLConfStyleActionProtocol> action_;
};
