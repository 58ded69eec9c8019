-- The waitlist: walk-ins who cannot be seated yet, one row per party, kept once the party is
-- seated (with the booking made) or has left, so that quoted and actual waits can be compared.
-- Outcome 0 waiting, 1 seated, 2 left. Times are wall-clock 'YYYY-MM-DD HH:MM:SS'.
CREATE TABLE IF NOT EXISTS WaitingParty (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    VenueID       INTEGER NOT NULL,
    CustomerID    INTEGER,
    Name          TEXT NOT NULL DEFAULT '',
    Covers        INTEGER NOT NULL DEFAULT 2,
    Phone         TEXT NOT NULL DEFAULT '',
    Notes         TEXT NOT NULL DEFAULT '',
    AddedAt       TEXT NOT NULL,
    QuotedMinutes INTEGER NOT NULL DEFAULT 0,
    NotifiedAt    TEXT,
    Outcome       INTEGER NOT NULL DEFAULT 0,
    EndedAt       TEXT,
    ReservationID INTEGER
);
CREATE INDEX IF NOT EXISTS idx_waitingparty_added ON WaitingParty (AddedAt);

-- The standby list: requests for a date and time that had no table, kept until booked or
-- taken off. Outcome 0 waiting, 1 booked, 2 taken off.
CREATE TABLE IF NOT EXISTS StandbyRequest (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    VenueID       INTEGER NOT NULL,
    CustomerID    INTEGER,
    Name          TEXT NOT NULL DEFAULT '',
    Covers        INTEGER NOT NULL DEFAULT 2,
    Phone         TEXT NOT NULL DEFAULT '',
    Notes         TEXT NOT NULL DEFAULT '',
    RequestedAt   TEXT NOT NULL,
    DiningMinutes INTEGER NOT NULL DEFAULT 0,
    AddedAt       TEXT NOT NULL,
    Outcome       INTEGER NOT NULL DEFAULT 0,
    ReservationID INTEGER
);
CREATE INDEX IF NOT EXISTS idx_standbyrequest_requested ON StandbyRequest (RequestedAt);
