-- The host's ledger tables as the program uses them, in the storage of an SQLite ledger file:
-- Long as INTEGER, Currency as CURRENCY, Date as DATETIME (text), Text and flags as TEXT.
-- A few fields that only the host uses stand beside them, as they do in a real file.

CREATE TABLE Owners (
    OwnerID INTEGER, OFirstName1 TEXT, OLastName1 TEXT, OFirstName2 TEXT, OLastName2 TEXT,
    OAddress1 TEXT, OCity TEXT, OState TEXT, OZip TEXT, OPhone1 TEXT, OEmail1 TEXT,
    OACH TEXT, OACHID TEXT, OMgmtFee TEXT, OCurrBal CURRENCY, ONotes TEXT
);
CREATE INDEX OwnerIDIndex ON Owners (OwnerID);

CREATE TABLE Properties (
    PropID INTEGER, POwnerID INTEGER, PropName TEXT, PropAddress TEXT, PropCity TEXT, PropState TEXT,
    PropZip TEXT, PCurrBal CURRENCY
);
CREATE INDEX PropIDIndex ON Properties (PropID);

CREATE TABLE Tenants (
    TenantID INTEGER, TPropID INTEGER, TCurrBal CURRENCY, TFirstName1 TEXT, TLastName1 TEXT,
    TAddress TEXT, TCity TEXT, TState TEXT, TZip TEXT, TEmail1 TEXT, TEmail2 TEXT, TPhone1 TEXT,
    TPhone2 TEXT, TACH TEXT, TPayment CURRENCY, TLeaseStart DATETIME
);
CREATE INDEX TenantIDIndex ON Tenants (TenantID);

CREATE TABLE Units (
    UTenantID INTEGER, UAddress TEXT, UNumber TEXT, UCurrBal CURRENCY, URent CURRENCY
);
CREATE INDEX UTenantIDIndex ON Units (UTenantID);

CREATE TABLE Vendors (
    VenID INTEGER, VenName TEXT, VenContact TEXT, VenAddress1 TEXT, VenCity TEXT, VenState TEXT,
    VenZip TEXT, VenPhone1 TEXT, VenEmail1 TEXT, VACH TEXT, VACHID TEXT
);
CREATE INDEX VenIDIndex ON Vendors (VenID);

CREATE TABLE Company (
    CName1 TEXT, CAddress1 TEXT, CCity TEXT, CState TEXT, CZip TEXT, CACHID TEXT
);

CREATE TABLE Transactions (
    TransID INTEGER PRIMARY KEY AUTOINCREMENT, TransAmount CURRENCY, TransDate DATETIME,
    TransAccountID INTEGER, TransPostToID INTEGER, TransStatus TEXT, TransType TEXT, TransTax TEXT,
    TransRemark TEXT, TransCheckNumber INTEGER, TransPmtType TEXT, TransOID INTEGER, TransPID INTEGER,
    TransTID INTEGER, TransUID INTEGER
);

CREATE TABLE CheckEntered (
    CkID INTEGER PRIMARY KEY AUTOINCREMENT, CkNumber INTEGER, CkPayee TEXT, CkVendorID INTEGER,
    CkAmount CURRENCY, CkDate DATETIME, CkInvoice TEXT, CkRemark TEXT, CkStatus TEXT, CkType TEXT,
    CkAccountID INTEGER, CkPostTo TEXT, CkPostToID INTEGER, CkAddress1 TEXT, CkCity TEXT, CkST TEXT,
    CkZip TEXT, CkSplit TEXT, CkPostToText TEXT, CkCheckNumber INTEGER, CkPmtType TEXT
);

CREATE TABLE CheckDepPrinted (
    CkID INTEGER PRIMARY KEY AUTOINCREMENT, CkNumber INTEGER, CkPayee TEXT, CkVendorID INTEGER,
    CkAmount CURRENCY, CkDate DATETIME, CkInvoice TEXT, CkRemark TEXT, CkStatus TEXT, CkType TEXT,
    CkAccountID INTEGER, CkPostTo TEXT, CkPostToID INTEGER, CkAddress1 TEXT, CkCity TEXT, CkST TEXT,
    CkZip TEXT, CkSplit TEXT, CkPostToText TEXT, CkCheckNumber INTEGER, CkPmtType TEXT
);

CREATE TABLE SplitChecks (
    CkID INTEGER PRIMARY KEY AUTOINCREMENT, CkNumber INTEGER, CkPayee TEXT, CkVendorID INTEGER,
    CkAmount CURRENCY, CkDate DATETIME, CkInvoice TEXT, CkRemark TEXT, CkStatus TEXT, CkType TEXT,
    CkAccountID INTEGER, CkPostTo TEXT, CkPostToID INTEGER, CkAddress1 TEXT, CkCity TEXT, CkST TEXT,
    CkZip TEXT, CkSplit TEXT, CkPostToText TEXT, CkCheckNumber INTEGER, CkPmtType TEXT
);

CREATE TABLE SplitPrintedChecks (
    CkID INTEGER PRIMARY KEY AUTOINCREMENT, CkNumber INTEGER, CkPayee TEXT, CkVendorID INTEGER,
    CkAmount CURRENCY, CkDate DATETIME, CkInvoice TEXT, CkRemark TEXT, CkStatus TEXT, CkType TEXT,
    CkAccountID INTEGER, CkPostTo TEXT, CkPostToID INTEGER, CkAddress1 TEXT, CkCity TEXT, CkST TEXT,
    CkZip TEXT, CkSplit TEXT, CkPostToText TEXT, CkCheckNumber INTEGER, CkPmtType TEXT
);
