#pragma once

#include "contacts/model/Node.h"
#include "contacts/model/StudentModel.h"

#include <QWidget>
#include <optional>

class ChatInfoBgView;
class QLabel;
class QPushButton;
class TextLabel;

class ChatPersonInforViewProtocol
{
public:
    virtual ~ChatPersonInforViewProtocol() = default;
    // tempClass: the temporary-class button (else send message).
    virtual void personCardButton(bool tempClass, const StudentModelPtr &person) = 0;
};

// The person card: an overlay over its owner's view with a white card on
// it (a click beside the card closes the overlay). It shows a student of
// the teacher, the teacher herself or any IM user, and hands its two
// buttons, send message (tag 100) and temporary class (tag 101), to its
// delegate.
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
    bool isStudent = true;

    void showStudent(const StudentModelPtr &student);
    // The teacher's own card: name and organisation.
    void showTeacher(const Node &teacher);
    // Any IM user: the name, and the picture of the user's IM profile,
    // asked for once per change of person.
    void showIMUser(const QString &id, const QString &name);
    QString shownId() const { return curPersonId; }
    QString shownName() const;
    void clickBtnAction(int tag);
    // The teacher's own card has neither button.
    void setButtonsShown(bool shown);
    QPushButton *sendMsgBtn() const { return m_sendMsgBtn; }
    QPushButton *tempClassBtn() const { return m_tempClassBtn; }
    // The card beside the clicked picture (in the overlay's coordinates):
    // left of the teacher's own picture, right of another's, its top at the
    // picture's top but never closer than 200 points to the bottom.
    void placeCard(const std::optional<QRect> &near, bool own);
    QWidget *personDetailBgV() const;

    TextLabel *headTitleL() const { return m_headTitleL; }
    TextLabel *nameL() const { return m_nameL; }
    TextLabel *gradeOrgL() const { return m_gradeOrgL; }
    TextLabel *gradeOrgTip() const { return m_gradeOrgTip; }
    TextLabel *statusL() const { return m_statusL; }
    TextLabel *genderL() const { return m_genderL; }
    TextLabel *teleL() const { return m_teleL; }
    TextLabel *statusTip() const { return m_statusTip; }
    // "defaultStudent", "avatarDefault", or the address of the picture shown.
    QString headIconShows() const { return m_iconShows; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void layoutCard();
    // The picture belongs to one person: another person starts from the
    // default picture, and a load lands only while it is the latest one.
    void changePictureTo(const std::optional<QString> &person);
    void loadPicture(const QString &address);
    void setPicture(const QString &name);

    QString curPersonId;
    ChatInfoBgView *m_card;
    QLabel *m_headIcon;
    TextLabel *m_headTitleL;
    TextLabel *m_nameL;
    TextLabel *m_gradeOrgL;
    TextLabel *m_statusL;
    TextLabel *m_genderL;
    TextLabel *m_teleL;
    TextLabel *m_gradeOrgTip = nullptr;
    TextLabel *m_statusTip = nullptr;
    TextLabel *m_genderTip = nullptr;
    TextLabel *m_teleTip = nullptr;
    QList<TextLabel *> m_captions;
    QList<TextLabel *> m_values;
    QPushButton *m_sendMsgBtn = nullptr;
    QPushButton *m_tempClassBtn = nullptr;
    std::optional<QString> m_pictureOf; // the person whose picture shows
    QString m_iconShows;
    quint64 m_pictureGeneration = 0;
};
