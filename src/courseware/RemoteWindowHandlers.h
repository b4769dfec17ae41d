#pragma once

#include <QString>

// The room's scale and placement of a document or web-content window, for
// the window-control table: `find` maps a window id to its controller (or
// null); a handler answers false when the id names no window of that kind.
namespace RemoteWindowHandlers {

template<typename Find> auto scale(Find find)
{
    return [find](const QString &wid, bool flag) {
        auto *vc = find(wid);
        if (!vc)
            return false;
        if (vc->scaleTemp() != flag)
            vc->setScaleTemp(flag);
        return true;
    };
}

template<typename Find> auto place(Find find)
{
    return [find](const QString &wid, double x, double y, double w, double h) {
        auto *vc = find(wid);
        if (!vc)
            return false;
        vc->applyRemoteFrame(x, y, w, h);
        return true;
    };
}

} // namespace RemoteWindowHandlers
