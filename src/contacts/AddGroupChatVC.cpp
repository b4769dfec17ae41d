/*
 * Collects students and colleagues into one ordered list of chosen members and hands that list,
 * with a group name, to a delegate. Ticks live on the student records and tree nodes, while
 * choosedStuArr is the list that counts; each change to it is followed by refreshChosenMembers,
 * which derives the chosen table, the count and the confirm button from it. Students and the
 * organisation tree load once at construction, and a department's teachers load when it is
 * selected. The page is reused, so prepare has to run before each showing to clear the last choice
 * and set the mode.
 */
#include "contacts/AddGroupChatVC.h"

#include "api/HttpHandler.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/ReadRetry.h"
#include "contacts/CampusTeachers.h"
#include "contacts/ChooseStudentAdapter.h"
#include "contacts/ColleagueSearch.h"
#include "contacts/ContactControls.h"
#include "contacts/ContactRequests.h"
#include "contacts/GroupNames.h"
#include "contacts/RowIcons.h"
#include "contacts/StudentListTableAdapter.h"
#include "contacts/StudentListViews.h"
#include "contacts/TeacherOrgAdapter.h"
#include "core/DelayedCall.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <utility>

namespace {

// The same orange as the header and the confirm button; name() gives it to the count's markup as
// "#f85415".
const QColor kOrange = QColor::fromRgbF(248 / 255.0, 84 / 255.0, 21 / 255.0);

QColor hex(const char *text)
{
    return ColorHelper::fromHexStringWithHex(QString::fromLatin1(text));
}

// Text starts out as plain, so markup characters in it are shown as typed. The count label is the
// one that later switches to rich text.
TextLabel *makeLabel(QWidget *parent, const QString &text, const QColor &color, int size)
{
    auto *label = new TextLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setTextColor(color);
    QFont font = label->font();
    font.setPixelSize(size);
    label->setFont(font);
    return label;
}

// Callers turn a missing id into an empty string, which matches nothing here, not even another
// missing id. That is why some of them compare pointers as well.
bool sameId(const std::optional<QString> &a, const QString &b)
{
    // Records without an id are nobody in particular.
    return !b.isEmpty() && a && *a == b;
}

} // namespace

AddGroupChatVC::AddGroupChatVC(QWidget *parent)
    : QWidget(parent)
{
    resize(1022, 670);
    setupUI();
}

// Delayed calls registered for this page are cancelled, so none of them runs on a destroyed
// object.
AddGroupChatVC::~AddGroupChatVC()
{
    DelayedCall::cancelAll(this);
}

// Builds in a fixed order: controls, layout, adapters with their handlers, then the two loads. The
// loads come last because their replies write into the adapters and retry helpers made before
// them.
void AddGroupChatVC::setupUI()
{
    m_baseV = new QWidget(this);
    m_baseV->setObjectName(QStringLiteral("addGroupCard"));
    m_baseV->setAttribute(Qt::WA_StyledBackground);
    m_baseV->setStyleSheet(
        QStringLiteral("#addGroupCard { background: white; border-radius: 8px; }"));

    m_headerBgView = new QWidget(m_baseV);
    m_headerBgView->setObjectName(QStringLiteral("addGroupHeader"));
    m_headerBgView->setAttribute(Qt::WA_StyledBackground);
    m_headerBgView->setStyleSheet(QStringLiteral(
        "#addGroupHeader { background: rgb(248, 84, 21); border-top-left-radius: 8px;"
        " border-top-right-radius: 8px; }"));

    m_headTitleL = makeLabel(m_baseV, QStringLiteral("新建群聊"), Qt::white, 14);
    m_closeButton = new CloseButton(m_baseV);
    m_closeButton->setImage(QIcon(contactImage(QStringLiteral("close_white"))));
    // With no picture in the resources the button falls back to a text cross, so the page can
    // still be closed.
    if (contactImage(QStringLiteral("close_white")).isNull())
        m_closeButton->setText(QStringLiteral("×"));
    connect(m_closeButton, &QPushButton::clicked, this, [this] { closeAction(); });

    m_groupNameTipL = makeLabel(m_baseV, QStringLiteral("群聊名称："), hex("#636366"), 14);
    m_nameTextField = new QLineEdit(m_baseV);
    m_nameTextField->setPlaceholderText(QStringLiteral("请输入群聊名称-选项"));
    m_nameTextField->setStyleSheet(QStringLiteral(
        "QLineEdit { color: #636366; font-size: 14px; background: white; border-radius: 5px;"
        " border: 0.5px solid lightgray; }"));
    // textEdited fires for the user's typing and not for setText, so the corrections nameChanged
    // writes back do not call it again.
    connect(m_nameTextField, &QLineEdit::textEdited, this, [this] { nameChanged(); });
    connect(m_nameTextField, &QLineEdit::returnPressed, m_nameTextField, &QWidget::clearFocus);

    m_memberTipL = makeLabel(m_baseV, QStringLiteral("群聊成员："), hex("#636366"), 14);

    m_topTapBar = ContactControls::makeListTabs(
        m_baseV, this, 160, {QStringLiteral("学生"), QStringLiteral("同事")});

    m_searchBar = ContactControls::makeSearchBar(m_baseV);
    // Likewise silent for setText: didChooseTab can swap the field's text without starting a
    // search.
    connect(m_searchBar, &QLineEdit::textEdited, this, [this] { refreshSearchResults(); });

    m_memberNumL = makeLabel(m_baseV, QStringLiteral("未添加成员"), hex("#ADADB3"), 14);

    m_tableView = new StudentTableView(m_baseV);
    m_rightTableV = new StudentTableView(m_baseV);
    m_rightTreeView = new StudentTreeView(m_baseV);
    m_rightTreeView->hide();
    m_searchTableView = new StudentTreeView(m_baseV);
    m_searchTableView->hide();

    m_cancelButton = new QPushButton(QStringLiteral("取消"), m_baseV);
    m_cancelButton->setStyleSheet(QStringLiteral(
        "QPushButton { font-size: 14px; color: black; background: white; border-radius: 4px;"
        " border: 0.5px solid rgba(211, 211, 211, 128); }"));
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancelOrSure(kCancelTag); });
    m_sureButton = new QPushButton(QStringLiteral("确定"), m_baseV);
    m_sureButton->setStyleSheet(
        QStringLiteral("QPushButton { font-size: 14px; color: white; background: rgb(248, 84, 21);"
                       " border-radius: 4px; border: none; }"
                       "QPushButton:disabled { background: rgba(248, 84, 21, 128); }"));
    // Stays disabled until refreshChosenMembers counts at least one member.
    m_sureButton->setEnabled(false);
    connect(m_sureButton, &QPushButton::clicked, this, [this] { cancelOrSure(kSureTag); });

    // The selector's drop-down opens over the lists, so it comes last.
    m_typeBtn = ContactControls::makeStudentTypeButton(m_baseV, this);

    // Needs all the controls above, since it places each of them without checking.
    layoutCard();
    ContactControls::fillStudentTypes(m_typeBtn);

    // The data sources and their handlers, which do nothing once the page
    // is gone.
    QPointer<AddGroupChatVC> self(this);
    m_adapter = new StudentListTableAdapter(m_tableView->tableView());
    m_adapter->studentChecked = [self](const StudentModelPtr &s) {
        if (self)
            self->studentChecked(s);
    };
    m_chooseAdapter = new ChooseStudentAdapter(m_rightTableV->tableView());
    m_chooseAdapter->studentItemRemove = [self](const StudentModelPtr &s) {
        if (self)
            self->studentItemRemove(s);
    };
    m_treeAdapter = new TeacherOrgAdapter(m_rightTreeView->tableView());
    m_treeAdapter->myClosure = [self](const NodePtr &n) {
        if (self)
            self->departmentSelected(n);
    };
    m_treeAdapter->teachersChecked = [self](const NodePtr &n) {
        if (self)
            self->teachersChecked(n);
    };
    m_departmentTeachers = new CampusTeachers(this, [self](const NodePtr &under, auto teachers) {
        if (!self)
            return;
        // The flag is set before the rows join the outline, so they are complete when first shown.
        for (const NodePtr &t : teachers)
            t->hasRightBtn = true;
        self->m_treeAdapter->appendChildren(teachers, under);
    });
    m_searchingAdapter = new TeacherOrgAdapter(m_searchTableView->tableView());
    // Selecting a search result loads no department; only its tick has an effect, through the same
    // handler as the tree's.
    m_searchingAdapter->myClosure = [](const NodePtr &) {};
    m_searchingAdapter->teachersChecked = [self](const NodePtr &n) {
        if (self)
            self->teachersChecked(n);
    };
    m_colleagueSearch = new ColleagueSearch(
        this, m_searchBar, m_searchTableView, m_searchingAdapter, kSearchDelayMs, true);
    // A retry passes quiet, so it shows no progress layer. The scope object lasts only while the
    // request is being issued, not until the reply.
    m_studentsRetry = new ReadRetry(this, [this] {
        HttpRequest::QuietScope quiet;
        loadStudents(true);
    });
    m_treeRetry = new ReadRetry(this, [this] {
        HttpRequest::QuietScope quiet;
        loadOrgTree(true);
    });
    loadStudents();
    loadOrgTree();
}

void AddGroupChatVC::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutCard();
}

void AddGroupChatVC::paintEvent(QPaintEvent *)
{
    // The dimmed backdrop over the owner.
    QPainter painter(this);
    // An alpha of 153 out of 255 gives black at 60 percent.
    painter.fillRect(rect(), QColor(0, 0, 0, 153));
}

void AddGroupChatVC::mousePressEvent(QMouseEvent *event)
{
    // A click on no control ends editing; the page stays, the click goes
    // no further.
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        focus->clearFocus();
    event->accept();
}

// Places everything from the card's size, which is the page less the two margins. At 1022 by 670
// the card is 680 by 560, each list column is 300 wide, and the chosen column starts at x 350.
// Called again whenever the size, the mode or the tab changes, since all three move controls.
void AddGroupChatVC::layoutCard()
{
    if (!m_sureButton)
        return;
    const int cardW = qMax(0, width() - 2 * int(leftCap));
    const int cardH = qMax(0, height() - 2 * int(topCap));
    m_baseV->setGeometry(int(leftCap), int(topCap), cardW, cardH);
    m_headerBgView->setGeometry(0, 0, cardW, 36);
    m_headTitleL->setGeometry(10, 10, 100, 20);
    m_closeButton->setGeometry(cardW - 10 - 15, 10, 15, 15);
    m_groupNameTipL->setGeometry(40, 36 + 30, 90, 20);
    const int nameX = 40 + 90;
    m_nameTextField->setGeometry(nameX, 36 + 25, qMax(0, cardW - 40 - nameX), 28);
    const int membersY = 36 + 25 + 28 + 15;
    m_memberTipL->setGeometry(40, membersY, 90, 20);
    // An existing group hides the name and member captions, so the tabs move up from y 144 to 56
    // and the lists below follow by the same 88 pixels.
    const int tabY = isExistGroup ? 36 + 20 : membersY + 20 + 20;
    m_topTapBar->setGeometry(nameX, tabY, 160, 24);
    const int typeY = tabY + 24 + 10;
    m_typeBtn->setGeometry(50, typeY, 70, 30);
    // The type selector is hidden for colleagues, so the search field starts at 45 instead of 122.
    // Its right edge stays at 335 either way.
    const int searchX = isStudentTap ? 50 + 70 + 2 : 45;
    const int searchRight = nameX + 160 + 45;
    m_searchBar->setGeometry(searchX, typeY, qMax(0, searchRight - searchX), 30);
    const int listW = qMax(0, cardW / 2 - 40);
    const int listY = typeY + 30 + 10;
    // The student table, the tree and the colleague results share one rectangle; which of them
    // shows is decided by visibility alone.
    const QRect list(40, listY, listW, qMax(0, cardH - listY));
    m_tableView->setGeometry(list);
    m_rightTreeView->setGeometry(list);
    m_searchTableView->setGeometry(list);
    const int chosenX = 40 + listW + 10;
    // The whole column: "已经选则了12个成员" is wider than the 100 points the
    // count had, and was cut off.
    m_memberNumL->setGeometry(chosenX, tabY, listW, 25);
    // Stops 65 pixels above the card's bottom to leave room for the buttons, whose top is 60 above
    // it. On a 560 high card the table ends at 495 and the buttons start at 500.
    m_rightTableV->setGeometry(chosenX, typeY, listW, qMax(0, cardH - 65 - typeY));
    m_cancelButton->setGeometry(chosenX + 30, cardH - 28 - 32, 100, 32);
    m_sureButton->setGeometry(chosenX + listW - 30 - 100, cardH - 28 - 32, 100, 32);
}

QString AddGroupChatVC::title() const
{
    return m_headTitleL->text();
}

// --- One use

void AddGroupChatVC::prepare(bool existingGroup, const QStringList &members)
{
    // Set first, because layoutCard reads it further down to choose the positions.
    isExistGroup = existingGroup;
    m_headTitleL->setText(existingGroup ? QStringLiteral("添加成员") : QStringLiteral("新建群聊"));
    // Tree nodes are reached through the chosen members that hold them, so this has to run before
    // choosedStuArr is cleared.
    for (const StudentModelPtr &chosen : std::as_const(choosedStuArr)) {
        if (chosen && chosen->node) {
            chosen->node->rightChecked = false;
            chosen->node->btnNotEnabled = false;
        }
    }
    for (const StudentModelPtr &s : std::as_const(studentArr)) {
        s->rightChecked = false;
        s->btnNotEnabled = false;
    }
    // Locks are set only after the loops above removed the old ones. A student locked for the
    // previous group is free again unless this group's ids name them too.
    for (const QString &id : members) {
        for (const StudentModelPtr &s : std::as_const(studentArr))
            if (sameId(s->id, id))
                s->btnNotEnabled = true;
        for (const StudentModelPtr &chosen : std::as_const(choosedStuArr))
            if (chosen && chosen->node && sameId(chosen->id, id))
                chosen->node->btnNotEnabled = true;
    }
    choosedStuArr.clear();
    m_chooseAdapter->items.clear();
    m_chooseAdapter->reloadData();
    m_memberNumL->setTextFormat(Qt::PlainText);
    m_memberNumL->setText(memberCountText(0));
    // Enabled again below if members of a failed creation are brought back.
    m_sureButton->setEnabled(false);
    // A new group starts without the name of the one made before, but with
    // the one typed for a group that could not be made.
    if (!existingGroup) {
        // The exchange empties the stored name, so it comes back once and the following new group
        // starts blank.
        m_nameTextField->setText(std::exchange(m_unmadeName, {}));
        // Chosen whole: what is pasted or typed next replaces it rather
        // than running on past the limit.
        m_nameTextField->selectAll();
        // Its members come back ticked, in the lists as in the chosen list.
        for (const StudentModelPtr &m : std::exchange(m_unmadeMembers, {})) {
            if (!m)
                continue;
            // The chosen entry of a student is a copy, so the record in the list has to be found
            // by id and ticked separately.
            for (const StudentModelPtr &s : std::as_const(studentArr))
                if (sameId(s->id, m->id.value_or(QString())))
                    s->rightChecked = true;
            if (m->node)
                m->node->rightChecked = true;
            choosedStuArr.append(m);
        }
        // With nobody brought back, the empty count and the disabled button set above already
        // hold.
        if (!choosedStuArr.isEmpty())
            refreshChosenMembers();
    } else {
        m_unmadeMembers.clear();
    }
    m_groupNameTipL->setHidden(existingGroup);
    m_memberTipL->setHidden(existingGroup);
    m_nameTextField->setHidden(existingGroup);
    layoutCard();
    // The reloads come last, so the rows are drawn with the ticks and locks just set.
    m_treeAdapter->items = treeDataArr;
    m_treeAdapter->reloadData();
    m_adapter->items = studentArr;
    m_adapter->reloadData();
}

// Trims the typed name to the typing limit as the user goes. The field is written only when the
// text really changed, because setText moves the cursor to the end and would disturb editing in
// the middle of a name.
void AddGroupChatVC::nameChanged()
{
    const QString text = m_nameTextField->text();
    const QString kept = GroupNames::whileTyping(text, GroupNames::kTypingLimit);
    if (kept != text)
        m_nameTextField->setText(kept);
}

void AddGroupChatVC::cancelOrSure(int tag)
{
    if (tag == kCancelTag) {
        closeAction();
        return;
    }
    if (choosedStuArr.isEmpty())
        return; // the button is disabled then
    // The final name is worked out from the typed text and the chosen members, and put in the
    // field first so that the delegate receives exactly what the field holds.
    m_nameTextField->setText(GroupNames::onConfirm(m_nameTextField->text(), choosedStuArr));
    // Told before the page hides. The choice is not cleared here; that waits for the next prepare.
    if (delegate)
        delegate->membersChosen(choosedStuArr, m_nameTextField->text(), isExistGroup);
    hide();
}

// Only hides: the ticks, the chosen list and the loaded data remain until prepare resets the
// choice.
void AddGroupChatVC::closeAction()
{
    hide();
}

void AddGroupChatVC::showTypes()
{
    m_typeBtn->toggleList();
}

// --- Tabs, filter, search

void AddGroupChatVC::didChooseTab(int tag)
{
    // Without a signed-in organisation a tab press leaves the lists and the search as they were.
    if (!ContactRequests::signedInToOrg())
        return;
    if (tag == 100) {
        isStudentTap = true;
        m_rightTreeView->hide();
        m_tableView->show();
        m_typeBtn->show();
        // Takes the colleague search out of play before the shared field receives the students'
        // text.
        m_colleagueSearch->leave();
    } else if (tag == 101) {
        isStudentTap = false;
        m_rightTreeView->show();
        m_tableView->hide();
        // The drop-down is closed before its button is hidden, so it does not stay open over the
        // colleague list.
        m_typeBtn->closeList();
        m_typeBtn->hide();
    } else {
        return;
    }
    // Each list keeps its own search: a colleague's name typed under 同事
    // never shows over the students, who are not filtered by it.
    m_searchBar->setText(m_appliedSearch[isStudentTap ? 0 : 1]);
    // Comes after the text is restored, because the search works from this same field and setText
    // alone does not wake it. The student list needs no such step: its adapter still holds the
    // rows last filtered.
    if (!isStudentTap)
        m_colleagueSearch->back();
    // The search field's left edge depends on the tab.
    layoutCard();
}

// Only the id matters here. The type is applied first, then the current search text is run again
// so that both filters hold together.
void AddGroupChatVC::didSelectItem(const QString &, SelectLocation, const QString &id)
{
    chooseStudentType(id);
    refreshSearchResults();
}

// Remembers the text for the current tab, index 0 for students and 1 for colleagues, then applies
// it. Students are filtered at once from what is loaded; colleagues go through ColleagueSearch,
// which was given the 200 ms delay.
void AddGroupChatVC::refreshSearchResults()
{
    const QString text = m_searchBar->text();
    m_appliedSearch[isStudentTap ? 0 : 1] = text;
    if (isStudentTap) {
        m_adapter->items = studentsMatching(text);
        m_adapter->reloadData();
        return;
    }
    m_colleagueSearch->textChanged();
}

// --- Loads

void AddGroupChatVC::loadStudents(bool quiet)
{
    QPointer<QObject> box;
    // A load that is not a retry settles any retry still waiting and shows a progress layer. For a
    // quiet load the box stays null.
    if (!quiet) {
        m_studentsRetry->answered();
        box = DJLayerView::showRequest(QStringLiteral("正在获取全部学生信息..."), this);
    }
    // The reply may come after the page is destroyed, so the handlers hold a guarded pointer. They
    // dismiss the layer first, whether or not the page still exists.
    QPointer<AddGroupChatVC> self(this);
    HttpRequest::shared().getStudentsOfTeacher(
        [self, box](const QVariant &reply) {
            DJLayerView::dismissFrom(box);
            if (self)
                self->studentsArrived(reply);
        },
        [self, box](const QVariant &) {
            DJLayerView::dismissFrom(box);
            // The students listed stay, with their ticks.
            if (self)
                self->m_tableView->readFailed(self->m_studentsRetry,
                    QStringLiteral("学生列表加载失败，请稍后重试"),
                    QStringLiteral("学生列表加载失败"), self->m_adapter->items.isEmpty(), [self] {
                        if (self)
                            self->loadStudents();
                    });
        });
}

void AddGroupChatVC::studentsArrived(const QVariant &reply)
{
    // Any answer, even an empty list, ends the retries and removes the failure message.
    m_studentsRetry->answered();
    m_tableView->clearFailure();
    QList<StudentModelPtr> records;
    for (const QJsonValue &v : ContactRequests::jsonList(reply)) {
        // Each load makes new records, so nothing set on the earlier ones carries over to these.
        auto s = std::make_shared<StudentModel>(v.toObject());
        s->hasRightBtn = true;
        records.append(s);
    }
    m_adapter->items = records;
    m_adapter->reloadData();
    // The delegate receives the same shared records the list shows, not copies.
    if (delegate)
        delegate->studentsLoaded(records);
    // An empty answer still reaches the list and the delegate but is not passed to keepStudents.
    if (!records.isEmpty())
        keepStudents(records);
}

void AddGroupChatVC::loadOrgTree(bool quiet)
{
    QPointer<QObject> box;
    if (!quiet) {
        // Follows the same pattern as loadStudents, with its own retry helper, so one list can
        // fail while the other loads.
        m_treeRetry->answered();
        box = DJLayerView::showRequest(QStringLiteral("正在获取全部教师信息..."), this);
    }
    QPointer<AddGroupChatVC> self(this);
    HttpRequest::shared().getOrgStructure(
        [self, box](const QVariant &reply) {
            DJLayerView::dismissFrom(box);
            if (!self)
                return;
            self->m_treeRetry->answered();
            self->m_rightTreeView->clearFailure();
            // The answer replaces the whole tree, so what was being loaded for the old nodes is
            // forgotten before the new ones go in.
            self->m_departmentTeachers->forget();
            // The page keeps its own copy of the roots, because prepare and untickEverywhere work
            // from it rather than from the adapter.
            self->treeDataArr = Node::listFromJson(ContactRequests::jsonList(reply));
            self->m_treeAdapter->items = self->treeDataArr;
            self->m_treeAdapter->reloadData();
        },
        [self, box](const QVariant &) {
            DJLayerView::dismissFrom(box);
            if (self)
                self->m_rightTreeView->readFailed(self->m_treeRetry,
                    QStringLiteral("教师列表加载失败，请稍后重试"),
                    QStringLiteral("教师列表加载失败"), self->m_treeAdapter->items.empty(), [self] {
                        if (self)
                            self->loadOrgTree();
                    });
        });
}

void AddGroupChatVC::departmentSelected(const NodePtr &node)
{
    // A department already fetched is not asked for again: its teachers are appended to the node,
    // and a second answer could list them twice.
    if (!node || node->fetched || node->finalDot)
        return;
    m_departmentTeachers->load(node);
}

// --- Choice

void AddGroupChatVC::studentChecked(const StudentModelPtr &student)
{
    // Called once the tick has changed, so rightChecked already holds the new state: true adds the
    // student, false removes them.
    if (!student)
        return;
    const QString id = student->id.value_or(QString());
    if (student->rightChecked) {
        bool present = false;
        // Compares ids as well as pointers, so a person already chosen with the same id from
        // another list is not added twice.
        for (const StudentModelPtr &c : std::as_const(choosedStuArr))
            present = present || c == student || sameId(c->id, id);
        if (!present)
            choosedStuArr.append(student->copy());
    } else {
        // Goes by id because the entry is a copy and never the same object as the row's record.
        choosedStuArr.removeIf([&](const StudentModelPtr &c) { return sameId(c->id, id); });
    }
    refreshChosenMembers();
}

// The colleague counterpart of studentChecked, serving both the tree and the search results. The
// node is wrapped in a StudentModel so that one chosen list can hold both kinds of member in the
// order picked.
void AddGroupChatVC::teachersChecked(const NodePtr &node)
{
    if (!node)
        return;
    if (node->rightChecked) {
        bool present = false;
        // The same teacher may appear as different nodes, so a matching id counts as present even
        // when the pointers differ.
        for (const StudentModelPtr &c : std::as_const(choosedStuArr))
            present = present || (c->node == node) || sameId(c->id, node->ID);
        if (!present) {
            auto colleague = std::make_shared<StudentModel>(
                node->ID, node->name, std::optional<QString>(node->headImageUrl));
            // The link back to the node lets prepare and studentItemRemove clear its tick later.
            colleague->node = node;
            choosedStuArr.append(colleague);
        }
    } else {
        choosedStuArr.removeIf(
            [&](const StudentModelPtr &c) { return c->node == node || sameId(c->id, node->ID); });
    }
    refreshChosenMembers();
}

void AddGroupChatVC::studentItemRemove(const StudentModelPtr &removed)
{
    // Our own reference: the caller's may be an entry of the list the member
    // is removed from, gone once the list lets go of it.
    const StudentModelPtr member = removed;
    if (!member)
        return;
    const QString id = member->id.value_or(QString());
    // Matching the pointer too lets a member without an id be removed.
    choosedStuArr.removeIf(
        [&](const StudentModelPtr &c) { return c == member || sameId(c->id, id); });
    refreshChosenMembers();
    // Cleared directly, since the walk in untickEverywhere finds nodes by id and does nothing when
    // the id is empty.
    if (member->node)
        member->node->rightChecked = false;
    untickEverywhere(id);
}

void AddGroupChatVC::untickEverywhere(const QString &id)
{
    // The member may be ticked in several places (a student, a tree node and
    // a search result): every one of them lets it go.
    if (!id.isEmpty()) {
        // The adapter may hold only the filtered rows and studentArr those out of view, so both
        // are walked.
        for (const StudentModelPtr &s : std::as_const(m_adapter->items))
            if (s && sameId(s->id, id))
                s->rightChecked = false;
        for (const StudentModelPtr &s : std::as_const(studentArr))
            if (sameId(s->id, id))
                s->rightChecked = false;
        // A std::function, because the lambda has to call itself for the children. Teachers sit
        // below their departments, so checking the roots alone would miss them.
        std::function<void(const std::vector<NodePtr> &)> untick
            = [&](const std::vector<NodePtr> &nodes) {
                  for (const NodePtr &n : nodes) {
                      if (!n)
                          continue;
                      if (n->ID == id)
                          n->rightChecked = false;
                      untick(n->children);
                  }
              };
        untick(treeDataArr);
        untick(m_searchingAdapter->items);
    }
    // Outside the id check on purpose: a member without an id may still have had its node's tick
    // cleared by the caller, and the views must show that.
    m_adapter->reloadData();
    // The outlines paint the ticks from the nodes themselves.
    m_rightTreeView->tableView()->viewport()->update();
    m_searchTableView->tableView()->viewport()->update();
}

// Brings the chosen table, the count and the confirm button in line with choosedStuArr. Code that
// changes that list must call this afterwards, or the button could stay enabled with nobody
// chosen.
void AddGroupChatVC::refreshChosenMembers()
{
    m_chooseAdapter->items = choosedStuArr;
    m_chooseAdapter->reloadData();
    const int n = int(choosedStuArr.size());
    // memberCountText returns markup only for a positive count, so the label's format has to
    // switch along with it.
    m_memberNumL->setTextFormat(n > 0 ? Qt::RichText : Qt::PlainText);
    m_memberNumL->setText(memberCountText(n));
    m_sureButton->setEnabled(n > 0);
}

// Builds the count from three spans so that the number stands out. For 12 the words on both sides
// are grey at 14 pixels and "12" is orange at 16; zero or less gives the plain sentence without
// markup.
QString AddGroupChatVC::memberCountText(int count)
{
    if (count <= 0)
        return QStringLiteral("未添加成员");
    const QString grey = QStringLiteral("<span style=\"font-size:14px; color:#ADADB3;\">%1</span>");
    return grey.arg(QStringLiteral("已经选则了").toHtmlEscaped())
        + QStringLiteral("<span style=\"font-size:16px; color:%1;\">%2</span>")
              .arg(kOrange.name(), QString::number(count).toHtmlEscaped())
        + grey.arg(QStringLiteral("个成员").toHtmlEscaped());
}
