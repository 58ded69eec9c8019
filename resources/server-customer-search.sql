-- Customer names in their searchable form on a PostgreSQL server, and the trigram index
-- (pg_trgm) that finds them by any part. The counterpart of customer-search.sql; every
-- statement may run again without harm.
--
-- search_fold() gives the form the program's own folding gives a name (letter case and
-- accents removed, compatibility forms unfolded, typographic apostrophes made plain): each
-- character is replaced by its folded form from SearchFold, which the program fills from its
-- own folding when it lays out or upgrades the book; a character not listed stays as it is.

CREATE EXTENSION IF NOT EXISTS pg_trgm;

CREATE TABLE IF NOT EXISTS SearchFold (
    CodePoint INTEGER PRIMARY KEY,
    Folded    TEXT NOT NULL COLLATE "C"
);

-- A name of plain ASCII only has its capitals lowered, which is all the table would do to it;
-- any other name is looked up character by character, through the table's key.
CREATE OR REPLACE FUNCTION search_fold(name text) RETURNS text
LANGUAGE sql STABLE STRICT PARALLEL SAFE
RETURN CASE
    WHEN name ~ '^[\x01-\x7F]*$' THEN lower(name COLLATE "C")
    ELSE (SELECT coalesce(string_agg(coalesce((SELECT f.Folded FROM SearchFold f
                                               WHERE f.CodePoint = ascii(c.ch)), c.ch),
                                     '' ORDER BY c.n), '')
          FROM regexp_split_to_table(name, '') WITH ORDINALITY AS c(ch, n))
END COLLATE "C";

CREATE TABLE IF NOT EXISTS CustomerSearchName (
    ID        BIGINT PRIMARY KEY,
    FirstName TEXT COLLATE "C",
    LastName  TEXT COLLATE "C"
);
-- The customer list's name order is indexed in server-customer-list-orders.sql.
-- Any three or more letters of a name, found without reading every customer.
CREATE INDEX IF NOT EXISTS idx_customersearchname_first_trgm
    ON CustomerSearchName USING gin (FirstName gin_trgm_ops);
CREATE INDEX IF NOT EXISTS idx_customersearchname_last_trgm
    ON CustomerSearchName USING gin (LastName gin_trgm_ops);
-- pg_trgm splits words at anything but letters and digits, which leaves a text such as "o'b"
-- almost nothing to look up. The few names with an apostrophe are indexed once more with each
-- apostrophe read as the digit 0; a search for a text with an apostrophe looks that form up,
-- then finds the text in the name itself. (Added in version 5.)
CREATE INDEX IF NOT EXISTS idx_customersearchname_first_apostrophe
    ON CustomerSearchName USING gin (translate(FirstName, '''', '0') gin_trgm_ops)
    WHERE strpos(FirstName, '''') > 0;
CREATE INDEX IF NOT EXISTS idx_customersearchname_last_apostrophe
    ON CustomerSearchName USING gin (translate(LastName, '''', '0') gin_trgm_ops)
    WHERE strpos(LastName, '''') > 0;

CREATE OR REPLACE FUNCTION customer_search_write() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF TG_OP = 'DELETE' THEN
        DELETE FROM CustomerSearchName WHERE ID = OLD.ID;
        RETURN OLD;
    END IF;
    INSERT INTO CustomerSearchName (ID, FirstName, LastName)
    VALUES (NEW.ID, search_fold(NEW.FirstName), search_fold(NEW.LastName))
    ON CONFLICT (ID) DO UPDATE SET FirstName = excluded.FirstName, LastName = excluded.LastName;
    RETURN NEW;
END;
$$;

CREATE OR REPLACE TRIGGER customer_search_insert AFTER INSERT ON Customer
FOR EACH ROW EXECUTE FUNCTION customer_search_write();

CREATE OR REPLACE TRIGGER customer_search_update AFTER UPDATE OF FirstName, LastName ON Customer
FOR EACH ROW WHEN (old.FirstName IS DISTINCT FROM new.FirstName
                   OR old.LastName IS DISTINCT FROM new.LastName)
EXECUTE FUNCTION customer_search_write();

CREATE OR REPLACE TRIGGER customer_search_delete AFTER DELETE ON Customer
FOR EACH ROW EXECUTE FUNCTION customer_search_write();
