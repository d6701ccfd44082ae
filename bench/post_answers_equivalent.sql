-- Prints, for every entered check of a ledger file, the SQL that posting it writes: the printed
-- check, the "X" marks, the printed lines, the balances, the ledger rows and the journal row (in the
-- journal file attached as "paywick"), one transaction per check, then the clean-up. Run it with the
-- sqlite3 shell to get a script to time against the program's own run; the script that runs it
-- attaches the journal first.
.mode list
.headers off
SELECT 'BEGIN IMMEDIATE;' || char(10) ||
       'INSERT INTO CheckDepPrinted (CkPayee, CkVendorID, CkAmount, CkDate, CkInvoice, CkRemark, CkStatus, CkSplit, '
       || 'CkAccountID, CkPostToID, CkPostTo, CkNumber, CkType) SELECT CkPayee, CkVendorID, CkAmount, CkDate, '
       || 'CkInvoice, CkRemark, ''P'', ''Y'', NULL, NULL, '''', CkNumber, ''C'' FROM CheckEntered WHERE CkID = '
       || c.CkID || ';' || char(10) ||
       'UPDATE CheckEntered SET CkType = ''X'' WHERE CkID = ' || c.CkID || ';' || char(10) ||
       coalesce((SELECT group_concat(
           'INSERT INTO SplitPrintedChecks (CkNumber, CkAmount, CkAccountID, CkPostToID, CkRemark, CkStatus, CkType, '
           || 'CkPostTo) SELECT (SELECT max(CkID) FROM CheckDepPrinted), -abs(CkAmount), CkAccountID, CkPostToID, '
           || 'CkRemark, CkStatus, CkType, CkPostTo FROM SplitChecks WHERE CkID = ' || s.CkID || ';' || char(10) ||
           CASE WHEN s.CkPostTo = 'O' THEN 'UPDATE Owners SET OCurrBal = OCurrBal - ' || abs(s.CkAmount)
                    || ' WHERE rowid = (SELECT min(rowid) FROM Owners WHERE OwnerID = ' || s.CkPostToID || ');' || char(10)
                WHEN s.CkPostTo = 'P' THEN 'UPDATE Properties SET PCurrBal = PCurrBal - ' || abs(s.CkAmount)
                    || ' WHERE rowid = (SELECT min(rowid) FROM Properties WHERE PropID = ' || s.CkPostToID || ');' || char(10)
                ELSE '' END ||
           CASE WHEN s.CkPostTo IN ('T', 'B') THEN 'UPDATE Tenants SET TCurrBal = TCurrBal - ' || abs(s.CkAmount)
                    || ' WHERE rowid = (SELECT min(rowid) FROM Tenants WHERE TenantID = ' || s.CkPostToID || ');' || char(10)
                ELSE '' END ||
           CASE WHEN s.CkPostTo IN ('U', 'B') THEN 'UPDATE Units SET UCurrBal = UCurrBal - ' || abs(s.CkAmount)
                    || ' WHERE rowid = (SELECT min(rowid) FROM Units WHERE UTenantID = ' || s.CkPostToID || ');' || char(10)
                ELSE '' END ||
           'INSERT INTO Transactions (TransAmount, TransDate, TransAccountID, TransPostToID, TransStatus, TransType, '
           || 'TransTax, TransRemark, TransCheckNumber, TransPmtType, TransOID, TransPID, TransTID, TransUID) SELECT '
           || '-abs(s.CkAmount), c.CkDate, s.CkAccountID, s.CkPostToID, s.CkPostTo, ''C'', ''N'', '
           || 'coalesce(s.CkRemark, ''''), NULL, ''ACH'', CASE s.CkPostTo WHEN ''O'' THEN s.CkPostToID WHEN ''P'' '
           || 'THEN (SELECT POwnerID FROM Properties WHERE PropID = s.CkPostToID) ELSE (SELECT p.POwnerID FROM Tenants '
           || 't JOIN Properties p ON p.PropID = t.TPropID WHERE t.TenantID = s.CkPostToID) END, CASE s.CkPostTo '
           || 'WHEN ''O'' THEN 0 WHEN ''P'' THEN s.CkPostToID ELSE (SELECT TPropID FROM Tenants WHERE TenantID = '
           || 's.CkPostToID) END, CASE WHEN s.CkPostTo IN (''T'', ''U'', ''B'') THEN s.CkPostToID ELSE 0 END, CASE '
           || 'WHEN s.CkPostTo IN (''T'', ''U'', ''B'') THEN s.CkPostToID ELSE 0 END FROM SplitChecks s JOIN '
           || 'CheckEntered c ON c.CkID = s.CkNumber WHERE s.CkID = ' || s.CkID || ';' || char(10) ||
           'UPDATE SplitChecks SET CkType = ''X'' WHERE CkID = ' || s.CkID || ';', char(10))
         FROM SplitChecks s WHERE s.CkNumber = c.CkID), '') || char(10) ||
       'INSERT INTO paywick.PostedPayments (Kind, Reference, PostedAt, PaymentDate, Amount, Payee, Detail) '
       || 'VALUES (''CHECK'', ''' || CASE c.CkVendorID WHEN -1 THEN 'V' ELSE 'O' END || '1B' || c.CkID
       || ''', strftime(''%Y-%m-%dT%H:%M:%S'', ''now''), ''' || date(c.CkDate) || ''', ''' || c.CkAmount
       || ''', ''' || CASE c.CkVendorID WHEN -1 THEN 'V' ELSE 'O' END || '1'', '
       || '(SELECT max(CkID) FROM CheckDepPrinted));' || char(10) ||
       'COMMIT;'
FROM CheckEntered c ORDER BY c.CkID;
SELECT 'DELETE FROM CheckEntered WHERE CkType = ''X'';';
