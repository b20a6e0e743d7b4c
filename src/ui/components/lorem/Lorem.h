#pragma once

#include <QRandomGenerator>
#include <QString>

namespace components {

// Random placeholder text drawn from built-in lists: words, sentences, paragraphs, titles, names, e-mail
// and web addresses, and short texts under a length limit. Every draw is uniform over the positions of
// its list. The random source is injected, so a seeded generator gives repeatable text.
//
// Counts must be zero or more; zero gives the empty string, and a negative count gives the empty string
// with a warning.
class LoremGenerator {
public:
    explicit LoremGenerator(quint32 seed) : m_random(seed) {}
    explicit LoremGenerator(const QRandomGenerator &random) : m_random(random) {}

    QString word();
    QString words(int count);
    // 4 to 16 words, the first letter upper-cased, ending in ".".
    QString sentence();
    QString sentences(int count);
    // 3 to 9 sentences.
    QString paragraph();
    // Paragraphs joined by line feeds.
    QString paragraphs(int count);
    // 2 to 7 capitalised words.
    QString title();
    QString firstName();
    QString lastName();
    QString name();
    QString email();
    QString url();
    // 4, 3, 2 or 1 sentences (the first that fits) shorter than 140 characters; empty when none fits.
    QString shortBlurb();
    // As shortBlurb, under 280 characters.
    QString longBlurb();

private:
    int between(int lowest, int highest);  // inclusive
    const QString &pick(const QStringList &list);
    QString joined(int count, QString (LoremGenerator::*item)(), const QString &separator);
    QString blurb(int limit);

    QRandomGenerator m_random;
};

// The same operations over the system's random source. Safe from any thread: each thread draws from a
// generator of its own.
class Lorem {
public:
    static QString word() { return generator().word(); }
    static QString words(int count) { return generator().words(count); }
    static QString sentence() { return generator().sentence(); }
    static QString sentences(int count) { return generator().sentences(count); }
    static QString paragraph() { return generator().paragraph(); }
    static QString paragraphs(int count) { return generator().paragraphs(count); }
    static QString title() { return generator().title(); }
    static QString firstName() { return generator().firstName(); }
    static QString lastName() { return generator().lastName(); }
    static QString name() { return generator().name(); }
    static QString email() { return generator().email(); }
    static QString url() { return generator().url(); }
    static QString shortBlurb() { return generator().shortBlurb(); }
    static QString longBlurb() { return generator().longBlurb(); }

private:
    static LoremGenerator &generator();
};

}  // namespace components
