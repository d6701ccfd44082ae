-- The payment screen's selection written for SQLite in its fastest form: the trimmed names of the
-- enrolled owners and vendors materialized once as indexed keys, the checks joined to them. Names
-- and enrolment marks compare without regard to case, as the host's engine compares text (NOCASE
-- stands in for the program's own collation, which the shell does not have).
CREATE TEMP TABLE OwnerKeys AS
    SELECT rowid AS OwnerRow, trim(OFirstName1 || ' ' || OLastName1) COLLATE NOCASE AS NameKey FROM Owners
    WHERE OACH = 'Y' COLLATE NOCASE AND trim(OACHID) <> ''
    UNION SELECT rowid, trim(OFirstName2 || ' ' || OLastName2) FROM Owners WHERE OACH = 'Y' COLLATE NOCASE;
CREATE INDEX temp.OwnerKeysName ON OwnerKeys(NameKey COLLATE NOCASE);
CREATE TEMP TABLE VendorKeys AS
    SELECT rowid AS VendorRow, trim(VenName || ' ') AS NameKey FROM Vendors
    WHERE VACH = 'Y' COLLATE NOCASE AND trim(VACHID) <> '';
CREATE INDEX temp.VendorKeysName ON VendorKeys(NameKey COLLATE NOCASE);
SELECT c.*, -o.OwnerID AS IDField, o.OLastName1, o.OFirstName1
    FROM CheckEntered c JOIN OwnerKeys k ON k.NameKey = trim(c.CkPayee) COLLATE NOCASE
    JOIN Owners o ON o.rowid = k.OwnerRow
UNION ALL
SELECT c.*, v.VenID, v.VenName, v.VenContact
    FROM CheckEntered c JOIN VendorKeys k ON k.NameKey = trim(c.CkPayee) COLLATE NOCASE
    JOIN Vendors v ON v.rowid = k.VendorRow
    WHERE c.CkVendorID = -1
ORDER BY CkPayee COLLATE NOCASE, CkDate;
