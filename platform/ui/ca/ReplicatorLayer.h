#pragma once
// ca::ReplicatorLayer: a layer that draws its sublayers instanceCount times;
// each copy is the previous one transformed by instanceTransform about the
// replicator's anchor point (copy i gets the transform applied i times).
// instanceDelay offsets the copies' animations in time; the recording shows
// the copies where the model puts them.

#include "ca/Layer.h"

namespace ca {

class ReplicatorLayer : public Layer {
public:
    static ns::Ref<ReplicatorLayer> layer() { return ns::make<ReplicatorLayer>(); }

    size_t instanceCount() const { return replicator_.count; }
    void setInstanceCount(size_t count);
    double instanceDelay() const { return replicator_.delay; }
    void setInstanceDelay(double seconds) { replicator_.delay = seconds; }
    const ns::AffineTransform& instanceTransform() const { return replicator_.transform; }
    void setInstanceTransform(const ns::AffineTransform& transform);

protected:
    ns::Ref<Layer> makePresentationCopy() const override;
    void renderSublayers(ns::GraphicsContext& context) override;

private:
    struct ReplicatorState {
        size_t count = 1;
        double delay = 0;
        ns::AffineTransform transform;
    };
    ReplicatorState replicator_;
};

} // namespace ca
