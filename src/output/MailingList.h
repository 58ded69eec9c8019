#pragma once

#include "output/DelimitedText.h"

namespace mesalto {

class Database;

// The mailing list: every customer's e-mail address, sorted, joined by ", " on one line
// without a line end, ready to paste into an e-mail's recipients.
namespace MailingList {

QString text(Database& db);
ExportResult write(Database& db, const QString& fileName);
// A bare file name is taken from the user's home folder.
QString resolveFileName(const QString& typed);
QString writeFailureText(const QString& fileName);

inline constexpr const char* NoFileNameText =
    "No mailing list filename has been entered. Please enter a filename to continue.";

} // namespace MailingList
} // namespace mesalto
