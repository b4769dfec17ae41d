#pragma once

#include "platform/im/V2TIMTypes.h"

#include <memory>
#include <optional>

// Hands out the pictures' serial numbers: one counter for the whole run, so
// no two picture elements of any chat share a number.
//
// Main thread (created once, thread-safely, on first use).
class ImageCountAccelerator
{
public:
    static ImageCountAccelerator &shared()
    {
        static ImageCountAccelerator counter;
        return counter;
    }
    qint64 record = 0;

private:
    ImageCountAccelerator() = default;
};

// One picture message of a chat with the number that tells it apart; the
// picture preview browses a chat's pictures by these.
struct CountableImageElem
{
    CountableImageElem() = default;
    // Numbers the picture from the counter: the first of a run gets 1.
    explicit CountableImageElem(const V2TIMImageElem &elem)
        : imageElem(elem)
    {
        ImageCountAccelerator &counter = ImageCountAccelerator::shared();
        record = ++counter.record;
    }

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
