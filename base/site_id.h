#pragma once

#include <QString>

class Dialogs;

/// The company's site ID at the processor, which every ACH batch and enrolment upload carries: the
/// processor refuses a file without it, so such a file is never written.
class SiteId {
public:
    /// True when the site ID is empty or blank; the message then says that `file` was not written
    /// and how to set the site ID.
    static bool refuseMissing(const QString& siteId, const QString& file, const QString& title,
                              Dialogs& dialogs);
    static QString missingText(const QString& file);
};
