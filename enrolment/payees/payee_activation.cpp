/*
 * Backs the screen that activates owners or vendors for ACH processing: its names and texts, and
 * the activation steps behind its buttons. The payee kind picks the wording through PayeeTraits
 * and the file names through the settings' files for that kind, resolved under the work path.
 * Creating a template asks before replacing one that exists, and opening it hands it to the
 * platform's default program. The import button either stores the token IDs, when the processor's
 * answer file is there, or else converts the template into the upload file.
 */
#include "payee_activation.h"

#include "base/dialogs.h"
#include "payee_settings.h"
#include "payee_template.h"
#include "payee_template_conversion.h"
#include "payee_token_import.h"
#include "tools/platform.h"
#include "tools/processor_launcher.h"

#include <QDir>
#include <QFileInfo>

PayeeActivation::PayeeActivation(PayeeKind kind, PayeeSettings& settings, Dialogs& dialogs,
                                 Platform& platform)
    : m_kind(kind), m_settings(settings), m_dialogs(dialogs), m_platform(platform)
{
}

QString PayeeActivation::screenName() const
{
    return m_kind == PayeeKind::Owner ? QStringLiteral("frmActivateOwners")
                                      : QStringLiteral("frmActivateVendors");
}

QString PayeeActivation::caption() const
{
    // The plural is used here as PayeeTraits spells it, whereas the instructions and chooseCaption
    // turn it to lower case.
    return QStringLiteral("Activate your ") + PayeeTraits::of(m_kind).plural +
           QStringLiteral(" to use ACH Processing");
}

QString PayeeActivation::instructions() const
{
    const PayeeTraits& traits = PayeeTraits::of(m_kind);
    const QString plural = traits.plural.toLower();
    const QString word = traits.word.toLower();
    // %1 takes the lower-cased plural and %2 the lower-cased word; arg fills every place a marker
    // appears, so %2 serves several steps.
    return QStringLiteral(
               "1. Choose the participating %1: type a 'Y' beside each %2 to be paid by ACH.\n"
               "2. Create the template: one line for each participating %2.\n"
               "3. Open the template and type each %2's bank routing number and account number "
               "in place of the words ROUTING NUMBER HERE and BANK ACCOUNT NUMBER HERE. Save it as "
               "it is (comma separated).\n"
               "4. Import the template: it is checked and turned into the upload file, and the "
               "Corvane application opens. 'Process' the upload file there.\n"
               "5. When the Corvane application has written its answer file, press the import "
               "button again: the Token IDs are stored with your %1.")
        .arg(plural, word);
}

QString PayeeActivation::chooseCaption() const
{
    return QStringLiteral("Choose participating ") + PayeeTraits::of(m_kind).plural.toLower();
}

QString PayeeActivation::importCaption() const
{
    return QStringLiteral("Import ") + PayeeTraits::of(m_kind).word +
           QStringLiteral(" Template and Token IDs");
}

void PayeeActivation::createTemplate()
{
    // The user may have typed bank details into the template already.
    const QString path = m_settings.workPath(m_settings.files(m_kind).templateFile);
    // With no file there, no question is asked; a declined confirmation leaves the existing file
    // untouched.
    if (QFileInfo::exists(path) && !PayeeTemplate::confirmOverwrite(m_dialogs))
        return;
    PayeeTemplate::create(m_kind, m_settings, m_dialogs);
}

void PayeeActivation::openTemplate()
{
    const QString path = m_settings.workPath(m_settings.files(m_kind).templateFile);
    if (!QFileInfo::exists(path)) {
        m_dialogs.message(QStringLiteral("Could not find the template file: ") +
                              QDir::toNativeSeparators(path) +
                              QStringLiteral("\rPlease create the template first."),
                          QStringLiteral("Paywick"), Dialogs::Icon::Information);
        return;
    }
    // A false result means no program opened the file, and the user is given its path in native
    // form so they can open it themselves.
    if (!m_platform.openWithDefaultAction(path))
        m_dialogs.message(QStringLiteral("No program could be opened for the template. Open it with your "
                                         "spreadsheet program yourself: ") +
                              QDir::toNativeSeparators(path),
                          QStringLiteral("Paywick"), Dialogs::Icon::Exclamation);
}

bool PayeeActivation::answerWaiting() const
{
    return QFileInfo::exists(m_settings.workPath(m_settings.files(m_kind).answerFile));
}

void PayeeActivation::importTemplateAndTokens()
{
    // Whether the answer file exists picks the step: before the processor writes it, the button
    // converts the template (step 4 of the instructions); afterwards the same button imports the
    // tokens (step 5).
    if (answerWaiting())
        PayeeTokenImport::run(m_kind, m_settings, m_dialogs);
    else
        PayeeTemplateConversion::convert(m_kind, m_settings, m_dialogs, m_platform);
}

void PayeeActivation::startProcessorApp()
{
    // The launcher gets the program folder and the virtual-server setting from the settings.
    LaunchProcessorApp(m_settings.programFolder, m_settings.onVirtualServer, m_dialogs, m_platform);
}
