#pragma once

#include <QValidator>

// Lets a text field hold only a non-negative whole number (the page-number
// fields of documents and homework). An edit that would make the text
// anything else is refused, so the field keeps its previous text; the field
// may always be cleared.
class IntegerFormatter : public QValidator
{
    Q_OBJECT
public:
    explicit IntegerFormatter(QObject *parent = nullptr);

    State validate(QString &input, int &pos) const override;

    // A base-10 signed 64-bit number ("+"/"-" allowed, no blanks) that is 0
    // or more: "12", "007", "-0", "+5" yes; "", "-3", "1.5", " 1", "+",
    // "12a" and anything past the 64-bit range no.
    static bool isNonNegativeInteger(const QString &text);
};
