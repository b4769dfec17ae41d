#pragma once

#include "signalling/proto/TrailModuleRoot.pb.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>
#include <optional>

// The lecture page's arithmetic, kept apart from its window: the state
// object the page is switched to, page numbers, the page's height and the
// scroll ratio, and the answer bar's marking.
namespace LectureRules {

// The state object for the lecture page, built from the control on show.
QJsonObject webDict(const ProtoMsg::CoursewareControl &control);
// "window.webTool.switch(<state as indented JSON>)".
QString switchScript(const QJsonObject &state);

// A page number of a control message as a whole page (the integer part);
// none when it is not finite, negative or beyond a signed 32-bit page.
std::optional<qint32> wholePage(double page);
// A total that counts: above 0 and a usable page number.
std::optional<qint32> positiveTotal(double total);

// The height an "onHeightChange" body names: JSON text of an object whose
// "height" is a finite number. Kept within [0, kMaxPageHeight].
constexpr double kMaxPageHeight = 60000;
std::optional<double> pageHeight(const QVariant &body);
// The canvas's scroll base height for a page height in a canvas canvasWidth
// wide, at least the window kind's own content proportion.
double scrollBaseHeight(double pageHeight, double limitW, double limitH, double canvasWidth);

// The scroll ratio (0 when nothing scrolls) rounded to two decimals, and
// the script that tells the page.
struct ScrollRatio
{
    double factor = 0;
    QString text; // shortest text that reads back, at least one decimal
};
ScrollRatio scrollRatio(double offset, double contentHeight, double visibleHeight);
QString scrollScript(const ScrollRatio &ratio);

// The letters A to Z of an answer, upper-cased, each once, in order.
QString normalizeChoiceLetters(const QString &text);
// The automatic verdict: "5" when the student's choices name the right
// answer's letters, "1" otherwise (and without choices).
QString gradeByChoices(const ProtoMsg::SubjectData &subject);

// Which of the answer bar's marking buttons show for a question.
struct CorrectionButtons
{
    bool correctShown = false;
    bool correctEnabled = false;
    bool correctSelected = false;
    bool rightWrongShown = false;
};
CorrectionButtons correctionButtons(const ProtoMsg::SubjectData &subject);

} // namespace LectureRules
