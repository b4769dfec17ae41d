/*
 * Sets question HTML as rich text through Qt's text documents, the widget keeping its document as
 * wide as itself so that lines wrap at its frame.
 */
#include "homework/errorbook/ErrorHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QtMath>

ErrorHtmlDocument::ErrorHtmlDocument(QObject *parent)
    : QTextDocument(parent)
{
    setDocumentMargin(0);
}

int ErrorHtmlDocument::fittedHeight(const QString &html, int width)
{
    ErrorHtmlDocument document;
    document.setHtml(html);
    document.setTextWidth(width);
    // Rounded up so that a fractional last line keeps its full height: 40.2 gives 41, while 12000
    // gives 9999.
    return qCeil(qMin<qreal>(document.size().height(), 9999));
}

QVariant ErrorHtmlDocument::loadResource(int, const QUrl &)
{
    // QTextDocument's own version would read local files; an invalid variant leaves the resource
    // unresolved.
    return {};
}

HtmlTextField::HtmlTextField(QWidget *parent)
    : QWidget(parent)
{
}

void HtmlTextField::setHtml(const QString &html)
{
    m_html = html;
    m_document.setHtml(html);
    m_document.setTextWidth(width());
    update();
}

void HtmlTextField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_document.setTextWidth(width());
}

void HtmlTextField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = rect();
    context.palette.setColor(QPalette::Text, Qt::black);
    painter.setClipRect(rect());
    m_document.documentLayout()->draw(&painter, context);
}
