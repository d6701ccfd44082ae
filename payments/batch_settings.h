#pragma once

#include <QDir>
#include <QString>

/// The process-wide settings the payment screen reads, taken afresh whenever it needs them: the main
/// menu changes PaymentType while the screen stays open.
struct BatchSettings {
    QString programFolder;
    QString workFolder;
    QString siteId;
    QString paymentType; ///< "ACH" or "CC"
    bool onVirtualServer = false;
    QString paymentsFile;       ///< RM_Corvane_ACH_Payments.txt
    QString paymentsAnswerFile; ///< RM_Corvane_ACH_Payments.txt.ANS

    /// The card batch, written to the program folder.
    static QString cardOutputFile() { return QStringLiteral("RM_Corvane_CC_Payments.csv"); }
    QString cardOutputPath() const { return QDir(programFolder).filePath(cardOutputFile()); }
    bool cardMode() const { return paymentType == u"CC"; }
};
