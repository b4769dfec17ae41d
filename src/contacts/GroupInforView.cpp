/*
 * Shows one chat group in a card over the chat (name, logo, members) and carries out renaming,
 * removing a member, leaving and dismissing. loadGroup makes a group current, and readGroup then
 * fetches its member list and its information separately, each only while still missing. Replies
 * arrive later, so callbacks hold a QPointer to the panel and the id they were asked for, and
 * change what is shown only if that id is still curGroupId. Changes the service leaves unanswered
 * are first told as unconfirmed, then settled by reading the group or its members again. The
 * delegate hears of renames and departures.
 */
#include "contacts/GroupInforView.h"

#include "api/HttpHandler.h"
#include "app/controls/CloseButton.h"
#include "app/controls/DragableButton.h"
#include "app/controls/TextLabel.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/DJTipHUD.h"
#include "app/notices/ReadRetry.h"
#include "contacts/ChatInfoBgView.h"
#include "contacts/GroupChatGrid.h"
#include "contacts/GroupMembersLearning.h"
#include "contacts/GroupNames.h"
#include "contacts/RowIcons.h"
#include "contacts/StudentListViews.h"
#include "core/DelayedCall.h"
#include "platform/im/V2TIMManager.h"
#include "platform/im/V2TIMUnanswered.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>

namespace {

const QColor kText(0x20, 0x20, 0x21);
// Both reportFailure and reportOutcome compare their code with this one and call loginIM on a
// match, whether or not a window was there to show the notice.
constexpr int kImLoginGone = 6014;

// Takes out "group_" wherever it occurs, so "group_12" becomes "12" and "12" stays as it is.
// curGroupId holds this plain form, so an id from outside must pass through here before it is
// compared with it.
QString plainGroupId(QString id)
{
    return id.remove(QStringLiteral("group_"));
}

// A label holds either a picture or a text, the later call replacing the earlier one. The
// character is therefore set after the pixmap, and only when the image could not be loaded.
void setLogo(QLabel *label, const QString &name)
{
    const QPixmap image = contactImage(name);
    label->setPixmap(image);
    if (image.isNull())
        label->setText(
            name == QLatin1String("ic_banji") ? QStringLiteral("班") : QStringLiteral("群"));
}

} // namespace

// The controls are children of the card, so their positions in placeCard are relative to it. The
// grid's adapter is not made here but in layoutInfoViews, which is why other methods test
// m_adapter before using it.
GroupInforView::GroupInforView(QWidget *parent)
    : QWidget(parent)
    , m_groupDetailBgV(new ChatInfoBgView(this))
    , m_logoIcon(new QLabel(m_groupDetailBgV))
    , m_editBtn(new DragableButton(m_groupDetailBgV))
    , m_chatNameL(new QLineEdit(m_groupDetailBgV))
    , m_chatMemberNumL(new TextLabel(m_groupDetailBgV))
    , m_addMemberBtn(new DragableButton(m_groupDetailBgV))
    , m_deleteBtn(new DragableButton(m_groupDetailBgV))
    , m_membersRetryBtn(new DragableButton(m_groupDetailBgV))
    , m_memberGrid(new GroupInfoCollectionV(m_groupDetailBgV))
{
    // Repeated reads run quietly: the first failure was already told, and a notice for each
    // further try would pile up.
    m_readRetry = new ReadRetry(this, [this] { readGroup(true); });
    m_logoIcon->setScaledContents(true);
    m_logoIcon->setAlignment(Qt::AlignCenter);
    m_logoName = QStringLiteral("groupChatDefault");
    setLogo(m_logoIcon, m_logoName);

    m_editBtn->setFlat(true);
    m_editBtn->setIcon(QIcon(contactImage(QStringLiteral("editableBtn"))));
    if (contactImage(QStringLiteral("editableBtn")).isNull())
        m_editBtn->setText(QStringLiteral("✎"));
    m_editBtn->setToolTip(QStringLiteral("修改群名"));
    connect(m_editBtn, &QPushButton::clicked, this, &GroupInforView::editAction);

    // The name stays read-only until editAction. While it is, eventFilter ignores its focus
    // changes, so merely clicking the name neither hides the edit button nor commits anything.
    m_chatNameL->setReadOnly(true);
    m_chatNameL->setFrame(false);
    m_chatNameL->setStyleSheet(
        QStringLiteral("QLineEdit { color: #202021; font-size: 14px; background: transparent; }"));
    m_chatNameL->installEventFilter(this);
    // textEdited comes from the user's typing and not from setText, so the correction nameChanged
    // writes back does not call it again.
    connect(m_chatNameL, &QLineEdit::textEdited, this, &GroupInforView::nameChanged);
    // Return renames and editing goes on.
    connect(m_chatNameL, &QLineEdit::returnPressed, this, &GroupInforView::commitRename);

    m_chatMemberNumL->setTextFormat(Qt::PlainText);
    // Only a starting text: loading a first group replaces it with the loading state, and
    // showMembers later writes the real count.
    m_chatMemberNumL->setText(QStringLiteral("群成员4人"));
    m_chatMemberNumL->setTextColor(kText);
    QFont small = m_chatMemberNumL->font();
    small.setPixelSize(12);
    m_chatMemberNumL->setFont(small);

    m_addMemberBtn->setFlat(true);
    m_addMemberBtn->setText(QStringLiteral("添加成员"));
    m_addMemberBtn->setStyleSheet(
        QStringLiteral("QPushButton { color: rgb(248, 84, 21); font-size: 14px; border: none; }"));
    connect(m_addMemberBtn, &QPushButton::clicked, this, &GroupInforView::addMembers);

    // A member read that failed is asked again here (it is also asked again
    // by itself while the panel shows).
    m_membersRetryBtn->setFlat(true);
    m_membersRetryBtn->setText(QStringLiteral("重试"));
    m_membersRetryBtn->setStyleSheet(
        QStringLiteral("QPushButton { color: rgb(248, 84, 21); font-size: 12px; border: none; }"));
    m_membersRetryBtn->hide();
    connect(m_membersRetryBtn, &QPushButton::clicked, this, [this] {
        m_readRetry->answered();
        showMembersState(MembersState::loading);
        // Not quiet, unlike the automatic retry: the teacher asked for this read, so a failure is
        // told.
        readGroup(false);
    });

    m_deleteBtn->setText(QStringLiteral("删除退出"));
    m_deleteBtn->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; font-size: 14px; border: none; border-radius: 4px;"
        " background: rgb(248, 84, 21); }"));
    connect(m_deleteBtn, &QPushButton::clicked, this, &GroupInforView::deleteAction);
}

// Creates the adapter once; later calls only place the card again. showMembers calls this itself
// when members arrive before any layout was done.
void GroupInforView::layoutInfoViews()
{
    if (!m_adapter) {
        m_adapter = new GroupChatGridAdapter(m_memberGrid->collectV());
        QPointer<GroupInforView> self(this);
        m_adapter->adapterDeleteCloure = [self](const QString &userID) {
            if (self)
                self->kickMember(userID);
        };
    }
    placeCard();
}

// The card has a fixed size and place, so a resize changes nothing inside it. The rows add up from
// the top: the grid starts at 24+56+24+20+10 = 134 and is 350-60-134 = 156 high, ending at 290,
// just above the delete button at 350-30-28 = 292. Changing one row's height means checking this
// sum again.
void GroupInforView::placeCard()
{
    m_groupDetailBgV->setGeometry(345, 60, 380, 350);
    const int cardW = 380;
    const int cardH = 350;
    m_logoIcon->setGeometry(24, 24, 56, 56);
    m_chatNameL->setGeometry(24 + 56 + 13, 24 + 28 - 10, cardW - 40 - (24 + 56 + 13), 20);
    m_editBtn->setGeometry(cardW - 24 - 15, 24 + 28 - 7, 15, 15);
    m_chatMemberNumL->setGeometry(24, 24 + 56 + 24, cardW - 140, 20);
    m_addMemberBtn->setGeometry(cardW - 24 - 80, 24 + 56 + 24, 80, 20);
    m_membersRetryBtn->setGeometry(24 + 150, 24 + 56 + 24, 40, 20);
    const int gridTop = 24 + 56 + 24 + 20 + 10;
    m_memberGrid->setGeometry(24, gridTop, cardW - 48, qMax(0, cardH - 60 - gridTop));
    m_deleteBtn->setGeometry((cardW - 100) / 2, cardH - 30 - 28, 100, 28);
}

void GroupInforView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void GroupInforView::mousePressEvent(QMouseEvent *event)
{
    // A click beside the card closes the panel.
    event->accept();
    hide();
}

// Leaving the field counts as confirming the name, just as Return does. The event is only
// observed: the base result is returned, so the line edit still handles its own focus change.
bool GroupInforView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_chatNameL && !m_chatNameL->isReadOnly()) {
        if (event->type() == QEvent::FocusIn) {
            m_editBtn->hide();
        } else if (event->type() == QEvent::FocusOut) {
            m_editBtn->show();
            commitRename();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- Loading

namespace {

// One page of a member list, then the next, until the service says there is
// none; `collected` holds the pages read so far.
void fetchMemberPage(const QString &groupId, quint64 seq,
    std::shared_ptr<GroupInforView::Members> collected,
    std::function<void(const GroupInforView::Members &)> succ,
    std::function<void(int, const QString &)> fail)
{
    // Each page's callback asks for the next one, and the shared list travels along in the
    // captures. A failure on a later page reports only the failure; the pages already collected
    // are not handed over.
    V2TIMManager::sharedInstance().getGroupMemberList(
        groupId, V2TIM_GROUP_MEMBER_FILTER_ALL, seq,
        [groupId, collected, succ, fail](quint64 nextSeq, const GroupInforView::Members &page) {
            collected->append(page);
            // Both tests end the reading: a next position of 0 is the regular end, and an empty
            // page stops it even if a position came with it, which would otherwise allow endless
            // requests. For example, pages of 100, 100 and 30 members with next positions 5, 9 and
            // 0 give one succ call with 230 members.
            if (nextSeq != 0 && !page.isEmpty()) {
                fetchMemberPage(groupId, nextSeq, collected, succ, fail);
                return;
            }
            if (succ)
                succ(*collected);
        },
        [fail](int code, const QString &desc) {
            if (fail)
                fail(code, desc);
        });
}

} // namespace

// Each call starts at position 0 with a list of its own, so two reads running at once cannot mix
// their pages.
void GroupInforView::getAllMembers(const QString &groupId,
    std::function<void(const Members &)> succ, std::function<void(int, const QString &)> fail)
{
    fetchMemberPage(groupId, 0, std::make_shared<Members>(), std::move(succ), std::move(fail));
}

// Switching groups clears everything that belongs to the former one before the new reads start.
// When the same group is loaded again after a failure, what was already read stays and only the
// missing part is asked for.
void GroupInforView::loadGroup(const QString &groupId)
{
    const QString id = plainGroupId(groupId);
    // The same group again asks nothing, unless what it asked failed.
    if (id == curGroupId && !m_readRetry->failing())
        return;
    if (id != curGroupId) {
        curGroupId = id;
        // The last name asked for belonged to the former group; kept, it would make commitRename
        // ignore the same name typed for this one.
        m_renameAsked.clear();
        members.clear();
        m_membersRead = false;
        // Another group's members never show under this one's name, nor
        // their ✕: the grid is empty until this group's come.
        if (m_adapter) {
            m_adapter->items.clear();
            m_adapter->reloadItems();
        }
        showMembersState(MembersState::loading);
        // The group shown before is not this one: until this one's
        // information comes, a rename or a leave has nothing to act on,
        // never the other, and its logo is not this one's.
        groupInfo.reset();
        updateLogo();
    }
    m_readRetry->answered();
    readGroup(false);
}

// Asks for the members and the information independently, skipping the part that is already there.
// A retry after only one of them failed therefore repeats just that one. With `quiet` set,
// failures show no notice but still reach m_readRetry.
void GroupInforView::readGroup(bool quiet)
{
    const QString id = curGroupId;
    if (id.isEmpty())
        return;
    if (!m_membersRead)
        fetchShownMembers(id, QStringLiteral("获取群成员信息失败:"), quiet);
    if (groupInfo)
        return;
    QPointer<GroupInforView> self(this);
    V2TIMManager::sharedInstance().getGroupsInfo(
        {id},
        [self, id](const QList<std::shared_ptr<V2TIMGroupInfoResult>> &results) {
            // The panel may have moved to another group while this was on its way; without the id
            // check that group would get this one's owner, name and logo.
            if (self && self->curGroupId == id)
                self->applyGroupInfo(results);
        },
        [self, id, quiet](int code, const QString &desc) {
            // The notice does not depend on the panel still existing or showing this group,
            // whereas the retry below concerns only the group shown now.
            if (!quiet)
                reportIMFailure(QStringLiteral("获取群信息失败:"), code, desc, self);
            if (self && self->curGroupId == id)
                self->m_readRetry->failed(QString());
        });
}

// An empty answer or a non-zero result code is reported and leaves groupInfo unset, so renaming
// and leaving go on being refused.
void GroupInforView::applyGroupInfo(const QList<std::shared_ptr<V2TIMGroupInfoResult>> &results)
{
    if (results.isEmpty() || !results.first()) {
        reportFailure(QStringLiteral("无相关群信息"), 0, this);
        return;
    }
    const auto &first = results.first();
    if (first->resultCode != 0) {
        reportFailure(QStringLiteral("获取群信息回调状态码失败"), first->resultCode, this);
        return;
    }
    groupInfo = first->info;
    updateLogo();
    // The retry is settled only when both parts are in. The two replies can come in either order,
    // so showMembers makes the matching check on groupInfo.
    if (m_membersRead)
        m_readRetry->answered();
}

// A group counts as a class group when its custom info contains "classCourseId". Without groupInfo
// the default logo is used, which is what loadGroup relies on when it resets the information
// first.
void GroupInforView::updateLogo()
{
    const bool classGroup = groupInfo && !groupInfo->customInfo.isEmpty()
        && groupInfo->customInfo.contains(QStringLiteral("classCourseId"));
    m_logoName = classGroup ? QStringLiteral("ic_banji") : QStringLiteral("groupChatDefault");
    setLogo(m_logoIcon, m_logoName);
}

// Null entries are skipped before anything is counted, so the ids in `members`, the grid and the
// number shown agree: five entries with one null give four everywhere.
void GroupInforView::showMembers(const Members &infos)
{
    QStringList ids;
    QList<GroupMemeberModel> models;
    for (const auto &info : infos) {
        if (!info)
            continue;
        ids.append(info->userID);
        models.append({info, info->role == V2TIM_GROUP_MEMBER_ROLE_SUPER});
    }
    members = ids;
    showMembersState(MembersState::shown);
    // Comes after showMembersState because the shown state writes no text of its own; without this
    // line the loading or failure text would stay.
    m_chatMemberNumL->setText(QStringLiteral("群成员%1人").arg(ids.size()));
    if (!m_adapter)
        layoutInfoViews();
    m_adapter->items = models;
    m_adapter->reloadItems();
    // Whoever read them (the panel, or the tab after a change of members),
    // nothing of the members is asked again.
    m_membersRead = true;
    if (groupInfo)
        m_readRetry->answered();
}

// m_membersRead is left as it is. If the members had been read before, a failed refresh is only
// told: the grid keeps its content and neither the failed state nor the retry starts.
void GroupInforView::refreshMembers(const QString &groupId)
{
    members.clear();
    fetchShownMembers(plainGroupId(groupId), QStringLiteral("更新群成员信息失败:"), false);
}

// Shared by the panel's own reads and by refreshMembers, which differ in the text put before a
// failure. `id` must be in the plain form, since the reply is matched against curGroupId.
void GroupInforView::fetchShownMembers(const QString &id, const QString &failurePrefix, bool quiet)
{
    QPointer<GroupInforView> self(this);
    getAllMembers(
        id,
        [self, id](const Members &list) {
            // A reply for a group no longer shown is dropped.
            if (!self || self->curGroupId != id)
                return;
            self->showMembers(list);
        },
        [self, id, failurePrefix, quiet](int code, const QString &desc) {
            if (!quiet)
                reportIMFailure(failurePrefix, code, desc, self);
            // The members shown stay; the group's are asked again while the
            // panel shows.
            if (self && self->curGroupId == id && !self->m_membersRead) {
                self->showMembersState(MembersState::failed);
                self->m_readRetry->failed(QString());
            }
        });
}

// The retry button is visible in the failed state alone. For `shown` the label is left untouched,
// as showMembers writes the count.
void GroupInforView::showMembersState(MembersState state)
{
    m_membersRetryBtn->setVisible(state == MembersState::failed);
    if (state == MembersState::loading)
        m_chatMemberNumL->setText(QStringLiteral("正在获取群成员..."));
    else if (state == MembersState::failed)
        m_chatMemberNumL->setText(QStringLiteral("获取群成员信息失败"));
}

// Taken from the grid's items, so it is empty before the adapter exists and while another group's
// members are still loading.
QStringList GroupInforView::memberNames() const
{
    QStringList names;
    if (m_adapter)
        for (const GroupMemeberModel &m : m_adapter->items)
            names.append(GroupChatGridAdapter::nameFor(m));
    return names;
}

// An empty description is replaced by a general word, so the prefix never stands alone: "退群失败:"
// with no description becomes "退群失败:出错".
QString GroupInforView::imFailureText(const QString &prefix, const QString &desc)
{
    return prefix + (desc.isEmpty() ? QStringLiteral("出错") : desc);
}

void GroupInforView::reportIMFailure(
    const QString &prefix, int code, const QString &desc, QWidget *near)
{
    reportFailure(imFailureText(prefix, desc), code, near);
}

namespace {

// The active window comes first, then the window holding `near`. With neither the result is null,
// and callers skip the notice but still check for the lost login.
QWidget *noticeWindow(QWidget *near)
{
    QWidget *target = QApplication::activeWindow();
    if (!target && near)
        target = near->window();
    return target;
}

} // namespace

void GroupInforView::reportFailure(const QString &text, int code, QWidget *near, int seconds)
{
    // As every IM failure of the chats: a 2-second notice in the key window
    // (else the panel's own), longer after a long wait; a lost IM login
    // signs in again.
    if (QWidget *target = noticeWindow(near))
        DJTipHUD::showStatus(text, target, seconds);
    if (code == kImLoginGone)
        HttpRequest::shared().loginIM();
}

// Tells how a change to a group ended, even if the panel has closed, shows another group or no
// longer exists. In those cases the group's name is passed along, so the teacher can tell which
// group is meant; while the panel shows that group the name is left empty. `topic` links a later
// result to the unconfirmed notice before it.
void GroupInforView::reportOutcome(QPointer<GroupInforView> panel, const QString &groupId,
    const QString &name, const QString &text, int code, int seconds, const QString &topic)
{
    const bool shown = panel && panel->isVisible() && panel->curGroupId == groupId;
    if (QWidget *target = noticeWindow(panel))
        DJTipHUD::showOutcome(text, target, seconds, shown ? QString() : name, topic);
    if (code == kImLoginGone)
        HttpRequest::shared().loginIM();
}

// Falls back from the service's name to the title the panel was given, then to the id, so a notice
// has something to call the group by even before its information has come.
QString GroupInforView::groupName() const
{
    if (groupInfo && !groupInfo->groupName.isEmpty())
        return groupInfo->groupName;
    return originalTitle.isEmpty() ? curGroupId : originalTitle;
}

// --- Renaming

void GroupInforView::editAction()
{
    // Read-only must go before the focus is set, because eventFilter treats a focus change as
    // editing only once the field is writable.
    m_chatNameL->setReadOnly(false);
    m_chatNameL->setFocus();
    // If the field already had the focus, setFocus sends no FocusIn and eventFilter would not hide
    // the button, so it is hidden here too.
    if (m_chatNameL->hasFocus())
        m_editBtn->hide();
}

void GroupInforView::nameChanged()
{
    const QString text = m_chatNameL->text();
    const QString kept = GroupNames::whileTyping(text, kRenameLimit);
    // Written back only when something was cut, since setText moves the cursor to the end and
    // would disturb typing in the middle of a name.
    if (kept != text)
        m_chatNameL->setText(kept);
}

// Reached from Return and from the focus leaving the field. An unchanged name ends at once, so
// opening the editor and leaving it again sends nothing and shows no error.
void GroupInforView::commitRename()
{
    const QString name = m_chatNameL->text();
    if (name == originalTitle)
        return;
    if (!groupInfo) {
        reportFailure(QStringLiteral("无相关群信息"), 0, this);
        return;
    }
    // The service would take a blank name and the group would go by its id:
    // refused here, and the name it has comes back.
    if (name.trimmed().isEmpty()) {
        reportFailure(QStringLiteral("群名不能为空"), 0, this);
        m_chatNameL->setText(groupInfo->groupName.isEmpty() ? originalTitle : groupInfo->groupName);
        return;
    }
    // The rename is this group's, whatever the panel shows by the answer;
    // a Return and the focus leaving after it ask once.
    if (name == m_renameAsked)
        return;
    // Remembered until the rename fails or another group is loaded. Return on "A" sends it, and
    // the focus leaving afterwards finds "A" here and stops; after a failure renameFailed clears
    // it, so "A" can be tried again.
    m_renameAsked = name;
    const QString groupId = curGroupId;
    const QString before = groupInfo->groupName.isEmpty() ? originalTitle : groupInfo->groupName;
    // The new name goes into a copy. groupInfo keeps the old one until the service confirms, so
    // groupName and a later `before` do not show a name that was never accepted.
    V2TIMGroupInfo info = *groupInfo;
    info.groupName = name;
    DJLayerView::showStatus(QStringLiteral("正在修改群名..."), this);
    QPointer<GroupInforView> self(this);
    V2TIMManager::sharedInstance().setGroupInfo(
        info,
        [self, groupId, name, before] {
            if (!self)
                return;
            DJLayerView::dismissFrom(self);
            reportOutcome(self, groupId, before, QStringLiteral("改群名成功"));
            self->renamed(groupId, name);
        },
        [self, groupId, name, before](int code, const QString &desc) {
            if (self)
                DJLayerView::dismissFrom(self);
            // Without an answer the rename may still have been done, so the field is not put back
            // yet; learnRename decides between renamed and renameFailed.
            if (code == V2TIMManager::ErrNoAnswer) {
                reportOutcome(self, groupId, before,
                    QStringLiteral("网络无应答，群名是否已修改待确认"), code, 4,
                    QStringLiteral("rename:") + groupId);
                if (self)
                    self->learnRename(groupId, name, before);
                return;
            }
            reportOutcome(
                self, groupId, before, imFailureText(QStringLiteral("修改群信息失败"), desc), code);
            if (self)
                self->renameFailed(groupId, before);
        });
}

// The stored information changes only if this group is still the current one, but the delegate is
// told in either case, because the rename happened whatever the panel shows now.
void GroupInforView::renamed(const QString &groupId, const QString &name)
{
    if (curGroupId == groupId && groupInfo)
        groupInfo->groupName = name;
    if (delegate)
        delegate->groupRenamed(groupId, name);
}

// Takes over a name that came from elsewhere for the group shown; an empty name or another group's
// is ignored. Storing it in groupInfo also lets learnRename recognise a rename whose own answer
// was lost.
void GroupInforView::nameTaken(const QString &groupId, const QString &name)
{
    if (curGroupId != plainGroupId(groupId) || name.isEmpty())
        return;
    if (groupInfo)
        groupInfo->groupName = name;
    m_chatNameL->setText(name);
}

// Puts back the name the group had when the rename was sent. If another group is shown by now, its
// name and its remembered rename must not be touched.
void GroupInforView::renameFailed(const QString &groupId, const QString &before)
{
    if (curGroupId != groupId)
        return;
    m_renameAsked.clear();
    m_chatNameL->setText(before);
}

// Settles a rename that got no answer. Say "B" was asked for in place of "A": if the service now
// says "B", or groupInfo already does, it is a success; if both still say "A", it is told as
// failed and "A" returns to the field.
void GroupInforView::learnRename(const QString &groupId, const QString &name, const QString &before)
{
    QPointer<GroupInforView> self(this);
    V2TIMManager::sharedInstance().getGroupsInfo(
        {groupId},
        [self, groupId, name, before](const QList<std::shared_ptr<V2TIMGroupInfoResult>> &results) {
            if (!self)
                return;
            // A read answered before the rename came through says the old
            // name; the group's notice of the rename may have come first.
            const bool done
                = (!results.isEmpty() && results.first() && results.first()->resultCode == 0
                      && results.first()->info && results.first()->info->groupName == name)
                || (self->curGroupId == groupId && self->groupInfo
                    && self->groupInfo->groupName == name);
            // Later news of the same rename: in place of its unconfirmed
            // notice, which may still show.
            const QString topic = QStringLiteral("rename:") + groupId;
            if (done) {
                reportOutcome(self, groupId, before, QStringLiteral("改群名成功"), 0, 2, topic);
                self->renamed(groupId, name);
                return;
            }
            reportOutcome(self, groupId, before, QStringLiteral("修改群信息失败"), 0, 2, topic);
            self->renameFailed(groupId, before);
        },
        [self, groupId, name, before](int code, const QString &) {
            // Only a read that itself went unanswered is repeated. The delayed call's key contains
            // the group id, so waiting reads for different groups do not share one.
            if (self && imUnanswered(code))
                DelayedCall::restart(self.data(), QStringLiteral("learnRename:") + groupId,
                    learnRetryMs, [self, groupId, name, before] {
                        if (self)
                            self->learnRename(groupId, name, before);
                    });
        });
}

// Settles an unanswered leave by whether the member list can still be read. A list means she is
// still in, so the leave failed. `done` is the text for success, which differs between leaving and
// dismissing.
void GroupInforView::learnLeave(
    const QString &groupId, const QString &groupName, const QString &done)
{
    // A member reads the member list; one who is out is refused it.
    QPointer<GroupInforView> self(this);
    const QString topic = QStringLiteral("leave:") + groupId;
    GroupMembersLearning::learn(
        this, groupId, topic,
        [self, groupId, groupName, topic](const Members &) {
            reportOutcome(self, groupId, groupName, QStringLiteral("退群失败:网络无应答，请重试"),
                0, 2, topic);
        },
        [self, groupId, groupName, done, topic](int code) {
            // Only these two refusals prove that she is out of the group; any other code says
            // nothing about it, so no result is told and the delegate is not called.
            if (code != V2TIMManager::ErrNoPermission && code != V2TIMManager::ErrGroupNotFound)
                return;
            reportOutcome(self, groupId, groupName, done, 0, 2, topic);
            if (self && self->delegate)
                self->delegate->groupLeft(groupId);
        });
}

// --- Members

void GroupInforView::addMembers()
{
    if (delegate)
        delegate->showAddMembers(members);
}

// Returns at once; `confirmed` runs later, and only for the confirm button. Callers must therefore
// capture ids and names by value, as the panel may show another group by then. A question still
// open is removed first, so two never wait together.
void GroupInforView::ask(const QString &text, std::function<void()> confirmed)
{
    if (m_question)
        m_question->deleteLater();
    auto *box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setText(text);
    QPushButton *yes = box->addButton(QStringLiteral("确认"), QMessageBox::AcceptRole);
    box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    connect(box, &QMessageBox::buttonClicked, this,
        [yes, confirmed = std::move(confirmed)](QAbstractButton *b) {
            if (b == yes && confirmed)
                confirmed();
        });
    m_question = box;
    box->open();
}

// The group's id and name are taken before the question is asked, so the removal concerns the
// group the ✕ was clicked in even if the panel changes meanwhile.
void GroupInforView::kickMember(const QString &userID)
{
    if (userID.isEmpty())
        return;
    // One slip of the mouse must not remove a member: ask first.
    const QString groupId = curGroupId;
    const QString name = groupName();
    QPointer<GroupInforView> self(this);
    ask(QStringLiteral("您好，确认要将该成员移出群吗？"), [self, groupId, name, userID] {
        if (self)
            DJLayerView::showStatus(QStringLiteral("正在移出成员..."), self);
        // Contains the member as well as the group, so the late result of one removal does not
        // replace the notice of another in the same group.
        const QString topic = QStringLiteral("kick:") + groupId + QLatin1Char(':') + userID;
        V2TIMManager::sharedInstance().kickGroupMember(
            groupId, {userID}, QStringLiteral("踢人"),
            [self, groupId, name, userID](
                const QList<std::shared_ptr<V2TIMGroupMemberOperationResult>> &results) {
                if (self)
                    DJLayerView::dismissFrom(self);
                // The service answers per member: one it did not remove (the
                // owner herself) is told, not passed over.
                for (const auto &r : results) {
                    // A successful call does not yet mean a removal: each member has a result of
                    // her own, and anything but 1 counts as not removed. Without this check the
                    // list would just be refreshed and she would still be there unexplained.
                    if (r && r->userID == userID && r->result != 1) {
                        reportOutcome(
                            self, groupId, name, QStringLiteral("踢人失败:该成员未被移出"));
                        return;
                    }
                }
                if (self)
                    self->refreshMembers(groupId);
            },
            [self, groupId, name, userID, topic](int code, const QString &desc) {
                if (self)
                    DJLayerView::dismissFrom(self);
                // A definite refusal ends here. The other case goes on to read the list, since
                // telling a failure could be wrong if she is already out.
                if (!imUnanswered(code)) {
                    reportOutcome(self, groupId, name,
                        imFailureText(QStringLiteral("踢人失败:"), desc), code);
                    return;
                }
                // The service may have removed her: what it did is learnt.
                reportOutcome(self, groupId, name,
                    QStringLiteral("网络无应答，是否已移出该成员待确认"), code, 4, topic);
                if (!self)
                    return;
                GroupMembersLearning::learn(self, groupId, topic,
                    [self, groupId, name, userID, topic](const Members &all) {
                        // The fresh list decides: if she is still in it, the removal did not
                        // happen; if not, it did.
                        if (GroupMembersLearning::ids(all).contains(userID)) {
                            reportOutcome(self, groupId, name,
                                QStringLiteral("踢人失败:网络无应答，请重试"), 0, 2, topic);
                            return;
                        }
                        reportOutcome(
                            self, groupId, name, QStringLiteral("已将该成员移出群"), 0, 2, topic);
                        // The list just read is shown directly, which saves a second request, but
                        // only if the panel is still on this group.
                        if (self && self->curGroupId == groupId)
                            self->showMembers(all);
                    },
                    {});
            });
    });
}

void GroupInforView::deleteAction()
{
    // Without the group's information its owner is unknown, and the choice between leaving and
    // dismissing could not be made.
    if (!groupInfo) {
        reportFailure(QStringLiteral("无相关群信息"), 0, this);
        return;
    }
    leaveOrDismiss(groupInfo->owner, curGroupId);
}

// The owner dismisses the group, anyone else just leaves it. With owner "u1" and login "u1" the
// dismissal is offered; with login "u2" or an empty login it is the ordinary leave. Dismissing
// means removing the others first and then running the same `quit` as a leave.
void GroupInforView::leaveOrDismiss(const QString &owner, const QString &groupId)
{
    // Without a known owner or a signed-in user nobody is the owner: a lost
    // login must never dismiss the group.
    const QString me = V2TIMManager::sharedInstance().getLoginUser();
    const bool isOwner = !owner.isEmpty() && !me.isEmpty() && me == owner;
    const QString name = groupName();
    QPointer<GroupInforView> self(this);
    // `topic`: the unconfirmed notice it follows, if any.
    const auto quit = [self, groupId, name](const QString &done, const QString &topic = {}) {
        if (self)
            DJLayerView::showStatus(QStringLiteral("正在退出群聊..."), self);
        V2TIMManager::sharedInstance().quitGroup(
            groupId,
            [self, groupId, name, done, topic] {
                if (!self)
                    return;
                DJLayerView::dismissFrom(self);
                reportOutcome(self, groupId, name, done, 0, 2, topic);
                // Out of the group, its members can no longer be read: the
                // owner puts the group away instead.
                if (self->delegate)
                    self->delegate->groupLeft(groupId);
                else
                    self->refreshMembers(groupId);
            },
            [self, groupId, name, done](int code, const QString &desc) {
                if (self)
                    DJLayerView::dismissFrom(self);
                // Unanswered, the service may have done it: what it did is
                // learnt and shown.
                if (code == V2TIMManager::ErrNoAnswer) {
                    reportOutcome(self, groupId, name,
                        QStringLiteral("网络无应答，是否已退群待确认"), code, 4,
                        QStringLiteral("leave:") + groupId);
                    if (self)
                        self->learnLeave(groupId, name, done);
                    return;
                }
                reportOutcome(
                    self, groupId, name, imFailureText(QStringLiteral("退群失败:"), desc), code);
            });
    };
    if (!isOwner) {
        ask(QStringLiteral("您好，确认要退出该群吗？"),
            [quit] { quit(QStringLiteral("您已退群")); });
        return;
    }
    ask(QStringLiteral("您好，确认要解散该群吗？"), [self, owner, groupId, name, quit] {
        if (self)
            DJLayerView::showStatus(QStringLiteral("正在解散群聊..."), self);
        const QString topic = QStringLiteral("dismiss:") + groupId;
        // Common end for each failure before the owner leaves. It takes the overlay away and
        // reports under the dismissal's topic; `quit` is not run, so the owner stays in the group.
        const auto failed = [self, groupId, name, topic](const QString &text, int code) {
            if (self)
                DJLayerView::dismissFrom(self);
            reportOutcome(self, groupId, name, text, code, 2, topic);
        };
        // Once nobody but the owner is left, she leaves: the group is gone.
        const auto othersOf = [owner](const Members &all) {
            QStringList others = GroupMembersLearning::ids(all);
            others.removeAll(owner);
            return others;
        };
        // Every member of every page goes, read afresh, so nobody is left in
        // a group that says it was dismissed.
        getAllMembers(
            groupId,
            [self, groupId, name, topic, quit, failed, othersOf](const Members &all) {
                const QStringList others = othersOf(all);
                V2TIMManager::sharedInstance().kickGroupMember(
                    groupId, others, QStringLiteral("主动踢人出群"),
                    [quit, others, failed](
                        const QList<std::shared_ptr<V2TIMGroupMemberOperationResult>> &results) {
                        for (const auto &r : results) {
                            // One member left behind stops the dismissal before the owner leaves,
                            // so the group is not left without her. Results for ids that were not
                            // asked for are ignored.
                            if (r && r->result != 1 && others.contains(r->userID)) {
                                failed(QStringLiteral("踢人失败:部分成员未被移出"), 0);
                                return;
                            }
                        }
                        quit(QStringLiteral("该群已解散"));
                    },
                    [self, groupId, name, topic, quit, failed, othersOf](
                        int code, const QString &desc) {
                        // A definite refusal ends the dismissal; an unanswered removal may have
                        // worked, so the member list is read before going on.
                        if (!imUnanswered(code)) {
                            failed(imFailureText(QStringLiteral("踢人失败:"), desc), code);
                            return;
                        }
                        // The members may be out already: learnt from the
                        // list, and the dismissal goes on once they are.
                        if (self)
                            DJLayerView::dismissFrom(self);
                        reportOutcome(self, groupId, name,
                            QStringLiteral("网络无应答，群聊是否已解散待确认"), code, 4, topic);
                        if (!self)
                            return;
                        GroupMembersLearning::learn(self, groupId, topic,
                            [quit, failed, othersOf, topic](const Members &now) {
                                // With nobody but the owner left, the removal did work and the
                                // last step follows, passing the topic so that its result follows
                                // the unconfirmed notice. If anyone is still listed, the dismissal
                                // ends as failed.
                                if (othersOf(now).isEmpty())
                                    quit(QStringLiteral("该群已解散"), topic);
                                else
                                    failed(QStringLiteral("踢人失败:网络无应答，请重试"), 0);
                            },
                            {});
                    });
            },
            // Nothing was asked of the members yet: the read failed, nothing
            // else.
            [failed](int code, const QString &desc) {
                failed(imFailureText(QStringLiteral("获取群成员信息失败:"), desc), code);
            });
    });
}
