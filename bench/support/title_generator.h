// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>
#include <QStringList>

#include <iterator>
#include <random>

namespace ostrel::bench {

// Titles of a realistic shape from a fixed vocabulary of made-up words.
class TitleGenerator {
public:
    // Vocabulary and titles all come from the single engine m_rng, so with one standard library
    // the same seed and the same order of calls give the same output.
    explicit TitleGenerator(unsigned seed)
        : m_rng(seed)
    {
        static const char* syllables[] = {"ka",  "ma", "tri", "lo",  "ve", "na",  "dor", "sel",
                                          "qui", "ra", "bel", "tor", "mi", "zen", "pa",  "lu",
                                          "gor", "fi", "ste", "an",  "el", "o",   "ri",  "da"};
        std::uniform_int_distribution<int> count(1, 3);
        std::uniform_int_distribution<int> pick(0, int(std::size(syllables)) - 1);
        // Draws are independent, so words repeat: a one-syllable word has just 24 possible values.
        // These fill indexes 0 to 3999, the range word() draws from.
        for (int i = 0; i < 4000; ++i) {
            QString word;
            const int n = count(m_rng);
            for (int s = 0; s < n; ++s)
                word += QLatin1String(syllables[pick(m_rng)]);
            m_words << word;
        }
        // Added after the generated words, at indexes 4000 to 4007, so title() can pick them and
        // word() can't.
        m_words << "the"
                << "of"
                << "la"
                << "le"
                << "de"
                << "Am\u00E9lie"
                << "Stra\u00DFe"
                << "Spider-Man";
    }

    QString title()
    {
        std::uniform_int_distribution<int> length(1, 4);
        std::uniform_int_distribution<qsizetype> word(0, m_words.size() - 1);
        std::uniform_int_distribution<int> shape(0, 9);
        std::uniform_int_distribution<int> year(1950, 2024);
        QStringList parts;
        const int n = length(m_rng);
        for (int i = 0; i < n; ++i) {
            QString w = m_words.at(word(m_rng));
            // Each word has at least one syllable, so w[0] exists. w is a copy, and the vocabulary
            // keeps its own case.
            w[0] = w[0].toUpper();
            parts << w;
        }
        QString t = parts.join(QLatin1Char(' '));
        // Shapes 0 to 3 get one title in ten each, and the other six stay bare. A year is drawn
        // from m_rng only for shapes 1 and 2.
        switch (shape(m_rng)) {
        case 0:
            return QStringLiteral("FR - ") + t;
        case 1:
            return t + QStringLiteral(" (%1)").arg(year(m_rng));
        case 2:
            return t + QStringLiteral(" %1 1080p").arg(year(m_rng));
        case 3:
            return QStringLiteral("[MULTI] ") + t;
        default:
            return t;
        }
    }

    // Advances the same engine as title(), so an extra call here changes the titles that follow.
    QString word() { return m_words.at(std::uniform_int_distribution<qsizetype>(0, 3999)(m_rng)); }

private:
    std::mt19937 m_rng;
    QStringList m_words;
};

} // namespace ostrel::bench
