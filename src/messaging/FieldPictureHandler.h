#pragma once

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSize>

class QTextEdit;

// Draws the pictures in a text field from copies the size they show at,
// scaled away from the main thread. Qt's own drawing turns the whole picture
// into a pixmap at every paint: a large pasted photo held the window at each
// blink of the cursor beside it. The document keeps the picture as it came:
// that is what is sent.
//
// Main thread.
class FieldPictureHandler : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // Takes over the drawing of the field's pictures.
    static void install(QTextEdit *field);

    QSizeF intrinsicSize(QTextDocument *doc, int posInDocument, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *doc, int posInDocument,
        const QTextFormat &format) override;

    // Copies made so far (tests).
    int copiesMade() const { return m_made; }

private:
    FieldPictureHandler(QTextEdit *field, QObject *qtHandler);
    static QImage pictureOf(QTextDocument *doc, const QTextFormat &format);

    struct Key
    {
        qint64 picture;
        QSize size;
        bool operator==(const Key &o) const { return picture == o.picture && size == o.size; }
    };
    friend size_t qHash(const Key &k, size_t seed = 0)
    {
        return qHashMulti(seed, k.picture, k.size.width(), k.size.height());
    }

    QPointer<QWidget> m_viewport;
    QPointer<QObject> m_qt;
    QTextObjectInterface *m_qtDrawing = nullptr;
    QHash<Key, QImage> m_copies;
    QSet<Key> m_scaling;
    int m_made = 0;
};
