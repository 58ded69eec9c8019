#pragma once

#include <QString>

namespace mesalto {

class StoredSettings;

// The optional configuration password. It is kept as a salted, slow hash (Argon2id in the
// self-describing form of libsodium); an empty stored value means there is none.
// A password stored in plain text by an older release is still accepted, and replaced by
// its hash the first time it is typed correctly.
namespace AdminPassword {

inline constexpr const char* Incorrect =
    "Incorrect password. Please enter the correct password to continue.";
inline constexpr const char* OldIncorrect =
    "The old password is incorrect. Please enter the correct password to continue.";

bool isSet(const StoredSettings& settings);

// Whether typed is the password, exactly (case counts). True when none is set and typed
// is empty.
bool check(StoredSettings& settings, const QString& typed);

// Replaces the password when oldPassword is the current one (empty when none is set).
// An empty new password removes the protection. False and nothing stored otherwise.
bool change(StoredSettings& settings, const QString& oldPassword, const QString& newPassword);

// The stored form of a password; empty stays empty.
QString hash(const QString& password);
bool isHash(const QString& stored);

} // namespace AdminPassword
} // namespace mesalto
