#pragma once

#include <QString>

// Login passwords are stored as salted PBKDF2-HMAC-SHA256 hashes:
//     pbkdf2_sha256$<iterations>$<salt, base64>$<hash, base64>
// Rows written before hashing hold the password in clear; they are accepted once and then
// replaced by a hash (see verificaLogin).

QString geraHashSenha(const QString &senha);
bool ehHashSenha(const QString &armazenado);
// True when the typed password matches the stored value (a hash, or a legacy clear text
// compared trimmed and case-sensitive).
bool confereSenha(const QString &senha, const QString &armazenado);
