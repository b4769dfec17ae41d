/*
 * Offers the two marks and the two reveal switches for a question, and sets the buttons from the
 * question's own state. A click changes the bar's look first and then tells the delegate; the bar
 * does not write the result into its question. The owner sets question and calls refreshButtons,
 * which replaces the local look of the switches with what the question says.
 */
#include "homework/HomeworkLeftCorrectingBar.h"

#include "app/controls/TwoStatesBtn.h"
#include "homework/HomeworkImageButton.h"

#include <QResizeEvent>

using namespace ProtoMsg;

namespace {

// The two pictures are loaded here once; the button starts switched off, and answerAction and
// analyseAction flip it later.
TwoStatesBtn *toggle(
    const QString &normal, const QString &selected, const QString &tip, QWidget *parent)
{
    auto *b = new TwoStatesBtn(parent);
    b->normalImage = HomeworkImageButton::named(normal);
    b->selectImage = HomeworkImageButton::named(selected);
    b->setToolTip(tip);
    b->setFixedSize(20, 20);
    b->setCursor(Qt::ArrowCursor);
    b->setMyState(false);
    return b;
}

} // namespace

HomeworkLeftCorrectingBar::HomeworkLeftCorrectingBar(QWidget *parent)
    : QWidget(parent)
{
    // Added right, wrong, answer, analysis.
    rightBtn();
    wrongBtn();
    answerBtn();
    analyseBtn();
    layoutButtons();
}

// The click is connected only where the button is created, so repeated calls cannot connect it
// twice and send a mark double.
HomeworkImageButton *HomeworkLeftCorrectingBar::rightBtn()
{
    if (!m_rightBtn) {
        m_rightBtn = new HomeworkImageButton(QStringLiteral("answerRight"),
            QStringLiteral("answerRightSelected"), QStringLiteral("答对了"), this);
        connect(m_rightBtn, &QPushButton::clicked, this, &HomeworkLeftCorrectingBar::rightAction);
    }
    return m_rightBtn;
}

HomeworkImageButton *HomeworkLeftCorrectingBar::wrongBtn()
{
    if (!m_wrongBtn) {
        m_wrongBtn = new HomeworkImageButton(QStringLiteral("answerWrong"),
            QStringLiteral("answerWrongSelected"), QStringLiteral("答错了"), this);
        connect(m_wrongBtn, &QPushButton::clicked, this, &HomeworkLeftCorrectingBar::wrongAction);
    }
    return m_wrongBtn;
}

TwoStatesBtn *HomeworkLeftCorrectingBar::answerBtn()
{
    if (!m_answerBtn) {
        m_answerBtn = toggle(QStringLiteral("lookAnswer"), QStringLiteral("lookAnswerSelected"),
            QStringLiteral("查看答案"), this);
        connect(m_answerBtn, &QPushButton::clicked, this, &HomeworkLeftCorrectingBar::answerAction);
    }
    return m_answerBtn;
}

TwoStatesBtn *HomeworkLeftCorrectingBar::analyseBtn()
{
    if (!m_analyseBtn) {
        m_analyseBtn = toggle(QStringLiteral("lookAnalyse"), QStringLiteral("lookAnalyseSelected"),
            QStringLiteral("查看解析"), this);
        connect(
            m_analyseBtn, &QPushButton::clicked, this, &HomeworkLeftCorrectingBar::analyseAction);
    }
    return m_analyseBtn;
}

// The opposite button goes before the owner is told, so a contrary mark cannot be clicked while
// this one is on its way.
void HomeworkLeftCorrectingBar::rightAction()
{
    wrongBtn()->hide();
    if (delegate)
        delegate->judgeQuestion(QStringLiteral("right"));
}

void HomeworkLeftCorrectingBar::wrongAction()
{
    rightBtn()->hide();
    if (delegate)
        delegate->judgeQuestion(QStringLiteral("wrong"));
}

void HomeworkLeftCorrectingBar::answerAction()
{
    // Flipped before the report, so the delegate hears the new state: a switch that was off
    // reports true.
    answerBtn()->setMyState(!answerBtn()->myState());
    if (delegate)
        delegate->rightAnswerToggled(answerBtn()->myState());
}

void HomeworkLeftCorrectingBar::analyseAction()
{
    analyseBtn()->setMyState(!analyseBtn()->myState());
    if (delegate)
        delegate->analysesToggled(analyseBtn()->myState());
}

void HomeworkLeftCorrectingBar::refreshButtons()
{
    if (!question)
        return;
    switch (question->status()) {
    case HOMEWORK_QUESTION_STATUS_WRONG:
        rightBtn()->hide();
        wrongBtn()->show();
        // The mark already given stays in sight but cannot be sent again; HomeworkImageButton
        // draws it at half opacity while disabled.
        wrongBtn()->setEnabled(false);
        break;
    case HOMEWORK_QUESTION_STATUS_RIGHT:
        rightBtn()->show();
        rightBtn()->setEnabled(false);
        wrongBtn()->hide();
        break;
    default:
        rightBtn()->setEnabled(true);
        wrongBtn()->setEnabled(true);
        break;
    }
    // Both switches follow the question's flags, so a local flip that the question does not carry
    // is undone here.
    analyseBtn()->setMyState(question->showanalyses());
    answerBtn()->setMyState(question->showrightanswer());
}

void HomeworkLeftCorrectingBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

// In a bar 120 wide the analysis button lands at 120 - 5 - 20 = 95, then the others at 65, 35 and
// 5: a step is the button's 20 plus a gap of 10. Below a width of 115 the leftmost button starts
// outside the bar.
void HomeworkLeftCorrectingBar::layoutButtons()
{
    // Right to left from the bar's right end, each 3 below the top.
    int x = width() - 5 - 20;
    for (QWidget *b : {static_cast<QWidget *>(analyseBtn()), static_cast<QWidget *>(answerBtn()),
             static_cast<QWidget *>(wrongBtn()), static_cast<QWidget *>(rightBtn())}) {
        b->move(x, 3);
        x -= 30;
    }
}
