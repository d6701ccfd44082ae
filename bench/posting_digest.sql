-- Prints what a posting of the processor's answer file left in a ledger file, so that the program's,
-- the floor's and the shell's copies can be compared line by line: the row counts, and a digest of
-- every row of each table the posting writes (balances to four decimals, the journal without its
-- posting times, the run row without its start and finish). Run with the sqlite3 shell, whose sha3
-- functions make the digests.
.mode list
.headers off
SELECT 'rows: ' || (SELECT count(*) FROM CheckDepPrinted) || ' printed, ' ||
       (SELECT count(*) FROM SplitPrintedChecks) || ' printed lines, ' ||
       (SELECT count(*) FROM Transactions) || ' ledger, ' || (SELECT count(*) FROM CheckEntered) ||
       ' entered left, ' || (SELECT count(*) FROM PaywickPostedPayments) || ' journal, ' ||
       (SELECT count(*) FROM PaywickRuns) || ' run (' ||
       (SELECT group_concat(Kind || ' ' || Payments || ' payments, ' || Total, '; ') FROM PaywickRuns) || ')';
SELECT 'balances: ' || (SELECT round(sum(OCurrBal), 2) FROM Owners) || ' ' ||
       (SELECT round(sum(PCurrBal), 2) FROM Properties) || ' ' || (SELECT round(sum(TCurrBal), 2) FROM Tenants) ||
       ' ' || (SELECT round(sum(UCurrBal), 2) FROM Units);
SELECT 'digest: ' || substr(lower(hex(sha3_query(
    'SELECT sql FROM sqlite_master WHERE name LIKE ''Paywick%'' ORDER BY name;
     SELECT * FROM CheckDepPrinted ORDER BY CkID;
     SELECT * FROM SplitPrintedChecks ORDER BY CkID;
     SELECT * FROM Transactions ORDER BY TransID;
     SELECT * FROM CheckEntered ORDER BY CkID;
     SELECT rowid, * FROM SplitChecks ORDER BY rowid;
     SELECT rowid, printf(''%.4f'', OCurrBal) FROM Owners ORDER BY rowid;
     SELECT rowid, printf(''%.4f'', PCurrBal) FROM Properties ORDER BY rowid;
     SELECT rowid, printf(''%.4f'', TCurrBal) FROM Tenants ORDER BY rowid;
     SELECT rowid, printf(''%.4f'', UCurrBal) FROM Units ORDER BY rowid;
     SELECT rowid, Kind, Reference, PaymentDate, Amount, Payee, Detail, RunID, Effects, ReversedBy
         FROM PaywickPostedPayments ORDER BY rowid;
     SELECT RunID, Kind, Computer, UserName, SourceFile, SourceSha256, Payments, Total, Deposit, ReversalOf
         FROM PaywickRuns ORDER BY RunID;
     SELECT name, seq FROM sqlite_sequence ORDER BY name'))), 1, 16);
