/*
 * Hands the given text back unchanged, an empty one included.
 */
#include "shell/redaction.h"

namespace ostrel {

QString redactSecrets(const QString& text)
{
    return text;
}

} // namespace ostrel
