#pragma once

#include "classroom-service/StandInHttpServer.h"
#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QList>
#include <QString>

// The service's slide player as the stand-in plays it. Every deck file the
// stand-in serves has the same slides: kDeckSteps[p] animation steps on page
// p (steps count from 0 to that number). Its slides are 3:2, the shape of a
// deck window's canvas; like the service's player it shows a slide as large
// as the page allows, centred, with a marked corner in each corner, and
// tells tests where (standIn.slide()). The player page shows the deck of
// its "furl" from page "sn", offers the script functions the client drives
// (getPageNum, getStepNum, goPage, controlBtnClick), posts "sendMessage"
// whenever its page or step changes, and logs every call in
// window.standIn.calls for tests to read. The room answers a page or step
// command with the deck's next position worked out here.
namespace SlidePlayer {

inline const QList<int> kDeckSteps {2, 0, 3, 1, 0};

// The player page for a request of the office viewer's address.
StandInReply page(const RecordedRequest &request);

// The room's answer to a page-step command: from the deck's position in
// state (page, step, address, title), the position after the command, as a
// "changed" control to everybody. False for a command it does not know.
bool step(const ProtoMsg::PptControlPageStep &command, ProtoMsg::PptControl &state);

} // namespace SlidePlayer
