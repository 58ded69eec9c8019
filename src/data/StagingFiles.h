#pragma once

#include <QString>
#include <QStringList>

namespace mesalto::StagingFiles {

// Files made beside a target (a backup being written, a backup being put in place of the
// book) are named after the target with a mark of their own and six random letters, so that
// one left by a killed process is known as ours and nothing else is ever taken for one.

// The QTemporaryFile template for target.
QString templateFor(const QString& target);

// The leftovers beside target: files whose names are exactly the pattern for target (and
// the journal SQLite may have given one). Any other file is left out.
QStringList leftoversOf(const QString& target);

// Removes leftoversOf(target); the names of those that could not be removed.
QStringList removeLeftovers(const QString& target);

} // namespace mesalto::StagingFiles
