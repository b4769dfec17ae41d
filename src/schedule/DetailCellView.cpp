/*
 * Shows one lesson as a white card and turns its presses into reports to the page. update copies
 * the lesson into the views by way of LessonCard and then places them, so the card itself keeps
 * little beyond viewModel and one placement flag. A press goes through btnAction, channelBtnAction
 * or aIBtnAction, which may first mark a list as open on the lesson, and ends in report, which
 * calls the closure held by the surrounding row. The row that frames the card, and the view that
 * stands in for an empty list with a picture or a message, are here too.
 */
#include "schedule/DetailCellView.h"

#include "app/controls/CloseButton.h"
#include "app/controls/ExtraImageButton.h"
#include "app/controls/TextLabel.h"
#include "app/helpers/ColorHelper.h"
#include "app/notices/DJTipHUD.h"
#include "app/shell/WindowRegistry.h"
#include "schedule/AIVidewModelBtn.h"
#include "schedule/ScheduleTimerView.h"
#include "schedule/model/LessonCard.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

namespace {

const QColor kOrange(248, 84, 21);

QColor hex(const char *text)
{
    return ColorHelper::fromHexStringWithHex(QString::fromLatin1(text));
}

QFont pixelFont(int size)
{
    QFont f;
    f.setPixelSize(size);
    return f;
}

void styleBadge(QPushButton *b)
{
    b->setFlat(true);
    b->setFixedSize(48, 20);
    b->setFont(pixelFont(12));
    b->setStyleSheet(QStringLiteral("QPushButton { background: #FFF9F2; border: 1px solid #FFF5E8;"
                                    " border-radius: 2px; color: rgb(248,84,21); }"));
}

void styleArrowButton(ExtraImageButton *b, const QString &title, int w, int h, double radius)
{
    b->setFixedSize(w, h);
    b->setFont(pixelFont(12));
    b->setText(title);
    b->setCornerRadius(radius);
    b->setBackgroundColor(hex("#FFF7F4"));
    b->exitBgColor = hex("#FFF7F4");
    b->enterColor = hex("#FFE3D9");
    b->enterTitleColor = kOrange;
    b->exitTitleColor = kOrange;
    b->originTitleTextColor = kOrange;
    b->imgDirection = ExtraImageButImageDirection::right;
    b->extraImage = QIcon(QStringLiteral(":/images/arrow_down_yellow.png"));
    b->normalImage = b->extraImage;
    b->selectImage = QIcon(QStringLiteral(":/images/arrow_up_yellow.png"));
    setTitleColor(b, kOrange);
    b->layoutExtraImage();
}

// The first main window, or null when there is none; the caller has to check.
QWidget *mainContentView()
{
    const auto mains = WindowRegistry::shared().windows(WindowKind::Main);
    return mains.isEmpty() ? nullptr : mains.first();
}

} // namespace

DetailCellView::DetailCellView(QWidget *parent)
    : QWidget(parent)
{
    // Made in the order the card stacks them.
    subjectNameLabel = new AlimentTextF(this);
    subjectNameLabel->setTextColor(hex("#111111"));
    subjectNameLabel->setFont(pixelFont(16));

    studyResourceBtn = new ExtraImageButton(this);
    styleArrowButton(studyResourceBtn, QStringLiteral("学习资料"), 100, 28, 4);
    // The tag is a raw classBtnType value that btnAction turns back into the type, so it must stay
    // in step with that enum. The same holds for the enter, replay and report buttons.
    studyResourceBtn->setProperty("tag", 10);

    studentsNameLabel = new AlimentTextF(this);
    studentsNameLabel->setTextColor(hex("#666666"));
    studentsNameLabel->setFont(pixelFont(14));
    studentsNameLabel->setText(QStringLiteral("学生:"));

    courseTypeL = new QPushButton(this);
    styleBadge(courseTypeL);
    onlineTypeB = new QPushButton(this);
    onlineTypeB->setFlat(true);
    onlineTypeB->setFixedSize(48, 16);
    onlineTypeB->setIcon(QIcon(QStringLiteral(":/images/onlineClass.png")));
    onlineTypeB->hide();

    enterRoomBtn = new CloseButton(this);
    enterRoomBtn->setFixedSize(100, 28);
    enterRoomBtn->setFont(pixelFont(12));
    enterRoomBtn->setText(QStringLiteral("进入课室"));
    enterRoomBtn->setCornerRadius(4);
    enterRoomBtn->setBackgroundColor(kOrange);
    enterRoomBtn->exitBgColor = kOrange;
    enterRoomBtn->enterColor = hex("#EA4100");
    enterRoomBtn->enterTitleColor = Qt::white;
    enterRoomBtn->exitTitleColor = Qt::white;
    setTitleColor(enterRoomBtn, Qt::white);
    enterRoomBtn->setProperty("tag", 1);

    replayBtn = new CloseButton(this);
    replayBtn->setFixedSize(20, 20);
    replayBtn->exitImg = QIcon(QStringLiteral(":/images/classReplayNow_Normal.png"));
    replayBtn->enterImg = QIcon(QStringLiteral(":/images/classReplayNow.png"));
    replayBtn->enterColor = Qt::transparent;
    replayBtn->setImage(replayBtn->exitImg);
    replayBtn->setProperty("tag", 2);

    channelBtn = new ExtraImageButton(this);
    styleArrowButton(channelBtn, QStringLiteral("通道T"), 72, 20, 2);
    channelBtn->setProperty("tag", 9);
    channelBtn->hide();

    scheduleTimerImgV = new ScheduleTimerView(this);
    scheduleTimerImgV->setFixedSize(100, 28);

    timeTextL = new AlimentTextF(this);
    timeTextL->setTextColor(hex("#666666"));
    timeTextL->setFont(pixelFont(14));

    reportBtn = new ExtraImageButton(this);
    styleArrowButton(reportBtn, QStringLiteral("现在反馈"), 100, 28, 4);
    reportBtn->setProperty("tag", 4);

    classicCourseL = new QPushButton(this);
    styleBadge(classicCourseL);
    classicCourseL->hide();

    // The casts give the list one element type; the buttons are of different classes, and a braced
    // list of mixed pointers would not compile.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(enterRoomBtn),
             static_cast<QAbstractButton *>(replayBtn), static_cast<QAbstractButton *>(reportBtn),
             static_cast<QAbstractButton *>(studyResourceBtn)})
        connect(b, &QAbstractButton::clicked, this, [this, b] { btnAction(b); });
    // This button has a slot of its own because a press flips a state on the lesson before it is
    // reported.
    connect(channelBtn, &QAbstractButton::clicked, this, &DetailCellView::channelBtnAction);
    // The badge lies over the enter button: a click on it is an enter press.
    connect(
        scheduleTimerImgV, &ScheduleTimerView::clicked, this, [this] { btnAction(enterRoomBtn); });
}

// Refills the card from viewModel. It hides QWidget::update, so a call through a QWidget pointer
// only schedules a repaint and leaves the texts as they are.
void DetailCellView::update()
{
    const LessonCard c = LessonCard::of(viewModel.get());
    onlineTypeB->hide();
    classicCourseL->setText(c.classicCourse);
    subjectNameLabel->setText(c.subject);
    studentsNameLabel->setText(c.students);
    timeTextL->setText(c.time);
    replayBtn->setToolTip(c.replayToolTip);
    replayBtn->setVisible(c.replayShown);
    courseTypeL->setText(c.courseType);

    reportBtn->setVisible(c.reportShown);
    reportBtn->setText(c.reportTitle);
    setTitleColor(reportBtn, QColor(248, 84, 21));
    studyResourceBtn->setText(c.studyTitle);
    setTitleColor(studyResourceBtn, QColor(248, 84, 21));
    studyResourceBtn->extraImgV()->setVisible(c.studyArrowShown);
    // The opacity effect is made on the first update and reused later; the button owns it once it
    // is set.
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(studyResourceBtn->graphicsEffect());
    if (!fade) {
        fade = new QGraphicsOpacityEffect(studyResourceBtn);
        studyResourceBtn->setGraphicsEffect(fade);
    }
    fade->setOpacity(c.studyAlpha);
    // Must be stored before placeViews runs below, which reads it to choose the study button's
    // place.
    m_studyInReportPlace = c.studyInReportPlace;

    channelBtn->setVisible(c.channelShown);
    channelBtn->setText(c.channelTitle);
    setTitleColor(channelBtn, QColor(248, 84, 21));

    reportBtn->btnSelected = c.reportArrowUp;
    channelBtn->btnSelected = c.channelArrowUp;
    studyResourceBtn->btnSelected = c.studyArrowUp;
    for (ExtraImageButton *b : {reportBtn, channelBtn, studyResourceBtn})
        b->updateImages();

    scheduleTimerImgV->setVisible(c.badgeShown);
    if (c.badgeShown)
        scheduleTimerImgV->updateCountdown(c.badgeSeconds);
    enterRoomBtn->show();
    // Comes last because the positions depend on the width of the new subject and time texts and
    // on whether channelBtn is shown.
    placeViews();
}

void DetailCellView::report(classBtnType type, QAbstractButton *sender, const AIVideoPtr &video,
    const std::optional<QVariantMap> &file)
{
    // Three things can be absent: the lesson, the pointer to the closure, and a function inside
    // the closure. In each case the press is dropped.
    if (!viewModel || !closure || !*closure)
        return;
    (*closure)(type, viewModel, sender, video, file);
}

void DetailCellView::btnAction(QAbstractButton *sender)
{
    // A tag that matches no type gives an empty result, and the press ends here.
    const auto type = classBtnTypeFromRaw(sender->property("tag").toInt());
    if (!type)
        return;
    if (*type == classBtnType::report) {
        // A report needs a prepared lesson; a card without a lesson gets the same tip. With no
        // main window to carry the tip, the press still ends here, silently.
        if (!viewModel || viewModel->prepared != true) {
            if (QWidget *main = mainContentView())
                DJTipHUD::showStatus(QStringLiteral("您还未备课，无法查看学习报告"), main, 2);
            return;
        }
        // Unless classType is 0, the press marks the report list as open. The mark is kept on the
        // lesson and not only on the button, since a row can be given another lesson at the next
        // reload.
        if (viewModel->classType != 0) {
            viewModel->reportListOpened = true;
            reportBtn->btnSelected = true;
            reportBtn->updateImages();
        }
    } else if (*type == classBtnType::studySource) {
        // Unlike the report button, this one gives no tip when the lesson is not prepared.
        if (viewModel && viewModel->prepared == false)
            return;
        if (viewModel && viewModel->classType != 0) {
            viewModel->studyResorceListOpened = true;
            studyResourceBtn->btnSelected = true;
            studyResourceBtn->updateImages();
        }
    }
    // Reported last, so the receiver already finds the open flags set on the lesson.
    report(*type, sender);
}

void DetailCellView::channelBtnAction()
{
    // channelBtnState flips with each press, while channelListOpened is only ever set here, not
    // cleared. Without a lesson the arrow still changes, but report then sends nothing.
    if (viewModel) {
        viewModel->channelBtnState = !viewModel->channelBtnState;
        viewModel->channelListOpened = true;
    }
    channelBtn->btnSelected = true;
    channelBtn->updateImages();
    report(classBtnType::channelSwith, channelBtn);
}

void DetailCellView::aIBtnAction(AIVidewModelBtn *sender)
{
    if (!sender)
        return;
    // Reads the button's tag member, whereas btnAction reads the "tag" property. The video and
    // file go along so that the receiver knows which one was pressed.
    if (const auto type = classBtnTypeFromRaw(sender->tag))
        report(*type, sender, sender->model, sender->file);
}

void DetailCellView::placeViews()
{
    const int W = width(), H = height();
    // The subject takes at least 140 pixels, so short names leave the badges aligned from card to
    // card: a hint of 90 still puts courseTypeL at 24 + 140 + 10 = 174.
    const int subjectWidth = qMax(140, subjectNameLabel->sizeHint().width());
    subjectNameLabel->setGeometry(24, 15, subjectWidth, 25);
    studentsNameLabel->setGeometry(24, 50, qMax(0, W - 24 - 260), 17);
    timeTextL->setGeometry(24, 90, qMax(80, timeTextL->sizeHint().width()), 17);
    courseTypeL->move(24 + subjectWidth + 10, 16);
    classicCourseL->move(24 + subjectWidth + 10, 16);
    channelBtn->move(courseTypeL->x() + 48 + 10, 16);
    // Follows channelBtn when that is visible, else moves up beside courseTypeL. With a subject
    // width of 140 that gives 232 + 72 + 10 = 314, or 174 + 48 + 10 = 232.
    onlineTypeB->move(
        (channelBtn->isVisible() ? channelBtn->x() + 72 : courseTypeL->x() + 48) + 10, 18);
    replayBtn->move(W - 19 - 20, 16);
    // The bottom buttons are laid out from the right edge, each 100 wide with gaps of 16. On a
    // card of 800 by 140, enterRoomBtn stands at 682, 80 and reportBtn at 566.
    enterRoomBtn->move(W - 18 - 100, H - 32 - 28);
    scheduleTimerImgV->move(enterRoomBtn->pos());
    reportBtn->move(enterRoomBtn->x() - 16 - 100, H - 32 - 28);
    // On the same card the study button stands at 450, or at 566 when it takes the report button's
    // place.
    studyResourceBtn->move(
        (m_studyInReportPlace ? enterRoomBtn->x() : reportBtn->x()) - 16 - 100, H - 32 - 28);
    // The badge shares the enter button's position and must lie on top, or the countdown would be
    // covered.
    scheduleTimerImgV->raise();
}

void DetailCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeViews();
}

void DetailCellView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The corners outside the curve stay unpainted, so the parent's background shows through them.
    p.drawRoundedRect(rect(), 5, 5);
}

ScheduleTableCellView::ScheduleTableCellView(QWidget *parent)
    : QWidget(parent)
    , cellView(new DetailCellView(this))
{
    // The card gets the address of the row's closure and not a copy, so a closure assigned after
    // construction, as the adapter does, still reaches it.
    cellView->closure = &scheduleCellClosuer;
    setFixedHeight(150);
}

void ScheduleTableCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Leaves 10 pixels free on both sides and below; with the fixed height of 150 the card is 140
    // high, and the lower gap separates it from the next row.
    cellView->setGeometry(10, 0, qMax(0, width() - 20), qMax(0, height() - 10));
}

void ScheduleTableCellView::mousePressEvent(QMouseEvent *event)
{
    // A right press on a row opens nothing and goes no further.
    event->accept();
}

ScheduleNullCellView::ScheduleNullCellView(QWidget *parent)
    : QWidget(parent)
{
    auto *image = new QLabel(this);
    image->setPixmap(QPixmap(QStringLiteral(":/images/nullSchedule.png")));
    image->setScaledContents(true);
    image->setFixedSize(300, 300);
    cellView = image;
    setFixedHeight(350);
}

// The message label is only hidden, so a later showMessage can use it again.
void ScheduleNullCellView::showPicture()
{
    cellView->show();
    if (m_message)
        m_message->hide();
}

void ScheduleNullCellView::showMessage(const QString &text)
{
    if (!m_message) {
        m_message = new QLabel(this);
        // Plain text keeps any markup in the message from being interpreted; it appears as
        // written.
        m_message->setTextFormat(Qt::PlainText);
        m_message->setAlignment(Qt::AlignCenter);
        m_message->setWordWrap(true);
        m_message->setFont(pixelFont(14));
        m_message->setStyleSheet(QStringLiteral("color: #666666; background: transparent;"));
        // The label is made at the first message, perhaps after the last resize, so it needs the
        // current size now; resizeEvent looks after it later.
        m_message->setGeometry(rect());
    }
    cellView->hide();
    m_message->setText(text);
    m_message->show();
}

std::optional<QString> ScheduleNullCellView::message() const
{
    // isHidden asks about the label's own state. isVisible would also be false while the window
    // around it is not shown, and the message would seem to be absent.
    if (m_message && !m_message->isHidden())
        return m_message->text();
    return std::nullopt;
}

void ScheduleNullCellView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Centres the 300-pixel picture. In a narrower view the offset turns negative and both sides
    // are cut equally: a width of 260 gives -20.
    cellView->move((width() - 300) / 2, (height() - 300) / 2);
    if (m_message)
        m_message->setGeometry(rect());
}
