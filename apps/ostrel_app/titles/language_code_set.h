// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <bit>
#include <cstdint>
#include <optional>

namespace ostrel {

// A set of the language codes the title tables know, kept as bits so detection allocates
// nothing. Codes iterate in ascending text order.
class LanguageCodeSet {
public:
    static constexpr int capacity = 128;

    LanguageCodeSet() = default;

    // The index of a known code, or none for a code outside the tables.
    static std::optional<int> indexOf(QStringView code);
    static QString codeAt(int index);
    static int knownCodeCount();

    static LanguageCodeSet of(int index)
    {
        LanguageCodeSet s;
        s.insert(index);
        return s;
    }

    void insert(int index) { bits_[index >> 6] |= std::uint64_t(1) << (index & 63); }
    bool insert(QStringView code);
    bool containsIndex(int index) const { return (bits_[index >> 6] >> (index & 63)) & 1u; }
    bool contains(QStringView code) const;
    bool isEmpty() const { return (bits_[0] | bits_[1]) == 0; }
    int size() const { return std::popcount(bits_[0]) + std::popcount(bits_[1]); }
    // The lowest index held, or -1.
    int first() const;

    LanguageCodeSet& operator|=(const LanguageCodeSet& o)
    {
        bits_[0] |= o.bits_[0];
        bits_[1] |= o.bits_[1];
        return *this;
    }
    bool operator==(const LanguageCodeSet&) const = default;

    template <typename F> void forEachIndex(F&& f) const
    {
        for (int w = 0; w < 2; ++w) {
            std::uint64_t b = bits_[w];
            while (b) {
                const int bit = std::countr_zero(b);
                f(w * 64 + bit);
                b &= b - 1;
            }
        }
    }

    // Codes in ascending order.
    QStringList toStringList() const;
    // Codes in ascending order joined by ","; empty when the set is empty.
    QString joined() const;

private:
    std::uint64_t bits_[2] = {0, 0};
};

} // namespace ostrel
