#pragma once

#include <QString>

class Dialogs;
class Platform;

/// cmdVirtualTerminal: opens the processor's virtual-terminal web page with the desktop's default
/// browser. The address is the user's own: the first click asks for it and keeps it in the program's
/// preferences file in the working folder; later clicks open it at once. Only a secure (https)
/// address is taken or opened.
namespace VirtualTerminal {

QString preferenceKey();
QString prompt();
/// True for an https address with a host.
bool isSecureAddress(const QString& address);

/// False when nothing was opened (the user cancelled, or the address was refused).
bool open(const QString& workFolder, Dialogs& dialogs, Platform& platform);

} // namespace VirtualTerminal
