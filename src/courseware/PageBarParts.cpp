/*
 * Makes and styles the small page controls, turns a float into a whole number, and filters a
 * field's end-of-editing signal. The filter is a latch: markEdited sets it, and the next
 * editingFinished clears it and runs the callback.
 */
#include "courseware/PageBarParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <climits>
#include <cmath>

namespace PageBarParts {

QPushButton *pageButton(QWidget *parent, const QString &title)
{
    auto *b = new QPushButton(title, parent);
    b->setFlat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::ArrowCursor);
    QFont font = b->font();
    font.setPixelSize(12);
    b->setFont(font);
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; "
                                    "color: rgb(248, 84, 21); }"
                                    "QPushButton:pressed { color: rgba(248, 84, 21, 128); }"));
    return b;
}

std::optional<int> wholeNumber(float value)
{
    // The upper bound is 2^31 itself because float(INT_MAX) rounds up to it, and converting that
    // value to int would be undefined. In range, 3.9 gives 3 and -0.5 gives 0.
    if (!std::isfinite(value) || value < float(INT_MIN) || value >= 2147483648.0f)
        return std::nullopt;
    return int(value);
}

void styleCount(
    QLabel *count, const QString &countStyle, QLineEdit *field, const QString &fieldStyle)
{
    QFont font = count->font();
    font.setPixelSize(12);
    count->setFont(font);
    count->setStyleSheet(countStyle);
    count->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    field->setFont(font);
    field->setAlignment(Qt::AlignCenter);
    field->setFrame(false);
    field->setStyleSheet(fieldStyle);
}

TypedEdits::TypedEdits(QLineEdit *field, std::function<void()> ended)
    : QObject(field)
{
    connect(field, &QLineEdit::editingFinished, this, [this, ended = std::move(ended)] {
        if (!m_edited)
            return;
        // Cleared before the callback, so an editingFinished raised from inside it is not reported
        // again.
        m_edited = false;
        ended();
    });
}

} // namespace PageBarParts
