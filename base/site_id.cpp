/*
 * Stops a processor file from being written when the site ID is blank, telling the user which file
 * was skipped and how to set the ID.
 */
#include "site_id.h"

#include "dialogs.h"
#include "vb_text.h"

QString SiteId::missingText(const QString& file)
{
    return QStringLiteral("The company's SiteID is empty, so %1 was not written: the processor refuses a "
                          "file without it.\r\rSet the SiteID with \"Reset Company SiteID\" on the main "
                          "menu (on the command line, with --site-id) and try again.")
        .arg(file);
}

bool SiteId::refuseMissing(const QString& siteId, const QString& file, const QString& title, Dialogs& dialogs)
{
    // Vb::trim strips spaces only, so a site ID of tabs alone counts as present.
    if (!Vb::trim(siteId).isEmpty())
        return false;
    dialogs.message(missingText(file), title, Dialogs::Icon::Exclamation);
    return true;
}
