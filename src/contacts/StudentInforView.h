#pragma once

#include "contacts/model/Node.h"
#include "contacts/model/StudentModel.h"

#include <QPointer>
#include <QWidget>

class AlimentTextF;
class QLabel;
class QPushButton;
class TextLabel;

// Told which of the card's buttons was pressed: 0 "发送消息", 1 "临时课室",
// 2 "错题集", 3 "课堂历史".
class HistotyOrErrorDelegate
{
public:
    virtual ~HistotyOrErrorDelegate() = default;
    virtual void studentCardAction(int action, const StudentModelPtr &student) = 0;
};

// The card of the chosen student or colleague on the right of the contacts
// tab: heading, avatar, name, grade (or organisation), study state, gender
// and phone, and the ways on from it.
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

    TextLabel *headTitleL() const { return m_headTitleL; }
    AlimentTextF *nameL() const { return m_nameL; }
    AlimentTextF *gradeL() const { return m_gradeL; }
    AlimentTextF *stateL() const { return m_statusL; }
    AlimentTextF *genderL() const { return m_genderL; }
    AlimentTextF *teleL() const { return m_teleL; }
    AlimentTextF *orgL() const { return m_orgL; }
    QLabel *headIcon() const { return m_headIcon; }
    // "defaultStudent", or the address of the picture shown.
    QString headIconShows() const { return m_iconShows; }
    // Tagged 100 to 103, in the order of the actions.
    QList<QPushButton *> buttons() const { return m_buttons; }
    // The record the card hands on: the student, or one made from the
    // colleague's node (id, name, picture).
    StudentModelPtr shownRecord() const { return m_shown; }

    void clickAction(int tag);

    // "女" for "1", "男" for every other value, none included.
    static QString genderText(const std::optional<QString> &gender);

private:
    AlimentTextF *makeRow(int row, const QString &caption, AlimentTextF **tip);
    // The avatar of a person: the default at once on a change of person; a
    // load lands only while the card still shows that person.
    void showAvatar(const void *person, const std::optional<QString> &address, bool minLength4);
    void setDefaultAvatar();

    TextLabel *m_headTitleL;
    QLabel *m_background;
    QLabel *m_headIcon;
    AlimentTextF *m_nameL;
    AlimentTextF *m_gradeL;
    AlimentTextF *m_orgL;
    AlimentTextF *m_statusL;
    AlimentTextF *m_genderL;
    AlimentTextF *m_teleL;
    AlimentTextF *m_gradeTip = nullptr;
    AlimentTextF *m_orgTip = nullptr;
    AlimentTextF *m_statusTip = nullptr;
    AlimentTextF *m_genderTip = nullptr;
    AlimentTextF *m_teleTip = nullptr;
    QList<QPushButton *> m_buttons;
    StudentModelPtr m_shown;
    const void *m_avatarOf = nullptr;
    QString m_iconShows;
    quint64 m_avatarGeneration = 0;
};
