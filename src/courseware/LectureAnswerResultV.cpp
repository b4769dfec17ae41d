/*
 * Shows a row of small buttons for a single question and turns their clicks into delegate calls.
 * The accessors make the buttons on first use, and the constructor calls them all through
 * setupButtons. The button states are read from the control last set or stored. The answer and
 * analysis toggles flip at once on a click and are put right from the control at the next refresh,
 * while the marks change only through a refresh.
 */
#include "courseware/LectureAnswerResultV.h"

#include "app/controls/TwoStatesBtn.h"
#include "courseware/model/LectureRules.h"

#include <QCursor>
#include <QPushButton>

namespace {

// Turns "lookAnswer" into ":/images/lookAnswer.png", a picture built into the program's resources.
QPixmap picture(const char *name)
{
    return QPixmap(QStringLiteral(":/images/%1.png").arg(QLatin1String(name)));
}

TwoStatesBtn *makeToggle(
    QWidget *parent, const char *normal, const char *selected, bool state, const QString &tip)
{
    auto *b = new TwoStatesBtn(parent);
    b->resize(20, 20);
    b->normalImage = picture(normal);
    b->selectImage = picture(selected);
    b->setMyState(state);
    b->setToolTip(tip);
    return b;
}

QPushButton *makeMark(QWidget *parent, const char *image, const QString &tip)
{
    auto *b = new QPushButton(parent);
    b->resize(20, 20);
    b->setFlat(true);
    // A click on a mark leaves the keyboard focus where it was.
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    b->setIcon(QIcon(picture(image)));
    b->setIconSize(QSize(20, 20));
    b->setToolTip(tip);
    return b;
}

} // namespace

LectureAnswerResultV::LectureAnswerResultV(const QRect &frame, QWidget *parent)
    : QWidget(parent)
{
    setGeometry(frame);
    // The canvas's drawing cursor stops at the bar.
    setCursor(Qt::ArrowCursor);
    // Must follow setGeometry, because the layout counts from the bar's width.
    setupButtons();
}

// Made on first use and held in a QPointer, so it would be made again if the button had been
// destroyed; the other accessors work the same way. It starts selected until a refresh says
// otherwise.
TwoStatesBtn *LectureAnswerResultV::correctBtn()
{
    if (!m_correctBtn) {
        m_correctBtn
            = makeToggle(this, "correctingSubject", "correctingSubject_selected", true, QString());
        m_correctBtn->setStyleSheet(QStringLiteral("border-radius: 3px;"));
        connect(m_correctBtn, &QPushButton::clicked, this, [this] { correctAction(); });
    }
    return m_correctBtn;
}

TwoStatesBtn *LectureAnswerResultV::answerBtn()
{
    if (!m_answerBtn) {
        m_answerBtn = makeToggle(
            this, "lookAnswer", "lookAnswerSelected", false, QStringLiteral("查看答案"));
        connect(m_answerBtn, &QPushButton::clicked, this, [this] { answerAction(m_answerBtn); });
    }
    return m_answerBtn;
}

QPushButton *LectureAnswerResultV::rightBtn()
{
    if (!m_rightBtn) {
        m_rightBtn = makeMark(this, "answerRightSelected", QStringLiteral("对"));
        connect(m_rightBtn, &QPushButton::clicked, this, [this] { rightAction(); });
    }
    return m_rightBtn;
}

QPushButton *LectureAnswerResultV::wrongBtn()
{
    if (!m_wrongBtn) {
        m_wrongBtn = makeMark(this, "answerWrongSelected", QStringLiteral("答错了"));
        connect(m_wrongBtn, &QPushButton::clicked, this, [this] { wrongAction(); });
    }
    return m_wrongBtn;
}

TwoStatesBtn *LectureAnswerResultV::analyseBtn()
{
    if (!m_analyseBtn) {
        m_analyseBtn = makeToggle(
            this, "lookAnalyse", "lookAnalyseSelected", false, QStringLiteral("查看解析"));
        connect(m_analyseBtn, &QPushButton::clicked, this, [this] { analyseAction(m_analyseBtn); });
    }
    return m_analyseBtn;
}

void LectureAnswerResultV::setupButtons()
{
    correctBtn();
    rightBtn();
    wrongBtn();
    answerBtn();
    analyseBtn();
    layoutButtons();
}

void LectureAnswerResultV::layoutButtons()
{
    // From the right: analysis, answer, then wrong and right, or the
    // automatic mark in wrong's place (the two never show together).
    const int top = 3;
    // For a bar 200 wide, analysis sits at x 175, answer at 145, wrong and the automatic mark at
    // 115, and right at 85: each step is a 20-pixel button and a 10-pixel gap.
    int x = width() - 5 - 20;
    analyseBtn()->move(x, top);
    x -= 10 + 20;
    answerBtn()->move(x, top);
    x -= 10 + 20;
    wrongBtn()->move(x, top);
    correctBtn()->move(x, top);
    x -= 10 + 20;
    rightBtn()->move(x, top);
}

void LectureAnswerResultV::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

void LectureAnswerResultV::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setCursor(Qt::ArrowCursor);
}

void LectureAnswerResultV::setCurCourseControl(const ProtoMsg::CoursewareControl &control)
{
    m_curCourseControl = control;
    // A hidden bar only keeps the control, and showing it later does not refresh it, so the
    // refresh methods must be called then. A bar that is shown inside a hidden window does not
    // count as hidden and is refreshed.
    if (isHidden())
        return;
    if (control.type() == "singleSubject") {
        refreshToggleStates();
        refreshCorrectionButtons();
    } else {
        hide();
    }
}

void LectureAnswerResultV::refreshToggleStates()
{
    const ProtoMsg::SubjectData subject
        = m_curCourseControl ? m_curCourseControl->subject() : ProtoMsg::SubjectData();
    // Without a control both toggles go off. This also overrides a flip made by a click when the
    // control says otherwise.
    answerBtn()->setMyState(m_curCourseControl && subject.showanswer());
    analyseBtn()->setMyState(m_curCourseControl && subject.showanalyses());
}

void LectureAnswerResultV::refreshCorrectionButtons()
{
    if (!m_curCourseControl)
        return;
    const auto b = LectureRules::correctionButtons(m_curCourseControl->subject());
    correctBtn()->setVisible(b.correctShown);
    // A hidden button keeps its old enabled and selected state; the refresh that shows it again
    // sets both.
    if (b.correctShown) {
        correctBtn()->setEnabled(b.correctEnabled);
        correctBtn()->setMyState(b.correctSelected);
    }
    rightBtn()->setVisible(b.rightWrongShown);
    wrongBtn()->setVisible(b.rightWrongShown);
}

void LectureAnswerResultV::rightAction()
{
    if (delegate)
        delegate->setSubjectResult(QStringLiteral("5"));
    // Reads the bar's own control, so the new mark shows only if the delegate has stored a changed
    // control before returning.
    refreshCorrectionButtons();
}

void LectureAnswerResultV::wrongAction()
{
    if (delegate)
        delegate->setSubjectResult(QStringLiteral("1"));
    refreshCorrectionButtons();
}

void LectureAnswerResultV::correctAction()
{
    // Without a control there are no choices to grade, and the answer is reported as wrong.
    const QString verdict = m_curCourseControl
        ? LectureRules::gradeByChoices(m_curCourseControl->subject())
        : QStringLiteral("1");
    if (delegate)
        delegate->setSubjectResult(verdict);
    refreshCorrectionButtons();
}

// The delegate is told to toggle, not which state to take, so the flip here only holds until a
// refresh sets the state from the control. With a null sender the delegate is told and no button
// changes.
void LectureAnswerResultV::answerAction(TwoStatesBtn *sender)
{
    if (sender)
        sender->setMyState(!sender->myState());
    if (delegate)
        delegate->toggleShowAnswer();
}

// Works as answerAction does, for the analysis.
void LectureAnswerResultV::analyseAction(TwoStatesBtn *sender)
{
    if (sender)
        sender->setMyState(!sender->myState());
    if (delegate)
        delegate->toggleShowAnalyses();
}
