-- The customer list's four orders, each an index the list reads in order: a screen of
-- customers, or the part after the last one listed, is a short walk in it rather than a sort
-- of every customer. The orders put empty values first and end on the customer's number, as
-- the list does (CustomerList). Part of every server book from version 14; every statement
-- may run again without harm.

DROP INDEX IF EXISTS idx_customersearchname_name;
CREATE INDEX idx_customersearchname_name
    ON CustomerSearchName (LastName NULLS FIRST, FirstName NULLS FIRST, ID);

-- Without regard to letter case: the columns are collated "C", so lower() folds A to Z.
DROP INDEX IF EXISTS idx_customer_address_nocase;
CREATE INDEX idx_customer_address_nocase ON Customer (lower(Address1) NULLS FIRST, ID);
DROP INDEX IF EXISTS idx_customer_postcode_nocase;
CREATE INDEX idx_customer_postcode_nocase ON Customer (lower(PostCode) NULLS FIRST, ID);
DROP INDEX IF EXISTS idx_customer_phone_nocase;
CREATE INDEX idx_customer_phone_nocase ON Customer (lower(Phone) NULLS FIRST, ID);
