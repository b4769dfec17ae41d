#pragma once

#include "contacts/model/StudentModel.h"

#include <QWidget>

class QLabel;
class QPushButton;

class ChatPersonInforViewProtocol
{
public:
    virtual ~ChatPersonInforViewProtocol() = default;
    // tempClass: the temporary-class button (else send message).
    virtual void personCardButton(bool tempClass, const StudentModelPtr &person) = 0;
};

// The person card of a one-to-one chat: name, and two buttons, send
// message (tag 100) and temporary class (tag 101).
//
// Main thread.
class ChatPersonInfoView : public QWidget
{
    Q_OBJECT
public:
    explicit ChatPersonInfoView(QWidget *parent = nullptr);

    ChatPersonInforViewProtocol *delegate = nullptr; // not owned
    StudentModelPtr item;

    void showStudent(const StudentModelPtr &student);
    // Any IM user (an id equal to the shown one is ignored).
    void showIMUser(const QString &id, const QString &name);
    QString shownId() const { return m_shownId; }
    QString shownName() const;
    void buttonClicked(int tag);
    // The teacher's own card has neither button.
    void setButtonsShown(bool shown);
    QPushButton *sendMsgBtn() const { return m_sendMsgBtn; }
    QPushButton *tempClassBtn() const { return m_tempClassBtn; }

private:
    QPushButton *m_sendMsgBtn = nullptr;
    QPushButton *m_tempClassBtn = nullptr;
    QString m_shownId;
    QLabel *m_name;
};
