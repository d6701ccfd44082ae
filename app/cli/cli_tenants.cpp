/*
 * Implements tenants, set-paywick and export-tenants over TenantUpdate, the tenant enrolment
 * screen's model. openScreen builds the screen from the host database, work folder and upload-file
 * setting, then loads it. closeScreen does Save and Exit and turns its upload outcome into an exit
 * status. Only set-paywick closes the screen: listing and exporting leave without Save and Exit.
 */
#include "cli_tenants.h"

#include "app/argument_reader.h"
#include "app/settings.h"
#include "cli_context.h"
#include "cli_grid_options.h"
#include "command_line.h"
#include "enrolment/tenants/tenant_update.h"
#include "ui/console_dialogs.h"

#include <QHash>

#include <memory>
#include <optional>

namespace CliTenants {

namespace {

using CommandLine::ExitStatus;

std::unique_ptr<TenantUpdate> openScreen(CliContext& context)
{
    auto screen = std::make_unique<TenantUpdate>(*context.settings.HostDatabase, context.settings.WorkFolder,
                                                 context.settings.TenantRecurringUploadFile, context.dialogs);
    // The screen is loaded before it is handed out, so every caller gets a filled grid.
    screen->load();
    return screen;
}

void printRow(CliContext& context, const TenantUpdate& screen, int row)
{
    context.out << screen.rowCells(row).join(u'|') << u'\n';
}

/// Save and Exit: the upload file, when anything is to be written, and the exit status it gives.
int closeScreen(TenantUpdate& screen)
{
    const auto outcome = screen.close();
    // Only a refused or failed upload is a failure; every other outcome, including nothing to
    // write, counts as success.
    return outcome == TenantUploadOutcome::Refused || outcome == TenantUploadOutcome::Failed
               ? ExitStatus::Failure
               : ExitStatus::Success;
}

} // namespace

QList<ArgumentReader::Option> listOptions()
{
    return GridListOptions::options(false);
}

QList<ArgumentReader::Option> setPaywickOptions()
{
    // --all sets every tenant at once and takes Y or N, not the D that a single tenant may take.
    return {{QStringLiteral("all"), QStringLiteral("Y|N")}};
}

int list(const QStringList& args, CliContext& context)
{
    GridListOptions options;
    // No short sort words are passed, so tenants accepts only the screen's own sort texts and
    // takes no --paywick.
    if (const QString problem = options.read(args, TenantUpdate::sortOptions()); !problem.isEmpty())
        return context.usage(QStringLiteral("tenants ") + problem);
    auto screen = openScreen(context);
    // The screen's option lists are in the order of the options' numbers.
    if (options.display)
        screen->setDisplayOption(*options.display == GridListOptions::ShowParticipants
                                     ? TenantUpdate::ShowPaywickTenants
                                     : TenantUpdate::ShowAllTenants);
    if (options.sort)
        screen->setSortOption(*options.sort);
    const int rows = screen->grid().rowCount();
    for (int row = 0; row < rows; ++row)
        printRow(context, *screen, row);
    context.out << screen->listedCaption() << Qt::endl;
    // A look at the grid is no Save and Exit: it writes nothing, not even an upload still owed.
    return ExitStatus::Success;
}

int setPaywick(const QStringList& args, CliContext& context)
{
    const QString usage = QStringLiteral("set-paywick takes TENANTID=Y|N|D ... or --all Y|N");
    ArgumentReader reader(setPaywickOptions());
    if (const QString problem = reader.read(args); !problem.isEmpty())
        return context.usage(problem + QStringLiteral("; ") + usage);
    if (reader.isSet(QStringLiteral("all"))) {
        const QString mark = reader.value(QStringLiteral("all"));
        // --all cannot be mixed with TENANTID words, and its mark must be exactly "Y" or "N".
        if (!reader.positional().isEmpty() || (mark != u"Y" && mark != u"N"))
            return context.usage(usage);
        auto screen = openScreen(context);
        screen->selectAll(mark == u"Y");
        return closeScreen(*screen);
    }
    if (reader.positional().isEmpty())
        return context.usage(usage);

    // By number, so that T012 and 12 name the same tenant.
    QList<std::pair<qint64, QString>> edits;
    for (const QString& arg : reader.positional()) {
        const qsizetype eq = arg.indexOf(u'=');
        // A word without '=' gives an empty ID, which fails the number check below. "T012=Y"
        // becomes "012", which is read as 12.
        QString id = eq < 0 ? QString() : arg.left(eq).trimmed();
        if (id.startsWith(u'T', Qt::CaseInsensitive))
            id.remove(0, 1);
        bool numeric = false;
        const qint64 number = id.toLongLong(&numeric);
        if (!numeric)
            return context.usage(usage + QStringLiteral(", not '%1'").arg(arg));
        // The mark after the '=' is passed on unchecked; enterMark decides whether to accept it.
        edits.append({number, arg.mid(eq + 1)});
    }
    auto screen = openScreen(context);
    // One walk of the grid finds every tenant asked for.
    QHash<qint64, int> firstRow;
    // The walk runs from the bottom up and each insert replaces the entry for its TID, so a TID
    // that appears on several rows keeps its topmost row.
    for (int row = screen->grid().rowCount() - 1; row >= 0; --row)
        firstRow.insert(screen->grid().value(row, TenantUpdate::TID).toLongLong(), row);
    // Every ID is checked before any edit, and the screen is left unclosed on a miss, so nothing
    // is written.
    for (const auto& edit : edits)
        if (!firstRow.contains(edit.first)) {
            context.err << "pwcrv-cli: no tenant " << edit.first << " in the grid; nothing was changed"
                        << Qt::endl;
            return ExitStatus::Failure;
        }
    bool refused = false;
    // Each accepted mark prints its row as it is after the edit. A refused mark does not stop the
    // edits after it.
    for (const auto& [id, value] : edits) {
        const int row = firstRow.value(id);
        if (screen->enterMark(row, value))
            printRow(context, *screen, row);
        else
            refused = true;
    }
    // The screen is saved even after a refusal, and the refusal's failure takes precedence over
    // the status of the close.
    const int closed = closeScreen(*screen);
    return refused ? ExitStatus::Failure : closed;
}

int exportTenants(const QStringList& args, CliContext& context)
{
    if (!args.isEmpty())
        return context.usage(QStringLiteral("export-tenants takes no arguments"));
    auto screen = openScreen(context);
    // Only the export file is written; the screen is never closed here.
    screen->exportFile();
    // The Export button and nothing else: the upload is written by Save and Exit (set-paywick).
    return ExitStatus::Success;
}

} // namespace CliTenants
