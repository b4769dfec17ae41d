/*
 * Accepts or refuses an edit by parsing the whole text, with no Intermediate state.
 */
#include "app/helpers/IntegerFormatter.h"

IntegerFormatter::IntegerFormatter(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State IntegerFormatter::validate(QString &input, int & /*pos*/) const
{
    if (input.isEmpty() || isNonNegativeInteger(input))
        return Acceptable;
    return Invalid;
}

bool IntegerFormatter::isNonNegativeInteger(const QString &text)
{
    qsizetype i = 0;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-'))
        i = 1;
    if (i == text.size())
        return false; // empty, or a sign alone
    for (qsizetype k = i; k < text.size(); ++k) {
        const QChar c = text.at(k);
        if (c < u'0' || c > u'9')
            return false; // only ASCII digits; no blanks, points or other scripts
    }
    // The loop proved the characters, so ok turns false only past 64 bits: 9223372036854775807
    // passes, 9223372036854775808 does not. "-0" parses to 0 and passes.
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok, 10);
    return ok && value >= 0;
}
