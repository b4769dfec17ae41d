// The classroom's online-list handler for a room of 50 and of 400 members:
// every member recorded and given a tile, six of them on the stage, the dock
// rebuilt and laid out once. Eight times the members should cost at most
// about ten times the time.
//
//   build/bench/classroom/bench_classroom_members
#include "QtBenchmarkMain.h"

#include "classroom/LiveRoomVC.h"
#include "classroom/model/RoomUIGargetManager.h"
#include "media/BaseWindowView.h"
#include "media/CameraIconView.h"
#include "signalling/proto/MemberModuleRoot.pb.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

namespace {

ProtoMsg::MemberOnlineStatusListResponse roomOf(int members)
{
    ProtoMsg::MemberOnlineStatusListResponse list;
    for (int i = 0; i < members; ++i) {
        ProtoMsg::MemberOnlineStatusResponse *m = list.add_onlinestatuslist();
        m->set_uid("s" + std::to_string(i));
        m->set_memname("学生" + std::to_string(i));
        m->set_status(i % 10 == 9 ? 99 : 0);
        ProtoMsg::MemberProps *props = m->mutable_props();
        props->set_role(ProtoMsg::MEMBER_ROLE_STUDENT);
        props->set_stagestatus(i < 6 ? 1 : 0);
        props->set_speakable(1);
        props->set_upstagetime(quint64(1000 + i));
    }
    return list;
}

LiveRoomVC &classroom()
{
    static LiveRoomVC *vc = [] {
        auto *made = new LiveRoomVC(std::nullopt, nullptr, true);
        made->view()->resize(1440, 900);
        return made;
    }();
    return *vc;
}

// Back to a classroom with the teacher's tile only.
void emptyRoom(LiveRoomVC &vc)
{
    for (const QPointer<CameraIconView> &tile : std::as_const(vc.cameraIcons))
        if (tile && tile != vc.teacherIcon())
            delete tile.data();
    vc.cameraIcons = {vc.teacherIcon()};
    RoomUIGargetManager::shared().clearAll();
    BaseWindowView::windowList().removeIf([](const auto &entry) { return entry.value().isNull(); });
}

void BM_OnlineListArrives(benchmark::State &state)
{
    LiveRoomVC &vc = classroom();
    ZelRoomSocket *socket = nullptr;
    const ProtoMsg::MemberOnlineStatusListResponse list = roomOf(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        emptyRoom(vc);
        state.ResumeTiming();
        vc.receiveMemberOnlineListChanged(*socket, &list);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OnlineListArrives)->Arg(50)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();

// The same list again (a rejoin): every tile is refreshed, none made.
void BM_OnlineListAgain(benchmark::State &state)
{
    LiveRoomVC &vc = classroom();
    ZelRoomSocket *socket = nullptr;
    const ProtoMsg::MemberOnlineStatusListResponse list = roomOf(int(state.range(0)));
    emptyRoom(vc);
    vc.receiveMemberOnlineListChanged(*socket, &list);
    for (auto _ : state)
        vc.receiveMemberOnlineListChanged(*socket, &list);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OnlineListAgain)->Arg(50)->Arg(400)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

int main(int argc, char **argv)
{
    // The classroom writes user defaults: keep them out of the user's own.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return runQtBenchmarks<QApplication>(argc, argv);
}
