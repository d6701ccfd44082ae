/*
 * Opens the virtual-terminal address kept in the program preferences of the work folder, and asks
 * for it only when none is stored. A stored address and a typed one must both pass isSecureAddress
 * before anything else happens. Only a typed address that passes is saved. It is saved before the
 * browser is tried, so a failed open still keeps it.
 */
#include "virtual_terminal.h"

#include "base/dialogs.h"
#include "base/program_preferences.h"
#include "platform.h"

#include <QUrl>

namespace VirtualTerminal {

QString preferenceKey()
{
    return QStringLiteral("VirtualTerminal/Address");
}

QString prompt()
{
    return QStringLiteral("Web address of your Corvane Virtual Terminal:");
}

bool isSecureAddress(const QString& address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty();
}

bool open(const QString& workFolder, Dialogs& dialogs, Platform& platform)
{
    ProgramPreferences preferences(workFolder);
    QString address = preferences.value(preferenceKey()).trimmed();
    const bool stored = !address.isEmpty();
    if (!stored) {
        const std::optional<QString> typed =
            dialogs.input(prompt(), QStringLiteral("Paywick"), QStringLiteral("https://"));
        if (!typed)
            return false;
        address = typed->trimmed();
    }
    if (!isSecureAddress(address)) {
        // For a stored address the refusal points the user to the preferences file, because no
        // question is asked while a stored address is there.
        dialogs.message(
            QStringLiteral("The address of the virtual terminal must be a secure web address that begins "
                           "with https:// - ") +
                address +
                (stored ? QStringLiteral(" is not one. Correct it in ") + ProgramPreferences::fileName() +
                              QStringLiteral(" or remove it there to be asked again.")
                        : QStringLiteral(" is not one.")),
            QStringLiteral("Paywick"), Dialogs::Icon::Exclamation);
        return false;
    }
    if (!stored)
        preferences.setValue(preferenceKey(), address);
    if (!platform.openWithDefaultAction(address)) {
        dialogs.message(QStringLiteral("No web browser could be opened for the virtual terminal. Open this "
                                       "address in your browser yourself: ") +
                            address,
                        QStringLiteral("Paywick"), Dialogs::Icon::Exclamation);
        return false;
    }
    return true;
}

} // namespace VirtualTerminal
