-- Running figures of the reservations on a PostgreSQL server, kept current by triggers
-- whoever writes the book. The counterpart of reservation-figures.sql, which says what the
-- figures are; every statement may run again without harm.

CREATE TABLE IF NOT EXISTS ReservationStartFigures (
    Start        TEXT COLLATE "C" PRIMARY KEY,
    Reservations BIGINT NOT NULL DEFAULT 0,
    MostGuests   BIGINT NOT NULL DEFAULT 0,
    LeastGuests  BIGINT NOT NULL DEFAULT 0
);
-- The busiest and quietest starts, the earliest of equals first.
CREATE INDEX IF NOT EXISTS idx_reservationstartfigures_reservations
    ON ReservationStartFigures (Reservations, Start);
CREATE INDEX IF NOT EXISTS idx_reservationstartfigures_most
    ON ReservationStartFigures (MostGuests, Start);
CREATE INDEX IF NOT EXISTS idx_reservationstartfigures_least
    ON ReservationStartFigures (LeastGuests, Start);

CREATE TABLE IF NOT EXISTS ReservationMonthFigures (
    Month        TEXT COLLATE "C" PRIMARY KEY,
    Reservations BIGINT NOT NULL DEFAULT 0,
    Live         BIGINT NOT NULL DEFAULT 0
);

CREATE TABLE IF NOT EXISTS CustomerReservationCount (
    CustomerID   BIGINT PRIMARY KEY,
    Reservations BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS idx_customerreservationcount_reservations
    ON CustomerReservationCount (Reservations, CustomerID);

-- A reservation counted in (sign 1) or out (sign -1). Terminals writing at the same start
-- take turns on its row: its figures are worked out only once the row is ours, by a
-- statement that sees what the terminal before us committed; a row another terminal took
-- away meanwhile is made again. The counts go up and down in single statements, which the
-- server keeps whole under concurrent writers.
CREATE OR REPLACE FUNCTION reservation_figures_change(at TEXT, customer BIGINT, status BIGINT,
                                                      sign INTEGER) RETURNS void
LANGUAGE plpgsql AS $$
BEGIN
    IF at IS NOT NULL THEN
        LOOP
            INSERT INTO ReservationStartFigures (Start) VALUES (at) ON CONFLICT (Start) DO NOTHING;
            PERFORM 1 FROM ReservationStartFigures WHERE Start = at FOR UPDATE;
            EXIT WHEN FOUND;
        END LOOP;
        UPDATE ReservationStartFigures
        SET (Reservations, MostGuests, LeastGuests) = (
            SELECT coalesce(sum(Parties), 0), coalesce(max(Guests), 0), coalesce(min(Guests), 0)
            FROM (SELECT count(*) AS Parties, coalesce(NoGuests, 0) * count(*) AS Guests
                  FROM Reservation WHERE ReservationDate = at
                  GROUP BY coalesce(NoGuests, 0)) AS PartySizes)
        WHERE Start = at;
        DELETE FROM ReservationStartFigures WHERE Start = at AND Reservations = 0;

        INSERT INTO ReservationMonthFigures (Month, Reservations, Live)
        VALUES (substr(at, 6, 2), sign, CASE WHEN status <> 5 THEN sign ELSE 0 END)
        ON CONFLICT (Month) DO UPDATE
        SET Reservations = ReservationMonthFigures.Reservations + excluded.Reservations,
            Live = ReservationMonthFigures.Live + excluded.Live;
    END IF;

    IF customer IS NOT NULL THEN
        INSERT INTO CustomerReservationCount (CustomerID, Reservations)
        VALUES (customer, sign)
        ON CONFLICT (CustomerID) DO UPDATE
        SET Reservations = CustomerReservationCount.Reservations + excluded.Reservations;
    END IF;
END;
$$;

CREATE OR REPLACE FUNCTION reservation_figures_follow() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'INSERT' THEN
        PERFORM reservation_figures_change(NEW.ReservationDate, NEW.CustomerID,
                                           NEW.ReservationStatusID, 1);
    ELSIF TG_OP = 'DELETE' THEN
        PERFORM reservation_figures_change(OLD.ReservationDate, OLD.CustomerID,
                                           OLD.ReservationStatusID, -1);
    ELSIF NEW.ReservationDate < OLD.ReservationDate THEN
        -- The earlier start first, so that terminals moving reservations between the same
        -- two starts take their rows in the same order.
        PERFORM reservation_figures_change(NEW.ReservationDate, NEW.CustomerID,
                                           NEW.ReservationStatusID, 1);
        PERFORM reservation_figures_change(OLD.ReservationDate, OLD.CustomerID,
                                           OLD.ReservationStatusID, -1);
    ELSE
        PERFORM reservation_figures_change(OLD.ReservationDate, OLD.CustomerID,
                                           OLD.ReservationStatusID, -1);
        PERFORM reservation_figures_change(NEW.ReservationDate, NEW.CustomerID,
                                           NEW.ReservationStatusID, 1);
    END IF;
    RETURN NULL;
END;
$$;

CREATE OR REPLACE TRIGGER reservation_figures_insert AFTER INSERT
ON Reservation FOR EACH ROW EXECUTE FUNCTION reservation_figures_follow();

CREATE OR REPLACE TRIGGER reservation_figures_delete AFTER DELETE
ON Reservation FOR EACH ROW EXECUTE FUNCTION reservation_figures_follow();

CREATE OR REPLACE TRIGGER reservation_figures_update
AFTER UPDATE OF ReservationDate, NoGuests, ReservationStatusID, CustomerID ON Reservation
FOR EACH ROW WHEN (OLD.ReservationDate IS DISTINCT FROM NEW.ReservationDate
                   OR OLD.NoGuests IS DISTINCT FROM NEW.NoGuests
                   OR OLD.ReservationStatusID IS DISTINCT FROM NEW.ReservationStatusID
                   OR OLD.CustomerID IS DISTINCT FROM NEW.CustomerID)
EXECUTE FUNCTION reservation_figures_follow();
