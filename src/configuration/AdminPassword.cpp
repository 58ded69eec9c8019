/*
 * Keeps the configuration password as a libsodium Argon2id hash string and checks typed text
 * against it. check verifies a hashed value, rewrites it when the hash parameters fall behind the
 * interactive limits, and turns a plain-text value into a hash on the first correct entry.
 * ensureSodium runs before any hashing or verifying. SecretBytes holds the UTF-8 copy of each
 * typed or stored text and wipes it on scope exit.
 */
#include "configuration/AdminPassword.h"

#include "data/StoredSettings.h"

#include <sodium.h>

#include <QByteArray>
#include <new>
#include <stdexcept>

namespace mesalto::AdminPassword {

namespace {

// Interactive limits: a check takes a fraction of a second, so the window stays responsive.
constexpr unsigned long long OpsLimit = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t MemLimit = crypto_pwhash_MEMLIMIT_INTERACTIVE;

// sodium_init returns 1 when it has already run, which is not below 0, so calling this before
// every use is harmless.
void ensureSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

// The typed text as bytes, wiped when it goes out of scope.
class SecretBytes {
public:
    explicit SecretBytes(const QString& text)
        : m_bytes(text.toUtf8()) {}
    // The bytes are zeroed before QByteArray frees them.
    ~SecretBytes() { sodium_memzero(m_bytes.data(), size_t(m_bytes.size())); }
    // Copying is deleted, so no second buffer holds the secret unwiped.
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    const char* data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

bool verifyHash(const QString& stored, const QString& typed) {
    const QByteArray storedBytes = stored.toLatin1();
    const SecretBytes secret(typed);
    // The stored string carries its own salt and limits, so nothing else is needed to verify.
    return crypto_pwhash_str_verify(storedBytes.constData(), secret.data(), secret.size()) == 0;
}

bool equalPlain(const QString& stored, const QString& typed) {
    const SecretBytes a(stored);
    const SecretBytes b(typed);
    // The lengths are compared first, because sodium_memcmp compares only equal-sized buffers; it
    // compares them in time that does not depend on their content.
    return a.bytes().size() == b.bytes().size() &&
           sodium_memcmp(a.data(), b.data(), size_t(a.bytes().size())) == 0;
}

} // namespace

bool isHash(const QString& stored) {
    // Both Argon2 variants count as hashes, so a hash of either kind is verified rather than
    // compared as plain text.
    return stored.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX)) ||
           stored.startsWith(QLatin1String(crypto_pwhash_argon2i_STRPREFIX));
}

QString hash(const QString& password) {
    if (password.isEmpty())
        return {};
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    const SecretBytes secret(password);
    if (crypto_pwhash_str_alg(out, secret.data(), secret.size(), OpsLimit, MemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::bad_alloc();
    return QString::fromLatin1(out);
}

bool isSet(const StoredSettings& settings) {
    return !settings.adminPassword().isEmpty();
}

bool check(StoredSettings& settings, const QString& typed) {
    ensureSodium();
    const QString stored = settings.adminPassword();
    if (stored.isEmpty())
        return typed.isEmpty();
    if (isHash(stored)) {
        if (!verifyHash(stored, typed))
            return false;
        const QByteArray storedBytes = stored.toLatin1();
        // A nonzero result means the stored limits differ from OpsLimit and MemLimit, so the hash
        // is redone from the correct typed text.
        if (crypto_pwhash_str_needs_rehash(storedBytes.constData(), OpsLimit, MemLimit) != 0)
            settings.setAdminPassword(hash(typed));
        return true;
    }
    // Written by an older release in plain text: accept it once and keep only its hash.
    if (!equalPlain(stored, typed))
        return false;
    settings.setAdminPassword(hash(typed));
    return true;
}

bool change(StoredSettings& settings, const QString& oldPassword, const QString& newPassword) {
    // check may itself rewrite the stored value before it is replaced here.
    if (!check(settings, oldPassword))
        return false;
    // An empty new password hashes to an empty string, which removes the protection.
    settings.setAdminPassword(hash(newPassword));
    return true;
}

} // namespace mesalto::AdminPassword
