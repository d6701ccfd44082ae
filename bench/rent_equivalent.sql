-- The writes of a rent posting run as plain SQL, one statement text per row (two where a key the
-- database assigned is kept for the journal), for the benchmark's sqlite3 shell run. Reads the
-- imported report (table report) and the ledger (attached as ledger).
CREATE TABLE payments AS
SELECT CAST(r.RecordID AS INTEGER) AS n, r.GatewayID AS gateway, CAST(substr(r.CustomerID, 2) AS INTEGER) AS tid,
       CAST(r.Amount AS REAL) AS amount,
       substr(r.TransDate, 7, 4) || '-' || substr(r.TransDate, 1, 2) || '-' || substr(r.TransDate, 4, 2) || ' ' ||
           substr(r.TransDate, 12) AS day
FROM report r;
CREATE TABLE lookups AS
SELECT n, 'SELECT POwnerID, PropID, UTenantID, TenantID, UAddress, TLastName1, TFirstName1 FROM j WHERE TenantID = ' ||
       tid || ' LIMIT 1;' AS lookup FROM payments;
CREATE TABLE facts AS
SELECT p.*, t.TPropID AS pid, pr.POwnerID AS oid, o.OMgmtFee AS fee FROM payments p
JOIN ledger.Tenants t ON t.TenantID = p.tid JOIN ledger.Properties pr ON pr.PropID = t.TPropID
JOIN ledger.Owners o ON o.OwnerID = pr.POwnerID;
CREATE TABLE writes (n INTEGER, k INTEGER, statement TEXT);
INSERT INTO writes SELECT n, 1, printf('INSERT INTO Transactions (TransAccountID, TransPostToID, TransAmount, TransDate, '
    || 'TransCheckNumber, TransRemark, TransType, TransStatus, TransTax, TransOID, TransPID, TransUID, TransTID, '
    || 'TransPmtType) VALUES (4010, %d, %.2f, ''%s'', 1, ''Rent Payment'', ''I'', ''B'', ''N'', %d, %d, %d, %d, ''ACH'');',
    tid, amount, day, oid, pid, tid, tid) FROM facts;
INSERT INTO writes SELECT n, 2, printf('UPDATE Units SET UCurrBal = UCurrBal + %.2f WHERE rowid = (SELECT rowid FROM '
    || 'Units WHERE UTenantID = %d LIMIT 1);', amount, tid) FROM facts;
INSERT INTO writes SELECT n, 3, printf('UPDATE Tenants SET TCurrBal = TCurrBal + %.2f WHERE rowid = (SELECT rowid FROM '
    || 'Tenants WHERE TenantID = %d LIMIT 1);', amount, tid) FROM facts;
INSERT INTO writes SELECT n, 4, printf('INSERT INTO temp.fx (n, rent) VALUES (%d, last_insert_rowid());', n) FROM facts;
-- The fees come after all the rents, as the program writes them, so that all sides give the same keys.
INSERT INTO writes SELECT 1000000 + n, 5, printf('INSERT INTO Transactions (TransAccountID, TransPostToID, TransAmount, TransDate, '
    || 'TransCheckNumber, TransRemark, TransType, TransStatus, TransTax, TransOID, TransPID, TransUID, TransTID, '
    || 'TransPmtType) VALUES (6020, %d, %.4f, ''%s'', 1, ''Management Fee'', ''E'', ''U'', ''N'', %d, %d, %d, %d, ''ACH''); '
    || 'UPDATE temp.fx SET fee = last_insert_rowid() WHERE n = %d;',
    tid, CASE WHEN instr(fee, '%') > 0 THEN -abs(round(amount * CAST(trim(replace(fee, '%', '')) AS REAL) / 100, 4))
              ELSE -abs(CAST(trim(fee) AS REAL)) END, day, oid, pid, tid, tid, n)
FROM facts WHERE trim(coalesce(fee, '')) <> '' AND CAST(trim(replace(fee, '%', '')) AS REAL) <> 0;
INSERT INTO writes SELECT 0, 0, 'INSERT INTO CheckDepPrinted (CkPayee, CkAccountID, CkAmount, CkDate, CkInvoice, '
    || 'CkRemark, CkStatus, CkVendorID, CkPostTo, CkNumber, CkType, CkSplit, CkPostToText) VALUES (''DEPOSIT'', 0, 0, '
    || 'date(), '''', ''PAYWICK DEPOSIT'', ''P'', -1, NULL, 1, ''D'', ''Y'', ''Y'');';
INSERT INTO writes SELECT 2000000 + n, 6, printf('INSERT INTO SplitPrintedChecks (CkNumber, CkCheckNumber, CkAmount, CkAccountID, '
    || 'CkPostToID, CkRemark, CkStatus, CkType, CkPmtType, CkPostTo) VALUES ((SELECT max(CkID) FROM CheckDepPrinted), '
    || '1, %.2f, 4010, %d, ''Rent Payment'', ''P'', ''D'', ''ACH'', ''B''); '
    || 'UPDATE temp.fx SET split = last_insert_rowid() WHERE n = %d;', amount, tid, n) FROM facts;
INSERT INTO writes SELECT 3000000, 0, 'UPDATE CheckDepPrinted SET CkAmount = (SELECT sum(CkAmount) FROM '
    || 'SplitPrintedChecks WHERE CkNumber = (SELECT max(CkID) FROM CheckDepPrinted)) WHERE CkID = (SELECT max(CkID) '
    || 'FROM CheckDepPrinted);';
-- The run's row (the benchmark script puts in its source file's SHA-256), then one journal row per
-- payment with its run and the keys and balances it wrote.
INSERT INTO writes SELECT 3000001, 0, printf('INSERT INTO PaywickRuns (Kind, StartedAt, FinishedAt, Computer, UserName, '
    || 'SourceFile, SourceSha256, Payments, Total, Deposit, ReversalOf) VALUES (''RENT'', datetime(), datetime(), '
    || '''shell'', '''', ''export.csv'', ''@SHA256@'', %d, ''%s'', ''1'', NULL);',
    count(*), rtrim(rtrim(printf('%.4f', sum(amount)), '0'), '.')) FROM facts;
INSERT INTO writes SELECT 4000000 + n, 0, printf('INSERT INTO PaywickPostedPayments (Kind, Reference, PostedAt, PaymentDate, '
    || 'Amount, Payee, Detail, RunID, Effects) SELECT ''RENT'', ''%s'', datetime(), ''%s'', ''%s'', ''T%d'', ''1'', '
    || '(SELECT max(RunID) FROM PaywickRuns), printf(''Transactions:%%d%%s;Deposit:%%d;Split:%%d;'
    || 'Balance:Units:%d:UCurrBal:%s;Balance:Tenants:%d:TCurrBal:%s'', rent, coalesce('';Transactions:'' || fee, ''''), '
    || '(SELECT max(CkID) FROM CheckDepPrinted), split) FROM temp.fx WHERE n = %d;',
    gateway, replace(day, ' ', 'T'), rtrim(rtrim(printf('%.4f', amount), '0'), '.'), tid,
    tid, rtrim(rtrim(printf('%.4f', amount), '0'), '.'), tid, rtrim(rtrim(printf('%.4f', amount), '0'), '.'), n)
FROM facts;
