#include "messaging/chatlist/ChatlistModel.h"

#include "app/helpers/EmojiText.h"
#include "app/helpers/SuggestedTextSize.h"
#include "core/StickerCollect.h"

#include <QFont>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>

namespace {

// The shown size of a picture w x h within the row's limits.
QSizeF clampedPicture(double w, double h, double minWidth, double maxWidth, double maxHeight)
{
    const double shownWidth = std::clamp(w, minWidth, maxWidth);
    return QSizeF(shownWidth, std::min(maxHeight, h * shownWidth / w));
}

std::optional<QJsonObject> customObject(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// Long texts (thousands of characters) are measured whole: a cut row would
// clip the lines below it.
constexpr double kTextMaxHeight = 1e6;

} // namespace

QFont ChatlistModel::textFont()
{
    QFont font;
    font.setPixelSize(14);
    return EmojiText::withEmoji(font);
}

QString ChatlistModel::mentionNoticeText(const QByteArray &customData)
{
    const std::optional<QJsonObject> object = customObject(customData);
    const QJsonValue detail = object
        ? object->value(QStringLiteral("data")).toObject().value(QStringLiteral("memberDetail"))
        : QJsonValue();
    return detail.isString() ? detail.toString() : QStringLiteral("自定义消息");
}

std::optional<QJsonObject> ChatlistModel::typedCustomObject(
    const QByteArray &data, const QString &typeWord)
{
    if (data.isEmpty())
        return std::nullopt;
    const std::optional<QJsonObject> object = customObject(data);
    const QJsonValue type = object ? object->value(QStringLiteral("type")) : QJsonValue();
    if (!type.isString() || !type.toString().contains(typeWord))
        return std::nullopt;
    return object;
}

void ChatlistModel::fillFromMessage(const V2TIMMessagePtr &message, bool inRoom)
{
    timElem = message->elem;
    if (const V2TIMImageElem *image = message->imageElem())
        countImgItem = std::make_shared<CountableImageElem>(*image);
    isInRoom = inRoom;
    updateRowSize();
    direction
        = message->isSelf ? ChatMsgDirection::senderDirection : ChatMsgDirection::receiverDirection;
    // Loaded or just arrived, a message keeps its time: without it the
    // time line stays blank and an invitation's "进入课室" does nothing.
    if (message->timestamp > 0)
        receiveTime = QDateTime::fromSecsSinceEpoch(message->timestamp);
    userId = message->sender;
    curMsg = message;
    faceUrl = message->faceURL;
}

std::shared_ptr<ChatlistModel> ChatlistModel::fromMessage(
    const V2TIMMessagePtr &message, bool isInRoom, int conversationType)
{
    auto row = std::make_shared<ChatlistModel>();
    if (!message)
        return row;
    row->fillFromMessage(message, isInRoom);
    row->conversationType = conversationType;
    row->isC2C = conversationType == V2TIM_C2C;
    row->userName = message->isSelf ? QStringLiteral("我") : message->nickName;
    return row;
}

QString ChatlistModel::arrivalReceiver(const V2TIMMessage &message)
{
    QString key = message.groupID.size() >= 2 ? message.groupID : QString();
    if (message.userID.size() >= 2)
        key = message.userID;
    return key;
}

std::shared_ptr<ChatlistModel> ChatlistModel::fromReceivedMessage(
    const V2TIMMessagePtr &message, bool isInRoom)
{
    auto row = std::make_shared<ChatlistModel>();
    if (!message)
        return row;
    row->fillFromMessage(message, isInRoom);
    row->haveTimeTips = true;
    // The conversation follows the message: one-to-one when it names a peer.
    row->conversationType = message->userID.isEmpty() ? V2TIM_GROUP : V2TIM_C2C;
    row->isC2C = row->conversationType == V2TIM_C2C;
    row->userName = message->nickName.isEmpty() ? QStringLiteral("未知") : message->nickName;
    return row;
}

std::shared_ptr<ChatlistModel> ChatlistModel::sentRow(const V2TIMElem &elem,
    const V2TIMMessagePtr &message, bool isInRoom, int conversationType, const QString &loginUser)
{
    auto row = std::make_shared<ChatlistModel>();
    row->curMsg = message;
    row->isInRoom = isInRoom;
    row->timElem = elem;
    if (const auto *image = std::get_if<V2TIMImageElem>(&elem))
        row->countImgItem = std::make_shared<CountableImageElem>(*image);
    row->updateRowSize();
    row->direction = ChatMsgDirection::senderDirection;
    row->receiveTime = QDateTime::currentDateTime();
    row->conversationType = conversationType;
    row->isC2C = conversationType == V2TIM_C2C;
    row->userId = loginUser;
    return row;
}

void ChatlistModel::updateRowSize()
{
    if (const auto *text = std::get_if<V2TIMTextElem>(&timElem)) {
        const QSizeF size = text->text.isEmpty()
            ? QSizeF(0, 0)
            : suggestedTextSize(
                text->text, textFont(), textMaxWidth(), kTextMaxHeight, TextLines::Natural);
        rowheight = size.height() + 94;
        contentWidth = size.width() + 30;
    } else if (std::holds_alternative<V2TIMFileElem>(timElem)) {
        rowheight = 145;
        contentWidth = 320;
    } else if (const auto *image = std::get_if<V2TIMImageElem>(&timElem)) {
        const QSizeF shown = pictureSize(*image);
        rowheight = shown.height() + 65;
        contentWidth = shown.width() + 30;
    } else if (const auto *face = std::get_if<V2TIMFaceElem>(&timElem)) {
        stickerSize(face->data);
    } else if (std::holds_alternative<V2TIMGroupTipsElem>(timElem)) {
        rowheight = 50;
        contentWidth = 320;
    } else if (const auto *custom = std::get_if<V2TIMCustomElem>(&timElem)) {
        // No data reads as data that is not JSON.
        const std::optional<QJsonObject> object = customObject(custom->data);
        const QJsonValue type = object ? object->value(QStringLiteral("type")) : QJsonValue();
        if (type.isString() && type.toString().contains(QStringLiteral("member_mentioned"))) {
            isCustomSysMsg = true;
            const QSizeF size = suggestedTextSize(mentionNoticeText(custom->data), textFont(),
                textMaxWidth(), kTextMaxHeight, TextLines::Natural);
            rowheight = size.height() + 94;
            contentWidth = size.width() + 30;
        } else {
            isCustomSysMsg = false;
            rowheight = 145;
            contentWidth = 320;
        }
    }
}

QSizeF ChatlistModel::pictureSize(const V2TIMImageElem &elem)
{
    // The classroom's panel is narrow: a picture is no wider than its text
    // lines, so its bubble stays inside the panel beside the avatar.
    const double maxWidth
        = isInRoom ? std::min(defaultMaxImgWidth, textMaxWidth()) : defaultMaxImgWidth;
    if (!elem.path.isEmpty()) {
        QImageReader reader(elem.path);
        const QSize size = reader.canRead() ? reader.size() : QSize();
        if (size.isValid()) {
            double w = size.width();
            double h = size.height();
            if (h > defaultMaxImgHeight) {
                w = w * defaultMaxImgHeight / h;
                h = defaultMaxImgHeight;
                if (w <= 0)
                    return QSizeF(150, 150);
            } else if (w <= 0 || h <= 0) {
                return QSizeF(150, 150);
            }
            return clampedPicture(w, h, defaultImgWidth, maxWidth, defaultMaxImgHeight);
        }
    }
    const std::shared_ptr<V2TIMImage> thumb = pickThumbnail(elem.imageList);
    if (!thumb || thumb->width < 1 || thumb->height < 1)
        return QSizeF(200, 150);
    return clampedPicture(
        thumb->width, thumb->height, defaultImgWidth, maxWidth, defaultMaxImgHeight);
}

void ChatlistModel::stickerSize(const QByteArray &data)
{
    if (data.isEmpty())
        return;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString name = decoder(data);
    const QString image = StickerCollect::shared().kvxStickersDic.value(name);
    QImageReader reader(QStringLiteral(":/gifs/%1.gif").arg(image));
    if (decoder.hasError() || image.isEmpty() || !reader.canRead()) {
        rowheight = 205;
        contentWidth = 160;
        return;
    }
    const QSize size = reader.size();
    if (size.width() <= 0 || size.height() <= 0) {
        rowheight = 215;
        contentWidth = 180;
        return;
    }
    const QSizeF shown = clampedPicture(
        size.width(), size.height(), defaultImgWidth, defaultMaxImgWidth, defaultMaxImgHeight);
    rowheight = shown.height() + 65;
    contentWidth = shown.width() + 30;
}

void ChatlistModel::updateTimeTips()
{
    if (!previousReceiverTime) {
        haveTimeTips = true;
        return;
    }
    if (!receiveTime)
        return;
    const qint64 apart
        = std::llabs(receiveTime->toMSecsSinceEpoch() - previousReceiverTime->toMSecsSinceEpoch());
    haveTimeTips = apart >= 300 * 1000;
}

std::shared_ptr<V2TIMImage> ChatlistModel::pickThumbnail(
    const QList<std::shared_ptr<V2TIMImage>> &images)
{
    std::shared_ptr<V2TIMImage> thumb;
    for (const std::shared_ptr<V2TIMImage> &image : images) {
        if (!image)
            continue;
        if (image->type == V2TIM_IMAGE_TYPE_THUMB)
            thumb = image;
        if (image->type == V2TIM_IMAGE_TYPE_LARGE)
            bigImage = image;
    }
    return thumb;
}
