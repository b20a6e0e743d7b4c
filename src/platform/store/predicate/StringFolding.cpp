/*
 * Folds text for comparisons that ignore case or accents, and tests prefixes, substrings and
 * suffixes on the folded text. The SQL entry points unpack their QVariant arguments and call the
 * same two functions that C++ callers use, so a query run by SQLite and one evaluated in memory
 * agree. Arguments of an unexpected count or type give a neutral result instead of an error.
 */
#include "platform/store/predicate/StringFolding.h"

#include <QChar>

namespace store {

namespace {

QString stripDiacritics(const QString &text)
{
    // NFD splits "é" into "e" and U+0301, which lets the mark be dropped by itself. The result is
    // not recomposed, so it should only be compared with text folded the same way.
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString result;
    result.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size(); ++i) {
        const QChar unit = decomposed.at(i);
        // Marks beyond U+FFFF take two units, and only the whole code point has a meaningful
        // category. An unpaired surrogate falls through to the single-unit test below and is kept.
        if (unit.isHighSurrogate() && i + 1 < decomposed.size() && decomposed.at(i + 1).isLowSurrogate()) {
            const char32_t codePoint = QChar::surrogateToUcs4(unit, decomposed.at(i + 1));
            if (QChar::category(codePoint) != QChar::Mark_NonSpacing) {
                result.append(unit);
                result.append(decomposed.at(i + 1));
            }
            ++i;
            continue;
        }
        if (unit.category() != QChar::Mark_NonSpacing) {
            result.append(unit);
        }
    }
    return result;
}

QVariant foldFunction(const QVariantList &arguments)
{
    if (arguments.size() != 2) {
        return {};
    }
    const QVariant &value = arguments.at(0);
    if (value.metaType().id() != QMetaType::QString) {
        return value;
    }
    return foldForComparison(value.toString(), static_cast<StringOptions>(arguments.at(1).toLongLong()));
}

QVariant stringMatchFunction(const QVariantList &arguments)
{
    if (arguments.size() != 4) {
        return QVariant(qint64(0));
    }
    const QVariant &left = arguments.at(2);
    const QVariant &right = arguments.at(3);
    if (left.metaType().id() != QMetaType::QString || right.metaType().id() != QMetaType::QString) {
        return QVariant(qint64(0));
    }
    ComparisonOperator op;
    switch (arguments.at(0).toLongLong()) {
    case 0:
        op = ComparisonOperator::BeginsWith;
        break;
    case 1:
        op = ComparisonOperator::Contains;
        break;
    case 2:
        op = ComparisonOperator::EndsWith;
        break;
    default:
        return QVariant(qint64(0));
    }
    const auto options = static_cast<StringOptions>(arguments.at(1).toLongLong());
    return QVariant(qint64(stringOperatorMatches(op, options, left.toString(), right.toString()) ? 1 : 0));
}

}  // namespace

QString foldForComparison(const QString &text, StringOptions options)
{
    QString result = text;
    // With both options "É" becomes "E" plus an accent, then "E", then "e".
    if (options & DiacriticInsensitive) {
        result = stripDiacritics(result);
    }
    if (options & CaseInsensitive) {
        result = result.toCaseFolded();
    }
    return result;
}

bool stringOperatorMatches(ComparisonOperator op, StringOptions options, const QString &left,
                           const QString &right)
{
    const QString l = foldForComparison(left, options);
    const QString r = foldForComparison(right, options);
    switch (op) {
    // Written out rather than QString::startsWith & co., which treat null and empty strings differently.
    case ComparisonOperator::BeginsWith:
        // The size test must come first, because first() requires a count no larger than the view.
        return l.size() >= r.size() && QStringView(l).first(r.size()) == QStringView(r);
    case ComparisonOperator::Contains:
        return r.isEmpty() || QStringView(l).contains(QStringView(r));
    case ComparisonOperator::EndsWith:
        return l.size() >= r.size() && QStringView(l).last(r.size()) == QStringView(r);
    default:
        return false;
    }
}

const QList<SqlFunction> &sqlFunctions()
{
    // The counts 2 and 4 must match the argument checks in the functions themselves.
    static const QList<SqlFunction> functions = {
        {kSqlFoldFunction, 2, &foldFunction},
        {kSqlStringMatchFunction, 4, &stringMatchFunction},
    };
    return functions;
}

}  // namespace store
