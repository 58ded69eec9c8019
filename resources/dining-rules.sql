-- Dining lengths by party size and pace limits of the kitchen. VenueID and Period (0
-- breakfast, 1 lunch, 2 dinner) are NULL for every venue or period; ToCovers is NULL for
-- "and more"; a limit of 0 is no limit.
CREATE TABLE IF NOT EXISTS DiningLength (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    VenueID    INTEGER,
    Period     INTEGER,
    FromCovers INTEGER NOT NULL,
    ToCovers   INTEGER,
    Minutes    INTEGER NOT NULL
);

CREATE TABLE IF NOT EXISTS PaceLimit (
    ID         INTEGER PRIMARY KEY AUTOINCREMENT,
    VenueID    INTEGER,
    Period     INTEGER,
    PerQuarter INTEGER NOT NULL DEFAULT 0,
    PerHour    INTEGER NOT NULL DEFAULT 0
);
