#pragma once

#include "app/argument_reader.h"

#include <QStringList>

struct CliContext;

/// pwcrv-cli's commands of the owner and vendor enrolment.
namespace CliPayees {

/// owners|vendors [--paywick] [--sort name|number|paywick]: the grid's rows.
int owners(const QStringList& args, CliContext& context);
int vendors(const QStringList& args, CliContext& context);
/// The options of owners and vendors.
QList<ArgumentReader::Option> listOptions();
/// set-ach owner|vendor ID=Y|N ...: edits the participation marks and closes the grid.
int setAch(const QStringList& args, CliContext& context);
/// make-template owner|vendor
int makeTemplate(const QStringList& args, CliContext& context);
/// convert-template owner|vendor
int convertTemplate(const QStringList& args, CliContext& context);
/// import-tokens owner|vendor
int importTokens(const QStringList& args, CliContext& context);

} // namespace CliPayees
