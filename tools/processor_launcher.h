#pragma once

#include <QString>

class Dialogs;
class Platform;

/// Starts the processor's batch application `SlimCD_ACH_BATCH`, or its installer the first time, so
/// that the user can send the files this program wrote and fetch the answers. It does not wait for
/// the program it starts and does not check its outcome.
///
/// On the user's own computer the installer in the program folder's "SLIMACH-Installer" folder is
/// run; on the hosted virtual server the start-menu shortcut of the user's profile is opened, and
/// the first time the application is installed from the server's shared copy.
void LaunchProcessorApp(const QString& programFolder, bool onVirtualServer, Dialogs& dialogs,
                        Platform& platform);
