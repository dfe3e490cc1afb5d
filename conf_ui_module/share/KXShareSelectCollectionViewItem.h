#pragma once
// KXShareSelectCollectionViewItem: one item of the share selection grid.
// Its view is a KXShareSelectView with the picture (tag 10) and the name
// (tag 20) of its represented KXShareSelectWindowModel, which it shows
// again whenever the model's picture changes. Made by the grid by
// identifier; a double click or a screen reader's press starts the share.

#include "ns/CollectionViewItem.h"

#include <cstdint>
#include <string>

namespace ns {
class Event;
}

class KXShareSelectView;
class KXShareSelectWindowModel;

inline constexpr const char kShareSelectItemIdentifier[] = "KXShareSelectCollectionViewItem";

class KXShareSelectCollectionViewItem : public ns::CollectionViewItem {
public:
    static constexpr double kItemWidth = 240;
    static constexpr double kItemHeight = 160;

    int64_t sharingType = 0;

    KXShareSelectWindowModel* model() const;
    KXShareSelectView* shareView() const;

    void loadView() override;
    void setRepresentedObject(const ns::Value& object) override;
    // Shows the model's picture and name again.
    void refreshFromModel();
    // Redraws the tile and refreshes the window's Share button.
    void setSelected(bool selected) override;
    void prepareForReuse() override;
    // Exactly two clicks start the share of the selection.
    void mouseDown(ns::Event& event);
    // The name with "share application window" or "share entire screen"
    // for those kinds, else with the help text.
    std::string combineAXTitle(const std::string& name) const;
    // Cleans up its view.
    void cleanUp();
};
