-- Mesalto reservation book, schema version 4; customer-search.sql follows it.
-- Date-times are stored as text 'YYYY-MM-DD HH:MM:SS', dates as 'YYYY-MM-DD',
-- times of day as 'HH:MM:SS'; yes/no as 0/1; amounts as integer ten-thousandths.

CREATE TABLE Venue (
    ID   INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT ''
);

CREATE TABLE Referral (
    ID   INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT ''
);

CREATE TABLE SpecialOccassion (
    ID   INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT ''
);

CREATE TABLE CustomerType (
    ID   INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT ''
);

CREATE TABLE MealPlan (
    ID   INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT ''
);

CREATE TABLE ReservationStatus (
    ID   INTEGER PRIMARY KEY AUTOINCREMENT,
    Name TEXT NOT NULL DEFAULT ''
);

CREATE TABLE Customer (
    ID             INTEGER PRIMARY KEY AUTOINCREMENT,
    Salutation     TEXT,
    FirstName      TEXT,
    LastName       TEXT,
    BusinessName   TEXT,
    Address1       TEXT,
    Address2       TEXT,
    City           TEXT,
    State          TEXT,
    PostCode       TEXT,
    Country        TEXT,
    Phone          TEXT,
    Mobile         TEXT,
    Fax            TEXT,
    Email          TEXT,
    RoomNo         TEXT,
    AccountNo      TEXT,
    ReferralID     INTEGER,
    CustomerTypeID INTEGER,
    CCName         TEXT,
    CCNumber       TEXT,
    CCExpiry       TEXT,
    CCType         TEXT,
    Preferences    TEXT CHECK (Preferences IS NULL OR length(Preferences) <= 255),
    SubmittedDate  TEXT DEFAULT (datetime('now', 'localtime'))
);
CREATE INDEX idx_customer_name ON Customer (LastName, FirstName);
-- The customer list sorts without regard to letter case by address, postcode or phone; by
-- name it sorts the folded names of CustomerSearchName (customer-search.sql).
CREATE INDEX idx_customer_address_nocase ON Customer (Address1 COLLATE NOCASE);
CREATE INDEX idx_customer_postcode_nocase ON Customer (PostCode COLLATE NOCASE);
CREATE INDEX idx_customer_phone_nocase ON Customer (Phone COLLATE NOCASE);

CREATE TABLE Reservation (
    ID                  INTEGER PRIMARY KEY AUTOINCREMENT,
    ReservationDate     TEXT,
    ReservationToDate   TEXT,
    BookedUserID        INTEGER,
    CustomerID          INTEGER,
    Notes               TEXT CHECK (Notes IS NULL OR length(Notes) <= 255),
    NoGuests            INTEGER,
    PaymentMethod       TEXT,
    CreditCardNo        TEXT,
    CreditCardExpiry    TEXT,
    CreditCardType      TEXT,
    ReservationStatusID INTEGER,
    SpecialOccassionID  INTEGER,
    MealPlanID          INTEGER,
    Price               INTEGER DEFAULT 0,
    TakenBy             TEXT,
    VenueID             INTEGER,
    ConfirmedName       TEXT,
    ConfirmedDate       TEXT,
    NoAdults            INTEGER,
    NoChildren          INTEGER,
    NoInfants           INTEGER,
    SubmittedDate       TEXT DEFAULT (datetime('now', 'localtime')),
    -- Who is making it ("user@host" and the process), so that a reservation left "Being
    -- Made" by a terminal that stopped can be told from one still being made.
    MakingTerminal      TEXT,
    MakingProcess       INTEGER
);
CREATE INDEX idx_reservation_date ON Reservation (ReservationDate);
CREATE INDEX idx_reservation_todate ON Reservation (ReservationToDate);
CREATE INDEX idx_reservation_customer ON Reservation (CustomerID);
-- The reports read the whole book in start and party-size order, and count days by status.
CREATE INDEX idx_reservation_date_guests_status
    ON Reservation (ReservationDate, NoGuests, ReservationStatusID);

CREATE TABLE "Table" (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Name        TEXT NOT NULL DEFAULT '',
    Comments    TEXT,
    TotalCovers INTEGER NOT NULL DEFAULT 0,
    VenueID     INTEGER REFERENCES Venue (ID)
);
CREATE INDEX idx_table_venue ON "Table" (VenueID);

CREATE TABLE ReservationTable (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    ReservationID INTEGER NOT NULL,
    TableID       INTEGER NOT NULL
);
CREATE INDEX idx_reservationtable_table ON ReservationTable (TableID, ReservationID);
CREATE INDEX idx_reservationtable_reservation ON ReservationTable (ReservationID);

CREATE TABLE TableBlock (
    ID          INTEGER PRIMARY KEY AUTOINCREMENT,
    Name        TEXT NOT NULL DEFAULT '',
    Enabled     INTEGER NOT NULL DEFAULT 1,
    FromDate    TEXT,
    ToDate      TEXT,
    AllDates    INTEGER NOT NULL DEFAULT 1,
    AvailBreak  INTEGER NOT NULL DEFAULT 1,
    AvailLunch  INTEGER NOT NULL DEFAULT 1,
    AvailDinner INTEGER NOT NULL DEFAULT 1,
    Duration    INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE Table_TableBlock (
    ID           INTEGER PRIMARY KEY AUTOINCREMENT,
    TableID      INTEGER NOT NULL,
    TableBlockID INTEGER NOT NULL
);
CREATE INDEX idx_table_tableblock_table ON Table_TableBlock (TableID);
CREATE INDEX idx_table_tableblock_block ON Table_TableBlock (TableBlockID);

CREATE TABLE Settings (
    CoverName      TEXT,
    DineLength     INTEGER,
    EndBreakfastAt TEXT,
    EndLunchAt     TEXT
);

CREATE TABLE VisualLayout (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    TableID  INTEGER,
    "Top"    INTEGER,
    "Left"   INTEGER,
    "Bottom" INTEGER,
    "Right"  INTEGER
);
CREATE INDEX idx_visuallayout_table ON VisualLayout (TableID);

CREATE TABLE VisualLayoutSettings (
    FileName TEXT
);

CREATE TABLE VLTableType (
    ID       INTEGER PRIMARY KEY AUTOINCREMENT,
    Name     TEXT NOT NULL DEFAULT '',
    Guests   INTEGER NOT NULL DEFAULT 0,
    FileName TEXT
);

CREATE TABLE VLTablePos (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    TableID       INTEGER,
    X             INTEGER NOT NULL DEFAULT 0,
    Y             INTEGER NOT NULL DEFAULT 0,
    Visible       INTEGER NOT NULL DEFAULT 1,
    VLTableTypeID INTEGER
);
CREATE INDEX idx_vltablepos_table ON VLTablePos (TableID);
