// The chat view's tools: the pop-ups over the input bar, screenshots into
// the input, the sticker picker, the cloud-drive panel, the sender's card
// and the picture preview.
#include "messaging/ChatVC.h"

#include "app/controls/ScreenShotToolView.h"
#include "contacts/GroupInforView.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "messaging/IMErrorMsgManager.h"
#include "messaging/input/ChatScreenshot.h"
#include "messaging/input/ShotClearBgButton.h"
#include "messaging/panels/ChatPersonInfoView.h"
#include "messaging/preview/PreviewImageWC.h"
#include "messaging/stickers/StickerListsView.h"
#include "platform/im/V2TIMManager.h"

#include <QEvent>
#include <QListView>
#include <QPushButton>
#include <QTextCursor>

// Each helper view is built the first time it is needed and then kept in a member, so code that
// merely hides or positions a view tests the member instead of calling the getter, which would
// create it. Hover reports open the tool pop-ups and a timer per pop-up closes them. An "@" typed
// in a group starts a member read whose answer passes through the same filter as later typing. The
// sender's card either acts in the chat on show or posts a notification for another one. Callbacks
// that may come late hold a QPointer to the view, and the member read also compares m_generation,
// so an answer for an earlier conversation is dropped.
std::function<QWidget *(ChatVC &, std::function<void(const QJsonObject &)>)>
    ChatVC::makeCloudDriveView;

void ChatVC::installToolHover()
{
    // The screenshot and file buttons report the pointer.
    m_input->screenShotBtn()->delegate = this;
    m_input->fileBtn()->delegate = this;
    // The pointer is checked when the timer fires, not when it leaves the button: by then it may
    // have moved from the button onto the pop-up, which must then stay open to be clicked.
    connect(&m_hideShotTool, &QTimer::timeout, this, [this] {
        if (m_shotScreenTool && !m_shotScreenTool->isEntered)
            m_shotScreenTool->hide();
    });
    connect(&m_hideFileTool, &QTimer::timeout, this, [this] {
        if (m_fileChooseTool && !m_fileChooseTool->isEntered)
            m_fileChooseTool->hide();
    });
    ChatScreenshot::provideTo(m_input, this);
}

void ChatVC::shotButtonHover(bool entered, int tag)
{
    showToolPopup(entered, tag);
}

// Everything is measured up from the top of the input bar. At a height of 600, top is 400: the
// mention list takes y 250 to 400, and a pop-up ends at 390, ten pixels above the bar. At a height
// of 300 the list would start at -50, so it is held at 0. Views not built yet are skipped, which
// is why a getter that needs a position calls this again after building its view.
void ChatVC::layoutTools()
{
    const int top = height() - kToolsInputHeight;
    if (m_memMentionListV)
        m_memMentionListV->setGeometry(20, std::max(0, top - 150), 200, 150);
    if (m_shotScreenTool)
        m_shotScreenTool->move(72, top - 10 - m_shotScreenTool->height());
    if (m_fileChooseTool)
        m_fileChooseTool->move(110, top - 10 - m_fileChooseTool->height());
    if (m_stickerListv)
        m_stickerListv->setGeometry(rect());
    if (m_cloudDriveView)
        m_cloudDriveView->setGeometry(rect());
}

ScreenShotToolView *ChatVC::shotScreenTool()
{
    if (!m_shotScreenTool) {
        m_shotScreenTool = ChatScreenshot::makeToolPopup(this, this, true);
        // The position depends on the pop-up's own height, so it can be worked out only once the
        // pop-up exists and the member is set.
        layoutTools();
    }
    return m_shotScreenTool;
}

ScreenShotToolView *ChatVC::fileChooseTool()
{
    if (!m_fileChooseTool) {
        m_fileChooseTool = ChatScreenshot::makeToolPopup(this, this, false);
        layoutTools();
    }
    return m_fileChooseTool;
}

void ChatVC::showToolPopup(bool entered, int tag)
{
    // Tag 12 is the file button; any other tag is treated as the screenshot button.
    const bool file = tag == 12;
    if (entered) {
        ScreenShotToolView *tool = file ? fileChooseTool() : shotScreenTool();
        tool->show();
        tool->raise();
        return;
    }
    // Only a leave re-arms the hide: entering again does not cancel it.
    (file ? m_hideFileTool : m_hideShotTool).start();
}

void ChatVC::takeScreenshot(bool hideOwnWindows)
{
    startChatScreenshot(hideOwnWindows);
}

void ChatVC::startChatScreenshot(bool hideWindows)
{
    ChatScreenshot::captureInto(m_input, this, hideWindows);
}

StickerListsView *ChatVC::stickerListv()
{
    if (!m_stickerListv)
        m_stickerListv = StickerListsView::makeHidden(this, this);
    return m_stickerListv;
}

void ChatVC::toggleStickerList()
{
    stickerListv()->toggleUnder(m_input);
}

void ChatVC::hideStickerList()
{
    // The member is tested rather than stickerListv() called, so hiding a picker that was never
    // opened does not build one.
    if (m_stickerListv)
        m_stickerListv->removeFromSuperview();
}

void ChatVC::chooseFile(bool isLocal)
{
    showCloudDrivePanel(isLocal);
}

void ChatVC::showCloudDrivePanel(bool isLocal)
{
    if (isLocal) {
        chooseLocalFile();
        return;
    }
    // The panel is reused while it lives; the QPointer turns null if it is destroyed, and the next
    // call then makes a new one. A panel already visible is left as it is.
    if (m_cloudDriveView) {
        if (m_cloudDriveView->isHidden()) {
            m_cloudDriveView->setGeometry(rect());
            m_cloudDriveView->show();
            m_cloudDriveView->raise();
        }
        return;
    }
    if (!makeCloudDriveView) {
        consoleLog(QStringLiteral("云盘面板不可用"));
        return;
    }
    QPointer<ChatVC> self(this);
    // The panel's callback can run after this view is gone, hence the guarded pointer. The panel
    // member is tested as well, because it is still null until the factory has returned.
    m_cloudDriveView = makeCloudDriveView(*this, [self](const QJsonObject &record) {
        if (!self)
            return;
        if (self->m_cloudDriveView)
            self->m_cloudDriveView->hide();
        self->sendCloudDriveFile(record);
    });
    // The factory may return null. The member then stays null and the next call asks the factory
    // again.
    if (m_cloudDriveView) {
        m_cloudDriveView->setGeometry(rect());
        m_cloudDriveView->show();
        m_cloudDriveView->raise();
    }
}

QListView *ChatVC::memMentionListV()
{
    if (!m_memMentionListV) {
        m_memMentionListV = new QListView(this);
        // Names are cut at the end, never scrolled sideways.
        m_memMentionListV->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_memMentionListV->hide();
        layoutTools();
    }
    return m_memMentionListV;
}

MemMentionAdapter *ChatVC::memMentionAdapter()
{
    if (!m_memMentionAdapter) {
        // Passing memMentionListV() builds the list first if need be, so the adapter can be asked
        // for in any order.
        m_memMentionAdapter = new MemMentionAdapter(memMentionListV());
        QPointer<ChatVC> self(this);
        m_memMentionAdapter->memMentionCallBack = [self](const GroupMemeberModel &member) {
            if (self)
                self->mentionMember(member);
        };
    }
    return m_memMentionAdapter;
}

// The chosen name replaces the text from the "@" onwards. With "Hello@an" and the mention starting
// at 5, the text is cut to "Hello" and becomes "Hello@Anna". Without a valid start nothing is cut
// and the mention is appended.
void ChatVC::mentionMember(const GroupMemeberModel &member)
{
    hideMentionList();
    // Taking the start out also ends the mention: a member read still on its way no longer matches
    // it and is dropped, so the list does not reopen after the choice.
    const std::optional<int> start = std::exchange(m_mentionStart, std::nullopt);
    CopyPasteTextField *field = m_input->mainTextF();
    QString text = field->toPlainText();
    if (start && *start >= 0 && *start <= text.size())
        text.truncate(*start);
    const QString nick = member.userProfile ? member.userProfile->nickName : QString();
    field->setPlainText(text + QLatin1Char('@') + nick);
    field->moveCursor(QTextCursor::End);
    field->setFocus(Qt::OtherFocusReason);
}

void ChatVC::hideMentionList()
{
    if (m_memMentionListV)
        m_memMentionListV->hide();
}

namespace {

bool isAt(QChar c)
{
    return c == QLatin1Char('@') || c == QChar(0xFF20); // "＠" of a Chinese input
}

} // namespace

void ChatVC::inputTextDidChange(const QString &text)
{
    // Leaving here also covers a view with no conversation open, so curReceiver can be
    // dereferenced below.
    if (curConverType != V2TIM_GROUP || !curReceiver) {
        hideMentionList();
        return;
    }
    const int cursor = m_input->mainTextF()->textCursor().position();
    // The character just before the cursor decides. For "Hi @" the cursor is 4 and the mention
    // starts at 3. The cursor comes from the field and the text from the caller, so the upper
    // bound keeps at() within the text. Deleting back to the "@" counts as a new one and reads the
    // members again.
    if (cursor > 0 && cursor <= text.size() && isAt(text.at(cursor - 1))) {
        // A new "@": the members are read afresh (they change), for this
        // group and this "@" only.
        m_mentionStart = cursor - 1;
        m_mentionMembers.clear();
        const quint64 generation = m_generation;
        const int start = cursor - 1;
        const QString me = V2TIMManager::sharedInstance().getLoginUser();
        QPointer<ChatVC> self(this);
        GroupInforView::getAllMembers(
            *curReceiver,
            [self, generation, start, me](const GroupInforView::Members &infos) {
                // The start is compared as well as the conversation: the "@" may have been
                // removed, or another typed elsewhere, while the read was running.
                if (!self || self->m_generation != generation || self->m_mentionStart != start)
                    return;
                // Two reads for an "@" at the same position can both pass the check above;
                // clearing again keeps the members from being listed twice.
                self->m_mentionMembers.clear();
                for (const auto &info : infos)
                    if (info && info->userID != me)
                        self->m_mentionMembers.append(
                            {info, info->role == V2TIM_GROUP_MEMBER_ROLE_SUPER});
                // The field's present text is used, not the one that started the read, so letters
                // typed while waiting already narrow the list.
                self->filterMentionList(self->m_input->mainTextF()->toPlainText());
            },
            [self, generation](int code, const QString &desc) {
                // The start is not compared here: a failed read is reported as long as the same
                // conversation is open, even if the mention has ended.
                if (!self || self->m_generation != generation)
                    return;
                IMErrorMsgManager::shared().showError(self,
                    QStringLiteral("获取群成员信息失败:")
                        + (desc.isEmpty() ? QStringLiteral("出错") : desc),
                    code);
            });
        return;
    }
    filterMentionList(text);
}

void ChatVC::filterMentionList(const QString &text)
{
    // The "@" is gone, or the cursor left what follows it: no mention.
    const int cursor = m_input->mainTextF()->textCursor().position();
    // The order of the tests matters: the start must exist before it is dereferenced, and lie
    // inside the text before at() reads it.
    if (!m_mentionStart || *m_mentionStart >= text.size() || !isAt(text.at(*m_mentionStart))
        || cursor <= *m_mentionStart) {
        m_mentionStart.reset();
        hideMentionList();
        return;
    }
    // What lies between the "@" and the cursor is the search. For "Hi @an" with start 3 and cursor
    // 6, mid(4, 2) gives "an"; text after the cursor does not count.
    const QString typed = text.mid(*m_mentionStart + 1, cursor - *m_mentionStart - 1);
    QList<GroupMemeberModel> shown;
    for (const GroupMemeberModel &m : std::as_const(m_mentionMembers))
        if (typed.isEmpty()
            || MemMentionCellView::nameText(&m).contains(typed, Qt::CaseInsensitive))
            shown.append(m);
    MemMentionAdapter *list = memMentionAdapter();
    list->items = shown;
    list->reloadData();
    // No match hides the list but keeps the mention start, so deleting a letter can bring the list
    // back. This is also the state while the members are still being read.
    if (shown.isEmpty()) {
        hideMentionList();
        return;
    }
    layoutTools();
    memMentionListV()->show();
    memMentionListV()->raise();
}

ChatPersonInfoView *ChatVC::c2cPersonInfo()
{
    if (!m_personInfo) {
        m_personInfo = new ChatPersonInfoView(this);
        m_personInfo->setGeometry(rect());
        m_personInfo->delegate = this;
        m_personInfo->hide();
    }
    return m_personInfo;
}

void ChatVC::chatAdapterDidClickIcon(
    const ChatlistModelPtr &model, ChatMsgDirection direction, const QRect &sender)
{
    openPersonCard(model, direction, sender);
}

void ChatVC::openPersonCard(
    const ChatlistModelPtr &model, ChatMsgDirection direction, const QRect &avatar)
{
    ChatPersonInfoView *card = c2cPersonInfo();
    // A shown card is not refilled.
    if (!card->isHidden() || !model)
        return;
    const bool own = direction == ChatMsgDirection::senderDirection;
    // Another sender unknown to us: no one to show or act on.
    if (!own && (!model->userId || model->userId->isEmpty()))
        return;
    card->setGeometry(rect());
    card->show();
    card->raise();
    // The avatar's rectangle comes in the list's viewport.
    std::optional<QRect> near;
    // The row's rectangle is mapped into this view's coordinates, in which the card is placed.
    // With no rectangle or no list, near stays empty.
    if (!avatar.isNull() && m_tableView)
        near = QRect(
            m_tableView->tableView()->viewport()->mapTo(this, avatar.topLeft()), avatar.size());
    card->placeCard(near, own);
    if (model->userId && !model->userId->isEmpty())
        card->showIMUser(*model->userId,
            model->userName && !model->userName->isEmpty() ? *model->userName : *model->userId);
    if (own) {
        card->setButtonsShown(false);
        Node teacher;
        Preferences &prefs = Preferences::shared();
        // Empty preferences are not copied, so those fields of the node stay as they were
        // constructed.
        if (const QString org = prefs.stringForKey(QStringLiteral("orgName")); !org.isEmpty())
            teacher.orgzName = org;
        if (const QString name = prefs.stringForKey(QStringLiteral("userName")); !name.isEmpty())
            teacher.name = name;
        card->showTeacher(teacher);
        return;
    }
    card->setButtonsShown(true);
    // The sender is matched by id against allStudents. The loop does not stop at a match, so of
    // several records with the same id the last one is the card's person.
    for (const StudentModelPtr &student : std::as_const(allStudents)) {
        if (student && model->userId && student->id == *model->userId) {
            card->item = student;
            card->showStudent(student);
        }
    }
}

bool ChatVC::showsChatWith(const StudentModelPtr &person) const
{
    // The conversation type is compared too, so a group whose id equals the person's does not
    // count as the chat with them.
    return person && person->id && !person->id->isEmpty() && curReceiver
        && curConverType == V2TIM_C2C && *curReceiver == *person->id;
}

void ChatVC::personCardButton(bool tempClass, const StudentModelPtr &person)
{
    if (m_personInfo)
        m_personInfo->hide();
    // The card stays over another chat opened meanwhile, still showing the
    // person it was opened for: it acts for that person, never in the
    // chat that now shows. A card without a person is the open chat's.
    const bool here = person ? showsChatWith(person) : curReceiver && curConverType == V2TIM_C2C;
    if (here) {
        if (tempClass)
            inviteToTempClass(V2TIM_C2C, *curReceiver);
        else
            focusInput();
        return;
    }
    // The mark travels on a copy: the record may be a list's own.
    StudentModelPtr asked;
    // carryCreateTempClass tells the receiver which of the two buttons was pressed. With no person
    // and no one-to-one chat open, the notification is posted with a null pointer.
    if (person) {
        asked = std::make_shared<StudentModel>(*person);
        asked->carryCreateTempClass = tempClass;
    }
    NotificationCenter::defaultCenter().post(
        QStringLiteral("receiveSendChat"), QVariant::fromValue(asked));
}

void ChatVC::showPreview(const IndexTimImageElem &item)
{
    // Without an adapter there is no list of pictures, and the clicked one is passed alone.
    PreviewImageWC::showPicture(m_adapter ? m_adapter->imageElemArr : std::nullopt, item);
}
