// The classroom schemas: defaults of unset enums, partial encoding without
// required fields, oneof behaviour and the unpacked repeated enum.
#include "signalling/proto/MemberModuleRoot.pb.h"
#include "signalling/proto/TrailAmountModuleRoot.pb.h"
#include "signalling/proto/TrailModuleRoot.pb.h"
#include "signalling/proto/TrailRedisMoudleRoot.pb.h"
#include "signalling/proto/WindowControlRoot.pb.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace ProtoMsg;

namespace {

// Sends a message through its wire form and back, so that checks on the result see what a receiver
// would see. The partial calls skip the check for required fields, which the tests leave unset.
// Since M is named by the caller, the bytes can also be read as another type.
template<typename M> M reparse(const google::protobuf::MessageLite &m)
{
    M out;
    EXPECT_TRUE(out.ParsePartialFromString(m.SerializePartialAsString()));
    return out;
}

} // namespace

// An unset proto2 enum field without an explicit default reads as the first value listed in its
// enum, which need not be 0. Reordering an enum in a schema would therefore change what a receiver
// reads from a message that omits the field.
TEST(ProtoSchema, UnsetEnumsReadTheirFirstListedValue)
{
    struct Case
    {
        const char *what;
        // Each reader builds an empty message and converts the enum to int, which lets fields of
        // unrelated enum types share one table.
        std::function<int()> read;
        int expected;
    };
    const Case cases[] = {
        {"SubjectControl.coursewareType", [] { return int(SubjectControl().coursewaretype()); },
            10},
        {"ClassRestControl.type", [] { return int(ClassRestControl().type()); }, 1},
        {"MediaControl.sourceType", [] { return int(MediaControl().sourcetype()); }, 11},
        {"SelfStudySubject.subjectFileType",
            [] { return int(SelfStudySubject().subjectfiletype()); }, 1},
        {"ArrangementImportControl.type",
            [] { return int(ArrangementImportControl().arrangmentimportcontroltype()); }, 1},
        {"DevicesProps.microphoneStatus", [] { return int(DevicesProps().microphonestatus()); }, 1},
        {"MicConnection.type", [] { return int(MicConnection().type()); }, 1},
        {"ClassroomRewardSummary.rewardType",
            [] { return int(ClassroomRewardSummary().rewardtype()); }, 1},
        {"ClassroomRewardControl.controlType",
            [] { return int(ClassroomRewardControl().controltype()); }, 1},
        {"SwitchChannelHistory.type", [] { return int(SwitchChannelHistory().type()); }, 0},
        {"ClassModeControlHistory.type", [] { return int(ClassModeControlHistory().type()); }, 0},
        {"WindowControl.windowStatus", [] { return int(WindowControl().windowstatus()); }, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.read(), c.expected) << c.what;
}

// Fields marked required may be absent in both directions, and has_ calls tell absent from
// present. The last check feeds 0x0a 0x7f: field 1 with a length of 127 and no bytes behind it, so
// even the lenient parse has to fail.
TEST(ProtoSchema, RequiredFieldsAreNeitherNeededToEncodeNorToDecode)
{
    MemLoginRequest login;
    login.set_uid("u1");
    login.set_memtype(2);
    // Makes sure the message really lacks a required field; otherwise the partial calls below
    // would prove nothing.
    ASSERT_FALSE(login.IsInitialized());
    const std::string bytes = login.SerializePartialAsString();
    ASSERT_FALSE(bytes.empty());

    MemLoginRequest back;
    ASSERT_TRUE(back.ParsePartialFromString(bytes));
    EXPECT_EQ(back.uid(), "u1");
    EXPECT_FALSE(back.has_memname());
    EXPECT_FALSE(back.has_type());

    MemberReconnect empty;
    // Zero bytes are a valid encoding of a message with nothing set, so parsing succeeds and the
    // getter returns the default.
    ASSERT_TRUE(empty.ParsePartialFromString(std::string()));
    EXPECT_EQ(empty.action(), "");
    EXPECT_FALSE(empty.has_action());

    // Bytes that are not an encoding at all still fail.
    EXPECT_FALSE(empty.ParsePartialFromString(std::string("\x0a\x7f", 2)));
}

TEST(ProtoSchema, WindowContentIsAOneof)
{
    WindowControl wc;
    wc.set_wid("camera_7");
    EXPECT_EQ(wc.content_case(), WindowControl::CONTENT_NOT_SET);
    wc.mutable_media()->set_cid("m1");
    // Touching document clears media, because a oneof holds one member at a time. The wid set
    // earlier lies outside the oneof and does not select a content.
    wc.mutable_document()->set_cid("d1");
    const WindowControl back = reparse<WindowControl>(wc);
    EXPECT_EQ(back.content_case(), WindowControl::kDocument);
    EXPECT_FALSE(back.has_media());
    EXPECT_EQ(back.document().cid(), "d1");
    EXPECT_FALSE(back.has_z());
}

TEST(ProtoSchema, BatchElementsOneofAndPlainFields)
{
    GeneralTrailMsg copy;
    copy.mutable_trailmsg()->set_lid("a");
    copy.mutable_textmsg()->set_lid("b");
    EXPECT_FALSE(copy.has_trailmsg());
    EXPECT_EQ(copy.content_case(), GeneralTrailMsg::kTextMsg);

    GeneralCanvasMsg move; // not a oneof: several element messages at once
    move.mutable_penmove()->set_lid("p");
    move.mutable_rect()->set_lid("r");
    move.set_trailtype(TRAIL_RECT);
    const GeneralCanvasMsg back = reparse<GeneralCanvasMsg>(move);
    EXPECT_TRUE(back.has_penmove());
    EXPECT_TRUE(back.has_rect());
    EXPECT_EQ(back.trailtype(), TRAIL_RECT);
}

TEST(ProtoSchema, RepeatedEnumIsUnpackedAndKeepsUnknownValuesAside)
{
    // Field 10 of HomeworkControl, one varint tag per value: 4, 99, 5.
    const std::string bytes("\x50\x04\x50\x63\x50\x05", 6);
    HomeworkControl hw;
    ASSERT_TRUE(hw.ParsePartialFromString(bytes));
    // The enum is closed, so 99 is moved to the unknown fields instead of the list. The value 5
    // thus lands at index 1, and positions in the list need not match positions on the wire.
    ASSERT_EQ(hw.questionstatus_size(), 2);
    EXPECT_EQ(hw.questionstatus(0), HOMEWORK_QUESTION_STATUS_RIGHT);
    EXPECT_EQ(hw.questionstatus(1), HOMEWORK_QUESTION_STATUS_WRONG);
    EXPECT_FALSE(hw.unknown_fields().empty());

    HomeworkControl out;
    out.add_questionstatus(HOMEWORK_QUESTION_STATUS_DOING);
    out.add_questionstatus(HOMEWORK_QUESTION_STATUS_BLANK);
    // Each value carries its own tag 0x50, which is field 10 as a varint. A packed list would read
    // 52 02 01 02 instead.
    EXPECT_EQ(out.SerializePartialAsString(), std::string("\x50\x01\x50\x02", 4));
}

TEST(ProtoSchema, FieldNumbersOnTheWire)
{
    // A few fields whose numbers are easy to get wrong: the image skips 8
    // and 9, the laser end skips 3 and 4, the batch cid follows the list.
    CanvasImage image;
    image.set_z(7);
    // A tag is the field number times 8 plus the wire type: 0x50 is 10 * 8 + 0. In the next check
    // 0x2a is 5 * 8 + 2, a length-delimited field 5.
    EXPECT_EQ(image.SerializePartialAsString(), std::string("\x50\x07", 2));
    CanvasLaserEnd laser;
    laser.set_username("t");
    EXPECT_EQ(laser.SerializePartialAsString(), std::string("\x2a\x01t", 3));
    CanvasMsgAmountMoved moved;
    moved.set_cid("5000");
    // The literal is split after \x04 because a hex escape takes in all hex digits that follow,
    // and the 5000 would become part of it.
    EXPECT_EQ(moved.SerializePartialAsString(),
        std::string("\x12\x04"
                    "5000",
            6));
    WindowControl wc;
    // Calling the mutable accessor is enough to make the submessage present, even with nothing in
    // it. The tag bytes ea 06 decode to 874, which is 109 * 8 + 2, so this is field 109 with
    // length 0. The explicit size of 3 keeps the closing zero byte in the expected string.
    wc.mutable_webviewctrl();
    EXPECT_EQ(wc.SerializePartialAsString(), std::string("\xea\x06\x00", 3));
}
