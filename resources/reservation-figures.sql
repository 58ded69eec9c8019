-- Running figures of the reservations, kept current by triggers whoever writes the book, so
-- that the statistics panel reads a few rows instead of every reservation.
-- Every book has them: new books run this after schema.sql, older books in their upgrade
-- (followed by reservation-figures-count.sql). Every statement may run again without harm.
--
-- ReservationStartFigures: for each start (ReservationDate), its reservations of every
--   status, and the most and the fewest guests of one party size at that start (the party
--   size times its reservations; a reservation without a party size counts as 0). A start
--   whose reservations have all gone has no row.
-- ReservationMonthFigures: for each month of the year ('01' to '12', from the start), its
--   reservations of every status and the live ones (any status but cancelled).
-- CustomerReservationCount: each customer's reservations of every status.

CREATE TABLE IF NOT EXISTS ReservationStartFigures (
    Start        TEXT PRIMARY KEY NOT NULL,
    Reservations INTEGER NOT NULL DEFAULT 0,
    MostGuests   INTEGER NOT NULL DEFAULT 0,
    LeastGuests  INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;
-- The busiest and quietest starts, the earliest of equals first.
CREATE INDEX IF NOT EXISTS idx_reservationstartfigures_reservations
    ON ReservationStartFigures (Reservations, Start);
CREATE INDEX IF NOT EXISTS idx_reservationstartfigures_most
    ON ReservationStartFigures (MostGuests, Start);
CREATE INDEX IF NOT EXISTS idx_reservationstartfigures_least
    ON ReservationStartFigures (LeastGuests, Start);

CREATE TABLE IF NOT EXISTS ReservationMonthFigures (
    Month        TEXT PRIMARY KEY NOT NULL,
    Reservations INTEGER NOT NULL DEFAULT 0,
    Live         INTEGER NOT NULL DEFAULT 0
) WITHOUT ROWID;

CREATE TABLE IF NOT EXISTS CustomerReservationCount (
    CustomerID   INTEGER PRIMARY KEY,
    Reservations INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS idx_customerreservationcount_reservations
    ON CustomerReservationCount (Reservations, CustomerID);

-- A reservation counted in (Sign 1) or out (Sign -1): inserting into this view is the one
-- place that says how the figures follow it. The figures of its start are worked out again
-- from the start's reservations; the others are counted up or down.
CREATE VIEW IF NOT EXISTS ReservationFiguresChange AS
SELECT NULL AS Start, NULL AS CustomerID, NULL AS StatusID, NULL AS Sign;

CREATE TRIGGER IF NOT EXISTS reservation_figures_change INSTEAD OF INSERT ON ReservationFiguresChange
BEGIN
    INSERT INTO ReservationStartFigures (Start)
    SELECT new.Start WHERE new.Start IS NOT NULL
    ON CONFLICT (Start) DO NOTHING;
    UPDATE ReservationStartFigures
    SET (Reservations, MostGuests, LeastGuests) = (
        SELECT coalesce(sum(Parties), 0), coalesce(max(Guests), 0), coalesce(min(Guests), 0)
        FROM (SELECT count(*) AS Parties, coalesce(NoGuests, 0) * count(*) AS Guests
              FROM Reservation WHERE ReservationDate = new.Start
              GROUP BY coalesce(NoGuests, 0)) AS PartySizes)
    WHERE Start = new.Start;
    DELETE FROM ReservationStartFigures WHERE Start = new.Start AND Reservations = 0;

    INSERT INTO ReservationMonthFigures (Month, Reservations, Live)
    SELECT substr(new.Start, 6, 2), new.Sign,
           CASE WHEN new.StatusID <> 5 THEN new.Sign ELSE 0 END
    WHERE new.Start IS NOT NULL
    ON CONFLICT (Month) DO UPDATE
    SET Reservations = ReservationMonthFigures.Reservations + excluded.Reservations,
        Live = ReservationMonthFigures.Live + excluded.Live;

    INSERT INTO CustomerReservationCount (CustomerID, Reservations)
    SELECT new.CustomerID, new.Sign WHERE new.CustomerID IS NOT NULL
    ON CONFLICT (CustomerID) DO UPDATE
    SET Reservations = CustomerReservationCount.Reservations + excluded.Reservations;
END;

CREATE TRIGGER IF NOT EXISTS reservation_figures_insert AFTER INSERT ON Reservation BEGIN
    INSERT INTO ReservationFiguresChange
    VALUES (new.ReservationDate, new.CustomerID, new.ReservationStatusID, 1);
END;

CREATE TRIGGER IF NOT EXISTS reservation_figures_update
AFTER UPDATE OF ReservationDate, NoGuests, ReservationStatusID, CustomerID ON Reservation
WHEN old.ReservationDate IS NOT new.ReservationDate OR old.NoGuests IS NOT new.NoGuests
     OR old.ReservationStatusID IS NOT new.ReservationStatusID
     OR old.CustomerID IS NOT new.CustomerID
BEGIN
    INSERT INTO ReservationFiguresChange
    VALUES (old.ReservationDate, old.CustomerID, old.ReservationStatusID, -1);
    INSERT INTO ReservationFiguresChange
    VALUES (new.ReservationDate, new.CustomerID, new.ReservationStatusID, 1);
END;

CREATE TRIGGER IF NOT EXISTS reservation_figures_delete AFTER DELETE ON Reservation BEGIN
    INSERT INTO ReservationFiguresChange
    VALUES (old.ReservationDate, old.CustomerID, old.ReservationStatusID, -1);
END;
