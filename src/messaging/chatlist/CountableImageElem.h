#pragma once

#include "platform/im/V2TIMTypes.h"

#include <memory>
#include <optional>

// One picture message of a chat with the number that tells it apart; the
// picture preview browses a chat's pictures by these.
struct CountableImageElem
{
    qint64 record = 0;
    std::optional<V2TIMImageElem> imageElem;

    bool operator==(const CountableImageElem &other) const { return record == other.record; }
};
using CountableImageElemPtr = std::shared_ptr<CountableImageElem>;

// One entry of a chat's picture index: its position and the picture.
struct IndexTimImageElem
{
    int index = 0;
    CountableImageElemPtr imageElem;
};
