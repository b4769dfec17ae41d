#pragma once

#include "platform/im/V2TIMTypes.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class ChatInfoBgView;
class DragableButton;
class GroupChatGridAdapter;
class GroupInfoCollectionV;
class QLabel;
class QLineEdit;
class ReadRetry;
#include <QMessageBox>
class TextLabel;

class GroupInforViewProtocol
{
public:
    virtual ~GroupInforViewProtocol() = default;
    // The add-member button, with the ids of the present members.
    virtual void showAddMembers(const QStringList &members) = 0;
    // The group of the plain id `groupId` was renamed (the panel may show
    // another one by the time the service answers).
    virtual void groupRenamed(const QString &groupId, const QString &name) = 0;
    // The teacher left the group or dismissed it.
    virtual void groupLeft(const QString &groupId) = 0;
};

// The IM group's panel over the chat: logo, name (renamed in place), member
// count and grid, add members, and leaving (a member quits, the owner
// dismisses the group). Every operation goes to the IM service, which
// decides what the teacher may do; a click beside the card hides the panel.
//
// Main thread.
class GroupInforView : public QWidget
{
    Q_OBJECT
public:
    explicit GroupInforView(QWidget *parent = nullptr);

    std::shared_ptr<V2TIMGroupInfo> groupInfo;
    GroupInforViewProtocol *delegate = nullptr; // not owned
    QString originalTitle;
    QStringList members; // IM user ids, every page
    QString curGroupId; // without "group_"

    QLineEdit *chatNameL() const { return m_chatNameL; }
    TextLabel *chatMemberNumL() const { return m_chatMemberNumL; }
    QLabel *logoIcon() const { return m_logoIcon; }
    QString logoName() const { return m_logoName; }
    DragableButton *editBtn() const { return m_editBtn; }
    DragableButton *addMemberBtn() const { return m_addMemberBtn; }
    DragableButton *deleteBtn() const { return m_deleteBtn; }
    DragableButton *membersRetryBtn() const { return m_membersRetryBtn; }
    ChatInfoBgView *groupDetailBgV() const { return m_groupDetailBgV; }
    GroupChatGridAdapter *adapter() const { return m_adapter; }
    GroupInfoCollectionV *memberGrid() const { return m_memberGrid; }
    // The question asked now (leave, dismiss, remove a member), if any.
    QMessageBox *question() const { return m_question; }

    void layoutInfoViews();
    // Shows a group (an id equal to the shown one is ignored, unless its
    // information or members failed to come: they are asked again).
    void loadGroup(const QString &groupId);
    // The group was renamed (its notice came): the panel shows the name
    // while it shows that group, and a lost answer read later no longer
    // gives the old one back.
    void nameTaken(const QString &groupId, const QString &name);
    // The whole member list (every page).
    void showMembers(const QList<std::shared_ptr<V2TIMGroupMemberFullInfo>> &infos);
    // Reads the members again, reporting "更新群成员信息失败:" on failure.
    void refreshMembers(const QString &groupId);
    QStringList memberNames() const;

    void editAction();
    void commitRename();
    void addMembers();
    void deleteAction();
    void kickMember(const QString &userID);

    // Every page of a group's member list, in the service's order.
    using Members = QList<std::shared_ptr<V2TIMGroupMemberFullInfo>>;
    static void getAllMembers(const QString &groupId, std::function<void(const Members &)> succ,
        std::function<void(int code, const QString &desc)> fail);
    // An IM failure's text: the prefix and the description ("出错" without
    // one).
    static QString imFailureText(const QString &prefix, const QString &desc);
    // Shows an IM failure's text for 2 s.
    static void reportIMFailure(
        const QString &prefix, int code, const QString &desc, QWidget *near = nullptr);
    // Shows a failure found by the panel itself (no description) for 2 s.
    static void reportFailure(
        const QString &text, int code, QWidget *near = nullptr, int seconds = 2);
    // What an action on the group (plain id) came to, where reportFailure
    // tells it, kept for its time (DJTipHUD::showOutcome); named `name` unless
    // the panel still shows that group; `topic` as DJTipHUD::showOutcome's.
    static void reportOutcome(QPointer<GroupInforView> panel, const QString &groupId,
        const QString &name, const QString &text, int code = 0, int seconds = 2,
        const QString &topic = {});
    // The shown group's name, for what its actions come to.
    QString groupName() const;

    static constexpr int kRenameLimit = 10;
    // Between two asks of what became of a rename or leave whose answer was
    // lost (tests shorten it).
    static inline int learnRetryMs = 2000;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the members of the plain id `id`, shown while that group is;
    // a failure is reported after `failurePrefix` (unless `quiet`: asked
    // again after a failure told already).
    void fetchShownMembers(const QString &id, const QString &failurePrefix, bool quiet);
    // Asks for what the shown group still lacks: its information, its members.
    void readGroup(bool quiet);
    void applyGroupInfo(const QList<std::shared_ptr<V2TIMGroupInfoResult>> &results);
    void updateLogo();
    void leaveOrDismiss(const QString &owner, const QString &groupId);
    // The rename of the group went through (or was found to have): its
    // name in the panel, while it shows that group, and beside it.
    void renamed(const QString &groupId, const QString &name);
    // The rename of the group was refused or found not done: the panel
    // gives the name back, while it shows that group.
    void renameFailed(const QString &groupId, const QString &before);
    // What became of a rename or a leave whose answer was lost, read from
    // the service again (asked again while it does not answer).
    void learnRename(const QString &groupId, const QString &name, const QString &before);
    void learnLeave(const QString &groupId, const QString &groupName, const QString &done);
    // What the member count shows while the shown group's members are not
    // there: they are on their way, or their read failed (with a retry).
    enum class MembersState { loading, failed, shown };
    void showMembersState(MembersState state);
    void ask(const QString &text, std::function<void()> confirmed);
    void nameChanged();
    void placeCard();

    ChatInfoBgView *m_groupDetailBgV;
    QLabel *m_logoIcon;
    QString m_logoName;
    DragableButton *m_editBtn;
    QLineEdit *m_chatNameL;
    TextLabel *m_chatMemberNumL;
    DragableButton *m_addMemberBtn;
    DragableButton *m_deleteBtn;
    DragableButton *m_membersRetryBtn;
    GroupInfoCollectionV *m_memberGrid;
    GroupChatGridAdapter *m_adapter = nullptr;
    QPointer<QMessageBox> m_question;
    ReadRetry *m_readRetry = nullptr;
    bool m_membersRead = false; // the shown group's members came
    QString m_renameAsked; // the shown group's last rename asked for
};
