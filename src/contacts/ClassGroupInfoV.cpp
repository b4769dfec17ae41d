/*
 * Shows one class group's details, loads its members and passes presses on its two buttons to the
 * delegate. showGroup fills the labels, empties the list and raises m_generation; loadMembers
 * sends the request with that number, and an answer whose number is out of date is dropped. A
 * failure goes to m_membersRetry, which calls loadMembers again. showGroup creates that object
 * before the first load, and both outcomes use it without a null check.
 */
#include "contacts/ClassGroupInfoV.h"

#include "api/HttpHandler.h"
#include "app/controls/CloseButton.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "app/notices/DJLayerView.h"
#include "app/notices/ReadRetry.h"
#include "contacts/ClassGroupAdapter.h"
#include "contacts/RowIcons.h"
#include "contacts/StudentListViews.h"

#include <QJsonObject>
#include <QLabel>

namespace {

AlimentTextF *makeLabel(QWidget *parent, int size, const char *color, const QString &text = {})
{
    auto *label = new AlimentTextF(parent);
    // Names and dates come from the service: never read as markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(size);
    label->setFont(font);
    label->setTextColor(ColorHelper::fromHexStringWithHex(QString::fromLatin1(color)));
    label->setText(text);
    return label;
}

CloseButton *makeButton(QWidget *parent, const QString &title, const QColor &background)
{
    auto *button = new CloseButton(parent);
    button->setText(title);
    button->setCornerRadius(2);
    QFont font = button->font();
    font.setPixelSize(12);
    button->setFont(font);
    button->setSteadyLook(background, Qt::white);
    return button;
}

} // namespace

ClassGroupInfoV::ClassGroupInfoV(QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_groupNameL(makeLabel(this, 16, "#212121"))
    , m_classTipsL(makeLabel(this, 14, "#202021", QStringLiteral("班级信息")))
{
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    m_icon->setPixmap(contactImage(QStringLiteral("ic_banji")));
    m_icon->setScaledContents(true);
    const QStringList captions {QStringLiteral("年    级:"), QStringLiteral("科    目:"),
        QStringLiteral("校    区:"), QStringLiteral("开始日期:")};
    QList<AlimentTextF *> values;
    for (const QString &caption : captions) {
        m_tips.append(makeLabel(this, 14, "#ADADB3", caption));
        values.append(makeLabel(this, 14, "#202021"));
    }
    // The positions follow the captions above, and layoutContent pairs values with m_tips in the
    // same order; a new row has to be added in all three places.
    m_gradeL = values.at(0);
    m_subjectL = values.at(1);
    m_schoolDisL = values.at(2);
    m_startTimeL = values.at(3);
    m_classMemCountL = makeLabel(this, 14, "#202021", QStringLiteral("班级成员"));
    m_tableView = new StudentTableView(this);
    m_sendMsgBtn = makeButton(
        this, QStringLiteral("发送消息"), QColor::fromRgbF(248 / 255.f, 84 / 255.f, 21 / 255.f));
    m_tempClassBtn = makeButton(this, QStringLiteral("临时课室"),
        ColorHelper::fromHexStringWithHex(QStringLiteral("#D6C398")));
    connect(m_sendMsgBtn, &QPushButton::clicked, this, [this] { clickBtnAction(m_sendMsgBtn); });
    connect(
        m_tempClassBtn, &QPushButton::clicked, this, [this] { clickBtnAction(m_tempClassBtn); });
    m_adapter = new ClassGroupInfoAdpter(m_tableView->tableView());
    // Choosing a member only marks the row.
    m_adapter->myClosure = [](const ClassMemberPtr &) {};
    // Comes last because layoutContent uses the child widgets without null checks.
    layoutContent();
}

void ClassGroupInfoV::resizeEvent(QResizeEvent *)
{
    layoutContent();
}

void ClassGroupInfoV::layoutContent()
{
    const int w = width();
    const int h = height();
    m_icon->setGeometry(39, 74, 100, 100);
    const int left = 39 + 100 + 50;
    const int right = qMax(0, w - left);
    m_groupNameL->setGeometry(left, 39, right, 17);
    m_classTipsL->setGeometry(left, 39 + 17 + 17, right, 20);
    // QRect's bottom() is the last row inside the rectangle, hence the + 1. The tips label spans
    // 73 to 92, so y starts at 93, the four rows sit at 108, 143, 178 and 213, and y ends at 233.
    int y = m_classTipsL->geometry().bottom() + 1;
    const QList<AlimentTextF *> values {m_gradeL, m_subjectL, m_schoolDisL, m_startTimeL};
    for (int i = 0; i < m_tips.size(); ++i) {
        y += 15;
        m_tips.at(i)->setGeometry(left, y, 80, 20);
        values.at(i)->setGeometry(left + 80, y, qMax(0, w - left - 80), 20);
        y += 20;
    }
    m_classMemCountL->setGeometry(39, y + 40, qMax(0, w - 39), 20);
    const int buttonsTop = h - 44 - 32;
    m_sendMsgBtn->setGeometry(39, buttonsTop, 72, 32);
    m_tempClassBtn->setGeometry(39 + 72 + 20, buttonsTop, 72, 32);
    // With y at 233 the table starts at 303 and ends 30 above the buttons, which leaves it h -
    // 409; a panel of that height or less gives it no height.
    const int tableTop = y + 40 + 20 + 10;
    m_tableView->setGeometry(
        39, tableTop, qMax(0, w - 39 - 40), qMax(0, buttonsTop - 30 - tableTop));
}

QList<ClassMemberPtr> ClassGroupInfoV::members() const
{
    return m_adapter->items;
}

void ClassGroupInfoV::showGroup(const ClassGroupModelPtr &model)
{
    groupModel = model;
    const auto show = [](AlimentTextF *label, const std::optional<QString> &text) {
        label->setText(text.value_or(QString()));
    };
    // A missing value sets an empty text, so nothing of the former group stays on a label.
    show(m_groupNameL, model ? model->name : std::nullopt);
    show(m_gradeL, model ? model->gradeName : std::nullopt);
    show(m_subjectL, model ? model->courseName : std::nullopt);
    show(m_schoolDisL, model ? model->orgName : std::nullopt);
    show(m_startTimeL, model ? model->beginDate : std::nullopt);
    // The members shown belong to the group shown: never to the one before.
    const quint64 generation = ++m_generation;
    m_adapter->items.clear();
    // The remembered row and member belong to the former group's list and must not carry over to
    // the new one.
    m_adapter->currentRow = -1;
    m_adapter->seletItem.reset();
    m_adapter->reloadData();
    m_classMemCountL->setText(QStringLiteral("班级成员"));
    if (!m_membersRetry) {
        m_membersRetry = new ReadRetry(this, [this] {
            HttpRequest::QuietScope quiet;
            // Reads m_generation when the retry runs. The object is made once and serves later
            // groups too, so a number captured here would be out of date from the second group on.
            loadMembers(m_generation, true);
        });
    }
    // Ends a retry still pending for the former group before the new load starts.
    m_membersRetry->answered();
    loadMembers(generation, false);
}

void ClassGroupInfoV::loadMembers(quint64 generation, bool quiet)
{
    // Without an id there is nothing to request. The notice may still stand from the former
    // group's load, whose late answer is dropped before it would dismiss it.
    if (!groupModel || !groupModel->id) {
        DJLayerView::dismissFrom(this);
        return;
    }
    // The empty list is on its way, never a class without members.
    if (!quiet)
        DJLayerView::showStatus(QString(), this);
    // The answer can come after the panel is destroyed; the QPointer is null by then.
    QPointer<ClassGroupInfoV> self(this);
    HttpRequest::shared().getClassCourseMembers(
        *groupModel->id, 1, 300,
        [self, generation](const QVariant &reply) {
            if (self)
                self->membersArrived(reply, generation);
        },
        [self, generation](const QVariant &) {
            // Never an empty class for one that did not load: told, and asked
            // again while the panel shows.
            if (!self || generation != self->m_generation)
                return;
            DJLayerView::dismissFrom(self);
            self->m_membersRetry->failed(QStringLiteral("班级成员加载失败，请稍后重试"));
        });
}

void ClassGroupInfoV::membersArrived(const QVariant &reply, quint64 generation)
{
    // Checked before the notice is dismissed: a late answer for the former group must not take
    // away the notice of the load now running.
    if (generation != m_generation)
        return;
    DJLayerView::dismissFrom(this);
    m_membersRetry->answered();
    QList<ClassMemberPtr> members;
    for (const QVariant &element : reply.toList())
        members.append(std::make_shared<ClassMember>(QJsonObject::fromVariantMap(element.toMap())));
    // Twelve members give "班级成员12"; an empty reply leaves the bare caption set by showGroup.
    if (!members.isEmpty())
        m_classMemCountL->setText(QStringLiteral("班级成员") + QString::number(members.size()));
    m_adapter->items = members;
    m_adapter->reloadData();
}

void ClassGroupInfoV::clickBtnAction(QWidget *sender)
{
    if (!groupModel)
        return;
    // Only m_sendMsgBtn gives false; a different sender, null included, counts as the temporary
    // classroom.
    if (delegate)
        delegate->classGroupAction(sender != m_sendMsgBtn);
}
