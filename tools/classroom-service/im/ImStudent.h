#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

class ClassroomService;
class ImServer;

// A scriptable IM user for tests: imported into the stand-in's IM service
// (and never answered for by the scripted students), it sends messages as
// that user and records every push the service makes to it.
//
// Main thread.
class ImStudent : public QObject
{
    Q_OBJECT
public:
    ImStudent(ClassroomService &service, const QString &userID, const QString &nickName,
        QObject *parent = nullptr);
    ~ImStudent() override;

    QString userID() const { return m_userID; }

    // Each returns the stored message (empty when the service refused it).
    // timestamp 0: now.
    QJsonObject sendText(const QString &toUser, const QString &text, qint64 timestamp = 0);
    QJsonObject sendTextToGroup(const QString &groupID, const QString &text, qint64 timestamp = 0);
    QJsonObject send(const QString &toUser, const QString &groupID, const QJsonObject &elem,
        qint64 timestamp = 0);

    // Pushes the service made to this user, in order.
    const QList<QJsonObject> &pushes() const { return m_pushes; }
    QList<QJsonObject> receivedMessages() const;

private:
    ImServer &m_server;
    QString m_userID;
    QList<QJsonObject> m_pushes;
};
