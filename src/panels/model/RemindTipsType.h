#pragma once

#include <QString>
#include <optional>

// The states of the classroom's mask.
enum class RemindTipsType {
    enteringRoom = 0,
    enterRoomFail = 1,
    startConnect = 2,
    getHistoryFail = 3,
    gettingHistory = 4,
    reconnecting = 5,
    connectSucceed = 6,
    normalAlert = 7,
    errorDuringSDK = 8,
    protobufErrs = 9,
};

std::optional<RemindTipsType> remindTipsTypeFromRaw(int raw);

// What the mask shows in a state.
struct MaskTipContent
{
    bool circle = false; // the rotating loading mark
    bool failPicture = false;
    std::optional<QString> failImage; // absent: the picture stays as it was
    bool button = false;
    QString buttonTitle;
    QString message;
};

MaskTipContent maskTipContent(RemindTipsType state, const QString &text);
