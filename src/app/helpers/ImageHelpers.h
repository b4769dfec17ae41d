#pragma once

#include "app/helpers/WebImageLoader.h"

#include <QMargins>
#include <QPixmap>
#include <QSize>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <optional>

class QAbstractButton;
class QAbstractScrollArea;
class QLabel;
class QWidget;

// Small helpers the pages share for pictures and views.
//
// Main thread.
namespace ImageHelpers {

// The file panel for one picture file ("jpg", "jpeg" or "png" in any case),
// its button "打开", run modally; nothing when cancelled.
QStringList choosePictureFiles(QWidget *parent);
// A modal warning with its text and one button.
void showWarning(QWidget *parent, const QString &text, const QString &button);

using Completion = WebImageLoader::Completion;

// Shows the picture at `url` on `view` when it arrives (clearing it until
// then) and calls `completion` with the outcome. A newer load on the same
// view supersedes an older one: the older picture is never shown and its
// completion never runs. Nothing runs once the view is gone. A picture
// larger than the view is scaled down to fit, keeping its proportions.
void loadImage(QLabel *view, const std::optional<QUrl> &url, Completion completion = {});

// The same, showing the "bg_image" picture while loading (nothing when the
// program has no such picture), without a completion.
void loadImageWithPlaceholder(QLabel *view, const std::optional<QUrl> &url);

// The same for a button's icon.
void loadImage(QAbstractButton *button, const std::optional<QUrl> &url, Completion completion = {});

// The building block of the above for any other view: `show` receives the
// placeholder (possibly null) at once and the picture when it arrives.
void loadImage(QWidget *view, const std::optional<QUrl> &url, const QPixmap &placeholder,
    std::function<void(const QPixmap &)> show, Completion completion);

// The program's placeholder picture, or a null pixmap.
QPixmap placeholderImage();

// Scroll to the first or last of the content; nothing for a scroll area
// without content.
void scrollToTop(QAbstractScrollArea *scrollView);
void scrollToBottom(QAbstractScrollArea *scrollView);

// A panel the teacher keeps over the class's documents (the diagnostic
// lessons) carries this property set to true.
inline constexpr char kKeepAboveDocuments[] = "keepAboveDocuments";

// Puts `target` above all its siblings under `parent`, but never over an open
// panel kept above the documents that was above it; nothing when it is not
// one of parent's children.
void bringToFront(QWidget *parent, QWidget *target);

// Puts `target` beneath the open panels its parent keeps above the documents.
void keepBeneathPanels(QWidget *target);

// A picture of `size` drawn from nine pieces of `source` cut by `insets`:
// corners keep their size, edges stretch along their length, the centre
// both ways.
QPixmap stretchableImage(const QPixmap &source, const QSize &size, const QMargins &insets);

// A picture of width left + middle + right and source's height: the left and
// right caps copied from source's edges, the strip between them squeezed or
// stretched to `middle`.
QPixmap stretchableImage(
    const QPixmap &source, int leftCapWidth, int middleWidth, int rightCapWidth);

} // namespace ImageHelpers
