#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <optional>
#include <utility>

// The conventions every participant of a classroom shares for its canvases:
// canvas ids and their groups, element ids, depths, percent coordinates,
// colours and pen weights. Pure functions.
namespace CanvasRules {

inline const QString kMainBoardCid = QStringLiteral("5000");
// The main board is this many widths tall.
inline constexpr int kMainBoardPages = 50;

// Received positions beyond these (in percent of the width) are clamped;
// a page 50 widths tall ends at 5000.
inline constexpr float kMinPosition = -1000.0f;
inline constexpr float kMaxPosition = 6000.0f;
// At most this many points per stroke message and elements per batch.
inline constexpr int kMaxPoints = 10000;
inline constexpr int kMaxBatchElements = 500;

// The group a canvas belongs to: "5000" for the main board, the document
// key of "page@key[@…]", the homework id of "page@id#state"; an id without
// "@" keeps the current group.
QString updateBaseCid(const QString &cid, const QString &currentBaseCid);

// Where a history element is filed: (base canvas id, canvas id), or nothing
// for an id that names no canvas this client shows ("8000", "", "abc").
// The base is the one updateBaseCid gives, so the page's canvas finds it.
std::optional<std::pair<QString, QString>> historyKeys(const QString &cid);

// An element id from a Unix time in seconds: the shortest decimal that reads
// back to the same double, always with a fraction ("1700000000.0").
QString makeLid(double unixSeconds);

// The colour of palette text ("#AARRGGBB"): scanned as hexadecimal from a
// start value of 1, after the first character when the text has a "#".
quint32 colorFromText(const QString &text);
// Outline colour 0 is drawn in this blue.
inline constexpr quint32 kDefaultStrokeColor = 0xff1e6dffu;
inline quint32 strokeColorOrDefault(quint32 color)
{
    return color == 0 ? kDefaultStrokeColor : color;
}

// Line width in points of a stroke or outline of this pen weight.
double lineWidth(double weight);
// Point size of canvas text: (21.5 w + 16.2) scaled from the base width
// (1120 on the main board, 600 elsewhere) to the canvas width.
double textFontSize(double weight, double canvasWidth, const QString &cid);
double textBaseWidth(const QString &cid);

// Percent of the canvas width, both axes.
float toPercent(double points, double canvasWidth);
double toPoints(double percent, double canvasWidth);
// A scroll offset in percent, brought to three decimals ("%.3f").
float scrollPercent(double offsetPoints, double canvasWidth);

// Depths. Values that do not fit an int64 (no current clock) give 0.
qint64 toInt64(double value);
// Shape down/done messages: integer part of Unix time x 100000.
qint64 shapeZ(double unixSeconds);
// A locally created layer: Unix time x 100000.
double layerZ(double unixSeconds);
// Text added: whole Unix seconds.
qint64 textAddedZ(double unixSeconds);

// The Unix time now, in seconds with its fraction.
double unixNow();

// Clamps a received position (percent) to the range above.
float clampPosition(float value);
// Width / height of a picture, 1 when the height is not positive.
double aspectRatio(double w, double h);

// Where a slide of the deck's proportion (height per unit of width) shows in
// an area: as large as fits, centred, with equal insets on the two sides
// that are left over. The whole area when the proportion or the area is
// unusable.
QRectF slideFrame(const QSizeF &area, double heightPerWidth);

} // namespace CanvasRules
