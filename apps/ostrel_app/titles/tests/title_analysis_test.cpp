#include "titles/title_analysis.h"

#include <gtest/gtest.h>

using namespace ostrel;

namespace {

struct TextCase {
    QString input;
    QString expected;
};

TEST(NormalizeTitle, Examples)
{
    const TextCase cases[] = {
        {"The.Matrix.1999.1080p", "the matrix"},
        {"1917", "1917"},
        {"[FR] Le Dîner de cons (1998) MULTI 1080p", "le diner de cons"},
        {"FR - UK: Title", "title"},
        {"FR - UK: DE - Title", "de title"},
        {"L'Amour", "lamour"},
        {"12. Title", "title"},
        {"Movie (Director's Cut)", "movie directors cut"},
        {"", ""},
        {"1080p", "1080p"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(normalizeTitle(c.input), c.expected) << c.input.toStdString();
}

} // namespace
