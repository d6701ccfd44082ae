#pragma once

#include "payee_kind.h"

#include <QString>

class Dialogs;
class Platform;
struct PayeeSettings;

/// frmActivateOwners and frmActivateVendors: the steps that enrol owners (or vendors) for ACH
/// payments, one button each, in the order the user takes them: choose the participants, write the
/// template, fill it in, turn it into the upload file (or, once the processor has answered, bring
/// its tokens in), and start the processor's application.
class PayeeActivation {
public:
    PayeeActivation(PayeeKind kind, PayeeSettings& settings, Dialogs& dialogs, Platform& platform);

    PayeeKind kind() const { return m_kind; }
    QString screenName() const;
    QString caption() const;
    QString instructions() const;
    QString chooseCaption() const;
    QString importCaption() const;

    /// "Create template": asks before a template that is already there is replaced.
    void createTemplate();
    /// "Open template": the desktop opens the template, with the spreadsheet program as a rule.
    void openTemplate();
    /// True when the processor's answer is waiting, so that the import button brings in tokens.
    bool answerWaiting() const;
    /// The import button: the tokens when an answer file is waiting, the template conversion else.
    void importTemplateAndTokens();
    /// "Start Corvane application".
    void startProcessorApp();

private:
    PayeeKind m_kind;
    PayeeSettings& m_settings;
    Dialogs& m_dialogs;
    Platform& m_platform;
};
