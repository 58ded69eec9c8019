#pragma once

#include <QString>

namespace mesalto {

// The form in which names are compared when searching and sorting: letter case folded for
// every script and accents dropped, so "ÉMILE", "émile" and "emile" all read "emile" and
// "Müller" reads "muller". Compatibility forms are unfolded as well ("ﬁ" reads "fi"), and
// typographic apostrophes read as the typed one. Punctuation otherwise stays: "o'neil"
// finds "O'Neil", "oneil" does not. The result is never a null string.
//
// Both sides of a comparison go through this one function: the stored names (written by
// the book's own triggers, see Database) and the text typed into a search.
QString foldedForSearch(const QString& text);

} // namespace mesalto
