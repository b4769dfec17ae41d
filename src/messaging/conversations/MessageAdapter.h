#pragma once

#include "app/controls/ResposeMenuTable.h"
#include "contacts/model/StudentModel.h"
#include "messaging/conversations/MessageListModel.h"
#include "platform/im/V2TIMTypes.h"

#include <QAbstractListModel>
#include <QPointer>
#include <functional>
#include <optional>

class MessageListCellView;

// The conversation list: its rows in display order, drawn by one painting
// delegate (no widget per row). Applies the IM service's reports row by
// row: a moved row is a row move, a changed row a row change; only a whole
// new list resets the model.
//
// Main thread.
class MessageAdapter : public QAbstractListModel, public ContextMenu
{
    Q_OBJECT
public:
    enum Roles { RowRole = Qt::UserRole + 1 };
    static constexpr int kRowHeight = 60;

    explicit MessageAdapter(ResposeMenuTable *tableView);
    ~MessageAdapter() override;

    // The conversation id of the chat on show; choosing that conversation
    // again does not reopen it. Kept by id, so rows moving under it do not
    // matter. The tab keeps it in step with its chat (a chat opened from
    // elsewhere, a chat hidden); every deletion clears it.
    std::optional<QString> currentRow;
    std::function<void(const MessageListModelPtr &)> myClosure;
    std::function<void()> deleteConvClosure;
    // A conversation deleted or left: its rows went from the list.
    std::function<void(const QString &id)> rowsGoneClosure;
    // The row chosen last: reports for its conversation count 0 unread.
    MessageListModelPtr seletItem;
    // The row of the last right-button click: what "删除会话" deletes.
    MessageListModelPtr rightChooseItem;

    // None once the table is gone, and while it is being destroyed.
    ResposeMenuTable *tableView() const
    {
        return qobject_cast<ResposeMenuTable *>(m_tableView.data());
    }
    MessageListCellView *cellView() const { return m_cell; }

    const QList<MessageListModelPtr> &items() const { return m_items; }
    // A whole new list (the load, a search): the table is reloaded, the
    // chosen row highlighted again while it is listed.
    void setItems(const QList<MessageListModelPtr> &items);
    // The chat of `row` shows (opened here or from elsewhere): it is the
    // chosen row, highlighted, whose reports count 0 unread.
    void chooseRow(const MessageListModelPtr &row);
    // No chat shows: no row is chosen, and every row counts its unread.
    void forgetChoice();
    void reloadData();
    void reloadRow(int row);
    int rowOf(const MessageListModel *row) const;

    // The row content rule: id, unread count (0 for the chosen
    // conversation), preview and time, from a conversation's last message.
    void applyRowContent(MessageListModel &row, const V2TIMConversation &conversation,
        const V2TIMMessage &lastMessage, const V2TIMElem &elem) const;
    qint32 unreadFor(
        const std::optional<QString> &rowId, const V2TIMConversation &conversation) const;

    // A report: updates the conversation's row (moving it up when its time
    // changed) or puts a new row on top and returns it.
    MessageListModelPtr updateConversation(const V2TIMConversation &conversation,
        const V2TIMMessagePtr &lastMessage, const V2TIMElem &elem);
    // A report's content for a row that has one already: unread count,
    // preview, time, and a group's name when the time moved. Answers whether
    // the time moved (the row goes up).
    bool applyReport(MessageListModel &row, const V2TIMConversation &conversation,
        const V2TIMMessagePtr &lastMessage, const V2TIMElem &elem) const;
    // A chat opened from elsewhere: its row (existing, else `known`, else a
    // new one from the student) goes on top with the current time. The
    // student's record is not touched: `conversationId` is "c2c_" + its id.
    MessageListModelPtr putStudentOnTop(const StudentModel &student, const QString &conversationId,
        const MessageListModelPtr &known = nullptr);
    MessageListModelPtr putRowOnTop(const MessageListModelPtr &row);

    // The teacher chose a row (a press of the left button on it). Its unread
    // count stays until its chat has shown the messages.
    bool shouldSelectRow(int row);
    // The chat of conversation `id` shows its messages: its row counts none
    // unread while it stays chosen.
    void messagesShown(const QString &id);

    // The right-button menu: "删除会话".
    void clickForRow(ResposeMenuTable &table, int row) override;
    QMenu *menuForRows(ResposeMenuTable &table, const QList<int> &rows) override;
    void deleteConversation();
    // The teacher is out of group `groupId` (a plain id): its rows go, as a
    // deleted conversation's do.
    void groupLeft(const QString &groupId);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void highlightChoice();
    void moveIdToTop(const std::optional<QString> &id);
    void repaintRowsWithIcon(const QString &url);
    void removeRowsWithId(const QString &id);
    // The service deleted conversation `id`: its rows go, and the chat hides
    // (`anyChat`: whichever shows; else only that conversation's).
    void conversationDeleted(const QString &id, bool anyChat);
    // A deletion whose answer was lost: the service's list tells whether it
    // was carried out, asked until the service answers.
    void learnDeletion(const QString &id, quint64 nextSeq = 0);

    // Held as a plain object: as the table's child we are destroyed inside
    // its destructor, when it is no longer a table.
    QPointer<QObject> m_tableView;
    MessageListCellView *m_cell = nullptr;
    QList<MessageListModelPtr> m_items;
    // The chosen conversation whose chat has shown its messages.
    std::optional<QString> m_readId;
};
