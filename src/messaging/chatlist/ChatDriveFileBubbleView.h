#pragma once

#include "messaging/chatlist/ChatBaseBubbleView.h"

#include <QJsonObject>
#include <QRect>
#include <optional>

// The row's side of a file card: it opens the file.
class ChatDriveFileBubbleVProtocol
{
public:
    virtual ~ChatDriveFileBubbleVProtocol() = default;
    virtual void openDriveFile(
        const QJsonObject &fileDic, const std::optional<V2TIMFileElem> &fileElem)
        = 0;
};

// The card of a file: a cloud-drive record shared in a custom message, or a
// plain file message. An icon by the file's extension, its name, its size
// (or "云盘文件") and "打开". One bubble paints every such row of its side;
// what a row shows is read from the row's message when it is painted.
//
// Main thread.
class ChatDriveFileBubbleView : public ChatBaseBubbleView
{
public:
    void setupUI() override;

    // The icon for a file's extension or name.
    static QString fileTypeLogo(const QString &text);
    // Bytes as megabytes with one decimal and "M".
    static QString fileSizeText(quint64 bytes);
    // The record of {"type": "…cloud_drive_file…", "data": {…}}; none for
    // other data.
    static std::optional<QJsonObject> readDriveRecord(const QByteArray &data);

    // What a row shows.
    struct Content
    {
        QString logo = QStringLiteral("chat-ufo");
        QString title = QStringLiteral("文件名称");
        QString size = QStringLiteral("未知大小");
        QJsonObject fileDic;
        std::optional<V2TIMFileElem> fileElem;
        bool isUpLoading = false;
    };
    static Content contentOf(const ChatlistModel *model);

    struct Layout
    {
        QRect logo, title, size, openButton;
    };
    static Layout layout(const QRect &bubble);

    // "打开" on the row of `model`.
    void openDriveFile(const ChatlistModel *model, ChatDriveFileBubbleVProtocol *delegate) const;

protected:
    void paintContent(
        QPainter &painter, const QRect &rect, const ChatlistModel *model) const override;
};
