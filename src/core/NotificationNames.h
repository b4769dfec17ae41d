#pragma once

#include <QString>

// The names of the program's in-process notifications. The texts are fixed:
// observers and posters in every subsystem meet on them.
namespace NotificationNames {
inline const QString receiveSendChat = QStringLiteral("receiveSendChat");
inline const QString createGroupOrAddMembers = QStringLiteral("createGroupOrAddMembers");
// A new group made after the teacher moved on: listed, and she stays.
inline const QString groupChatListed = QStringLiteral("groupChatListed");
inline const QString classGroupSendMsgNow = QStringLiteral("classGroupSendMsgNow");
inline const QString unReadMessage = QStringLiteral("unReadMessage");
inline const QString updateUserIconFinish = QStringLiteral("updateUserIconFinish");
inline const QString ChangeStudentPost = QStringLiteral("ChangeStudentPost");
inline const QString mouseEnteredBtn = QStringLiteral("mouseEnteredBtn");
inline const QString mouseExitedBtn = QStringLiteral("mouseExitedBtn");
inline const QString colorBoardExitedBtn = QStringLiteral("colorBoardExitedBtn");
inline const QString screenShotExitedBtn = QStringLiteral("screenShotExitedBtn");
inline const QString LeftToolShotCut = QStringLiteral("LeftToolShotCut");
inline const QString studyHubQuestionTimeOver = QStringLiteral("studyHubQuestionTimeOver");
inline const QString DrawingViewTextEditFinished = QStringLiteral("DrawingViewTextEditFinished");
inline const QString presentCheckReport = QStringLiteral("presentCheckReport");
inline const QString refreshScheduleByTimer = QStringLiteral("refreshScheduleByTimer");
inline const QString kNotifyMouseLocationChange = QStringLiteral("kNotifyMouseLocationChange");

// Platform notifications observed on the same centre.
inline const QString NSViewBoundsDidChangeNotification
    = QStringLiteral("NSViewBoundsDidChangeNotification");
inline const QString NSScrollViewWillStartLiveScrollNotification
    = QStringLiteral("NSScrollViewWillStartLiveScrollNotification");
inline const QString NSScrollViewDidLiveScrollNotification
    = QStringLiteral("NSScrollViewDidLiveScrollNotification");
inline const QString NSApplicationDidChangeScreenParametersNotification
    = QStringLiteral("NSApplicationDidChangeScreenParametersNotification");
} // namespace NotificationNames
