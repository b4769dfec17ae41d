#pragma once

#include "contacts/model/Node.h"
#include "contacts/model/StudentModel.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;

class ChatPersonInforViewProtocol
{
public:
    virtual ~ChatPersonInforViewProtocol() = default;
    // tempClass: the temporary-class button (else send message).
    virtual void personCardButton(bool tempClass, const StudentModelPtr &person) = 0;
};

// The person card: an overlay over its owner's view with a white card on
// it (a click beside the card closes the overlay): the person's name and,
// for a student, two buttons, send message (tag 100) and temporary class
// (tag 101).
//
// Main thread.
class ChatPersonInfoView : public QWidget
{
    Q_OBJECT
public:
    explicit ChatPersonInfoView(QWidget *parent = nullptr);

    ChatPersonInforViewProtocol *delegate = nullptr; // not owned
    StudentModelPtr item;
    std::optional<Node> teacherItem;

    void showStudent(const StudentModelPtr &student);
    // The teacher's own card: name and organisation.
    void showTeacher(const Node &teacher);
    // Any IM user (an id equal to the shown one is ignored).
    void showIMUser(const QString &id, const QString &name);
    QString shownId() const { return m_shownId; }
    QString shownName() const;
    void buttonClicked(int tag);
    // The teacher's own card has neither button.
    void setButtonsShown(bool shown);
    QPushButton *sendMsgBtn() const { return m_sendMsgBtn; }
    QPushButton *tempClassBtn() const { return m_tempClassBtn; }
    // The card beside the clicked picture (in the overlay's coordinates):
    // left of the teacher's own picture, right of another's, its top at the
    // picture's top but never closer than 200 points to the bottom.
    void placeCard(const std::optional<QRect> &near, bool own);
    QWidget *personDetailBgV() const { return m_card; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_shownId;
    QWidget *m_card;
    QLabel *m_name;
    QLabel *m_detail;
    QPushButton *m_sendMsgBtn = nullptr;
    QPushButton *m_tempClassBtn = nullptr;
    bool m_placed = false;
};
