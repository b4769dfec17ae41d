// Every message kind of the catalogue, end to end: build it, send it through
// its sender, check the frame the peer gets, send it back as the server
// would, and check which delegate operation receives what.
#include "SignallingTestSupport.h"
#include "TestSupport.h"
#include "signalling/ZelFrame.h"
#include "signalling/ZelRoomSocket.h"
#include "signalling/ZelSocketMsgDispatch.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

using namespace ProtoMsg;
using namespace std::chrono_literals;
using google::protobuf::FieldDescriptor;

namespace {

// Sets every field (the first member of a oneof) to a recognisable value;
// canvas ids are the main board's, so canvas messages find a delegate.
void fill(google::protobuf::Message &m, int depth = 0)
{
    // The descriptor lists the fields and the reflection object writes them, so one function can
    // fill whatever generated type it is given.
    const auto *d = m.GetDescriptor();
    const auto *r = m.GetReflection();
    for (int i = 0; i < d->field_count(); ++i) {
        const FieldDescriptor *f = d->field(i);
        // Setting a second member of a oneof would clear the first, so later members are skipped.
        // A proto3 optional field sits alone in its own oneof at index 0 and is still set.
        if (f->containing_oneof() && f->index_in_oneof() != 0)
            continue;
        // Used by string fields only. Each carries its own name, so a field called action holds
        // "action", and two fields swapped on the way would change the bytes.
        const std::string text = f->name() == "cid" ? std::string("5000") : f->name();
        // enum_type() may be asked of enum fields only, hence the condition. The last declared
        // value is used because the first is usually the zero default, which can be left out of
        // the encoded bytes.
        const auto *lastEnum = f->cpp_type() == FieldDescriptor::CPPTYPE_ENUM
            ? f->enum_type()->value(f->enum_type()->value_count() - 1)
            : nullptr;
        // Repeated fields must be written with the Add calls, as protobuf treats a Set call on
        // them as a fatal error. Kinds without a case here, such as repeated integers, stay empty.
        if (f->is_repeated()) {
            switch (f->cpp_type()) {
            case FieldDescriptor::CPPTYPE_STRING:
                r->AddString(&m, f, text);
                break;
            case FieldDescriptor::CPPTYPE_FLOAT:
                // Two different values, one of them negative, make both the order and the sign
                // matter in the encoded bytes.
                r->AddFloat(&m, f, 1.5f);
                r->AddFloat(&m, f, -2.f);
                break;
            case FieldDescriptor::CPPTYPE_ENUM:
                r->AddEnum(&m, f, lastEnum);
                break;
            case FieldDescriptor::CPPTYPE_MESSAGE:
                // The limit ends the recursion for a type that contains itself. The top message
                // has depth 0 and nested ones are filled at depths 1 to 3; a message field met at
                // depth 3 gets no element.
                if (depth < 3)
                    fill(*r->AddMessage(&m, f), depth + 1);
                break;
            default:
                break;
            }
            continue;
        }
        switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_STRING:
            r->SetString(&m, f, text);
            break;
        case FieldDescriptor::CPPTYPE_INT32:
            r->SetInt32(&m, f, -7);
            break;
        case FieldDescriptor::CPPTYPE_INT64:
            // Too large for 32 bits, so a value cut short on the way would not compare equal.
            r->SetInt64(&m, f, 1700000000123);
            break;
        case FieldDescriptor::CPPTYPE_UINT32:
            // The top bit is set, which puts the value outside the range of a signed 32-bit
            // integer.
            r->SetUInt32(&m, f, 0xff00ff00u);
            break;
        case FieldDescriptor::CPPTYPE_UINT64:
            r->SetUInt64(&m, f, 42);
            break;
        case FieldDescriptor::CPPTYPE_FLOAT:
            r->SetFloat(&m, f, 33.25f);
            break;
        case FieldDescriptor::CPPTYPE_DOUBLE:
            r->SetDouble(&m, f, 0.5);
            break;
        case FieldDescriptor::CPPTYPE_BOOL:
            r->SetBool(&m, f, true);
            break;
        case FieldDescriptor::CPPTYPE_ENUM:
            r->SetEnum(&m, f, lastEnum);
            break;
        case FieldDescriptor::CPPTYPE_MESSAGE:
            // MutableMessage creates the nested message and marks it present, even if fill then
            // finds nothing to set in it. The depth limit is the same as for repeated messages.
            if (depth < 3)
                fill(*r->MutableMessage(&m, f), depth + 1);
            break;
        }
    }
}

// Gives the same contents on each call for a given type, which lets a table row build its message
// only when the row runs.
template<typename M> M sample()
{
    M m;
    fill(m);
    return m;
}

// Which delegate must record the echoed message. With Nobody the echo must leave no call on either
// one, and the row's op is not compared.
enum To { Room, Canvas, Nobody };

// One sender under test, with the module and type its frame must carry and the operation its echo
// must reach. The sender text serves only to name the row in a failure.
struct SendRow
{
    const char *sender;
    int module;
    int type;
    const char *op; // what the echo reaches
    To to;
    std::function<QByteArray(ZelRoomSocket &)> send; // returns the payload sent
};

// Builds a row whose lambda fills a message of type M, passes it to the sender and returns the
// encoding of that same message, so the test can compare it with what arrived. The lambda captures
// nothing; the socket comes in as an argument.
#define SEND(Sender, M, Module, Type, Op, To)                                                      \
    SendRow                                                                                        \
    {                                                                                              \
#Sender, Module, Type, Op, To, [](ZelRoomSocket &s) {                                  \
                const M m = sample<M>();                                                           \
                s.Sender(m);                                                                       \
                return bytesOf(m);                                                                 \
            }           \
    }
// For senders that serve several message types: Type is both the argument handed to the sender and
// the type expected in the frame. Module 2 and the canvas delegate are fixed here. The row name
// includes the type, for example "sendRectMsg 2010", since the sender alone would not tell the
// rows apart.
#define SEND_TYPED(Sender, M, Type, Op)                                                            \
    SendRow                                                                                        \
    {                                                                                              \
#Sender " " #Type, 2, Type, Op, Canvas, [](ZelRoomSocket &s) {                        \
                const M m = sample<M>();                                                           \
                s.Sender(m, Type);                                                                 \
                return bytesOf(m);                                                                 \
            }            \
    }

const std::vector<SendRow> &sendRows()
{
    // Built once, on the first call. Some messages have two senders, such as sendTextAddContentMsg
    // and sendAddTextMsg for type 3000; each has its own row because each must give the same frame
    // and reach the same operation. A new sender needs a row here to be covered, as the test only
    // walks this table.
    static const std::vector<SendRow> rows = {
        SEND(sendUserLogout, MemberReconnect, 1, 4, "", Nobody),
        SEND(sendRttControl, ClassroomRTTControl, 2, 101, "receiveRTT", Room),
        SEND(sendSelectedMsg, CanvasElementSelected, 2, 1000, "", Nobody),
        SEND(sendDeletedMsg, CanvasElementDeleted, 2, 1001, "", Nobody),
        SEND(sendMoveMsg, CanvasElementMoved, 2, 1002, "", Nobody),
        SEND(sendPenDownMsg, CanvasPenDown, 2, 2000, "receivePenDownMsg", Canvas),
        SEND(sendPenDrawMsg, CanvasPenDraw, 2, 2001, "receivePenDrawMsg", Canvas),
        SEND(sendPenDoneMsg, CanvasPenDone, 2, 2002, "receivePenDoneMsg", Canvas),
        SEND(sendPenDeletedMsg, CanvasPenDeleted, 2, 2003, "receivePenDeleteMsg", Canvas),
        SEND(sendPenMovedMsg, CanvasPenMoved, 2, 2004, "receivePenMoveMsg", Canvas),
        SEND_TYPED(sendRectMsg, CanvasRect, 2010, "receiveRectDown"),
        SEND_TYPED(sendRectMsg, CanvasRect, 2011, "receiveRectDraw"),
        SEND_TYPED(sendRectMsg, CanvasRect, 2012, "receiveRectDone"),
        SEND_TYPED(sendRectMsg, CanvasRect, 2013, "receiveRectDelete"),
        SEND_TYPED(sendRectMsg, CanvasRect, 2014, "receiveRectMove"),
        SEND_TYPED(sendEllipseMsg, CanvasEllipse, 2020, "receiveEllipseDown"),
        SEND_TYPED(sendEllipseMsg, CanvasEllipse, 2021, "receiveEllipseDraw"),
        SEND_TYPED(sendEllipseMsg, CanvasEllipse, 2022, "receiveEllipseDone"),
        SEND_TYPED(sendEllipseMsg, CanvasEllipse, 2023, "receiveEllipseDelete"),
        SEND_TYPED(sendEllipseMsg, CanvasEllipse, 2024, "receiveEllipseMove"),
        SEND(sendTextAddContentMsg, CanvasTextAdded, 2, 3000, "receiveAddTextMsg", Canvas),
        SEND(sendAddTextMsg, CanvasTextAdded, 2, 3000, "receiveAddTextMsg", Canvas),
        SEND(sendTextEditingMsg, CanvasTextChanged, 2, 3001, "receiveEditingTextMsg", Canvas),
        SEND(sendEditingTextMsg, CanvasTextChanged, 2, 3001, "receiveEditingTextMsg", Canvas),
        SEND(sendTextContentMsg, CanvasTextDone, 2, 3002, "receiveFinishEditTextMsg", Canvas),
        SEND(sendFinishEditTextMsg, CanvasTextDone, 2, 3002, "receiveFinishEditTextMsg", Canvas),
        SEND(sendTextContentDeleteMsg, CanvasTextDeleted, 2, 3003, "receiveDeleteTextMsg", Canvas),
        SEND(sendTextMovedMsg, CanvasTextMoved, 2, 3004, "receiveMoveTextMsg", Canvas),
        SEND(sendImageAddMsg, CanvasImage, 2, 3500, "receiveImageAdd", Canvas),
        SEND(sendImageResizeMsg, CanvasImage, 2, 3501, "receiveImageResize", Canvas),
        SEND(sendImageDeleteMsg, CanvasImage, 2, 3503, "receiveImageDelete", Canvas),
        SEND(sendImageMoveMsg, CanvasImage, 2, 3504, "receiveImageMove", Canvas),
        SEND(sendCanvasScrollMsg, CanvasScroll, 2, 4006, "receiveCanvasScrollMsg", Canvas),
        SEND(sendLaserBeginMsg, CanvasLaserBegin, 4, 7000, "receiveCanvasLaserBeginMsg", Canvas),
        SEND(sendLaserMoveMsg, CanvasLaserMove, 4, 7001, "receiveCanvasLaserMoveMsg", Canvas),
        SEND(sendLaserEndMsg, CanvasLaserEnd, 4, 7002, "receiveCanvasLaserEndMsg", Canvas),
        SEND(sendAmountMovedMsg, CanvasMsgAmountMoved, 2, 9200, "receiveAmountMoved", Canvas),
        SEND(sendAmountDeletedMsg, CanvasMsgAmountDeleted, 2, 9201, "receiveAmountDeleted", Canvas),
        SEND(sendAmountCopyMsg, CanvasMsgAmountCopyed, 2, 9202, "receiveAmountCopyed", Canvas),
        SEND(sendMouseTrackMsg, CanvasMouseTrack, 4, 30000, "receiveMouseTrackMsg", Canvas),
        SEND(sendCameraControlMsg, CameraControl, 2, 4500, "receiveCameraControl", Room),
        SEND(sendHomeworkMsg, HomeworkControl, 2, 4600, "receiveHomework", Room),
        SEND(sendSubjectControlMsg, SubjectControl, 2, 15000, "receiveSubjectControl", Room),
        SEND(sendCoursewareControlMsg, CoursewareControl, 2, 15001, "receiveCoursewareControlMsg",
            Room),
        SEND(sendShowEmoticon, ShowEmoticon, 4, 8000, "receiveEmotionMsg", Room),
        SEND(sendPermissionControl, PermissionControl, 2, 8001, "", Nobody),
        SEND(sendRewardMsg, ClassroomRewardControl, 2, 8002, "receiveReward", Room),
        SEND(sendTimerMsg, CDTimerControls, 4, 8003, "receiveTimer", Room),
        SEND(sendSwitchChannelCotrol, SwitchChannel, 2, 8005, "receiveSwitchChannel", Room),
        SEND(sendClassModeControl, ClassModeControl, 2, 8010, "receiveClassModeControl", Room),
        SEND(sendMediaControl, MediaControl, 2, 9000, "receiveMediaControlMsg", Room),
        SEND(sendDocumentControlMsg, DocumentControl, 2, 19001, "receiveDocumentControlMsg", Room),
        SEND(sendPPTControlMsg, PptControl, 2, 9002, "receivePPTControlMsg", Room),
        SEND(sendPPTControlStepPageMsg, PptControlPageStep, 2, 9003, "", Nobody),
        SEND(sendWindowControl, WindowControl, 5, 10000, "receiveWindowControl", Room),
        SEND(sendClassSettingsControl, ClassroomSettings, 2, 20000,
            "receiveClassroomSettingChanged", Room),
        SEND(sendOperationMsg, OperationMessage, 2, 20001, "receiveOperationMsg", Room),
        SEND(sendDeviceChangedMsg, DevicesProps, 2, 20002, "receiveDevicePropsMsg", Room),
        SEND(sendLearningMaterialMsg, LearningMaterialsFileDirectory, 2, 20031,
            "receiveLearningMaterialCtrl", Room),
        SEND(sendMicConnectMsg, MicConnection, 2, 30100, "receiveMicConnection", Room),
        SEND(sendMicConnectListMsg, MicConnectionList, 2, 30101, "receiveMicConnectList", Room),
        SEND(
            sendArrangementMsg, ArrangementImportControl, 2, 30200, "receiveArrangeMentCtrl", Room),
        SEND(sendWebViewCtrlMsg, WebViewControl, 2, 30201, "receiveWebViewCtrl", Room),
        SEND(sendClassRestCtrlMsg, ClassRestControl, 2, 30500, "receiveClassRestCtrl", Room),
    };
    return rows;
}

// One message sent by the peer without a sender on this side. When passed is false the operation
// is expected to be recorded by its bare name, even if the row sends a payload, as the 1/15 row
// does.
struct ReceiveRow
{
    int module;
    int type;
    const char *op;
    std::function<QByteArray()> payload; // null: no payload
    bool passed; // the message reaches the delegate
};

// For rows whose operation gets the message. The payload is built when the row runs, not when the
// table is made.
#define RECEIVE(Module, Type, M, Op)                                                               \
    ReceiveRow                                                                                     \
    {                                                                                              \
        Module, Type, Op, [] { return bytesOf(sample<M>()); }, true                                \
    }

const std::vector<ReceiveRow> &receiveRows()
{
    // Module and type are checked as a pair, and several pairs may share an operation: 3/6102 and
    // 5/6102 both end in windowControlList. Types 5000, 5001 and 9001 reach the operations that
    // the send table reaches with 15000, 15001 and 19001.
    static const std::vector<ReceiveRow> rows = {
        RECEIVE(1, 1, MemberResponse, "receiveMemberResponse"),
        RECEIVE(1, 3, MemberOnlineStatusResponse, "receiveMemberOnlineStatusResponse"),
        RECEIVE(1, 6, MemberReconnect, "receiveReconnect"),
        RECEIVE(1, 7, MemberOnlineStatusListResponse, "receiveMemberOnlineListChanged"),
        ReceiveRow {1, 8, "socketMemberLogout", nullptr, false},
        ReceiveRow {1, 15, "socketMemberKickOut",
            [] { return bytesOf(sample<MemberOnlineStatusListResponse>()); }, false},
        RECEIVE(1, 30500, ClassRestControl, "receiveClassRestCtrl"),
        RECEIVE(3, 6000, TrailHistoryList, "trailHistoryList"),
        RECEIVE(3, 6001, TextHistoryList, "textHistoryList"),
        RECEIVE(3, 6002, SubjectPageDataHistoryList, "subjectHistoryList"),
        RECEIVE(3, 6003, CoursewareControlHistoryList, "coursewareHistoryList"),
        RECEIVE(3, 6004, CanvasScrollHistoryList, "canvasScrollHistoryList"),
        RECEIVE(3, 6005, DocumentHistoryList, "documentHistoryList"),
        RECEIVE(3, 6006, PermissionControl, "permissionHistoryList"),
        RECEIVE(3, 6007, PptHistoryList, "pptHistoryList"),
        RECEIVE(3, 6008, CanvasRectHistoryList, "rectHistoryList"),
        RECEIVE(3, 6009, CanvasEllipseHistoryList, "ellipseHistoryList"),
        RECEIVE(3, 6010, ImageHistoryList, "imageHistoryList"),
        RECEIVE(3, 6011, HomeworkHistoryList, "homeworkHistoryList"),
        RECEIVE(3, 6012, ClassroomRewardHistoryList, "rewardHistoryList"),
        RECEIVE(3, 6013, SwitchChannelHistory, "channelControlList"),
        RECEIVE(3, 6014, ClassModeControlHistory, "classModeControlList"),
        RECEIVE(3, 6015, DevicesPropsHistory, "devicePropsHisMsg"),
        RECEIVE(3, 6101, CameraControlHistoryList, "cameraControlHistoryList"),
        RECEIVE(3, 6102, WindowHistory, "windowControlList"),
        RECEIVE(5, 6102, WindowHistory, "windowControlList"),
        RECEIVE(3, 20000, ClassroomSettings, "receiveClassroomSettingChanged"),
        RECEIVE(3, 30101, MicConnectionList, "receiveMicConnectList"),
        ReceiveRow {2, 8, "socketMemberLogout", nullptr, false},
        RECEIVE(2, 8015, MessageNotice, "receiveMessageNoticeControl"),
        RECEIVE(2, 5000, SubjectControl, "receiveSubjectControl"),
        RECEIVE(2, 5001, CoursewareControl, "receiveCoursewareControlMsg"),
        RECEIVE(2, 9001, DocumentControl, "receiveDocumentControlMsg"),
    };
    return rows;
}

// Gives each test a logged-in socket talking to a local peer, with separate recorders as room and
// canvas delegates. The socket and the router are shared instances that outlive the fixture, so
// TearDown has to put them back for the next test.
class MessageCatalogueTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The delegates are in place before the connection starts, because the steps below wait
        // for calls recorded by room. A failed ASSERT in here skips the test body, but TearDown
        // still runs.
        router().reset();
        router().setRoomDelegate(&room);
        router().setMainCanvasDelegate(&canvas);
        ZelRoomSocket::sharedSocket().setTiming({60s, 10s});
        ASSERT_TRUE(ZelRoomSocket::sharedSocket().connectToHost("127.0.0.1", peer.port()));
        ASSERT_TRUE(peer.waitForConnections(1));
        // Compares the whole list, so a call recorded ahead of socketDidConnect would make this
        // wait fail.
        ASSERT_TRUE(waitUntil([&] { return room.calls() == QStringList {"socketDidConnect"}; }));
        // The join completes: room messages are sent at once from here on.
        MemberReconnect ok;
        ok.set_action("success");
        peer.send(ZelFrame::encodeIncoming(1, MEMBER_RECONNECT, bytesOf(ok)));
        // The second call is the answer to the join. Waiting for it makes sure the reply was
        // handled before the login state is read.
        ASSERT_TRUE(waitUntil([&] { return room.calls().size() == 2; }));
        ASSERT_TRUE(ZelRoomSocket::sharedSocket().isLoggedIn());
        // Drops the two calls from connecting, so the tests start from an empty record.
        room.clear();
    }
    void TearDown() override
    {
        ZelRoomSocket::sharedSocket().disconnect();
        router().reset();
        // Leaving earlier could let a connection attempt run on into the next test, which uses the
        // same socket. EXPECT rather than ASSERT lets the timing below be put back even when this
        // wait fails.
        EXPECT_TRUE(waitUntil([] {
            return !ZelRoomSocket::sharedSocket().isConnecting()
                && !ZelRoomSocket::sharedSocket().isReconnecting();
        }));
        ZelRoomSocket::sharedSocket().setTiming({});
    }
    static ZelSocketMsgDispatch &router() { return ZelSocketMsgDispatch::getInstance(); }

    RoomPeer peer;
    // Two recorders of one type, so that a message handed to the wrong delegate shows up as an
    // extra call on one and a missing call on the other.
    RecordingDelegate room;
    RecordingDelegate canvas;
};

} // namespace

// Each row goes out through its sender, is checked byte by byte at the peer, and then comes back
// as a server message. All rows share one connection, so the checks have to separate a row's bytes
// and calls from those of the rows before it.
TEST_F(MessageCatalogueTest, EverySenderFramesAndRoutesItsMessage)
{
    ZelRoomSocket &socket = ZelRoomSocket::sharedSocket();
    for (const SendRow &row : sendRows()) {
        SCOPED_TRACE(row.sender);
        // The peer's buffer keeps growing over the rows, so the old size marks where this frame
        // starts. With 100 bytes already there and a payload of 20, the wait is for 132 bytes and
        // the frame is the last 32.
        const qsizetype before = peer.lastReceived().size();
        const QByteArray payload = row.send(socket);
        ASSERT_TRUE(peer.waitForBytes(int(before + 12 + payload.size())));
        const QByteArray frame = peer.lastReceived().mid(before);
        // Also stops the row before the header is read, since the reads below need at least 12
        // bytes.
        ASSERT_EQ(frame.size(), 12 + payload.size());
        // The header is little-endian: magic in bytes 0 to 3, module in 4 and 5, type in 6 and 7,
        // payload length in 8 to 11. The payload starts at byte 12.
        EXPECT_EQ(qFromLittleEndian<quint32>(frame.constData()), ZelFrame::kMagic);
        EXPECT_EQ(qFromLittleEndian<quint16>(frame.constData() + 4), row.module);
        EXPECT_EQ(qFromLittleEndian<quint16>(frame.constData() + 6), row.type);
        EXPECT_EQ(qFromLittleEndian<quint32>(frame.constData() + 8), quint32(payload.size()));
        EXPECT_EQ(hex(frame.mid(12)), hex(payload));
        // Two empty payloads would compare equal and prove nothing, so the sample must have set at
        // least one field.
        EXPECT_FALSE(payload.isEmpty());

        // Back from the server, followed by a marker (module 1, type 8).
        room.clear();
        canvas.clear();
        peer.send(ZelFrame::encodeIncoming(quint16(row.module), quint16(row.type), payload));
        // The marker follows the echo on the same connection, so once it is recorded the echo has
        // had its turn. This is how a Nobody row can show that nothing was called without waiting
        // for a timeout.
        peer.send(ZelFrame::encodeIncoming(1, 8, {}));
        ASSERT_TRUE(waitUntil([&] { return room.names().contains("socketMemberLogout"); }));
        // Matches the recorder's form for a call with a payload: the operation, a colon and the
        // bytes in hex, such as "receiveRTT:" and the digits after it.
        const QString got = QString::fromLatin1(row.op) + ":" + hex(payload);
        QStringList roomExpected = {"socketMemberLogout"};
        QStringList canvasExpected;
        // The echo was sent first, so its call must stand before the marker's. For Nobody both
        // lists stay as they are: the marker alone in room and nothing in canvas.
        if (row.to == Room)
            roomExpected.prepend(got);
        else if (row.to == Canvas)
            canvasExpected = {got};
        // Whole lists are compared, so a second delivery, a wrong order or a call on the other
        // delegate fails the row.
        EXPECT_EQ(room.calls(), roomExpected);
        EXPECT_EQ(canvas.calls(), canvasExpected);
    }
}

// Covers the messages that the peer sends unasked, using the same marker to close each row. Each
// one is expected at the room delegate, including the history lists of canvas content such as
// rectHistoryList.
TEST_F(MessageCatalogueTest, EveryReceivedKindReachesItsOperation)
{
    for (const ReceiveRow &row : receiveRows()) {
        SCOPED_TRACE(
            QStringLiteral("%1/%2 %3").arg(row.module).arg(row.type).arg(row.op).toStdString());
        // A row with a null payload function sends a frame with an empty payload; calling the
        // empty std::function would throw.
        const QByteArray payload = row.payload ? row.payload() : QByteArray();
        room.clear();
        canvas.clear();
        peer.send(ZelFrame::encodeIncoming(quint16(row.module), quint16(row.type), payload));
        peer.send(ZelFrame::encodeIncoming(1, 8, {}));
        // Counts calls instead of looking for the marker's name, because the 1/8 and 2/8 rows call
        // socketMemberLogout themselves. Their expected list is that name twice, and a search by
        // name could stop after the first.
        ASSERT_TRUE(waitUntil([&] { return room.calls().size() >= 2; }));
        // A 3/6000 row expects "trailHistoryList:" with the payload in hex, while the 1/15 row
        // expects just "socketMemberKickOut".
        const QString expected = row.passed ? QString::fromLatin1(row.op) + ":" + hex(payload)
                                            : QString::fromLatin1(row.op);
        EXPECT_EQ(room.calls(), (QStringList {expected, "socketMemberLogout"}));
        EXPECT_TRUE(canvas.calls().isEmpty());
    }
}
