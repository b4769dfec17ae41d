#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QList>
#include <QString>
#include <optional>

// The homework control messages: what the teacher's window does with each
// control type it receives, and the messages it sends. Every sent message is
// new and carries only the fields its type needs (tests look at has-bits).
//
// Any thread (pure functions, but for the three that change the received
// question).
namespace HomeworkMessages {

// What a received control type asks of the teacher's window.
enum class Received {
    nothing,
    reloadPage, // show the page of the message's page type
    hideWindow, // the classroom controller takes the window off the screen
    move, // to the message's x and y
    maximise, // when not maximised
    restore, // when maximised
    showQuestion, // the question page of current, rendered picture
    extendCanvas, // by question.answerZoneHeight percent of the window width
    finalSubmit, // the final-submission callback
    raise,
};
Received receivedEffect(ProtoMsg::HomeworkControlType type);

// Who sends: the window's homework key, type and status.
struct Sender
{
    QString cid;
    ProtoMsg::HomeworkType type = ProtoMsg::HOMEWORK_TYPE_TEST_BEFORE_CLASS;
    ProtoMsg::HomeworkStatus status = ProtoMsg::HOMEWORK_STATUS_DOING;
};

// 6 or 7: previous or next page (also 6 back from the summary).
ProtoMsg::HomeworkControl turnPage(const Sender &s, ProtoMsg::HomeworkControlType prevOrNext);
// 8: a typed page, counted from 0.
ProtoMsg::HomeworkControl turnToPage(const Sender &s, qint32 page);
// 10: 50 points more answer space on the question on screen; nothing without
// a question or a usable window width.
std::optional<ProtoMsg::HomeworkControl> extendAnswerZone(
    const Sender &s, const ProtoMsg::HomeworkQuestion *onScreen, double windowWidth);
// 12: everything submitted, from the summary.
ProtoMsg::HomeworkControl submitAll(const Sender &s);
// 15, 14, 13 on the question last received, which keeps the change too;
// nothing without one.
std::optional<ProtoMsg::HomeworkControl> judge(
    const Sender &s, ProtoMsg::HomeworkQuestion *received, const QString &result);
std::optional<ProtoMsg::HomeworkControl> showRightAnswer(
    const Sender &s, ProtoMsg::HomeworkQuestion *received, bool show);
std::optional<ProtoMsg::HomeworkControl> showAnalyses(
    const Sender &s, ProtoMsg::HomeworkQuestion *received, bool show);
// 16 and 18 with the comment.
ProtoMsg::HomeworkControl submitCorrectResult(const Sender &s, const QString &comment);
ProtoMsg::HomeworkControl saveComment(const Sender &s, const QString &comment);
// 19: the corrected page uploaded to `address`. The question keeps the
// teacher's verdict: judging writes it into the received question, which it
// is taken from when it is the same question, and a judged question stays
// right or wrong rather than going back to being corrected.
std::optional<ProtoMsg::HomeworkControl> writingUpload(const Sender &s,
    const ProtoMsg::HomeworkQuestion &onScreen, const QString &address, double windowWidth,
    const ProtoMsg::HomeworkQuestion *received = nullptr);

// 50 points in percent of a window `windowWidth` points wide (single
// precision, as it travels); nothing for a width that is not positive.
std::optional<float> answerZoneHeight(double windowWidth);

// Checks on received numbers.
// The most a canvas grows for one message, and the tallest canvas.
inline constexpr double kMaxExtendPoints = 4000;
inline constexpr double kMaxCanvasHeight = 40000;
// The most question states a summary shows.
inline constexpr int kMaxSummaryEntries = 500;

// Points a received answer zone adds to a window `windowWidth` wide: nothing
// for a missing, non-finite or negative height; at most kMaxExtendPoints.
std::optional<double> extendPoints(const ProtoMsg::HomeworkQuestion &q, double windowWidth);
// The message's x and y when both are finite.
std::optional<std::pair<float, float>> movePosition(const ProtoMsg::HomeworkControl &m);
// A page index that can be shown: current when it is 0 or more.
std::optional<qint32> pageIndex(const ProtoMsg::HomeworkControl &m);
// The page a reloading control puts up. The teacher's own controls about
// the question on screen (answer, analysis, corrected page) come back
// without current: they are about the page on screen, and about no page
// when another question shows by then.
std::optional<qint32> pageToReload(const ProtoMsg::HomeworkControl &m,
    const ProtoMsg::HomeworkQuestion *onScreen, qint64 pageOnScreen);
// The page count, 0 for a negative one.
qint32 pageCount(const ProtoMsg::HomeworkControl &m);
// The question states of the summary, at most kMaxSummaryEntries.
QList<ProtoMsg::HomeworkQuestionStatus> summaryStatuses(const ProtoMsg::HomeworkControl &m);

} // namespace HomeworkMessages
