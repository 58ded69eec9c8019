#pragma once

#include <QList>
#include <QString>
#include <utility>

namespace mesalto {

class Database;

// The program's own folding of names (foldedForSearch), given to a server book: the server
// folds a name character by character through a table the program fills, so that a name
// written by any terminal or statement reads there exactly as the program folds it.
namespace ServerSearchFolding {

// Every character whose folded form differs from itself, with that form. Folding a name is
// folding each of its characters in turn: the only characters whose order decomposition
// changes are combining marks, which folding leaves out.
QList<std::pair<char32_t, QString>> changedCharacters();

// Fills the server's table from changedCharacters() and writes the folded names of every
// customer afresh. Run when the book is laid out or upgraded, inside its transaction.
void install(Database& db);

} // namespace ServerSearchFolding
} // namespace mesalto
