-- The rest of what a guest is found by on a PostgreSQL server: business name, e-mail address
-- and phone numbers. The counterpart of guest-search.sql (version 10); every statement may run
-- again without harm. search_fold() comes from server-customer-search.sql.

CREATE OR REPLACE FUNCTION phone_digits(number text) RETURNS text
LANGUAGE sql IMMUTABLE PARALLEL SAFE
RETURN regexp_replace(coalesce(number, ''), '[^0-9]', '', 'g') COLLATE "C";

CREATE TABLE IF NOT EXISTS CustomerContactSearch (
    ID      BIGINT PRIMARY KEY,
    Contact TEXT COLLATE "C",
    Phones  TEXT COLLATE "C"
);
CREATE INDEX IF NOT EXISTS idx_customercontactsearch_contact_trgm
    ON CustomerContactSearch USING gin (Contact gin_trgm_ops);
CREATE INDEX IF NOT EXISTS idx_customercontactsearch_phones_trgm
    ON CustomerContactSearch USING gin (Phones gin_trgm_ops);
-- As for names: texts with an apostrophe are indexed once more with it read as the digit 0.
CREATE INDEX IF NOT EXISTS idx_customercontactsearch_contact_apostrophe
    ON CustomerContactSearch USING gin (translate(Contact, '''', '0') gin_trgm_ops)
    WHERE strpos(Contact, '''') > 0;

CREATE OR REPLACE FUNCTION customer_contact_write() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'DELETE' THEN
        DELETE FROM CustomerContactSearch WHERE ID = OLD.ID;
        RETURN OLD;
    END IF;
    INSERT INTO CustomerContactSearch (ID, Contact, Phones)
    VALUES (NEW.ID,
            search_fold(coalesce(NEW.BusinessName, '') || E'\n' || coalesce(NEW.Email, '')),
            phone_digits(NEW.Phone) || E'\n' || phone_digits(NEW.Mobile) || E'\n' ||
                phone_digits(NEW.Fax))
    ON CONFLICT (ID) DO UPDATE SET Contact = excluded.Contact, Phones = excluded.Phones;
    RETURN NEW;
END;
$$;

CREATE OR REPLACE TRIGGER customer_contact_insert AFTER INSERT ON Customer
FOR EACH ROW EXECUTE FUNCTION customer_contact_write();

CREATE OR REPLACE TRIGGER customer_contact_update
AFTER UPDATE OF BusinessName, Email, Phone, Mobile, Fax ON Customer
FOR EACH ROW WHEN (old.BusinessName IS DISTINCT FROM new.BusinessName
                   OR old.Email IS DISTINCT FROM new.Email
                   OR old.Phone IS DISTINCT FROM new.Phone
                   OR old.Mobile IS DISTINCT FROM new.Mobile
                   OR old.Fax IS DISTINCT FROM new.Fax)
EXECUTE FUNCTION customer_contact_write();

CREATE OR REPLACE TRIGGER customer_contact_delete AFTER DELETE ON Customer
FOR EACH ROW EXECUTE FUNCTION customer_contact_write();

CREATE INDEX IF NOT EXISTS idx_reservation_customer_status
    ON Reservation (CustomerID, ReservationStatusID, ReservationDate);
