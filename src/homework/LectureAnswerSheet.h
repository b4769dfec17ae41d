#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <optional>

class QHBoxLayout;

// The owner of a lecture answer pad.
class AnswersheetDelegate
{
public:
    virtual ~AnswersheetDelegate() = default;
    virtual void didSelectAnswers(const QString &answers) = 0; // "A#C"
};

// One option of the pad: orange on white, white on blue when chosen.
class AnswerBtton : public QPushButton
{
    Q_OBJECT
public:
    explicit AnswerBtton(const QString &title, QWidget *parent = nullptr);
    bool isSelected = false;
    // The look of isSelected.
    void applyLook();
    QColor background() const { return m_background; }
    QColor titleColor() const { return m_titleColor; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_background = Qt::white;
    QColor m_titleColor;
};

// "A" to "D" in a row for a choice question of a lecture: one option for a
// single choice (subjectTypeId 1), any for a multiple choice (2, 10, 11);
// every press that leaves an option chosen reports the chosen ones.
//
// Main thread.
class LectureAnswerSheet : public QWidget
{
    Q_OBJECT
public:
    explicit LectureAnswerSheet(QWidget *parent = nullptr);

    AnswersheetDelegate *delegate = nullptr;
    std::optional<ProtoMsg::SubjectData> subject;
    QStringList answerResultArr;
    QPointer<AnswerBtton> selectBtn;

    QWidget *stackV() const { return m_stackV; }
    QList<AnswerBtton *> options() const;
    void answerAction(AnswerBtton *pressed);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_stackV;
};
