/*
 * Builds the what() text of an EngineError from its parts, while the error also keeps each part
 * for reading on its own.
 */
#include "engine_error.h"

namespace {

// For example, number 5, description "busy", operation "step" and no SQL give "5: busy [step]". An
// empty part drops out with its brackets or prefix.
std::string composeWhat(int number, const QString& description, const QString& operation, const QString& sql)
{
    QString text = QString::number(number) + QStringLiteral(": ") + description;
    if (!operation.isEmpty())
        text += QStringLiteral(" [") + operation + u']';
    if (!sql.isEmpty())
        text += QStringLiteral(" in: ") + sql;
    return text.toStdString();
}

} // namespace

EngineError::EngineError(int number, const QString& description, const QString& operation, const QString& sql)
    : std::runtime_error(composeWhat(number, description, operation, sql)), m_number(number),
      m_description(description), m_operation(operation), m_sql(sql)
{
}
