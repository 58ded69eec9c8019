-- Saved table combinations: tables pushed together for a large party, offered as one choice.
CREATE TABLE IF NOT EXISTS TableCombination (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    Name     TEXT NOT NULL DEFAULT '',
    VenueID  INTEGER NOT NULL,
    Seats    INTEGER NOT NULL DEFAULT 0,
    MinParty INTEGER NOT NULL DEFAULT 1,
    MaxParty INTEGER NOT NULL DEFAULT 1
);
CREATE INDEX IF NOT EXISTS idx_tablecombination_venue ON TableCombination (VenueID);

CREATE TABLE IF NOT EXISTS TableCombinationMember (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    CombinationID INTEGER NOT NULL,
    TableID       INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_tablecombinationmember_combination
    ON TableCombinationMember (CombinationID);
CREATE INDEX IF NOT EXISTS idx_tablecombinationmember_table ON TableCombinationMember (TableID);
