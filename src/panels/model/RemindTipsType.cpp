/*
 * Describes what the classroom mask shows in each state: a spinner with a message, a failure
 * picture with a button, or a bare message. Two small builders fill the fields that go together,
 * and the switch picks one and supplies the wording. The caller's text is a whole message, a
 * detail put into one, or ignored, depending on the state.
 */
#include "panels/model/RemindTipsType.h"

#include "api/HttpHandler.h"

std::optional<RemindTipsType> remindTipsTypeFromRaw(int raw)
{
    // The check keeps the cast to real states and relies on their values running from 0 to 9
    // without a gap, so a new state must move the upper bound too.
    if (raw < 0 || raw > 9)
        return std::nullopt;
    return RemindTipsType(raw);
}

MaskTipContent maskTipContent(RemindTipsType state, const QString &text)
{
    const auto loading = [](const char *message) {
        MaskTipContent c;
        c.circle = true;
        c.message = QString::fromUtf8(message);
        return c;
    };
    const auto failure = [](std::optional<QString> image, const char *button, QString message) {
        MaskTipContent c;
        c.failPicture = true;
        c.failImage = std::move(image);
        c.button = true;
        c.buttonTitle = QString::fromUtf8(button);
        c.message = std::move(message);
        return c;
    };
    switch (state) {
    case RemindTipsType::enteringRoom:
        return loading("进入课室中...");
    case RemindTipsType::enterRoomFail:
        return failure(
            QStringLiteral("enterRoomFail"), "重新加载", HttpRequest::enterRoomFailText(text));
    case RemindTipsType::startConnect:
        return loading("开始连接...");
    case RemindTipsType::getHistoryFail:
        return failure(QStringLiteral("getListFail"), "确定",
            QStringLiteral("连接课室失败，错误码为：") + text);
    case RemindTipsType::gettingHistory:
        return loading("同步课室中...");
    case RemindTipsType::reconnecting:
        return loading("重连中...");
    case RemindTipsType::connectSucceed: {
        MaskTipContent c;
        c.message = QStringLiteral("连接成功");
        return c;
    }
    case RemindTipsType::normalAlert: {
        MaskTipContent c;
        c.message = text;
        return c;
    }
    case RemindTipsType::errorDuringSDK:
        return failure(
            QStringLiteral("enterRoomFail"), "重新加载", QStringLiteral("音视频错误:") + text);
    case RemindTipsType::protobufErrs:
        // The failure picture is shown, but with no image named, so the one set earlier stays.
        return failure(std::nullopt, "确定", QStringLiteral("连接课室失败，错误码为：") + text);
    }
    return {};
}
