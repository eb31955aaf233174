#pragma once
// One row of the chest page's prize list: the prize's picture and title.

#include <memory>

#include "core/records/ChestInfoCanvasData.h"
#include "platform/engine/Component.h"
#include "platform/ui/Widget.h"

class Node;

class ChestItemBanner final : public Component {
    QM_COMPONENT(ChestItemBanner)

public:
    using Datum = ChestInfoCanvasData::Datum;

    // A row named "items", hidden until a prize is put into it.
    static std::unique_ptr<Node> Template();

    void Awake() override;
    // Keeps the record and shows its title; the picture follows with SetImage.
    void Define(const Datum& _data);
    void SetImage(std::shared_ptr<const Image> image);

    Picture* imageIcon = nullptr;
    Label* textTitle = nullptr;
    Datum data;
};
