#pragma once

#include "app/argument_reader.h"

#include <QStringList>

struct CliContext;

/// pwcrv-cli's tenant enrolment commands, each driving the tenant participation screen's model as
/// a user drives the window.
namespace CliTenants {

/// tenants [--show paywick|all] [--sort TEXT]: the grid's rows, the visible cells joined by "|",
/// then "Tenants Listed: <n>".
int list(const QStringList& args, CliContext& context);

/// set-paywick TENANTID=Y|N|D ... | --all Y|N: the edits (or the select-all box), then Save and
/// Exit. Exit status 1 when a value was refused or the upload file was not written.
int setPaywick(const QStringList& args, CliContext& context);

/// export-tenants: the Export button.
int exportTenants(const QStringList& args, CliContext& context);

/// The options of tenants and of set-paywick.
QList<ArgumentReader::Option> listOptions();
QList<ArgumentReader::Option> setPaywickOptions();

} // namespace CliTenants
