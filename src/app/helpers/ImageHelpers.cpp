/*
 * Gathers shared widget chores: modal dialogs, loading pictures into views, scrolling, stacking
 * siblings and stretching pictures. The loaders for labels and buttons end in the general
 * loadImage, which numbers each load on the view itself and drops a result whose number is no
 * longer current. The stacking functions read the parent's child list as the bottom-to-top order
 * and look there for visible panels marked with kKeepAboveDocuments.
 */
#include "app/helpers/ImageHelpers.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWidget>
#include <qdrawutil.h>

namespace ImageHelpers {

QStringList choosePictureFiles(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("图片 (*.jpg *.jpeg *.png *.JPG *.JPEG *.PNG)"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("打开"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // ExistingFile mode lets one file be picked, so the list holds a single path.
    return dialog.selectedFiles();
}

void showWarning(QWidget *parent, const QString &text, const QString &button)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    box.setInformativeText(text);
    box.addButton(button, QMessageBox::AcceptRole);
    box.exec();
}

namespace {

const char *kGenerationProperty = "taliroImageLoad";

// Compares in device pixels: an 800x600 picture for a 100x100 view at ratio 2 is scaled to 200x150
// pixels and shown as 100x75. A view with no area yet gets the picture at full size.
QPixmap fitted(const QImage &image, const QWidget *view)
{
    QPixmap pixmap = QPixmap::fromImage(image);
    const qreal dpr = view->devicePixelRatioF();
    const QSize box = view->contentsRect().size();
    if (box.isEmpty()
        || (image.width() <= box.width() * dpr && image.height() <= box.height() * dpr))
        return pixmap;
    pixmap = pixmap.scaled(box * dpr, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(dpr);
    return pixmap;
}

} // namespace

QPixmap placeholderImage()
{
    return QPixmap(QStringLiteral(":/images/bg_image.png"));
}

void loadImage(QWidget *view, const std::optional<QUrl> &url, const QPixmap &placeholder,
    std::function<void(const QPixmap &)> show, Completion completion)
{
    if (!view)
        return;
    // A view without the property reads as 0, so its first load is number 1. If load 2 starts
    // before load 1 answers, the answer to 1 finds 2 on the view and is dropped.
    const quint64 generation = view->property(kGenerationProperty).toULongLong() + 1;
    view->setProperty(kGenerationProperty, generation);
    if (show)
        show(placeholder);

    QPointer<QWidget> guard(view);
    WebImageLoader::shared().load(url.value_or(QUrl()), view,
        [guard, generation, show = std::move(show), completion = std::move(completion)](
            const WebImageResult &result) {
            if (!guard || guard->property(kGenerationProperty).toULongLong() != generation)
                return; // gone, or a newer load owns the view
            if (result.ok() && show)
                show(fitted(result.image, guard));
            // Runs after a failed load too, when the placeholder is still what show last received.
            if (completion)
                completion(result);
        });
}

void loadImage(QLabel *view, const std::optional<QUrl> &url, Completion completion)
{
    if (!view)
        return;
    // The lambda can hold the bare pointer, because show is called only at once or after the guard
    // has found the view alive.
    loadImage(
        view, url, QPixmap(), [view](const QPixmap &p) { view->setPixmap(p); },
        std::move(completion));
}

void loadImageWithPlaceholder(QLabel *view, const std::optional<QUrl> &url)
{
    if (!view)
        return;
    loadImage(view, url, placeholderImage(), [view](const QPixmap &p) { view->setPixmap(p); }, {});
}

void loadImage(QAbstractButton *button, const std::optional<QUrl> &url, Completion completion)
{
    if (!button)
        return;
    loadImage(
        button, url, QPixmap(), [button](const QPixmap &p) { button->setIcon(QIcon(p)); },
        std::move(completion));
}

namespace {

void scrollToEnd(QAbstractScrollArea *scrollView, bool bottom)
{
    if (!scrollView)
        return;
    if (auto *area = qobject_cast<QScrollArea *>(scrollView); area && !area->widget())
        return;
    QScrollBar *bar = scrollView->verticalScrollBar();
    // Uses the range as it stands now, so content that has not been laid out yet does not count.
    bar->setValue(bottom ? bar->maximum() : bar->minimum());
}

} // namespace

void scrollToTop(QAbstractScrollArea *scrollView)
{
    scrollToEnd(scrollView, false);
}

void scrollToBottom(QAbstractScrollArea *scrollView)
{
    scrollToEnd(scrollView, true);
}

namespace {

// The lowest open panel kept above the documents among target's siblings,
// above target only when `aboveOnly`.
QWidget *lowestPanel(QWidget *target, bool aboveOnly)
{
    // Children are listed from bottom to top, so the first match is the lowest panel. The target
    // must have a parent; hidden panels do not count.
    const QObjectList siblings = target->parentWidget()->children();
    const qsizetype own = siblings.indexOf(target);
    for (qsizetype i = aboveOnly ? own + 1 : 0; i < siblings.size(); ++i) {
        auto *panel = qobject_cast<QWidget *>(siblings.at(i));
        if (panel && panel != target && panel->isVisible()
            && panel->property(kKeepAboveDocuments).toBool())
            return panel;
    }
    return nullptr;
}

} // namespace

// With children a, b, panel, c from bottom to top, raising a gives b, a, panel, c. With panel, a,
// b there is no panel above a, so it goes to the very top.
void bringToFront(QWidget *parent, QWidget *target)
{
    if (!parent || !target || target->parentWidget() != parent)
        return;
    // A window the class or the program raises stays under the teacher's
    // open panel; one she brought over it herself stays there.
    if (QWidget *panel = lowestPanel(target, true))
        target->stackUnder(panel);
    else
        target->raise();
}

void keepBeneathPanels(QWidget *target)
{
    if (!target || !target->parentWidget() || target->property(kKeepAboveDocuments).toBool())
        return;
    QWidget *panel = lowestPanel(target, false);
    const QObjectList siblings = target->parentWidget()->children();
    // Moves the target only when it lies over the lowest panel; one already beneath keeps its
    // place among the other siblings.
    if (panel && siblings.indexOf(panel) < siblings.indexOf(target))
        target->stackUnder(panel);
}

QPixmap stretchableImage(const QPixmap &source, const QSize &size, const QMargins &insets)
{
    QPixmap out(size);
    out.fill(Qt::transparent);
    if (source.isNull() || size.isEmpty())
        return out;
    QPainter p(&out);
    qDrawBorderPixmap(&p, QRect(QPoint(0, 0), size), insets, source);
    return out;
}

QPixmap stretchableImage(
    const QPixmap &source, int leftCapWidth, int middleWidth, int rightCapWidth)
{
    const int left = qMax(0, leftCapWidth);
    const int middle = qMax(0, middleWidth);
    const int right = qMax(0, rightCapWidth);
    const int h = source.height();
    // A null source has height 0; one row is kept so that the result still has the requested
    // width.
    QPixmap out(left + middle + right, qMax(1, h));
    out.fill(Qt::transparent);
    if (source.isNull() || out.width() == 0)
        return out;
    QPainter p(&out);
    const int w = source.width();
    if (left > 0)
        p.drawPixmap(QRect(0, 0, left, h), source, QRect(0, 0, left, h));
    // With a source 30 wide, caps of 10 and a middle of 50, the 10-pixel strip is stretched to 50
    // in a picture 70 wide. Where the caps meet or overlap in the source no strip is left, and the
    // middle stays transparent.
    if (middle > 0 && w - right > left)
        p.drawPixmap(QRect(left, 0, middle, h), source, QRect(left, 0, w - right - left, h));
    if (right > 0)
        p.drawPixmap(QRect(left + middle, 0, right, h), source, QRect(w - right, 0, right, h));
    return out;
}

} // namespace ImageHelpers
