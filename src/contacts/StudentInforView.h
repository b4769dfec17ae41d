#pragma once

#include "contacts/model/Node.h"
#include "contacts/model/StudentModel.h"

#include <QPointer>
#include <QWidget>

class AlimentTextF;
class QPushButton;

// Told which of the card's buttons was pressed: 0 "发送消息", 1 "临时课室",
// 2 "错题集", 3 "课堂历史".
class HistotyOrErrorDelegate
{
public:
    virtual ~HistotyOrErrorDelegate() = default;
    virtual void studentCardAction(int action, const StudentModelPtr &student) = 0;
};

// The card of the chosen student or colleague on the right of the contacts
// tab: the name and study state, and the ways on from it.
//
// Main thread.
class StudentInforView : public QWidget
{
    Q_OBJECT
public:
    explicit StudentInforView(QWidget *parent = nullptr);

    HistotyOrErrorDelegate *delegate = nullptr;
    StudentModelPtr item;
    NodePtr teacherItem;
    bool isStudent = true;

    void showStudent();
    void showTeacher();

    AlimentTextF *nameL() const { return m_nameL; }
    AlimentTextF *stateL() const { return m_stateL; }
    // Tagged 100 to 103, in the order of the actions.
    QList<QPushButton *> buttons() const { return m_buttons; }
    // The record the card hands on: the student, or one made from the
    // colleague's node (id, name, picture).
    StudentModelPtr shownRecord() const { return m_shown; }

    void clickAction(int tag);

private:
    AlimentTextF *m_nameL;
    AlimentTextF *m_stateL;
    QList<QPushButton *> m_buttons;
    StudentModelPtr m_shown;
};
