-- E-mail confirmations (version 10): the restaurant's details and the texts sent, and a record
-- of each confirmation e-mailed. Every statement may run again without harm.

-- Texts of the book by name: the restaurant's name, address, phone and e-mail address, and
-- the confirmation's subject and body.
CREATE TABLE IF NOT EXISTS BookText (
    Name  TEXT PRIMARY KEY NOT NULL,
    Value TEXT
);

-- Each confirmation or cancellation e-mailed for a booking: when, which calendar method, the
-- calendar event's sequence number, what the booking said then (its fingerprint), so that
-- sending a changed booking again raises the sequence, and the event's UID, the same for every
-- sending of the booking.
CREATE TABLE IF NOT EXISTS ConfirmationMail (
    ID            INTEGER PRIMARY KEY AUTOINCREMENT,
    ReservationID INTEGER NOT NULL,
    SentAt        TEXT NOT NULL,
    Method        TEXT NOT NULL,
    Sequence      INTEGER NOT NULL,
    Fingerprint   TEXT NOT NULL,
    Uid           TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_confirmationmail_reservation
    ON ConfirmationMail (ReservationID, ID);

CREATE TRIGGER IF NOT EXISTS confirmation_mail_reservation_delete AFTER DELETE ON Reservation BEGIN
    DELETE FROM ConfirmationMail WHERE ReservationID = old.ID;
END;
