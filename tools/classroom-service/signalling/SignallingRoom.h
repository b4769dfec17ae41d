#pragma once

#include "classroom-service/signalling/KeyedHistory.h"
#include "classroom-service/signalling/SignallingProto.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One frame the server writes: (module, type, payload).
struct SignallingOutFrame
{
    quint16 module = 0;
    quint16 type = 0;
    QByteArray payload;
};

// A member of a room as the server knows it: its login data and its presence.
// Records stay after a member leaves, as on the clients.
struct SignallingMember
{
    QString uId;
    QString memName;
    qint32 memType = 0;
    qint32 status = 99; // 0 in the room, 99 not in the room
    qint64 statusTime = 0;
    ProtoMsg::MemberProps props;
};

// The state of one classroom: its members and everything a late or returning
// participant must see alike, kept as the history lists it is replayed as.
// Live messages are applied here before they are relayed.
//
// Data only: no sockets, no threads.
class SignallingRoom
{
public:
    explicit SignallingRoom(const QString &classId);

    QString classId() const { return m_classId; }

    // A login; returns the member's record.
    const SignallingMember &login(const ProtoMsg::MemLoginRequest &request, qint64 nowMs);
    // A member known before its login (a seated student): its name and the
    // props it will have, merged into its record.
    void presetMember(
        const QString &uId, const QString &memName, const ProtoMsg::MemberProps &props);
    // Presence change; false when the member is unknown.
    bool setPresent(const QString &uId, bool present, qint64 nowMs);
    const SignallingMember *member(const QString &uId) const;

    ProtoMsg::MemberResponse memberResponse(const QString &uId) const;
    ProtoMsg::MemberOnlineStatusResponse onlineStatus(const QString &uId) const;

    // Applies one live message (modules 2, 4, 5) of member senderId to the
    // history, as it arrived at nowMs (0: not known). Payloads that do not
    // decode change nothing.
    void apply(quint16 type, const QByteArray &payload, const QString &senderId, qint64 nowMs = 0);

    // The replay after a join, in the order the client relies on: board
    // content first (the stroke history clears the board), the permission
    // history last (the client answers it with "ready"). Lianmai times are
    // those left at nowMs (0: as last settled).
    QList<SignallingOutFrame> historyFrames(qint64 nowMs = 0) const;

    // The class break the room is on at nowMs, as the server announced it;
    // none before one starts, after its end and once it is ended.
    std::optional<ProtoMsg::ClassRestControl> classBreak(qint64 nowMs) const;
    // Whether the service ever reminded the room of a break.
    bool hasHadBreakReminder() const { return m_hadBreakReminder; }
    // Whether that reminder was the forced one.
    bool hasHadForcedBreakReminder() const { return m_hadForcedBreakReminder; }

    // Read access for tests and tools.
    const KeyedHistory<ProtoMsg::TrailHistory> &strokes() const { return m_strokes; }
    const KeyedHistory<ProtoMsg::TextHistory> &texts() const { return m_texts; }
    const KeyedHistory<ProtoMsg::CanvasRect> &rects() const { return m_rects; }
    const KeyedHistory<ProtoMsg::CanvasEllipse> &ellipses() const { return m_ellipses; }
    const KeyedHistory<ProtoMsg::CanvasImage> &images() const { return m_images; }
    const KeyedHistory<ProtoMsg::WindowControl> &windows() const { return m_windows; }

    // Where a slide deck stands: its last control, else what its window's
    // opening said, else page 0, step 0.
    ProtoMsg::PptControl pptState(const QString &cid);

    // Lianmai: the student a control is about (the sender, or the teacher's
    // target); the state reports of the changes applied since the last call;
    // every student's state with the time left at nowMs (0: as last settled).
    QString micConnectionStudent(
        const ProtoMsg::MicConnection &connection, const QString &senderId) const;
    QList<ProtoMsg::MicConnection> takeMicReports();
    ProtoMsg::MicConnectionList micConnectionList(qint64 nowMs = 0) const;
    bool isMicConnected(const QString &uId) const;
    // The lianmai seconds a student has left at nowMs (the room's allowance
    // for one who never connected).
    qint64 micSecondsLeft(const QString &uId, qint64 nowMs) const;
    // Each student's answering time in the lesson: it runs down while the
    // student is connected and ends the connection when it is used up.
    static constexpr qint64 kLianmaiAnsweringSeconds = 300;
    void setLianmaiSeconds(qint64 seconds) { m_lianmaiSeconds = seconds; }
    // The connected students whose time is used up at nowMs; a connection
    // whose start is not known counts from nowMs.
    QStringList micConnectionsRunOut(qint64 nowMs);

private:
    void applyPen(quint16 type, const QByteArray &payload);
    void applyText(quint16 type, const QByteArray &payload);
    void applyBatch(quint16 type, const QByteArray &payload);
    void applyWindow(const QByteArray &payload);
    static ProtoMsg::WindowControl reopened(
        const ProtoMsg::WindowControl &shown, const ProtoMsg::WindowControl &opening);
    void filePage(const QByteArray &payload);
    void fileSlide(const QByteArray &payload);
    void fileLecturePage(const QByteArray &payload);
    void applyOperation(const QByteArray &payload);
    void applyReward(const QByteArray &payload);
    void applyMicConnection(const QByteArray &payload, const QString &senderId, qint64 nowMs);
    ProtoMsg::MicConnection &micEntry(const QString &uId);
    qint64 micRemaining(const ProtoMsg::MicConnection &entry, qint64 nowMs) const;
    void applyClassRest(const QByteArray &payload);
    void addCopied(const ProtoMsg::GeneralTrailMsg &element, const QString &batchCid);
    SignallingMember &memberRecord(const QString &uId);

    QString m_classId;
    QList<QString> m_memberOrder;
    QHash<QString, SignallingMember> m_members;
    qint64 m_nextMemberId = 1;

    KeyedHistory<ProtoMsg::TrailHistory> m_strokes;
    KeyedHistory<ProtoMsg::TextHistory> m_texts;
    KeyedHistory<ProtoMsg::CanvasRect> m_rects;
    KeyedHistory<ProtoMsg::CanvasEllipse> m_ellipses;
    KeyedHistory<ProtoMsg::CanvasImage> m_images;
    KeyedHistory<ProtoMsg::CanvasScroll> m_scrolls;
    KeyedHistory<ProtoMsg::SubjectControl> m_subjects;
    KeyedHistory<ProtoMsg::CoursewareControl> m_coursewares;
    KeyedHistory<ProtoMsg::DocumentControl> m_documents;
    KeyedHistory<ProtoMsg::PptControl> m_ppts;
    KeyedHistory<ProtoMsg::HomeworkControl> m_homeworks;
    KeyedHistory<ProtoMsg::CameraControl> m_cameras;
    KeyedHistory<ProtoMsg::DevicesProps> m_devices;
    KeyedHistory<ProtoMsg::WindowControl> m_windows;
    KeyedHistory<ProtoMsg::MicConnection> m_micConnections;
    QList<ProtoMsg::MicConnection> m_micReports;
    QHash<QString, qint64> m_micSince; // connected students: since when (0: not known)
    qint64 m_lianmaiSeconds = kLianmaiAnsweringSeconds;
    QList<QString> m_rewardOrder;
    QHash<QString, quint32> m_rewards; // grantee → trophies
    ProtoMsg::PermissionControl m_permission;
    std::optional<ProtoMsg::ChannelType> m_channel;
    std::optional<ProtoMsg::ClassModeControlType> m_classMode;
    std::optional<ProtoMsg::ClassroomSettings> m_settings;
    std::optional<ProtoMsg::ClassRestControl> m_classBreak;
    bool m_hadBreakReminder = false;
    bool m_hadForcedBreakReminder = false;
};
