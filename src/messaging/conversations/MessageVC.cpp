#include "messaging/conversations/MessageVC.h"

#include "app/controls/CloseButton.h"
#include "app/controls/DragableButton.h"
#include "app/controls/ResposeMenuTable.h"
#include "app/controls/TextFields.h"
#include "app/helpers/ColorHelper.h"
#include "app/shell/Global.h"
#include "messaging/IMErrorMsgManager.h"
#include "messaging/chatlist/ChatTableView.h"
#include "messaging/conversations/ConversationRows.h"
#include "messaging/conversations/MessageAdapter.h"
#include "platform/im/V2TIMManager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>

namespace {
const QColor kTitleColor = ColorHelper::fromHexStringWithHex(QStringLiteral("#202021"));
constexpr int kBarLeft = 70;
constexpr int kListWidth = 260;
constexpr int kTop = 60;
} // namespace

MessageVC::MessageVC(QWidget *parent)
    : BaseSubTabVC(parent)
    , m_barBack(new QWidget(this))
{
    viewDidLoad();
}

MessageVC::~MessageVC()
{
    V2TIMManager::sharedInstance().removeConversationListener(this);
}

void MessageVC::viewDidLoad()
{
    resize(mainContentWidth, mainContentHeight);
    layoutTopBar();
    closeButton()->hide();
    minButton()->hide();
    V2TIMManager &im = V2TIMManager::sharedInstance();
    im.addConversationListener(this);
    // A tab built before the IM login completes loads once it does.
    connect(&im, &V2TIMManager::loginStatusChanged, this, [this](V2TIMManager::LoginStatus s) {
        if (s == V2TIMManager::LoggedIn)
            loadConversations();
    });
    if (im.getLoginStatus() == V2TIMManager::LoggedIn)
        loadConversations();
    allStudents = addGroupVC()->studentArr;
}

void MessageVC::layoutTopBar()
{
    m_barBack->setAutoFillBackground(true);
    QPalette palette = m_barBack->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_barBack->setPalette(palette);
    m_barBack->setGeometry(kBarLeft, 10, kListWidth, 50);
    searchBar()->setGeometry(10, 10, kListWidth - 10 - 50, 30);
    addGroupBut()->setGeometry(kListWidth - 12 - 28, 9, 28, 28);
    layoutPanels();
}

void MessageVC::layoutPanels()
{
    tableView();
    m_placeholder = new QLabel(this);
    m_placeholder->setObjectName(QStringLiteral("nullInfo"));
    // Our pictures are drawn at twice their size in points.
    QPixmap nullInfo(QStringLiteral(":/images/nullInfo.png"));
    nullInfo.setDevicePixelRatio(2);
    m_placeholder->setPixmap(nullInfo);
    m_placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder->lower();
    chatVC()->hide();
    chatRoomNameL()->hide();

    adapter = new MessageAdapter(tableView()->tableView());
    QPointer<MessageVC> self(this);
    adapter->myClosure = [self](const MessageListModelPtr &row) {
        if (self)
            self->selectConversationRow(row);
    };
    adapter->deleteConvClosure = [self] {
        if (self)
            self->hideChat();
    };
    // What left the list stays out of the search and of the list a cleared
    // search brings back.
    adapter->rowsGoneClosure = [self](const QString &id) {
        if (!self)
            return;
        const auto gone = [&id](const MessageListModelPtr &r) { return r && r->userId == id; };
        self->allMsgArr.removeIf(gone);
        self->searchArr.removeIf(gone);
        self->keepGoneUpTo(id);
        // Its unread messages no longer count on the tab's badge.
        self->allConvers.removeIf(
            [&id](const V2TIMConversationPtr &c) { return c && c->conversationID == id; });
        self->postUnreadTotal(ConversationRows::unreadTotal(self->allConvers));
    };
    resizeEvent(nullptr);
}

void MessageVC::resizeEvent(QResizeEvent *event)
{
    if (event)
        BaseSubTabVC::resizeEvent(event);
    const int w = width();
    const int h = height();
    if (m_tableView)
        m_tableView->setGeometry(kBarLeft, kTop, kListWidth, h - kTop);
    const QRect chat(kBarLeft + kListWidth, kTop, std::max(0, w - kBarLeft - kListWidth), h - kTop);
    if (m_chatVC)
        m_chatVC->setGeometry(chat);
    if (m_placeholder)
        m_placeholder->setGeometry(
            QRect(QPoint(0, 0), QSize(300, 300)).translated(chat.center() - QPoint(150, 150)));
    if (m_chatRoomNameL)
        m_chatRoomNameL->setGeometry(kBarLeft + kListWidth + 5, 10,
            std::min(500, m_chatRoomNameL->sizeHint().width() + 10), 40);
    // The group panel and the person card are overlays of the whole tab,
    // their cards where they place them over the chat: in a narrower strip
    // the card would lie outside it, and nothing would show.
    if (m_groupInfo)
        m_groupInfo->setGeometry(rect());
    if (m_c2cPersonInfo)
        m_c2cPersonInfo->setGeometry(rect());
    if (m_addGroupVC)
        m_addGroupVC->setGeometry(kBarLeft, 0, std::max(0, w - kBarLeft), h);
}

QLineEdit *MessageVC::searchBar()
{
    if (!m_searchBar) {
        // The text cursor in the program's orange, as every search field.
        m_searchBar = new ColorSearchFieldCell(m_barBack);
        QFont font;
        font.setPixelSize(12);
        m_searchBar->setFont(font);
        m_searchBar->setFrame(false);
        m_searchBar->setPlaceholderText(QStringLiteral("   搜索"));
        m_searchBar->setStyleSheet(
            QStringLiteral("QLineEdit { background: #f0f1f2; border-radius: 5px; }"));
        connect(m_searchBar, &QLineEdit::textChanged, this, &MessageVC::controlTextDidChange);
        connect(m_searchBar, &QLineEdit::returnPressed, this, &MessageVC::searchReturnPressed);
    }
    return m_searchBar;
}

QPushButton *MessageVC::addGroupBut()
{
    if (!m_addGroupBut) {
        m_addGroupBut = new QPushButton(m_barBack);
        m_addGroupBut->setFlat(true);
        m_addGroupBut->setIcon(QIcon(QStringLiteral(":/images/addGroup.png")));
        m_addGroupBut->setIconSize(QSize(20, 20));
        m_addGroupBut->setToolTip(QStringLiteral("新建群聊"));
        m_addGroupBut->setStyleSheet(
            QStringLiteral("QPushButton { background: #f0f1f2; border-radius: 14px; }"));
        connect(m_addGroupBut, &QPushButton::clicked, this, &MessageVC::addGroupAction);
    }
    return m_addGroupBut;
}

ChatTableView *MessageVC::tableView()
{
    if (!m_tableView) {
        m_tableView = BaseView::create<ChatTableView>(this);
        m_tableView->tableView()->setStyleSheet(
            QStringLiteral("QTableView { background: white; }"));
    }
    return m_tableView;
}

ChatVC *MessageVC::chatVC()
{
    if (!m_chatVC) {
        m_chatVC = new ChatVC(this);
        m_chatVC->delegate = this;
    }
    return m_chatVC;
}

DragableButton *MessageVC::chatRoomNameL()
{
    if (!m_chatRoomNameL) {
        m_chatRoomNameL = new DragableButton(this);
        m_chatRoomNameL->setFlat(true);
        QFont font;
        font.setPixelSize(16);
        m_chatRoomNameL->setFont(font);
        connect(m_chatRoomNameL, &QPushButton::clicked, this, &MessageVC::showChatPerson);
    }
    return m_chatRoomNameL;
}

GroupInforView *MessageVC::groupInfo()
{
    if (!m_groupInfo) {
        m_groupInfo = new GroupInforView(this);
        m_groupInfo->hide();
        m_groupInfo->originalTitle = chatRoomNameL()->text();
        m_groupInfo->layoutInfoViews();
        m_groupInfo->delegate = this;
        resizeEvent(nullptr);
    }
    return m_groupInfo;
}

ChatPersonInfoView *MessageVC::c2cPersonInfo()
{
    if (!m_c2cPersonInfo) {
        m_c2cPersonInfo = new ChatPersonInfoView(this);
        m_c2cPersonInfo->hide();
        m_c2cPersonInfo->delegate = this;
        resizeEvent(nullptr);
    }
    return m_c2cPersonInfo;
}

AddGroupChatVC *MessageVC::addGroupVC()
{
    if (!m_addGroupVC) {
        m_addGroupVC = new AddGroupChatVC(this);
        m_addGroupVC->hide();
        m_addGroupVC->isExistGroup = false;
        m_addGroupVC->delegate = this;
        resizeEvent(nullptr);
    }
    return m_addGroupVC;
}

void MessageVC::sortRowsNewestFirst(QList<MessageListModelPtr> &rows)
{
    ConversationRows::sortRowsNewestFirst(rows);
}

void MessageVC::setTitle(const QString &title)
{
    chatRoomNameL()->setText(title);
    setTitleColor(m_chatRoomNameL, kTitleColor);
    resizeEvent(nullptr);
}

void MessageVC::showChatView(bool shown)
{
    chatRoomNameL()->setVisible(shown);
    chatVC()->setVisible(shown);
}

void MessageVC::selectConversationRow(const MessageListModelPtr &row)
{
    if (!row || !row->converType)
        return;
    contype = row->converType;
    if (!row->userId)
        return;
    curC2CId = row->userId;
    const QString title
        = row->userName && !row->userName->isEmpty() ? *row->userName : *row->userId;
    const QString plain = ConversationRows::plainId(*row->userId);
    closePanelsOfOtherChat(*row->userId);
    for (const V2TIMConversationPtr &c : std::as_const(allConvers)) {
        if (c && c->conversationID == *row->userId) {
            ++m_openGeneration;
            showChatView(true);
            setTitle(title);
            chatVC()->openConversation(*contype, plain, c);
            if (*contype == V2TIM_GROUP)
                groupInfo()->loadGroup(plain);
            return;
        }
    }
    // No conversation behind the row (its peer's import failed, a load that
    // did not list it): its chat shows as a chat opened from elsewhere, and
    // the conversation is fetched (and the peer imported) again.
    openRowChat(row, *contype, title, false,
        *contype == V2TIM_C2C ? QStringLiteral("getConversation Failed:")
                              : QStringLiteral("群聊getConversation Failed:"));
}

void MessageVC::hideChat()
{
    ++m_openGeneration;
    closePanelsOfOtherChat(QString());
    showChatView(false);
    // Messages of a conversation no longer shown stay unread.
    chatVC()->closeConversation();
    // No chat shows: a click on any row opens its chat, and no row's new
    // messages count as read.
    if (adapter)
        adapter->forgetChoice();
}

void MessageVC::addGroupAction()
{
    // Each showing starts afresh; a page on screen is only brought forward.
    if (addGroupVC()->isHidden())
        addGroupVC()->prepare(false, {});
    addGroupVC()->show();
    addGroupVC()->raise();
}

void MessageVC::showChatPerson()
{
    if (!contype)
        return;
    if (*contype == V2TIM_GROUP) {
        if (groupInfo()->isVisible())
            return;
        groupInfo()->originalTitle = chatRoomNameL()->text();
        groupInfo()->chatNameL()->setText(chatRoomNameL()->text());
        groupInfo()->show();
        groupInfo()->raise();
        if (curC2CId)
            groupInfo()->loadGroup(*curC2CId);
        return;
    }
    if (*contype != V2TIM_C2C)
        return;
    ChatPersonInfoView *card = c2cPersonInfo();
    if (!card->isVisible()) {
        card->show();
        card->raise();
    }
    // The conversation id carries "c2c_"; the IM user and the student go by
    // the plain id.
    const QString person = curC2CId ? ConversationRows::plainId(*curC2CId) : QString();
    if (curC2CId && curC2CId->size() > 1)
        card->showIMUser(person, chatRoomNameL()->text());
    if (addGroupVC()->studentArr.isEmpty())
        return;
    if (const StudentModelPtr student = currentC2CStudent()) {
        card->item = student;
        card->showStudent(student);
        setTitle(student->name);
        if (adapter && adapter->seletItem) {
            adapter->seletItem->userName = student->name;
            adapter->seletItem->userIconUrl = student->headImageUrl;
        }
    }
}

StudentModelPtr MessageVC::currentC2CStudent() const
{
    // The conversation id carries "c2c_"; the student goes by the plain id.
    const QString person = curC2CId ? ConversationRows::plainId(*curC2CId) : QString();
    if (person.isEmpty())
        return nullptr;
    for (const StudentModelPtr &student : allStudents)
        if (student && student->id == person)
            return student;
    return nullptr;
}

void MessageVC::controlTextDidChange(const QString &text)
{
    if (text.isEmpty()) {
        // The whole list again, newest first as it was before the search.
        QList<MessageListModelPtr> rows = allMsgArr;
        sortRowsNewestFirst(rows);
        if (adapter)
            adapter->setItems(rows);
        return;
    }
    searchArr = ConversationRows::searchRows(allMsgArr, text);
    if (adapter)
        adapter->setItems(searchArr);
}

void MessageVC::searchReturnPressed()
{
    // Return ends editing; the list stays as filtered.
    if (QWidget *focus = QApplication::focusWidget(); focus == m_searchBar)
        m_searchBar->clearFocus();
}

void MessageVC::showIMFailure(
    int code, const QString &desc, const QString &prefix, const QString &about)
{
    const QString text = GroupInforView::imFailureText(prefix, desc);
    // A chat the teacher asked for and has moved on from is named, its
    // failure told as what her action came to.
    if (!about.isEmpty())
        IMErrorMsgManager::shared().showActionFailure(this, text, code, 2, about);
    else
        IMErrorMsgManager::shared().showError(this, text, code);
}
