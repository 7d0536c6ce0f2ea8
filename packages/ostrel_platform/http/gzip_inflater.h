// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace ostrel {

// Streaming zlib inflate with an output budget, for bodies a caller decodes itself (raw
// downloads, a caller-set Accept-Encoding, .gz files). Feed pieces as they come; the output of
// one call never exceeds the budget given, so a small compressed bomb cannot blow memory up.
class GzipInflater {
public:
    enum class Format {
        automatic, // gzip or zlib by header; raw deflate when neither (servers mislabel "deflate")
        gzip, // gzip members, several concatenated members allowed
        zlib,
        raw,
    };
    enum class Result { ok, tooLarge, corrupt };

    explicit GzipInflater(Format format = Format::automatic);
    ~GzipInflater();
    GzipInflater(const GzipInflater&) = delete;
    GzipInflater& operator=(const GzipInflater&) = delete;

    // Inflates `input`, appending to `output`. tooLarge when more than `outputBudget` bytes
    // would come out of this call (negative: no limit): the first outputBudget bytes are
    // appended all the same. After corrupt or tooLarge the inflater is spent.
    Result inflate(QByteArrayView input, QByteArray& output, qint64 outputBudget = -1);
    // True once a complete stream (the last member so far) has ended and no bytes are pending.
    bool isComplete() const;
    // True when input was fed since the last complete stream end (a cut body is not complete).
    bool hasPartialStream() const;
    qint64 totalOut() const;

    // Whole buffer at once; throws std::runtime_error when corrupt, cut or over the limit.
    static QByteArray inflateAll(QByteArrayView input, qint64 outputLimit = -1, Format format = Format::automatic);
    // Gzip magic bytes at the start (1f 8b).
    static bool looksGzip(QByteArrayView bytes);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace ostrel
