#pragma once

#include "download/download_review.h"

class Platform;
struct Settings;

/// What the rent collection's screen takes from the process-wide settings, for the window and the
/// command line alike.
DownloadSettings rentCollectionSettings(const Settings& settings, const Platform& platform);
