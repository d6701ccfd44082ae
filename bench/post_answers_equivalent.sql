-- Prints, for every entered check of a ledger file, the SQL that posting it writes: the printed
-- check, the "X" marks, the printed lines, the balances, the ledger rows, the journal row in
-- PaywickPostedPayments with the payment's effects, and the run's row in PaywickRuns, one transaction
-- per check; then the clean-up. Run it with the sqlite3 shell to get a script to time against the
-- program's own run. The caller first makes the run's settings, in the same shell input:
--   CREATE TEMP TABLE PostingRun AS SELECT 'ANSWERS' AS Kind, 'ACH' AS PaymentType,
--       'RM_Corvane_ACH_Payments.txt.ANS' AS SourceFile, '<sha256>' AS SourceSha256,
--       '<host>' AS Computer, '<user>' AS UserName;
-- PaymentType NULL leaves the ledger lines without a payment type, as the payment screen's posting
-- does. Every line is taken to post (its owner, property, tenant or unit is there), as in a sample
-- installation.
.mode list
.headers off
-- An amount as the program's general number: 850, 812.5, -65.48.
-- The distribution lines by check, so that the script is made in one pass rather than a scan a check.
CREATE TEMP TABLE Splits AS SELECT CkID, CkNumber, CkAmount, CkPostTo, CkPostToID FROM SplitChecks;
CREATE INDEX temp.SplitsByCheck ON Splits (CkNumber, CkID);
CREATE TEMP VIEW LineUnits AS SELECT CkID, CkNumber, CkPostTo, CkPostToID,
    -abs(CAST(round(CkAmount * 10000) AS INTEGER)) AS Units FROM temp.Splits;
CREATE TEMP VIEW Lines AS SELECT CkID, CkNumber, CkPostTo, CkPostToID,
    CASE WHEN Units % 10000 = 0 THEN CAST(Units / 10000 AS TEXT)
         ELSE rtrim(printf('%.4f', Units / 10000.0), '0') END AS Text FROM LineUnits;
SELECT 'BEGIN IMMEDIATE;' || char(10) ||
       'CREATE TABLE IF NOT EXISTS main.PaywickPostedPayments (Kind TEXT, Reference TEXT, PostedAt TEXT, '
       || 'PaymentDate TEXT, Amount TEXT, Payee TEXT, Detail TEXT, RunID INTEGER, Effects TEXT, '
       || 'ReversedBy INTEGER);' || char(10) ||
       'CREATE UNIQUE INDEX IF NOT EXISTS main.PaywickPostedPaymentsKey ON PaywickPostedPayments (Kind, '
       || 'Reference) WHERE ReversedBy IS NULL;' || char(10) ||
       'CREATE INDEX IF NOT EXISTS main.PaywickPostedPaymentsRun ON PaywickPostedPayments (RunID);' || char(10) ||
       'CREATE INDEX IF NOT EXISTS main.PaywickPostedPaymentsReversed ON PaywickPostedPayments '
       || '(ReversedBy) WHERE ReversedBy IS NOT NULL;' || char(10) ||
       'CREATE TABLE IF NOT EXISTS main.PaywickRuns (RunID INTEGER PRIMARY KEY AUTOINCREMENT, Kind TEXT, '
       || 'StartedAt TEXT, FinishedAt TEXT, Computer TEXT, UserName TEXT, SourceFile TEXT, SourceSha256 TEXT, '
       || 'Payments INTEGER, Total TEXT, Deposit TEXT, ReversalOf INTEGER);' || char(10) ||
       'CREATE TEMP TABLE ShellRun (RunID INTEGER, Since INTEGER, StartedAt TEXT);' || char(10) ||
       'INSERT INTO temp.ShellRun VALUES (0, 0, strftime(''%Y-%m-%dT%H:%M:%S'', ''now'', ''localtime''));'
       || char(10) || 'COMMIT;';
WITH units AS (
    SELECT c.*, row_number() OVER (ORDER BY c.CkID) AS Number,
           sum(CAST(round(c.CkAmount * 10000) AS INTEGER)) OVER (ORDER BY c.CkID) AS TotalUnits,
           CAST(round(c.CkAmount * 10000) AS INTEGER) AS AmountUnits,
           CASE c.CkVendorID WHEN -1 THEN 'V' ELSE 'O' END || '1' AS Payee
    FROM CheckEntered c),
checks AS (
    SELECT *, CASE WHEN AmountUnits % 10000 = 0 THEN CAST(AmountUnits / 10000 AS TEXT)
                   ELSE rtrim(printf('%.4f', AmountUnits / 10000.0), '0') END AS AmountText,
              CASE WHEN TotalUnits % 10000 = 0 THEN CAST(TotalUnits / 10000 AS TEXT)
                   ELSE rtrim(printf('%.4f', TotalUnits / 10000.0), '0') END AS TotalText
    FROM units)
SELECT 'BEGIN IMMEDIATE;' || char(10) ||
       'UPDATE temp.ShellRun SET Since = (SELECT coalesce(max(TransID), 0) FROM Transactions);' || char(10) ||
       'INSERT INTO CheckDepPrinted (CkPayee, CkVendorID, CkAmount, CkDate, CkInvoice, CkRemark, CkStatus, CkSplit, '
       || 'CkAccountID, CkPostToID, CkPostTo, CkNumber, CkType) SELECT CkPayee, CkVendorID, CkAmount, '
       || 'substr(CkDate, 1, 10), CkInvoice, CkRemark, ''P'', ''Y'', NULL, NULL, '''', CkNumber, ''C'' FROM '
       || 'CheckEntered WHERE CkID = ' || c.CkID || ';' || char(10) ||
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
           || '-abs(s.CkAmount), substr(c.CkDate, 1, 10), s.CkAccountID, s.CkPostToID, s.CkPostTo, ''C'', ''N'', '
           || 'coalesce(s.CkRemark, ''''), NULL, ' || coalesce(quote(r.PaymentType), 'NULL') || ', CASE s.CkPostTo '
           || 'WHEN ''O'' THEN s.CkPostToID WHEN ''P'' '
           || 'THEN (SELECT POwnerID FROM Properties WHERE PropID = s.CkPostToID) ELSE (SELECT p.POwnerID FROM Tenants '
           || 't JOIN Properties p ON p.PropID = t.TPropID WHERE t.TenantID = s.CkPostToID) END, CASE s.CkPostTo '
           || 'WHEN ''O'' THEN 0 WHEN ''P'' THEN s.CkPostToID ELSE (SELECT TPropID FROM Tenants WHERE TenantID = '
           || 's.CkPostToID) END, CASE WHEN s.CkPostTo IN (''T'', ''U'', ''B'') THEN s.CkPostToID ELSE 0 END, CASE '
           || 'WHEN s.CkPostTo IN (''T'', ''U'', ''B'') THEN s.CkPostToID ELSE 0 END FROM SplitChecks s JOIN '
           || 'CheckEntered c ON c.CkID = s.CkNumber WHERE s.CkID = ' || s.CkID || ';' || char(10) ||
           'UPDATE SplitChecks SET CkType = ''X'' WHERE CkID = ' || s.CkID || ';', char(10))
         FROM temp.Splits s WHERE s.CkNumber = c.CkID ORDER BY s.CkNumber, s.CkID), '') || char(10) ||
       CASE WHEN c.Number = 1
            THEN 'INSERT INTO PaywickRuns (Kind, StartedAt, FinishedAt, Computer, UserName, SourceFile, '
                 || 'SourceSha256, Payments, Total, Deposit, ReversalOf) SELECT ' || quote(r.Kind)
                 || ', StartedAt, strftime(''%Y-%m-%dT%H:%M:%S'', ''now'', ''localtime''), ' || quote(r.Computer)
                 || ', ' || quote(r.UserName) || ', ' || quote(r.SourceFile) || ', ' || quote(r.SourceSha256)
                 || ', 1, ''' || c.TotalText || ''', '''', NULL FROM temp.ShellRun;' || char(10)
                 || 'UPDATE temp.ShellRun SET RunID = last_insert_rowid();'
            ELSE 'UPDATE PaywickRuns SET Payments = ' || c.Number || ', Total = ''' || c.TotalText
                 || ''', FinishedAt = strftime(''%Y-%m-%dT%H:%M:%S'', ''now'', ''localtime'') WHERE RunID = '
                 || '(SELECT RunID FROM temp.ShellRun);' END || char(10) ||
       'INSERT INTO PaywickPostedPayments (Kind, Reference, PostedAt, PaymentDate, Amount, Payee, Detail, RunID, '
       || 'Effects) SELECT ''CHECK'', ''' || c.Payee || 'B' || c.CkID
       || ''', strftime(''%Y-%m-%dT%H:%M:%S'', ''now'', ''localtime''), ''' || date(c.CkDate) || ''', '''
       || c.AmountText || ''', ''' || c.Payee || ''', (SELECT max(CkID) FROM CheckDepPrinted), RunID, '
       || 'coalesce((SELECT group_concat(Entry, '';'') FROM (SELECT ''Transactions:'' || TransID AS Entry FROM '
       || 'Transactions WHERE TransID > Since ORDER BY TransID)) || '';'', '''') || ''Check:'' || '
       || '(SELECT max(CkID) FROM CheckDepPrinted) || ''' ||
       coalesce((SELECT group_concat(Entry, '') FROM (
           SELECT CASE s.CkPostTo WHEN 'O' THEN ';Balance:Owners:' || s.CkPostToID || ':OCurrBal:' || s.Text
                                  WHEN 'P' THEN ';Balance:Properties:' || s.CkPostToID || ':PCurrBal:' || s.Text
                                  WHEN 'T' THEN ';Balance:Tenants:' || s.CkPostToID || ':TCurrBal:' || s.Text
                                  WHEN 'U' THEN ';Balance:Units:' || s.CkPostToID || ':UCurrBal:' || s.Text
                                  WHEN 'B' THEN ';Balance:Tenants:' || s.CkPostToID || ':TCurrBal:' || s.Text
                                      || ';Balance:Units:' || s.CkPostToID || ':UCurrBal:' || s.Text
                                  ELSE '' END AS Entry
           FROM temp.Lines s
           WHERE s.CkNumber = c.CkID ORDER BY s.CkID)), '')
       || ''' FROM temp.ShellRun;' || char(10) ||
       'COMMIT;'
FROM checks c, temp.PostingRun r
ORDER BY c.CkID;
SELECT 'BEGIN IMMEDIATE;' || char(10) || 'DELETE FROM CheckEntered WHERE CkType = ''X'';' || char(10) || 'COMMIT;';
