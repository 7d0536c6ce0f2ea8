// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

#pragma once

#include <QByteArray>

namespace ostrel {

inline constexpr qsizetype kEd25519PublicKeyBytes = 32;
inline constexpr qsizetype kEd25519SignatureBytes = 64;

// True for every encoding of the eight points of small order, the identity and the all-zero key
// among them: under such a key a signature made of one of these points and a zero scalar
// verifies any message, so it is no one's key.
bool isSmallOrderEd25519Key(const QByteArray& publicKey);

// Ed25519 over `message` with a raw 32-byte public key and a 64-byte signature; false for
// anything malformed and for a small-order key.
bool verifyEd25519(const QByteArray& publicKey, const QByteArray& message, const QByteArray& signature);

} // namespace ostrel
