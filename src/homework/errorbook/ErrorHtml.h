#pragma once

#include <QTextDocument>
#include <QWidget>

// The HTML of a question, option, answer or analysis as a document. Nothing
// it names is fetched: the HTML comes from the service's question bank, so
// pictures, style sheets and local files it refers to stay out.
//
// Main thread.
class ErrorHtmlDocument : public QTextDocument
{
    Q_OBJECT
public:
    explicit ErrorHtmlDocument(QObject *parent = nullptr);
    // The height `html` needs at `width` points (the text laid out within
    // width x 9999).
    static int fittedHeight(const QString &html, int width);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
};

// A field showing HTML as formatted text, cut off at its frame.
//
// Main thread.
class HtmlTextField : public QWidget
{
    Q_OBJECT
public:
    explicit HtmlTextField(QWidget *parent = nullptr);

    void setHtml(const QString &html);
    QString html() const { return m_html; }
    // The text as shown, without formatting.
    QString plainText() const { return m_document.toPlainText(); }
    int fittedHeight(int width) const { return ErrorHtmlDocument::fittedHeight(m_html, width); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QString m_html;
    ErrorHtmlDocument m_document;
};
