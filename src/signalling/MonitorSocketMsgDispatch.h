#pragma once

#include <QByteArray>
#include <QtGlobal>

// Acts on the replies of the statistics server: "ready" and acknowledgements
// pace the batches of MonitorSocket, an error makes it connect again.
//
// Any thread; holds no state.
class MonitorSocketMsgDispatch
{
public:
    static MonitorSocketMsgDispatch &getInstance();

    // One reply body (JSON text).
    void configMonitorData(const QByteArray &body);

private:
    MonitorSocketMsgDispatch() = default;
    Q_DISABLE_COPY_MOVE(MonitorSocketMsgDispatch)
};
