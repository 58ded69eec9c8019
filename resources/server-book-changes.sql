-- Every terminal following a server book hears which reservation dates a change touched
-- (channel mesalto_book_changed, payload the dates 'YYYY-MM-DD' joined by ','), so that a
-- day sheet reads the book again only when its own date changed. The server sends a
-- notification once per transaction and payload, when the transaction commits. Every
-- statement may run again without harm.

CREATE OR REPLACE FUNCTION book_changed_reservation() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    dates TEXT := '';
BEGIN
    IF TG_OP <> 'INSERT' THEN
        dates := left(OLD.ReservationDate, 10);
    END IF;
    IF TG_OP = 'INSERT' OR (TG_OP = 'UPDATE' AND left(NEW.ReservationDate, 10)
                                               IS DISTINCT FROM dates) THEN
        dates := concat_ws(',', nullif(dates, ''), left(NEW.ReservationDate, 10));
    END IF;
    PERFORM pg_notify('mesalto_book_changed', dates);
    RETURN NULL;
END;
$$;

CREATE OR REPLACE FUNCTION book_changed_table() RETURNS trigger
LANGUAGE plpgsql AS $$
DECLARE
    changed BIGINT;
BEGIN
    IF TG_OP = 'DELETE' THEN
        changed := OLD.ReservationID;
    ELSE
        changed := NEW.ReservationID;
    END IF;
    PERFORM pg_notify('mesalto_book_changed', left(r.ReservationDate, 10))
    FROM Reservation r WHERE r.ID = changed;
    RETURN NULL;
END;
$$;

CREATE OR REPLACE TRIGGER book_changed_reservation AFTER INSERT OR UPDATE OR DELETE
ON Reservation FOR EACH ROW EXECUTE FUNCTION book_changed_reservation();

CREATE OR REPLACE TRIGGER book_changed_table AFTER INSERT OR UPDATE OR DELETE
ON ReservationTable FOR EACH ROW EXECUTE FUNCTION book_changed_table();
