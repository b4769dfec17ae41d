#pragma once

#include "media/model/LimitWindowModel.h"

#include <QJsonValue>
#include <QString>

// The size policies of the classroom's floating windows, one per kind, and
// the address of the web media player page. Starts with built-in values; the
// layout configuration fetched at launch may replace them.
//
// Main thread (the classroom reads it there; the configuration arrives there).
class LiveRoomViewSizeManager
{
public:
    static LiveRoomViewSizeManager &shared();

    LimitWindowModel cameraWinow;
    LimitWindowModel cdtimerWindow;
    LimitWindowModel kvxcwWindow;
    LimitWindowModel documentWindow;
    LimitWindowModel pptWindow;
    LimitWindowModel mediaWindow;
    LimitWindowModel homeworkWindow;
    LimitWindowModel webViewWindow;
    QString webPlayerURL;

    // Applies the reply of the layout configuration: for each kind whose
    // entry under "data" > "classroom" is an object, a new model from it;
    // then "data" > "urls" > "webPlayer" when it is an http or https address.
    // Nothing changes unless "data" and "data" > "classroom" are objects.
    void applyClassroomLayoutConfig(const QJsonValue &reply);

    // Tests: back to the built-in values.
    void resetForTesting();

private:
    LiveRoomViewSizeManager();
    void setBuiltInValues();
};
