#pragma once

#include "app/controls/ResposeMenuTable.h"
#include "messaging/chatlist/ChatListCellView.h"
#include "messaging/chatlist/ChatlistModel.h"
#include "messaging/chatlist/CountableImageElem.h"

#include <QAbstractListModel>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class ChatRowDelegate;
class QMenu;

// The owner's side of a chat list's row events.
class ChatViewAdapterProtocol
{
public:
    virtual ~ChatViewAdapterProtocol() = default;
    virtual void chatAdapterDidClickIcon(
        const ChatlistModelPtr &model, ChatMsgDirection direction, const QRect &sender)
        = 0;
    // A group notice row was shown; the message tells one notice from another.
    virtual void chatAdapterDidShowGroupTips(const V2TIMMessagePtr &message) = 0;
    // "打开" on a file card: the drive record, or (record empty) the file.
    // By default it opens through the openers the program installed.
    virtual void chatAdapterOpenDriveFile(
        const QJsonObject &fileDic, const std::optional<V2TIMFileElem> &fileElem);

    // The previews are the courseware's: the program hands them over.
    struct DriveFileOpeners
    {
        std::function<void(const QJsonObject &record)> record;
        std::function<void(const QString &address)> address;
    };
    static void setDriveFileOpeners(DriveFileOpeners openers);
};

// The rows of a chat's message list and how the table shows them: one
// painting delegate, one row painter per identifier (side and kind), heights
// held by the table's row sections. Appends and older pages touch only the
// rows they add and the rows whose time line changed.
//
// Main thread.
class ChatViewAdapter : public QAbstractListModel, public ChatlistCellProtocol
{
    Q_OBJECT
public:
    enum Roles { RowRole = Qt::UserRole + 1 };

    ChatViewAdapter(ResposeMenuTable *tableView, bool isInRoom);
    ~ChatViewAdapter() override;

    // The avatar a row shows: the teacher's current one on her own rows.
    static std::optional<QString> avatarAddress(const ChatlistModel &row);

    const bool isInRoom;
    ChatViewAdapterProtocol *delegate = nullptr; // not owned
    std::optional<QList<IndexTimImageElem>> imageElemArr;
    std::function<void(const IndexTimImageElem &)> myClosure;
    ChatlistModelPtr seletItem;

    ResposeMenuTable *tableView() const { return m_tableView; }
    const QList<ChatlistModelPtr> &items() const { return m_items; }

    void reloadItems(const QList<ChatlistModelPtr> &items);
    // Arrivals: one whose message the list already shows is left out (no
    // list shows a message twice).
    void appendItems(const QList<ChatlistModelPtr> &items);
    void appendItem(const ChatlistModelPtr &item);
    void insertItemsAtTop(const QList<ChatlistModelPtr> &items);
    // Rows shown before (a chat shown again), their pictures the preview's.
    void showRows(const QList<ChatlistModelPtr> &rows);
    // A history page as the IM layer answers it (newest first) in place of
    // the rows, oldest first, its pictures the preview's (an empty page
    // leaves none: an earlier conversation's stay out of the preview).
    // Rows from arrivedFrom on came while the page was asked for: those the
    // page does not hold stay below it.
    void reloadPage(
        const QList<V2TIMMessagePtr> &page, int conversationType, qsizetype arrivedFrom = -1);
    // The same, the rows shown before the page was asked for given as
    // `earlier`: they give way to the page, except sends still on their way
    // that it does not hold; every other row stays below it unless the page
    // holds its message.
    void reloadPage(const QList<V2TIMMessagePtr> &page, int conversationType,
        const QSet<const ChatlistModel *> &earlier);
    // An older page above the rows (messages already shown left out); its
    // pictures go before the others.
    void insertPageAtTop(const QList<V2TIMMessagePtr> &page, int conversationType);
    // A row changed in place (a send answered): laid out and painted again.
    void refreshItem(const ChatlistModelPtr &item);
    // A row taken out (a send that failed), with its picture.
    void removeItem(const ChatlistModelPtr &item);

    static QString rowIdentifier(std::optional<ChatMsgDirection> direction, const V2TIMElem *elem);
    static QString customTypeSuffix(const QByteArray &data);
    int rowHeight(int row) const;
    // The painter of a row (built once per identifier); none for notices.
    ChatListCellView *makeRowView(int row);
    // A group notice row is being shown.
    void groupTipsShown(int row);
    bool shouldSelectRow(int row);
    void previewSelectedImage();

    void chatCellDidClickIcon(
        const ChatlistModelPtr &model, ChatMsgDirection direction, const QRect &sender) override;
    void chatCellDidClickImage(const std::optional<V2TIMImageElem> &elem) override;
    void joinTempClassroom(const std::optional<QString> &inviteCode) override;
    void openDriveFile(
        const QJsonObject &fileDic, const std::optional<V2TIMFileElem> &fileElem) override;

    // A click at `pos` (the table's viewport) on the cards' buttons of a row
    // in `rect`; true when a button took it.
    bool clickCardButton(int row, const QRect &rect, const QPoint &pos);
    // The save menu of a picture row (the caller shows it), or none.
    QMenu *pictureMenu(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    // The ids of the messages the rows show.
    QSet<QString> shownIds() const;
    void reloadPageKeeping(const QList<V2TIMMessagePtr> &page, int conversationType,
        const std::function<bool(qsizetype row)> &earlier);
    void computeTimeTips(int from, int to, QList<int> *changed);
    void forgetTipsOutOfView();
    void applyHeights(int from, int to);
    void scrollToEnd();

    QPointer<ResposeMenuTable> m_tableView;
    ChatRowDelegate *m_delegate = nullptr;
    QList<ChatlistModelPtr> m_items;
    QHash<QString, std::shared_ptr<ChatListCellView>> m_rowViews;
    // Notices handed to the owner since the rows last changed, while they
    // stay in view.
    QSet<const ChatlistModel *> m_shownTips;
    bool m_atEnd = false; // shown at the newest message, until moved
};
