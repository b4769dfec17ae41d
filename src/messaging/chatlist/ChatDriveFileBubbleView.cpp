/*
 * Paints the card of a shared file and opens it on request. contentOf turns either a custom
 * message holding a drive record or a plain file message into one Content, and both painting and
 * opening start from it, so nothing about a row is kept in the bubble. layout gives the places of
 * the parts for a bubble rectangle.
 */
#include "messaging/chatlist/ChatDriveFileBubbleView.h"

#include "messaging/chatlist/ChatCardBubblePainting.h"

#include <QJsonDocument>
#include <QPainter>

using namespace ChatCardBubblePainting;

void ChatDriveFileBubbleView::setupUI()
{
    setBubbleImage(true);
}

QString ChatDriveFileBubbleView::fileTypeLogo(const QString &text)
{
    // The first entry found anywhere in the text wins, so order counts: "a.mp3.pdf" gets the mp3
    // icon. The match is case-sensitive, and text matching no entry gets "chat-ufo".
    static const std::pair<const char *, const char *> kinds[] = {
        {".kvxcw", "chat-courseware"},
        {".mp3", "chat-mp3"},
        {".mp4", "chat-mp4"},
        {".pdf", "chat-pdf"},
        {".ppt", "chat_ppt"}, // ".pptx" holds ".ppt"
        {".diag.report", "chat-diagnose"},
        {".diag.subject", "chat-diagnoseAnswer"},
        {".hw", "chat-homework"},
    };
    for (const auto &[part, logo] : kinds)
        if (text.contains(QLatin1String(part)))
            return QString::fromLatin1(logo);
    return QStringLiteral("chat-ufo");
}

QString ChatDriveFileBubbleView::fileSizeText(quint64 bytes)
{
    // 1572864 bytes give "1.5M"; a file of a few kilobytes shows as "0.0M".
    return QString::asprintf("%.1fM", double(bytes) / 1024.0 / 1024.0);
}

std::optional<QJsonObject> ChatDriveFileBubbleView::readDriveRecord(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (data.isNull() || error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject object = doc.object();
    const QJsonValue type = object.value(QStringLiteral("type"));
    const QJsonValue inner = object.value(QStringLiteral("data"));
    if (!type.isString() || !type.toString().contains(QStringLiteral("cloud_drive_file"))
        || !inner.isObject())
        return std::nullopt;
    // The inner object carries a "type" of its own, the file's, which contentOf uses for the icon;
    // the outer one only marks the message as a drive file.
    return inner.toObject();
}

ChatDriveFileBubbleView::Content ChatDriveFileBubbleView::contentOf(const ChatlistModel *model)
{
    Content c;
    if (!model)
        return c;
    if (const auto *custom = std::get_if<V2TIMCustomElem>(&model->timElem)) {
        // Set before the record is read, so a custom message that cannot be read still shows this
        // text, with the default title and icon.
        c.size = QStringLiteral("云盘文件");
        if (const std::optional<QJsonObject> record = readDriveRecord(custom->data)) {
            c.fileDic = *record;
            const QJsonValue type = record->value(QStringLiteral("type"));
            // Without a string type the default title stays too, even when the record has a name.
            if (type.isString()) {
                const QJsonValue name = record->value(QStringLiteral("name"));
                c.title = name.isString() ? name.toString() : QStringLiteral("未知文件");
                c.logo = fileTypeLogo(type.toString());
            }
        }
    } else if (const auto *file = std::get_if<V2TIMFileElem>(&model->timElem)) {
        // Only this branch fills fileElem, and only the one above fills fileDic, so the opener can
        // tell the two sources apart.
        c.fileElem = *file;
        c.isUpLoading = model->isUpLoading;
        c.size = fileSizeText(file->fileSize);
        c.title = file->filename.isEmpty() ? QStringLiteral("未知文件") : file->filename;
        c.logo = fileTypeLogo(file->filename);
    }
    return c;
}

ChatDriveFileBubbleView::Layout ChatDriveFileBubbleView::layout(const QRect &b)
{
    Layout l;
    // QRect::right() and bottom() are the last pixel inside, hence each + 1. For a bubble at 0,0
    // the logo spans 12 to 51, the title starts at 52 + 5 = 57, and the size line at 55, right
    // under the title.
    l.logo = QRect(b.left() + 12, b.top() + 12, 40, 40);
    l.title = QRect(l.logo.right() + 1 + 5, b.top() + 5, 228, 50);
    l.size = QRect(l.title.left(), l.title.bottom() + 1, 140, 20);
    // Anchored to the bottom right corner with a margin of 12: in a bubble 300 wide starting at 0,
    // the button runs from 228 to 287.
    l.openButton = QRect(b.right() + 1 - 12 - 60, b.bottom() + 1 - 12 - 20, 60, 20);
    return l;
}

void ChatDriveFileBubbleView::openDriveFile(
    const ChatlistModel *model, ChatDriveFileBubbleVProtocol *delegate) const
{
    // Read afresh from the row, so a file that is still being sent does not open, and one that has
    // since finished does.
    const Content c = contentOf(model);
    if (c.isUpLoading || !delegate)
        return;
    delegate->openDriveFile(c.fileDic, c.fileElem);
}

void ChatDriveFileBubbleView::paintContent(
    QPainter &p, const QRect &rect, const ChatlistModel *model) const
{
    const Content c = contentOf(model);
    const Layout l = layout(rect);
    drawIcon(p, l.logo, c.logo);
    drawWrapped(p, l.title, c.title, systemFont(14), hex(QStringLiteral("#202021")));
    drawLine(p, l.size, c.size, systemFont(12), hex(QStringLiteral("#ADADB3")));
    drawLine(p, l.openButton, QStringLiteral("打开"), systemFont(12), buttonTitleColour(),
        Qt::AlignCenter);
    // A file still on its way says so over its own card, and only there.
    if (c.isUpLoading) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 110));
        p.drawRoundedRect(QRectF(rect), 8, 8);
        p.restore();
        drawLine(p, rect, QStringLiteral("文件发送中"), systemFont(14), Qt::white, Qt::AlignCenter);
    }
}
