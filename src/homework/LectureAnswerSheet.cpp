/*
 * Shows four option buttons, tracks which are chosen and reports the joined answer to the
 * delegate. A click reaches answerAction, which changes isSelected, has applyLook refresh the
 * colours that paintEvent draws, and updates answerResultArr. The subject must be set beforehand,
 * since its type decides between single and multiple choice and presses are ignored without it.
 */
#include "homework/LectureAnswerSheet.h"

#include "homework/model/HomeworkGeometry.h"
#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>

namespace {
const QColor kOrange(248, 84, 21);
const QColor kChosen(0x3f, 0x87, 0xf5);
} // namespace

AnswerBtton::AnswerBtton(const QString &title, QWidget *parent)
    : QPushButton(title, parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    applyLook();
}

// Has to follow every change of isSelected, because painting uses the stored colours and not the
// flag.
void AnswerBtton::applyLook()
{
    m_background = isSelected ? kChosen : QColor(Qt::white);
    m_titleColor = isSelected ? QColor(Qt::white) : kOrange;
    update();
}

void AnswerBtton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_background);
    p.drawRoundedRect(QRectF(rect()), 3, 3);
    p.setPen(m_titleColor);
    p.drawText(rect(), Qt::AlignCenter, text());
}

LectureAnswerSheet::LectureAnswerSheet(QWidget *parent)
    : QWidget(parent)
    , m_stackV(new QWidget(this))
{
    setCursor(Qt::ArrowCursor);
    auto *row = new QHBoxLayout(m_stackV);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    for (const char *title : {"A", "B", "C", "D"}) {
        auto *b = new AnswerBtton(QString::fromLatin1(title), m_stackV);
        connect(b, &QPushButton::clicked, this, [this, b] { answerAction(b); });
        row->addWidget(b, 1);
    }
    // Empty until the sheet is resized, then the sheet's size.
    m_stackV->setGeometry(0, 0, 0, 0);
}

QList<AnswerBtton *> LectureAnswerSheet::options() const
{
    return m_stackV->findChildren<AnswerBtton *>(Qt::FindDirectChildrenOnly);
}

void LectureAnswerSheet::answerAction(AnswerBtton *pressed)
{
    if (!subject || !pressed)
        return;
    const qint32 kind = subject->subjecttypeid();
    if (kind == 1) {
        // All options are cleared before the pressed one is set, so pressing the chosen option
        // again keeps it chosen.
        for (AnswerBtton *b : options()) {
            b->isSelected = false;
            b->applyLook();
        }
        answerResultArr.clear();
        answerResultArr.append(pressed->text());
        pressed->isSelected = true;
        pressed->applyLook();
        selectBtn = pressed;
    } else if (kind == 2 || kind == 10 || kind == 11) {
        // A press toggles the option. Answers are kept in the order pressed: C and then A gives
        // the list C, A.
        pressed->isSelected = !pressed->isSelected;
        pressed->applyLook();
        selectBtn = nullptr;
        if (pressed->isSelected)
            answerResultArr.append(pressed->text());
        else
            answerResultArr.removeAll(pressed->text());
    }
    // Taking off the last option ends here, so the delegate is not told of an empty answer.
    if (answerResultArr.isEmpty())
        return;
    const QString answer = HomeworkGeometry::answerText(answerResultArr);
    if (delegate)
        delegate->didSelectAnswers(answer);
}

void LectureAnswerSheet::resizeEvent(QResizeEvent *event)
{
    // The row follows the sheet's size changes (it started empty).
    const QSize old = event->oldSize().isValid() ? event->oldSize() : QSize(0, 0);
    // An invalid old size counts as 0 by 0, so a first resize to 200 by 40 gives the row all of
    // it. A later change to 260 by 40 adds 60 to its width.
    const QSize delta = size() - old;
    QWidget::resizeEvent(event);
    m_stackV->resize(std::max(0, m_stackV->width() + delta.width()),
        std::max(0, m_stackV->height() + delta.height()));
}
