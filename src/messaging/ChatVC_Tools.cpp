// The chat view's tools: the pop-ups over the input bar, screenshots into
// the input, the sticker picker, the cloud-drive panel, the sender's card
// and the picture preview.
#include "messaging/ChatVC.h"

#include "api/HttpHandler.h"
#include "app/controls/ScreenShotToolView.h"
#include "core/Log.h"
#include "core/NotificationCenter.h"
#include "core/Preferences.h"
#include "messaging/input/ChatScreenshot.h"
#include "messaging/input/ShotClearBgButton.h"
#include "messaging/panels/ChatPersonInfoView.h"
#include "messaging/preview/PreviewImageWC.h"
#include "messaging/stickers/StickerListsView.h"

#include <QEvent>
#include <QListView>
#include <QPushButton>
#include <QTextCursor>

std::function<QWidget *(ChatVC &, std::function<void(const QJsonObject &)>)>
    ChatVC::makeCloudDriveView;

void ChatVC::installToolHover()
{
    // The screenshot and file buttons report the pointer.
    m_input->screenShotBtn()->delegate = this;
    m_input->fileBtn()->delegate = this;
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
    m_cloudDriveView = makeCloudDriveView(*this, [self](const QJsonObject &record) {
        if (!self)
            return;
        if (self->m_cloudDriveView)
            self->m_cloudDriveView->hide();
        self->sendCloudDriveFile(record);
    });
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
        m_memMentionListV->hide();
        layoutTools();
    }
    return m_memMentionListV;
}

MemMentionAdapter *ChatVC::memMentionAdapter()
{
    if (!m_memMentionAdapter) {
        m_memMentionAdapter = new MemMentionAdapter(memMentionListV());
        QPointer<ChatVC> self(this);
        m_memMentionAdapter->memMentionCallBack = [self](const GroupMemeberModel &member) {
            if (self)
                self->mentionMember(member);
        };
    }
    return m_memMentionAdapter;
}

void ChatVC::mentionMember(const GroupMemeberModel &member)
{
    if (m_memMentionListV)
        m_memMentionListV->hide();
    CopyPasteTextField *field = m_input->mainTextF();
    QString text = field->toPlainText();
    if (m_mentionStart && *m_mentionStart >= 0 && *m_mentionStart <= text.size())
        text.truncate(*m_mentionStart);
    const QString nick = member.userProfile ? member.userProfile->nickName : QString();
    field->setPlainText(text + QLatin1Char('@') + nick);
    field->moveCursor(QTextCursor::End);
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
        if (const QString org = prefs.stringForKey(QStringLiteral("orgName")); !org.isEmpty())
            teacher.orgzName = org;
        if (const QString name = prefs.stringForKey(QStringLiteral("userName")); !name.isEmpty())
            teacher.name = name;
        card->showTeacher(teacher);
        return;
    }
    card->setButtonsShown(true);
    for (const StudentModelPtr &student : std::as_const(allStudents)) {
        if (student && model->userId && student->id == *model->userId) {
            card->item = student;
            card->showStudent(student);
        }
    }
}

void ChatVC::personCardButton(bool tempClass, const StudentModelPtr &person)
{
    ChatPersonInfoView *card = c2cPersonInfo();
    if (curConv && curConv->type == V2TIM_C2C) {
        card->hide();
        if (tempClass) {
            QPointer<ChatVC> self(this);
            HttpRequest::shared().refreshTempClassroom([self](const QVariant &code) {
                if (self && code.typeId() == QMetaType::QString && !code.toString().isEmpty())
                    self->sendTempClassInvitation(code.toString());
            });
        } else {
            focusInput();
        }
        return;
    }
    if (person)
        person->carryCreateTempClass = tempClass;
    NotificationCenter::defaultCenter().post(
        QStringLiteral("receiveSendChat"), QVariant::fromValue(person));
    card->hide();
}

void ChatVC::showPreview(const IndexTimImageElem &item)
{
    PreviewImageWC::showPicture(m_adapter ? m_adapter->imageElemArr : std::nullopt, item);
}
