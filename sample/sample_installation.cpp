/*
 * Builds a complete sample program folder from one seed. It creates a new SQLite ledger at
 * rmdatafl.mdb and fills it with owners, properties, tenants with their units, vendors, one
 * company row and split checks. It then writes the host preferences file and two processor files
 * under Corvane that refer back to those rows. Every random value comes from one Rng stream drawn
 * in a fixed order, so adding, removing or reordering any draw changes all the data after it.
 * Owner, vendor and check rows are kept in memory so later entries and the answer file name real
 * payees, while the payment report reads the Tenants table back.
 */
#include "sample_installation.h"

#include "base/currency.h"
#include "base/text_file.h"
#include "ledger/engine/database.h"
#include "ledger/engine/unit_of_work.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <stdexcept>
#include <tuple>
#include <utility>

namespace {

/// SplitMix64: small, fast, and the same sequence on every platform for the same seed.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    // Each call advances the state by a fixed step and mixes the result, so the n-th value depends
    // only on the seed and on n.
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The result is the raw value modulo n, in 0 to n-1; n must be at least 1, since 0 divides by
    // zero.
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // True when a draw in 0..99 falls below percent, so chance(20) holds on about one call in
    // five. Each call consumes one draw whether it succeeds or not.
    bool chance(int percent) { return below(100) < percent; }
    // Picks a uniformly indexed element by drawing below(size), so the list must not be empty.
    template <typename List> const auto& pick(const List& list)
    {
        return list[std::size_t(below(int(list.size())))];
    }

private:
    std::uint64_t m_state;
};

// Fixed word tables drawn from by index; their sizes feed below(), and distinctOwnerName relies on
// firstNames holding exactly 40 names split into halves of 20, and on lastNames holding 40.
const std::array<const char*, 40> firstNames = {
    "James",   "Mary",      "Robert",  "Patricia", "John",    "Jennifer", "Michael", "Linda",
    "David",   "Elizabeth", "William", "Barbara",  "Richard", "Susan",    "Joseph",  "Jessica",
    "Thomas",  "Sarah",     "Carlos",  "Karen",    "Daniel",  "Nancy",    "Matthew", "Lisa",
    "Anthony", "Betty",     "Mark",    "Sandra",   "Ramon",   "Ashley",   "Steven",  "Kimberly",
    "Paul",    "Emily",     "Andrew",  "Donna",    "Joshua",  "Michelle", "Kenneth", "Amanda"};
const std::array<const char*, 40> lastNames = {
    "Smith",     "Johnson",  "Williams",  "Brown",   "Jones",    "Garcia",   "Miller",   "Davis",
    "Rodriguez", "Martinez", "Hernandez", "Lopez",   "Gonzalez", "Wilson",   "Anderson", "Thomas",
    "Taylor",    "Moore",    "Jackson",   "Martin",  "Lee",      "Perez",    "Thompson", "White",
    "Harris",    "Sanchez",  "Clark",     "Ramirez", "Lewis",    "Robinson", "Walker",   "Young",
    "Allen",     "King",     "Wright",    "Scott",   "Torres",   "Nguyen",   "Hill",     "O'Brien"};
const std::array<const char*, 20> streets = {
    "Maple Ave",    "Oak St",       "Cedar Ln",    "Elm St",      "Birch Rd",     "Walnut Dr", "Pine St",
    "Lake View Dr", "Hillcrest Rd", "Park Pl",     "Sunset Blvd", "Ridge Rd",     "Mill St",   "Church St",
    "River Rd",     "Prairie Ln",   "Orchard Way", "Spring St",   "Highland Ave", "Willow Ct"};
// A city with the state and ZIP that belong to it, so every address picks all three together and
// never mixes cities and ZIPs.
struct Place {
    const char* city;
    const char* state;
    const char* zip;
};
const std::array<Place, 8> places = {{{"Springfield", "IL", "62701"},
                                      {"Decatur", "IL", "62521"},
                                      {"Peoria", "IL", "61602"},
                                      {"Champaign", "IL", "61820"},
                                      {"Bloomington", "IL", "61701"},
                                      {"Normal", "IL", "61761"},
                                      {"Urbana", "IL", "61801"},
                                      {"Danville", "IL", "61832"}}};
const std::array<const char*, 12> propertyWords = {"Court",   "Gardens", "Commons", "Place",
                                                   "Terrace", "Manor",   "Flats",   "Row",
                                                   "Square",  "Heights", "Villas",  "Lofts"};
const std::array<const char*, 16> trades = {
    "Ace Plumbing",       "Bright Electric",     "Green Lawn Care",   "Allied Roofing",
    "City Pest Control",  "Prairie HVAC",        "Sparkle Cleaning",  "Quick Locksmith",
    "Summit Painting",    "Northside Appliance", "Clearview Windows", "Metro Waste Services",
    "Keystone Carpentry", "Blue Sky Pool Care",  "Heritage Flooring", "Lincoln Snow Removal"};
const std::array<const char*, 6> checkRemarks = {
    "Monthly distribution", "Repairs", "Service call", "Supplies", "Owner draw", "Maintenance"};

QString text(const char* s)
{
    return QString::fromUtf8(s);
}

// Keeps the low 48 bits of one draw and prints them as 12 lowercase hex digits, zero-padded, after
// the "tok_" prefix.
QString token(Rng& rng)
{
    return QStringLiteral("tok_%1").arg(rng.next() & 0xFFFFFFFFFFFFull, 12, 16, QChar(u'0'));
}

// The last four digits come from one draw in 0..9999, zero-padded, so 42 gives 217-555-0042.
QString phone(Rng& rng)
{
    return QStringLiteral("217-555-%1").arg(rng.below(10000), 4, 10, QChar(u'0'));
}

QString email(const QString& first, const QString& last, int id)
{
    QString local = (first.left(1) + last).toLower();
    local.remove(u'\'');
    return QStringLiteral("%1%2@example.com").arg(local).arg(id);
}

// The dollars are drawn inclusively between the bounds, and cents are zero half the time. For
// 40..900 the dollar draw is below(861), giving 40 to 900.
Currency randomAmount(Rng& rng, int minDollars, int maxDollars)
{
    const int dollars = minDollars + rng.below(maxDollars - minDollars + 1);
    const int cents = rng.chance(50) ? 0 : rng.below(100);
    return Currency::fromUnits(std::int64_t(dollars) * Currency::Scale + std::int64_t(cents) * 100);
}

/// Owner names as a real ledger mostly has them: no two owners share a name pair. Owner m (from 0)
/// takes a first name from the first half of the list and a last name, single or double-barrelled;
/// the spouse's pair takes the matching name from the second half, so it cannot read like another
/// owner's first pair. Past 32,000 owners a middle initial keeps the pairs apart.
std::pair<QString, QString> distinctOwnerName(int m)
{
    // 20 first names times 1600 last-name forms: 40 single names plus 40 × 39 ordered pairs of two
    // different names.
    constexpr int pairs = 20 * 1600;
    // 7919 shares no factor with 32000, so multiplying by it modulo 32000 maps each m below 32000
    // to a different slot and spreads neighbouring owners over different names.
    const int mapped = int((std::int64_t(m % pairs) * 7919) % pairs);
    QString first = QString::fromUtf8(firstNames[std::size_t(mapped % 20)]);
    // Each further block of 32000 owners adds a middle initial: owner 32000 gets " A.", owner
    // 64000 " B.", cycling through 26 letters.
    if (const int generation = m / pairs; generation > 0)
        first += QStringLiteral(" %1.").arg(QChar(u'A' + (generation - 1) % 26));
    // Slots 0..39 of l are single last names; the rest encode a double-barrelled pair.
    const int l = mapped / 20;
    if (l < 40)
        return {first, QString::fromUtf8(lastNames[std::size_t(l)])};
    // a indexes the first name of the pair, and b runs over the 39 other names. Raising b past a
    // skips the pair of a name with itself: l = 40 gives a = 0 and b = 1.
    const int a = (l - 40) / 39;
    int b = (l - 40) % 39;
    if (b >= a)
        ++b;
    return {first, QString::fromUtf8(lastNames[std::size_t(a)]) + u'-' +
                       QString::fromUtf8(lastNames[std::size_t(b)])};
}

// Owner first names come from indices 0..19, and the spouse gets the name 20 places later.
// Matching with startsWith keeps an added middle initial from stopping the match. A name outside
// the first half comes back unchanged.
QString spouseFirstName(const QString& first)
{
    for (std::size_t i = 0; i < 20; ++i)
        if (first.startsWith(QString::fromUtf8(firstNames[i])))
            return QString::fromUtf8(firstNames[i + 20]);
    return first;
}

// The in-memory copy of an owner row that the check loop needs later: the names chosen for the
// payee, the address copied onto the check, and the flags that decide whether a check is
// selectable.
struct OwnerRow {
    int id;
    QString first1, last1, first2, last2, address, city, state, zip, phone, email;
    bool enrolled;
    bool hasToken;
};

struct VendorRow {
    int id;
    QString name, contact, address, city, state, zip, phone, email;
    bool enrolled;
};

// One entered check as the answer file needs it. kind and payeeId name the payee, and selectable
// says whether the check can appear in an answer batch.
struct CheckRow {
    int id;
    QString kind; // "O" or "V"
    int payeeId;
    bool selectable;
    Currency amount;
    QDate date;
};

} // namespace

namespace SampleInstallation {

// Everything is inserted in one unit of work and committed before any text file is written. The
// ledger file must not exist yet, and tenants must be at least 1.
SampleSummary write(const QString& folder, const SampleOptions& options)
{
    // Zero tenants would leave the owner and property draws fine but give the report no tenants to
    // work from, so it is rejected before anything touches the disk.
    if (options.tenants < 1)
        throw std::runtime_error("a sample installation needs at least one tenant");
    QDir dir(folder);
    // Creates the folder itself and its Corvane subfolder; failure to make either is reported as
    // an exception.
    if (!dir.mkpath(QStringLiteral(".")) || !dir.mkpath(QStringLiteral("Corvane")))
        throw std::runtime_error(("cannot create the folder " + folder).toStdString());
    const QString dbPath = dir.filePath(QStringLiteral("rmdatafl.mdb"));
    // Refuses an existing ledger before createFile, so an installed ledger is never replaced.
    if (QFileInfo::exists(dbPath))
        throw std::runtime_error(("a ledger file is already there: " + dbPath).toStdString());

    Database::createFile(dbPath, hostSchemaSql());
    Database db(dbPath);
    Rng rng(options.seed);
    SampleSummary summary;
    // A fixed date, so check dates, lease starts and report stamps are the same on every run,
    // whatever the clock says.
    const QDate today(2026, 12, 1);

    // All inserts below go through this unit of work until work.commit() further down.
    UnitOfWork work(db);

    // Owners: most are enrolled for ACH with a token, a few enrolled without one yet.
    summary.owners = std::max(3, options.tenants / 10);
    std::vector<OwnerRow> owners;
    // The fee cycles by owner id modulo 5, so owner 1 gets "25", 2 " 7.5 % ", 3 none (NULL), 4
    // "10%", and 5 "8%". A ledger thus holds percent, plain, spaced and missing fees.
    static const std::array<const char*, 5> fees = {"8%", "25", " 7.5 % ", nullptr, "10%"};
    for (int i = 1; i <= summary.owners; ++i) {
        const Place& place = rng.pick(places);
        // Owners with ids ending in 0 to 6 are enrolled, and those ending in 0 to 5 also have a
        // token. Ids ending in 6 are therefore enrolled without a token, and ids ending in 7 to 9
        // are not enrolled.
        OwnerRow o{i,
                   text(rng.pick(firstNames)),
                   text(rng.pick(lastNames)),
                   {},
                   {},
                   QStringLiteral("%1 %2").arg(100 + rng.below(9800)).arg(text(rng.pick(streets))),
                   text(place.city),
                   text(place.state),
                   text(place.zip),
                   phone(rng),
                   {},
                   i % 10 < 7,
                   i % 10 < 6};
        // The random picks above stay, so that the rest of the sample is drawn as before.
        std::tie(o.first1, o.last1) = distinctOwnerName(i - 1);
        // A few deliberate namesakes on a large ledger: two enrolled owners of one name, whose checks
        // the batch cannot tell apart.
        if (summary.owners >= 250 && i % 250 == 0)
            std::tie(o.first1, o.last1) =
                std::pair(owners[std::size_t(i - 6)].first1, owners[std::size_t(i - 6)].last1);
        // The discarded pick keeps one draw in the stream here. Removing it would shift every
        // later random value for a given seed.
        if (rng.chance(20)) {
            (void)rng.pick(firstNames);
            o.first2 = spouseFirstName(o.first1);
            o.last2 = o.last1;
        }
        o.email = email(o.first1, o.last1, i);
        // fees has 5 entries, so i % 5 chooses among them; a null entry becomes a NULL fee.
        const char* fee = fees[std::size_t(i) % fees.size()];
        // The braced argument list is evaluated left to right, so token(rng) and randomAmount(rng)
        // draw in that order. OACHID is a token, an empty string for an enrolled owner without
        // one, or NULL when not enrolled.
        db.execute(
            QStringLiteral("INSERT INTO Owners (OwnerID, OFirstName1, OLastName1, OFirstName2, OLastName2, "
                           "OAddress1, OCity, OState, OZip, OPhone1, OEmail1, OACH, OACHID, OMgmtFee, "
                           "OCurrBal, ONotes) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {o.id, o.first1, o.last1, o.first2.isEmpty() ? FieldValue() : FieldValue(o.first2),
             o.last2.isEmpty() ? FieldValue() : FieldValue(o.last2), o.address, o.city, o.state, o.zip,
             o.phone, o.email, o.enrolled ? "Y" : "N",
             o.hasToken ? FieldValue(token(rng)) : (o.enrolled ? FieldValue("") : FieldValue()),
             fee ? FieldValue(fee) : FieldValue(), randomAmount(rng, 0, 4000), FieldValue()});
        // The row is kept after its insert because the namesake rule above reads owners[i - 6] and
        // the check loop picks payees from this vector.
        owners.push_back(o);
    }

    summary.properties = std::max(3, options.tenants / 5);
    for (int i = 1; i <= summary.properties; ++i) {
        const Place& place = rng.pick(places);
        const QString street = text(rng.pick(streets));
        // Each property gets a random owner id in 1..owners. Its name joins the street's first
        // word, a property word and the property id, for example "Oak Terrace 7".
        db.execute(
            QStringLiteral("INSERT INTO Properties (PropID, POwnerID, PropName, PropAddress, PropCity, "
                           "PropState, PropZip, PCurrBal) VALUES (?,?,?,?,?,?,?,?)"),
            {i, 1 + rng.below(summary.owners),
             QStringLiteral("%1 %2 %3").arg(street.section(u' ', 0, 0), text(rng.pick(propertyWords))).arg(i),
             QStringLiteral("%1 %2").arg(100 + rng.below(9800)).arg(street), text(place.city),
             text(place.state), text(place.zip), randomAmount(rng, 0, 9000)});
    }

    // Tenants, each with one unit or now and then two; a few units stand vacant.
    summary.tenants = options.tenants;
    for (int i = 1; i <= options.tenants; ++i) {
        // Every 23rd tenant is a vacancy named "VACANT" with a null last name, no e-mail and no
        // participation.
        const bool vacant = i % 23 == 0;
        const QString first = vacant ? QStringLiteral("VACANT") : text(rng.pick(firstNames));
        const QString last = vacant ? QString() : text(rng.pick(lastNames));
        const Place& place = rng.pick(places);
        const QString street = text(rng.pick(streets));
        const int number = 100 + rng.below(9800);
        // The && stops the chance() draw for a vacant unit, so vacant and occupied tenants consume
        // different numbers of draws.
        const bool participates = !vacant && rng.chance(45);
        // Rent runs from 650 to 2400 in steps of 25, since below(71) yields 0..70.
        const int dollars = 650 + 25 * rng.below(71);
        // Older host versions left text in TPayment; the program must still read it.
        const FieldValue payment = i == 3 ? FieldValue(QStringLiteral(" %1.00 USD").arg(dollars))
                                          : FieldValue(Currency::fromWhole(dollars));
        // The e-mail check uses ||, so the 8% draw happens only for occupied units. The lease
        // start is 30 to 929 days before today.
        db.execute(
            QStringLiteral("INSERT INTO Tenants (TenantID, TPropID, TCurrBal, TFirstName1, TLastName1, "
                           "TAddress, TCity, TState, TZip, TEmail1, TEmail2, TPhone1, TPhone2, TACH, "
                           "TPayment, TLeaseStart) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {i, 1 + rng.below(summary.properties), randomAmount(rng, 0, 600), first, last,
             QStringLiteral("%1 %2").arg(number).arg(street), text(place.city), text(place.state),
             text(place.zip), vacant || rng.chance(8) ? FieldValue() : FieldValue(email(first, last, i)),
             FieldValue(), phone(rng), FieldValue(), participates ? "Y" : "N", payment,
             today.addDays(-30 - rng.below(900))});
        // About one tenant in twelve gets a second unit. Each unit carries the tenant's rent and
        // the numbers 1 and 2, and summary.units counts them all.
        const int units = rng.chance(8) ? 2 : 1;
        for (int u = 0; u < units; ++u) {
            db.execute(QStringLiteral("INSERT INTO Units (UTenantID, UAddress, UNumber, UCurrBal, URent) "
                                      "VALUES (?,?,?,?,?)"),
                       {i, QStringLiteral("%1 %2 Apt %3").arg(number).arg(street).arg(u + 1),
                        QString::number(u + 1), randomAmount(rng, 0, 600), Currency::fromWhole(dollars)});
            ++summary.units;
        }
    }

    // The vendor count is at least 4 and at most the 16 trade names, since vendor i takes trades[i
    // - 1] in order.
    summary.vendors = std::max(4, std::min(int(trades.size()), options.tenants / 10));
    std::vector<VendorRow> vendors;
    for (int i = 1; i <= summary.vendors; ++i) {
        const Place& place = rng.pick(places);
        VendorRow v{i,
                    text(trades[std::size_t(i - 1)]),
                    QStringLiteral("%1 %2").arg(text(rng.pick(firstNames)), text(rng.pick(lastNames))),
                    QStringLiteral("%1 %2").arg(100 + rng.below(9800)).arg(text(rng.pick(streets))),
                    text(place.city),
                    text(place.state),
                    text(place.zip),
                    phone(rng),
                    QStringLiteral("billing%1@example.com").arg(i),
                    i % 5 < 3};
        db.execute(
            QStringLiteral("INSERT INTO Vendors (VenID, VenName, VenContact, VenAddress1, VenCity, VenState, "
                           "VenZip, VenPhone1, VenEmail1, VACH, VACHID) VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
            {v.id, v.name, v.contact, v.address, v.city, v.state, v.zip, v.phone, v.email,
             v.enrolled ? "Y" : "N", v.enrolled ? FieldValue(token(rng)) : FieldValue()});
        vendors.push_back(v);
    }

    // This company row carries the site id 228731 that the answer file below repeats on every
    // line.
    db.execute(
        QStringLiteral("INSERT INTO Company (CName1, CAddress1, CCity, CState, CZip, CACHID) "
                       "VALUES (?,?,?,?,?,?)"),
        {"Maple Row Property Management", "1200 Commerce Way", "Springfield", "IL", "62701", "228731"});

    // Entered checks to owners and vendors, each split over two distribution lines; the lines run
    // through every post-to kind in turn.
    summary.enteredChecks = std::max(6, options.tenants / 5);
    std::vector<CheckRow> checks;
    // A single counter runs over all split lines of all checks, so check 1 posts to O and P, check
    // 2 to T and U, and check 3 to B and O.
    static const std::array<const char*, 5> kinds = {"O", "P", "T", "U", "B"};
    int line = 0;
    for (int c = 1; c <= summary.enteredChecks; ++c) {
        // The check date is 0 to 19 days before today; kind, payee and amount are filled in by the
        // branch below.
        CheckRow check{c, {}, 0, false, {}, today.addDays(-rng.below(20))};
        QString payee, address, city, state, zip;
        int vendorRef = 0;
        // About 60% of checks go to an owner and the rest to a vendor. Both branches copy the
        // payee's address onto the check.
        if (rng.chance(60)) {
            const OwnerRow& o = owners[std::size_t(rng.below(int(owners.size())))];
            // A check goes to the spouse only when the owner has one, and then with a further 30%
            // draw; without a spouse no draw is made.
            const bool second = !o.first2.isEmpty() && rng.chance(30);
            payee = second ? o.first2 + u' ' + o.last2 : o.first1 + u' ' + o.last1;
            check.kind = QStringLiteral("O");
            check.payeeId = o.id;
            // A spouse-named check needs only enrolment, while a check in the owner's own name
            // needs enrolment and a token.
            check.selectable = second ? o.enrolled : o.enrolled && o.hasToken;
            address = o.address, city = o.city, state = o.state, zip = o.zip;
        } else {
            const VendorRow& v = vendors[std::size_t(rng.below(int(vendors.size())))];
            payee = v.name;
            check.kind = QStringLiteral("V");
            check.payeeId = v.id;
            // About 90% of vendor checks store -1 as the vendor reference, and only those can be
            // selectable for an enrolled vendor.
            vendorRef = rng.chance(90) ? -1 : v.id;
            check.selectable = v.enrolled && vendorRef == -1;
            address = v.address, city = v.city, state = v.state, zip = v.zip;
        }
        // The check amount is the sum of its two split lines, so the lines always add up to the
        // check.
        const Currency first = randomAmount(rng, 40, 900);
        const Currency second = randomAmount(rng, 20, 600);
        check.amount = first + second;
        db.execute(
            QStringLiteral("INSERT INTO CheckEntered (CkID, CkNumber, CkPayee, CkVendorID, CkAmount, CkDate, "
                           "CkInvoice, CkRemark, CkStatus, CkType, CkAccountID, CkPostTo, CkPostToID, "
                           "CkAddress1, CkCity, CkST, CkZip, CkSplit) "
                           "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
            {c, 0, payee, vendorRef, check.amount, check.date, QStringLiteral("INV-%1").arg(5000 + c),
             text(rng.pick(checkRemarks)), "", "C", FieldValue(), "", FieldValue(), address, city, state, zip,
             "Y"});
        // Each check gets exactly two SplitChecks rows, one per amount, both tied to it by
        // CkNumber = c.
        for (const Currency& amount : {first, second}) {
            const QString kind = text(kinds[std::size_t(line++) % kinds.size()]);
            // Owner lines target an owner id and property lines a property id; the other kinds, T,
            // U and B, all take a tenant id in 1..tenants.
            const int target = kind == u"O"   ? 1 + rng.below(summary.owners)
                               : kind == u"P" ? 1 + rng.below(summary.properties)
                                              : 1 + rng.below(options.tenants);
            db.execute(
                QStringLiteral("INSERT INTO SplitChecks (CkNumber, CkPayee, CkAmount, CkDate, CkRemark, "
                               "CkStatus, CkType, CkAccountID, CkPostTo, CkPostToID) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?)"),
                {c, payee, amount, check.date, text(rng.pick(checkRemarks)), "", "C",
                 6000 + 10 * rng.below(8), kind, target});
            ++summary.splitLines;
        }
        checks.push_back(check);
    }
    // Every ledger row above is committed here at once, before the preferences and processor files
    // are written.
    work.commit();

    // The host preferences: fields 9, 10 and 15 to 18 carry the account settings.
    TextFile::write(
        dir.filePath(QStringLiteral("IDFILE.DAT")),
        {QStringLiteral("\"Maple Row Property Management\",\"1200 Commerce Way\",\"Springfield\",\"IL\","
                        "\"62701\""),
         QStringLiteral("1,0,\"Y\",2026"), QStringLiteral("\"Rent Income;B-4010\",\"Rent Payment\""),
         QStringLiteral("\"Misc Income;P-4090\",\"Misc Income\",3,12"),
         QStringLiteral("\"Management Fee;O-6020\",\"Management Fee\",\"Late Fee Received;B-4020\","
                        "\"Late Fee\""),
         QStringLiteral("\"Paywick\",1")});

    // The processor's tenant payment report: approved sales, a late fee, a declined and a voided line.
    const auto participants = db.query(QStringLiteral(
        "SELECT TenantID, TFirstName1, TLastName1, TPayment FROM Tenants WHERE TACH = 'Y' AND TenantID IN "
        "(SELECT UTenantID FROM Units) ORDER BY TenantID LIMIT 24"));
    // The header row is quoted like the data rows, and each data line has these 17 fields in this
    // order.
    QStringList report{QStringLiteral(
        "\"RecordID\",\"GatewayID\",\"TransDate\",\"TransType\",\"Voided\",\"CardType\",\"Approved\","
        "\"Amount\","
        "\"FirstName\",\"LastName\",\"Address\",\"City\",\"State\",\"Zip\",\"Email\",\"CustomerID\","
        "\"Description\"")};
    // Appends one quoted report line and counts it in summary.exportLines, filling only the name
    // fields from the tenant row and leaving the address, city, state, ZIP and e-mail fields
    // empty.
    const auto reportLine = [&](int n, const QString& type, const QString& voided, const QString& approved,
                                const QString& amount, const QList<FieldValue>& tenant,
                                const QString& customer) {
        const QString when = QStringLiteral("%1 %2:%3:%4")
                                 .arg(today.toString(QStringLiteral("MM/dd/yyyy")))
                                 .arg(8 + n % 10, 2, 10, QChar(u'0'))
                                 .arg((n * 7) % 60, 2, 10, QChar(u'0'))
                                 .arg((n * 13) % 60, 2, 10, QChar(u'0'));
        QStringList fields{QString::number(n),
                           QString::number(700000000 + n * 37),
                           when,
                           type,
                           voided,
                           QStringLiteral("ACH"),
                           approved,
                           amount,
                           tenant.at(1).toText(),
                           tenant.at(2).toText(),
                           {},
                           {},
                           {},
                           {},
                           {},
                           customer,
                           QStringLiteral("Rent")};
        // Each field is wrapped in double quotes before joining; no field's content is escaped.
        for (QString& f : fields)
            f = u'"' + f + u'"';
        report.append(fields.join(u','));
        ++summary.exportLines;
    };
    int n = 0;
    for (const auto& tenant : participants) {
        ++n;
        // The amount is parsed from TPayment's text, which for tenant 3 is the " ….00 USD" string
        // written above.
        const Currency amount = Currency::fromVal(tenant.at(3).toText());
        // The second line pads the tenant id to five digits (tenant 17 gives T00017); every other
        // line writes it plain (T17).
        const QString customer = n == 2 ? QStringLiteral("T%1").arg(tenant.at(0).toLong(), 5, 10, QChar(u'0'))
                                        : QStringLiteral("T%1").arg(tenant.at(0).toLong());
        reportLine(n, QStringLiteral("SALE"), QStringLiteral("0"), QStringLiteral("Y"),
                   amount.toText(Currency::Format::Plain), tenant, customer);
    }
    // The first participant also gets a 50.00 late fee, a declined 975.00 sale and a voided 975.00
    // sale. These lines are skipped when no tenant participates.
    if (!participants.isEmpty()) {
        const auto& tenant = participants.front();
        const QString customer = QStringLiteral("T%1").arg(tenant.at(0).toLong());
        reportLine(++n, QStringLiteral("Late Fee"), QStringLiteral("0"), QStringLiteral("Y"),
                   QStringLiteral("50.00"), tenant, customer);
        reportLine(++n, QStringLiteral("SALE"), QStringLiteral("0"), QStringLiteral("N"),
                   QStringLiteral("975.00"), tenant, customer);
        reportLine(++n, QStringLiteral("SALE"), QStringLiteral("1"), QStringLiteral("Y"),
                   QStringLiteral("975.00"), tenant, customer);
    }
    // The report goes under Corvane, next to the answer file.
    TextFile::write(dir.filePath(QStringLiteral("Corvane/export.csv")), report);

    // The processor's answer to a batch of the selectable checks: accepted, with one declined.
    QStringList answers;
    int answerLine = 0;
    // Checks are visited in entry order; only selectable ones get an answer, up to 12 lines.
    for (const CheckRow& check : checks) {
        if (!check.selectable || answerLine >= 12)
            continue;
        ++answerLine;
        // The fourth answer line is the single decline; it has an N flag, DECLINE and an empty
        // authorisation field.
        const bool declined = answerLine == 4;
        // A worked line: answer 3 for owner 12's check 5 reads
        // "3|228731|12/01/2026|Y|ACCEPT|AUTH90003|O12B5|" followed by the check amount.
        answers.append(QStringLiteral("%1|228731|%2|%3|%4|%5|%6%7B%8|%9")
                           .arg(answerLine)
                           .arg(today.toString(QStringLiteral("MM/dd/yyyy")))
                           .arg(declined ? QStringLiteral("N") : QStringLiteral("Y"))
                           .arg(declined ? QStringLiteral("DECLINE") : QStringLiteral("ACCEPT"))
                           .arg(declined ? QString() : QStringLiteral("AUTH%1").arg(90000 + answerLine))
                           .arg(check.kind)
                           .arg(check.payeeId)
                           .arg(check.id)
                           .arg(check.amount.toText(Currency::Format::Plain)));
    }
    // Fewer than 12 lines appear when fewer checks are selectable, and the summary reports the
    // real count.
    summary.answerLines = answerLine;
    // The answer file is written even when no check is selectable, and then it is empty.
    TextFile::write(dir.filePath(QStringLiteral("Corvane/RM_Corvane_ACH_Payments.txt.ANS")), answers);
    return summary;
}

} // namespace SampleInstallation
