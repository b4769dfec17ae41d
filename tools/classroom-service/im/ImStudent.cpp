/*
 * Plays one chat user for a test: the constructor imports the user and starts recording the chat
 * service's push signal, the send helpers all end in ImServer::post, and receivedMessages filters
 * the recording.
 */
#include "classroom-service/im/ImStudent.h"

#include "classroom-service/ClassroomService.h"
#include "classroom-service/im/ImServer.h"

ImStudent::ImStudent(
    ClassroomService &service, const QString &userID, const QString &nickName, QObject *parent)
    : QObject(parent)
    , m_server(ImServer::of(service))
    , m_userID(userID)
{
    m_server.importUser(userID, nickName);
    m_server.drivenUsers().insert(userID);
    // The signal carries the pushes of other users too, so the slot keeps this user's alone.
    // Pushes made before this connection are not in the list, and with this as context it ends
    // with the object.
    connect(
        &m_server, &ImServer::pushed, this, [this](const QString &user, const QJsonObject &frame) {
            if (user == m_userID)
                m_pushes.append(frame);
        });
}

ImStudent::~ImStudent()
{
    m_server.drivenUsers().remove(m_userID);
}

QJsonObject ImStudent::sendText(const QString &toUser, const QString &text, qint64 timestamp)
{
    return send(toUser, QString(), {{"elemType", 1}, {"text", text}}, timestamp);
}

QJsonObject ImStudent::sendTextToGroup(
    const QString &groupID, const QString &text, qint64 timestamp)
{
    return send(QString(), groupID, {{"elemType", 1}, {"text", text}}, timestamp);
}

QJsonObject ImStudent::send(
    const QString &toUser, const QString &groupID, const QJsonObject &elem, qint64 timestamp)
{
    return m_server.post(m_userID, toUser, groupID, elem, timestamp);
}

QList<QJsonObject> ImStudent::receivedMessages() const
{
    QList<QJsonObject> out;
    for (const QJsonObject &f : m_pushes) {
        // Other kinds, such as conversation changes, are left out here but stay in pushes().
        if (f.value("kind").toString() == QLatin1String("message"))
            out.append(f.value("message").toObject());
    }
    return out;
}
