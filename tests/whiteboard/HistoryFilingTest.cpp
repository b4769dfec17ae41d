// A long room history is filed over several turns of the event loop while the
// room's later messages wait for it.
#include "BoardFixture.h"
#include "TestSupport.h"
#include "signalling/SignallingModules.h"
#include "signalling/ZelSocketMsgDispatch.h"
#include "whiteboard/BoardHistoryReplay.h"

#include <QTimer>

using namespace ProtoMsg;

namespace {
// The classroom's part: the history goes to the main board's replay.
class HistoryRoom : public ZelRoomSocketDelegate
{
public:
    explicit HistoryRoom(DrawingVC *board)
        : replay(board)
    {
    }
    void trailHistoryList(ZelRoomSocket &, const TrailHistoryList *msg) override
    {
        replay.trailHistoryList(msg);
    }
    BoardHistoryReplay replay;
};

class HistoryFilingTest : public BoardFixture
{
protected:
    void TearDown() override
    {
        router().reset();
        router().deliverPending();
        BoardFixture::TearDown();
    }
    static ZelSocketMsgDispatch &router() { return ZelSocketMsgDispatch::getInstance(); }
    template<typename M> void route(quint16 module, int type, const M &m)
    {
        const std::string bytes = m.SerializeAsString();
        router().configModuleNum(
            module, type, QByteArrayView(bytes.data(), qsizetype(bytes.size())));
    }
};
} // namespace

TEST_F(HistoryFilingTest, ALaterDeletionFindsTheLongHistoryFiledAndIsNotDrawnBackWhileTheWindowRuns)
{
    constexpr int kStrokes = 40000; // more than one turn files on any machine
    DrawingView &view = show(QStringLiteral("5000"), 400);
    HistoryRoom room(vc.get());
    router().setRoomDelegate(&room);
    router().setMainCanvasDelegate(vc.get());

    TrailHistoryList history;
    for (int i = 0; i < kStrokes; ++i) {
        TrailHistory *h = history.add_trailhistorys();
        h->set_cid("5000");
        h->set_lid(i == kStrokes - 1 ? "gone" : "s" + std::to_string(i));
        h->set_weight(0.5f);
        h->add_coordinates(float(i % 100)), h->add_coordinates(float(i % 50));
        h->add_coordinates(float(i % 100) + 1), h->add_coordinates(float(i % 50) + 1);
    }
    CanvasPenDeleted deletion;
    deletion.set_cid("5000");
    deletion.set_lid("gone");

    const auto &db = LocalNotesDB::shared();
    // Counted in place: a copy of the long list at every turn would slow the
    // filing and drawing it watches.
    auto filed = [&] {
        const auto base = db.penNotes().constFind(QStringLiteral("5000"));
        if (base == db.penNotes().cend())
            return qsizetype(0);
        const auto list = base->constFind(QStringLiteral("5000"));
        return list == base->cend() ? qsizetype(0) : list->size();
    };
    bool ranMidway = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout,
        [&] { ranMidway = ranMidway || (filed() > 0 && filed() < kStrokes); });
    probe.start(0);
    route(SignallingModules::kHistory, TRAIL_HISTORY, history);
    route(SignallingModules::kLive, PEN_DELETED, deletion);

    // The deletion came after the history: it finds the stroke filed and removes it.
    ASSERT_TRUE(waitUntil([&] {
        return !db.contains(NoteKind::pen, "gone", "5000", "5000") && filed() == kStrokes - 1;
    }));
    // Drawn from the store's list, which the deletion reached before the
    // replay drew the stroke: it is not brought back.
    ASSERT_TRUE(waitUntil([&] { return view.objectCount() == kStrokes - 1; }));
    probe.stop();
    EXPECT_TRUE(ranMidway);
    EXPECT_TRUE(view.drawLayerArr.first("s0"));
    EXPECT_FALSE(view.drawLayerArr.first("gone"));
}
