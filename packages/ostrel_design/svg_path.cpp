// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#include "svg_path.h"

#include <optional>

namespace ostrel {

namespace {

// Turns SVG path data into a QPainterPath in one pass. Reader splits the text into command letters
// and numbers, and parseSvgPath() consumes them while tracking the current point, the subpath's
// start, the last control point and the previous command, from which relative coordinates and
// smooth curves are worked out. At the first thing it cannot read it stops and returns the path
// built so far, with no sign of the error. takeCommand() indexes unchecked, so it may only follow
// an atCommand() that returned true.
class Reader {
public:
    explicit Reader(QStringView text)
        : m_text(text)
    {
    }

    void skipSeparators()
    {
        while (m_pos < m_text.size() && (m_text[m_pos].isSpace() || m_text[m_pos] == u','))
            ++m_pos;
    }
    bool atEnd()
    {
        skipSeparators();
        return m_pos >= m_text.size();
    }
    bool atCommand()
    {
        skipSeparators();
        // An e is left to number(), where it starts an exponent.
        return m_pos < m_text.size() && m_text[m_pos].isLetter() && m_text[m_pos] != u'e' && m_text[m_pos] != u'E';
    }
    QChar takeCommand() { return m_text[m_pos++]; }

    std::optional<double> number()
    {
        skipSeparators();
        // Numbers may touch: a second dot or a sign ends the one before, so "10-5.5.5" reads as
        // 10, -5.5 and .5.
        const qsizetype start = m_pos;
        // Past the end this gives a null character that matches no test below, so the scan needs
        // no other bounds checks.
        auto peek = [&](qsizetype at) { return at < m_text.size() ? m_text[at] : QChar(); };
        if (peek(m_pos) == u'+' || peek(m_pos) == u'-')
            ++m_pos;
        bool digits = false;
        while (peek(m_pos).isDigit()) {
            ++m_pos;
            digits = true;
        }
        if (peek(m_pos) == u'.') {
            ++m_pos;
            while (peek(m_pos).isDigit()) {
                ++m_pos;
                digits = true;
            }
        }
        if (digits && (peek(m_pos) == u'e' || peek(m_pos) == u'E')) {
            qsizetype exponent = m_pos + 1;
            if (peek(exponent) == u'+' || peek(exponent) == u'-')
                ++exponent;
            // The exponent is taken only if a digit follows; otherwise the number ends before the
            // e.
            if (peek(exponent).isDigit()) {
                m_pos = exponent;
                while (peek(m_pos).isDigit())
                    ++m_pos;
            }
        }
        if (!digits) {
            // Back to the start, so a failed read uses up nothing but separators.
            m_pos = start;
            return std::nullopt;
        }
        bool ok = false;
        const double value = m_text.sliced(start, m_pos - start).toDouble(&ok);
        if (!ok) {
            m_pos = start;
            return std::nullopt;
        }
        return value;
    }

    bool numbers(double* out, int count)
    {
        for (int i = 0; i < count; ++i) {
            const auto value = number();
            // The numbers read before a failure stay consumed and out is partly filled, so callers
            // give up on the whole path.
            if (!value)
                return false;
            out[i] = *value;
        }
        return true;
    }

private:
    // Only a view: the text must outlive the reader.
    QStringView m_text;
    qsizetype m_pos = 0;
};

} // namespace

QPainterPath parseSvgPath(QStringView data)
{
    QPainterPath path;
    Reader reader(data);
    QPointF current;
    QPointF start;
    QPointF lastControl;
    QChar previous;
    QChar command;
    while (!reader.atEnd()) {
        // Without a new letter the last command repeats, so "L 1 2 3 4" draws two lines. Numbers
        // before any command end the parse.
        if (reader.atCommand())
            command = reader.takeCommand();
        else if (command.isNull())
            break;
        const bool relative = command.isLower();
        // Absolute coordinates are added to (0, 0), so both forms share the code below.
        const QPointF origin = relative ? current : QPointF();
        const QChar upper = command.toUpper();
        double v[7];
        if (upper == u'Z') {
            path.closeSubpath();
            // Closing returns to the subpath's start, and a relative command after it counts from
            // there.
            current = start;
            previous = upper;
            command = QChar(); // a number right after Z is malformed
            continue;
        }
        if (upper == u'M') {
            if (!reader.numbers(v, 2))
                break;
            current = origin + QPointF(v[0], v[1]);
            start = current;
            path.moveTo(current);
            // "m 1 1 2 0" moves to (1, 1) and draws to (3, 1): the case is kept so the pairs stay
            // relative.
            command = relative ? u'l' : u'L'; // further pairs are line segments
        } else if (upper == u'L') {
            if (!reader.numbers(v, 2))
                break;
            current = origin + QPointF(v[0], v[1]);
            path.lineTo(current);
        } else if (upper == u'H') {
            if (!reader.numbers(v, 1))
                break;
            current.setX((relative ? current.x() : 0) + v[0]);
            path.lineTo(current);
        } else if (upper == u'V') {
            if (!reader.numbers(v, 1))
                break;
            current.setY((relative ? current.y() : 0) + v[0]);
            path.lineTo(current);
        } else if (upper == u'C' || upper == u'S') {
            QPointF c1;
            if (upper == u'C') {
                if (!reader.numbers(v, 6))
                    break;
                c1 = origin + QPointF(v[0], v[1]);
                // Moves the second control point and the end to where S has them, so both share
                // the code below.
                v[0] = v[2], v[1] = v[3], v[2] = v[4], v[3] = v[5];
            } else {
                if (!reader.numbers(v, 4))
                    break;
                // The last control point mirrored through the current point: (8, 6) through (10,
                // 10) gives (12, 14). After any other command lastControl is stale, so the current
                // point is used.
                c1 = (previous == u'C' || previous == u'S') ? 2 * current - lastControl : current;
            }
            const QPointF c2 = origin + QPointF(v[0], v[1]);
            current = origin + QPointF(v[2], v[3]);
            path.cubicTo(c1, c2, current);
            lastControl = c2;
        } else if (upper == u'Q' || upper == u'T') {
            QPointF c;
            if (upper == u'Q') {
                if (!reader.numbers(v, 4))
                    break;
                c = origin + QPointF(v[0], v[1]);
                v[0] = v[2], v[1] = v[3];
            } else {
                if (!reader.numbers(v, 2))
                    break;
                // Mirrors as S does, but only after a quadratic curve. The result is stored as
                // lastControl, so a run of T commands keeps mirroring.
                c = (previous == u'Q' || previous == u'T') ? 2 * current - lastControl : current;
            }
            current = origin + QPointF(v[0], v[1]);
            path.quadTo(c, current);
            lastControl = c;
        } else if (upper == u'A') {
            if (!reader.numbers(v, 7))
                break;
            current = origin + QPointF(v[5], v[6]);
            path.lineTo(current);
        } else {
            break;
        }
        // Stored in upper case, so the checks for S and T hold after relative commands too.
        previous = upper;
    }
    return path;
}

} // namespace ostrel
