-- The rest of what a guest is found by: business name, e-mail address and phone numbers.
-- Part of every book from version 10: new books run it after customer-search.sql, older books
-- in their upgrade. Every statement may run again without harm.
--
-- CustomerContactSearch holds, for each customer, the business name and e-mail address folded
-- by search_fold() (one per line) and the digits of the phone, mobile and fax numbers
-- (phone_digits(), one number per line), so that "0123" finds "020 7946 0123". The triggers on
-- Customer keep it current; those on CustomerContactSearch keep its trigram index in step.

CREATE TABLE IF NOT EXISTS CustomerContactSearch (
    ID      INTEGER PRIMARY KEY,
    Contact TEXT,
    Phones  TEXT
);

CREATE VIRTUAL TABLE IF NOT EXISTS CustomerContactIndex USING fts5 (
    Contact, Phones,
    content = 'CustomerContactSearch', content_rowid = 'ID',
    tokenize = 'trigram case_sensitive 1'
);

CREATE TRIGGER IF NOT EXISTS customer_contact_insert AFTER INSERT ON Customer BEGIN
    INSERT INTO CustomerContactSearch (ID, Contact, Phones)
    VALUES (new.ID,
            search_fold(coalesce(new.BusinessName, '') || char(10) || coalesce(new.Email, '')),
            phone_digits(new.Phone) || char(10) || phone_digits(new.Mobile) || char(10) ||
                phone_digits(new.Fax));
END;

CREATE TRIGGER IF NOT EXISTS customer_contact_update
AFTER UPDATE OF BusinessName, Email, Phone, Mobile, Fax ON Customer
WHEN old.BusinessName IS NOT new.BusinessName OR old.Email IS NOT new.Email
     OR old.Phone IS NOT new.Phone OR old.Mobile IS NOT new.Mobile OR old.Fax IS NOT new.Fax BEGIN
    UPDATE CustomerContactSearch
    SET Contact = search_fold(coalesce(new.BusinessName, '') || char(10) || coalesce(new.Email, '')),
        Phones = phone_digits(new.Phone) || char(10) || phone_digits(new.Mobile) || char(10) ||
                 phone_digits(new.Fax)
    WHERE ID = new.ID;
END;

CREATE TRIGGER IF NOT EXISTS customer_contact_delete AFTER DELETE ON Customer BEGIN
    DELETE FROM CustomerContactSearch WHERE ID = old.ID;
END;

CREATE TRIGGER IF NOT EXISTS customer_contact_index_insert AFTER INSERT ON CustomerContactSearch BEGIN
    INSERT INTO CustomerContactIndex (rowid, Contact, Phones)
    VALUES (new.ID, new.Contact, new.Phones);
END;

CREATE TRIGGER IF NOT EXISTS customer_contact_index_update AFTER UPDATE ON CustomerContactSearch BEGIN
    INSERT INTO CustomerContactIndex (CustomerContactIndex, rowid, Contact, Phones)
    VALUES ('delete', old.ID, old.Contact, old.Phones);
    INSERT INTO CustomerContactIndex (rowid, Contact, Phones)
    VALUES (new.ID, new.Contact, new.Phones);
END;

CREATE TRIGGER IF NOT EXISTS customer_contact_index_delete AFTER DELETE ON CustomerContactSearch BEGIN
    INSERT INTO CustomerContactIndex (CustomerContactIndex, rowid, Contact, Phones)
    VALUES ('delete', old.ID, old.Contact, old.Phones);
END;

-- A guest's bookings by status and date: the guest's record (visits, cancellations, no-shows)
-- and the day sheet's no-show mark read it without visiting the bookings themselves.
CREATE INDEX IF NOT EXISTS idx_reservation_customer_status
    ON Reservation (CustomerID, ReservationStatusID, ReservationDate);
