-- Customer names in their searchable form, and the index that finds them by any part.
-- Part of every book: new books run this after schema.sql, older books in their upgrade.
-- Every statement may run again without harm.
--
-- CustomerSearchName holds each customer's first and last name folded by search_fold()
-- (letter case and accents removed; a function the program registers on its connection).
-- The triggers on Customer keep it current on every write of a name, whoever writes it;
-- the triggers on CustomerSearchName keep the trigram index in step with it.

CREATE TABLE IF NOT EXISTS CustomerSearchName (
    ID        INTEGER PRIMARY KEY,
    FirstName TEXT,
    LastName  TEXT
);
-- The customer list's name order.
CREATE INDEX IF NOT EXISTS idx_customersearchname_name ON CustomerSearchName (LastName, FirstName);

-- Any three or more letters of a name, found without reading every customer. The texts are
-- folded already, so the index compares them exactly.
CREATE VIRTUAL TABLE IF NOT EXISTS CustomerSearchIndex USING fts5 (
    FirstName, LastName,
    content = 'CustomerSearchName', content_rowid = 'ID',
    tokenize = 'trigram case_sensitive 1'
);

CREATE TRIGGER IF NOT EXISTS customer_search_insert AFTER INSERT ON Customer BEGIN
    INSERT INTO CustomerSearchName (ID, FirstName, LastName)
    VALUES (new.ID, search_fold(new.FirstName), search_fold(new.LastName));
END;

CREATE TRIGGER IF NOT EXISTS customer_search_update AFTER UPDATE OF FirstName, LastName ON Customer
WHEN old.FirstName IS NOT new.FirstName OR old.LastName IS NOT new.LastName BEGIN
    UPDATE CustomerSearchName
    SET FirstName = search_fold(new.FirstName), LastName = search_fold(new.LastName)
    WHERE ID = new.ID;
END;

CREATE TRIGGER IF NOT EXISTS customer_search_delete AFTER DELETE ON Customer BEGIN
    DELETE FROM CustomerSearchName WHERE ID = old.ID;
END;

CREATE TRIGGER IF NOT EXISTS customer_search_index_insert AFTER INSERT ON CustomerSearchName BEGIN
    INSERT INTO CustomerSearchIndex (rowid, FirstName, LastName)
    VALUES (new.ID, new.FirstName, new.LastName);
END;

CREATE TRIGGER IF NOT EXISTS customer_search_index_update AFTER UPDATE ON CustomerSearchName BEGIN
    INSERT INTO CustomerSearchIndex (CustomerSearchIndex, rowid, FirstName, LastName)
    VALUES ('delete', old.ID, old.FirstName, old.LastName);
    INSERT INTO CustomerSearchIndex (rowid, FirstName, LastName)
    VALUES (new.ID, new.FirstName, new.LastName);
END;

CREATE TRIGGER IF NOT EXISTS customer_search_index_delete AFTER DELETE ON CustomerSearchName BEGIN
    INSERT INTO CustomerSearchIndex (CustomerSearchIndex, rowid, FirstName, LastName)
    VALUES ('delete', old.ID, old.FirstName, old.LastName);
END;
