#pragma once

#include "tools/system_platform.h"

/// The windowed program's platform: Qt's printer list and the desktop's default actions.
class QtPlatform : public SystemPlatform {
public:
    QStringList printers() const override;
    bool openWithDefaultAction(const QString& fileOrAddress) override;
};
