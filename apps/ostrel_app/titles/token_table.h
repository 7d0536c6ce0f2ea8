// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

// Fixed lookup tables keyed by short ASCII tokens. Tokens are packed into 128 bits so a
// lookup costs one pack and a probe or two, with no allocation.

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

namespace ostrel::titles_detail {

struct TokenKey {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    bool operator==(const TokenKey&) const = default;
};

inline constexpr int maxTokenKeyLength = 16;

// False when the token is empty, longer than 16 or not pure ASCII: such a token is in no table.
inline bool packTokenKey(QStringView token, TokenKey& key)
{
    const qsizetype n = token.size();
    if (n == 0 || n > maxTokenKeyLength)
        return false;
    std::uint64_t lo = 0, hi = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = token[i].unicode();
        if (c >= 0x80)
            return false;
        if (i < 8)
            lo |= std::uint64_t(c) << (8 * i);
        else
            hi |= std::uint64_t(c) << (8 * (i - 8));
    }
    key = {lo, hi};
    return true;
}

// The ASCII-lower-cased token, packed; false for what packTokenKey refuses.
inline bool packLowerTokenKey(QStringView token, TokenKey& key)
{
    const qsizetype n = token.size();
    if (n == 0 || n > maxTokenKeyLength)
        return false;
    char16_t buf[maxTokenKeyLength];
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = token[i].unicode();
        if (c >= 0x80)
            return false;
        if (c >= u'A' && c <= u'Z')
            c += 32;
        buf[i] = c;
    }
    return packTokenKey(QStringView(buf, n), key);
}

inline QString unpackTokenKey(const TokenKey& key)
{
    QString out;
    for (int i = 0; i < maxTokenKeyLength; ++i) {
        const auto c = char((i < 8 ? key.lo >> (8 * i) : key.hi >> (8 * (i - 8))) & 0xFF);
        if (!c)
            break;
        out.append(QLatin1Char(c));
    }
    return out;
}

inline TokenKey packTokenKey(std::string_view token)
{
    std::uint64_t lo = 0, hi = 0;
    for (std::size_t i = 0; i < token.size() && i < std::size_t(maxTokenKeyLength); ++i) {
        const auto c = std::uint64_t(static_cast<unsigned char>(token[i]));
        if (i < 8)
            lo |= c << (8 * i);
        else
            hi |= c << (8 * (i - 8));
    }
    return {lo, hi};
}

// Open-addressing map from token to a small value; the first insertion of a key wins.
template <typename Value> class TokenTable {
public:
    TokenTable() = default;

    void insert(std::string_view token, Value value)
    {
        if (slots_.empty())
            rehash(64);
        if ((count_ + 1) * 2 > slots_.size())
            rehash(slots_.size() * 2);
        place(packTokenKey(token), std::move(value), false);
    }

    // Inserts or gives the stored value for in-place changes.
    Value& slot(std::string_view token)
    {
        if (slots_.empty())
            rehash(64);
        if ((count_ + 1) * 2 > slots_.size())
            rehash(slots_.size() * 2);
        return place(packTokenKey(token), Value{}, false);
    }

    const Value* find(const TokenKey& key) const
    {
        if (!mayHold(key))
            return nullptr;
        std::size_t i = hash(key) & mask_;
        while (slots_[i].used) {
            if (slots_[i].key == key)
                return &slots_[i].value;
            i = (i + 1) & mask_;
        }
        return nullptr;
    }

    const Value* find(QStringView token) const
    {
        // Most words of a title are in no table: the first letter and the length turn them away
        // before any packing. A token ending in NUL packs shorter than it is and takes the long way.
        const qsizetype n = token.size();
        if (n >= 1 && n <= maxTokenKeyLength && token[n - 1].unicode() != 0) {
            const char16_t first = token[0].unicode();
            if (first < 0x80 && !(lengthsByFirst_[first] & (std::uint32_t(1) << n)))
                return nullptr;
        }
        TokenKey key;
        return packTokenKey(token, key) ? find(key) : nullptr;
    }

    bool contains(QStringView token) const { return find(token) != nullptr; }
    std::size_t size() const { return count_; }

    template <typename F> void forEach(F&& f) const
    {
        for (const auto& s : slots_)
            if (s.used)
                f(s.key, s.value);
    }

private:
    struct Slot {
        TokenKey key;
        Value value{};
        bool used = false;
    };

    // Bytes up to the last non-zero one: the length of the token the key was packed from.
    static int keyLength(const TokenKey& k)
    {
        if (k.hi != 0)
            return 8 + (71 - __builtin_clzll(k.hi)) / 8;
        return k.lo == 0 ? 0 : (71 - __builtin_clzll(k.lo)) / 8;
    }

    bool mayHold(const TokenKey& k) const { return lengthsByFirst_[k.lo & 0xFF] & (std::uint32_t(1) << keyLength(k)); }

    static std::size_t hash(const TokenKey& k)
    {
        std::uint64_t h = k.lo * 0x9E3779B97F4A7C15ull ^ (k.hi + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full;
        return std::size_t(h ^ (h >> 29));
    }

    Value& place(const TokenKey& key, Value value, bool overwrite)
    {
        std::size_t i = hash(key) & mask_;
        while (slots_[i].used) {
            if (slots_[i].key == key) {
                if (overwrite)
                    slots_[i].value = std::move(value);
                return slots_[i].value;
            }
            i = (i + 1) & mask_;
        }
        slots_[i].used = true;
        slots_[i].key = key;
        lengthsByFirst_[key.lo & 0xFF] |= std::uint32_t(1) << keyLength(key);
        slots_[i].value = std::move(value);
        ++count_;
        return slots_[i].value;
    }

    void rehash(std::size_t capacity)
    {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        count_ = 0;
        for (auto& s : old)
            if (s.used)
                place(s.key, std::move(s.value), true);
    }

    std::vector<Slot> slots_;
    // Bit n of entry c: a key of n bytes starting with byte c is held.
    std::array<std::uint32_t, 256> lengthsByFirst_{};
    std::size_t mask_ = 0;
    std::size_t count_ = 0;
};

using TokenSet = TokenTable<bool>;

inline TokenSet makeTokenSet(std::initializer_list<std::string_view> tokens)
{
    TokenSet set;
    for (auto t : tokens)
        set.insert(t, true);
    return set;
}

} // namespace ostrel::titles_detail
