#pragma once

#include "messaging/chatlist/ChatBaseBubbleView.h"

#include <QHash>
#include <QImage>
#include <memory>

class QMenu;
class QWidget;

// The bubble of a picture: the picture sent from here (its file), else the
// thumbnail the service keeps, fitted into the bubble. A click on it opens
// the chat's preview (through the list); its menu saves the full-size
// picture into "TaliroT/MsgImages" on the desktop, with a ring while the
// picture comes down.
//
// Main thread.
class ChatImageBubbleView : public ChatBaseBubbleView
{
public:
    ChatImageBubbleView();

    void setupUI() override;

    // What the bubble shows for an element now: the picture, the broken
    // picture "msg_img_broken" when there is no thumbnail or it failed to
    // come, null while it is on its way (the view that painted is repainted
    // when it comes or fails).
    static QImage pictureOf(const V2TIMImageElem &elem, QWidget *repaint);
    static QImage brokenPicture();
    // The full-size picture: the last entry of type 1, or none.
    static std::shared_ptr<V2TIMImage> originImage(const V2TIMImageElem &elem);
    // "<desktop or home>/TaliroT/MsgImages/".
    static QString saveFolder();
    // A peer's name for a file we write: one plain name inside the folder.
    static bool isSafeFileName(const QString &name);

    // The "图片保存" menu with "保存原图", which saves `elem` for `view`.
    QMenu *imageBubbleRightMenu(const V2TIMImageElem &elem, QWidget *view);
    void imageBubbleRightAction();
    // Saves the full-size picture. Notices show in `view`'s window; `view`
    // is repainted as the ring moves.
    void downloadImage(const V2TIMImageElem &elem, QWidget *view);

    // The fraction of a running save of the picture named `uuid`.
    std::optional<double> savingProgress(const QString &uuid) const;

protected:
    void paintContent(
        QPainter &painter, const QRect &rect, const ChatlistModel *model) const override;

private:
    // Saves running, by the full-size picture's uuid (shared with the
    // completions, which hold it weakly).
    std::shared_ptr<QHash<QString, double>> m_saving;
};
