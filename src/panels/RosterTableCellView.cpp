/*
 * Builds one roster row and the two kinds of button in it, and turns a record into pictures and
 * texts. The adapter sets viewModel, calls configure and sets delegate; configure rewrites the row
 * from that record alone. A press on one of the three image buttons stores the current record, and
 * the click that follows hands it to the delegate through rosterButtonAction, so a refill in
 * between does not change whom the click is about.
 */
#include "panels/RosterTableCellView.h"

#include "media/model/ClientMemberStatus.h"

#include <QHBoxLayout>
#include <QIcon>
#include <utility>

namespace {

const QColor kText(0xCC, 0xCC, 0xCC);

QIcon imageNamed(const QString &name)
{
    return QIcon(QStringLiteral(":/images/%1.png").arg(name));
}

AlimentTextF *columnLabel(QWidget *parent, const QString &text)
{
    auto *l = new AlimentTextF(parent);
    l->setHorizontalAlignment(Qt::AlignHCenter);
    // Plain text keeps a student's name with angle brackets from being read as markup.
    l->setTextFormat(Qt::PlainText);
    l->setTextColor(kText);
    QFont f = l->font();
    f.setPixelSize(12);
    l->setFont(f);
    l->setText(text);
    l->setMinimumWidth(50);
    l->setFixedHeight(25);
    return l;
}

} // namespace

RosterNormalBtn::RosterNormalBtn(QWidget *parent)
    : QPushButton(parent)
{
    setFlat(true);
    setIconSize(QSize(20, 20));
    setMinimumWidth(50);
    setFixedHeight(25);
    setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
}

void RosterNormalBtn::setBtnSelected(bool selected)
{
    // The state is recorded before the early return, so btnSelected answers correctly even for a
    // button without a selectImage.
    m_selected = selected;
    if (selectImage.isEmpty())
        return;
    setImageName(selected ? selectImage : normalImage);
}

void RosterNormalBtn::setImageName(const QString &name)
{
    m_image = name;
    setIcon(imageNamed(name));
}

RightTitleButton::RightTitleButton(const QString &title, const QString &selectImageName,
    const QString &normalImageName, const QRect &frame, int fontSize, const QColor &titleColor,
    QWidget *parent)
    : QPushButton(parent)
    , rightLabel(new AlimentTextF(this))
    , leftImgV(new QLabel(this))
    , normalImage(normalImageName)
    , selectImage(selectImageName)
{
    setGeometry(frame);
    setFlat(true);
    setStyleSheet(QStringLiteral("QPushButton { border: none; background: #3B3C3E; }"));
    auto *stack = new QHBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addStretch();
    leftImgV->setFixedSize(15, 15);
    leftImgV->setScaledContents(true);
    stack->addWidget(leftImgV, 0, Qt::AlignVCenter);
    rightLabel->setFixedHeight(22);
    rightLabel->setMaximumWidth(20);
    stack->addWidget(rightLabel, 0, Qt::AlignVCenter);
    stack->addStretch();
    QFont f = rightLabel->font();
    f.setPixelSize(fontSize);
    rightLabel->setFont(f);
    rightLabel->setTextColor(titleColor);
    rightLabel->setText(title);
    showImage(normalImageName);
}

void RightTitleButton::showImage(const QString &name)
{
    m_image = name;
    leftImgV->setPixmap(QPixmap(QStringLiteral(":/images/%1.png").arg(name)));
}

RosterTableCellView::RosterTableCellView(QWidget *parent)
    : QWidget(parent)
    , lineLabel(new QWidget(this))
    , stackV(new QHBoxLayout(this))
    , nameLabel(columnLabel(this, QString()))
    , stageButton(new RosterNormalBtn(this))
    , actionButton(new RosterNormalBtn(this))
    , muteButton(new RosterNormalBtn(this))
    , cupButton(new RightTitleButton(QStringLiteral("12"), QStringLiteral("roster_cup"),
          QStringLiteral("roster_cup"), QRect(), 12, kText, this))
    , handsupButton(new RightTitleButton(QStringLiteral("12"), QStringLiteral("roster_handsup"),
          QStringLiteral("roster_handsup_disable"), QRect(), 12, kText, this))
    , stateLabel(columnLabel(this, QStringLiteral("未进入")))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0x3B, 0x3C, 0x3E));
    setPalette(palette);
    lineLabel->setAutoFillBackground(true);
    QPalette line = lineLabel->palette();
    line.setColor(QPalette::Window, QColor(0x44, 0x45, 0x47));
    lineLabel->setPalette(line);
    stackV->setContentsMargins(0, 0, 0, 0);
    stackV->setSpacing(10);
    stageButton->normalImage = QStringLiteral("roster_stage_disable");
    stageButton->selectImage = QStringLiteral("roster_stage");
    stageButton->setImageName(stageButton->normalImage);
    stageButton->setProperty("tag", 10);
    actionButton->normalImage = QStringLiteral("roster_action_disable");
    actionButton->selectImage = QStringLiteral("roster_action");
    actionButton->setImageName(actionButton->normalImage);
    actionButton->setProperty("tag", 11);
    muteButton->setImageName(QStringLiteral("ic_mc_mkf_normal_tx"));
    muteButton->setProperty("tag", 12);
    cupButton->setProperty("tag", 13);
    handsupButton->setProperty("tag", 10);
    for (QWidget *w : std::initializer_list<QWidget *> {cupButton, handsupButton}) {
        w->setMinimumWidth(50);
        w->setFixedHeight(25);
    }
    // The equal stretch of 1 and the spacing of 10 match the title row in RosterVC, so the columns
    // line up under their titles as long as both use the same order and count.
    for (QWidget *w : std::initializer_list<QWidget *> {nameLabel, stageButton, actionButton,
             muteButton, cupButton, handsupButton, stateLabel})
        stackV->addWidget(w, 1, Qt::AlignVCenter);
    // Only these three report to the delegate; cupButton and handsupButton are not connected here
    // and just show counts.
    for (RosterNormalBtn *b : {stageButton, actionButton, muteButton}) {
        connect(b, &QPushButton::pressed, this, [this] { m_pressedModel = viewModel; });
        connect(b, &QPushButton::clicked, this, [this, b] { rosterButtonAction(b); });
    }
}

// The stage decides the set of pictures, then the microphone is tested before the right to speak.
// With stagestatus 1 and no reported microphone, m is 2 and the result is ic_mc_mkf_jinyan_yichang
// whatever speakable says. With stagestatus 0, microphone 1 and speakable 1 it is
// ic_mc_mkf_normal_tx; speakable 0 gives the same picture as a microphone that is not 1.
QString RosterTableCellView::muteImageName(const ClientMemberStatus *member)
{
    if (!member)
        return QStringLiteral("ic_mc_mkf_jinyan_yichang");
    // Without a reported microphone state the microphone counts as off.
    const int m = member->devicePros && member->devicePros->has_microphonestatus()
        ? int(member->devicePros->microphonestatus())
        : 2;
    const int s = member->memPro.stagestatus();
    const int k = member->memPro.speakable();
    if (s == 0) {
        if (m != 1)
            return QStringLiteral("ic_mc_mkf_jinyanjinyongyichang_tx");
        if (k == 1)
            return QStringLiteral("ic_mc_mkf_normal_tx");
        if (k == 0)
            return QStringLiteral("ic_mc_mkf_jinyanjinyongyichang_tx");
        return QStringLiteral("ic_mc_mkf_normal");
    }
    if (m != 1)
        return QStringLiteral("ic_mc_mkf_jinyan_yichang");
    return k == 0 ? QStringLiteral("ic_mc_mkf_jinyan") : QStringLiteral("ic_mc_mkf_normal");
}

void RosterTableCellView::updateMuteImage()
{
    muteButton->setImageName(muteImageName(viewModel.get()));
}

// Each call sets the changing parts for both outcomes, so nothing of the student shown before
// remains. Without a record the name is empty, both counts are 0 and the buttons stay enabled.
void RosterTableCellView::configure()
{
    const ClientMemberStatus *m = viewModel.get();
    nameLabel->setText(m && m->userName ? *m->userName : QString());
    stageButton->setBtnSelected(m && m->memPro.stagestatus() == 1);
    actionButton->setBtnSelected(m && m->memPro.actionable() == 1);
    updateMuteImage();
    cupButton->rightLabel->setText(
        m && m->cupNum ? QString::number(*m->cupNum) : QStringLiteral("0"));
    handsupButton->rightLabel->setText(QString::number(m ? m->memPro.handupnumbers() : 0));
    handsupButton->showImage(m && m->memPro.handup() == 1
            ? QStringLiteral("roster_handsup")
            : QStringLiteral("roster_handsup_disable"));
    // Only status 0 reads as entered. Status 99 reads as not entered, like the other values, and
    // also locks the three buttons below.
    stateLabel->setText(m && m->status == 0 ? QStringLiteral("已进入") : QStringLiteral("未进入"));
    const bool absent = m && m->status == 99;
    // This has to follow setBtnSelected and updateMuteImage, since the slash replaces the pictures
    // they chose. When the student is no longer absent, the next configure brings the pictures
    // back through those same calls.
    for (RosterNormalBtn *b : {stageButton, actionButton, muteButton}) {
        b->setEnabled(!absent);
        if (absent)
            b->setImageName(QStringLiteral("roster_slash"));
    }
}

void RosterTableCellView::rosterButtonAction(QAbstractButton *sender)
{
    // Taking the record out empties m_pressedModel, so it cannot serve a later click. If no press
    // was stored, the record shown now is used.
    const auto pressed = std::exchange(m_pressedModel, {});
    if (delegate)
        delegate->rosterButtonClicked(sender, pressed ? pressed : viewModel);
}

void RosterTableCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The line is outside the layout, so it is placed by hand at each resize. It was created
    // before the other children and would lie beneath them without raise.
    lineLabel->setGeometry(0, 0, width(), 1);
    lineLabel->raise();
}
